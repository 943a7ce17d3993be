#include "platform/media/WavFile.h"

#include <cstring>

#include "platform/foundation/Home.h"

namespace pf {

namespace {

std::uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void append16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void append32(std::string& out, std::uint32_t v)
{
    append16(out, v);
    append16(out, v >> 16);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 192000;

}  // namespace

std::optional<WavFile> WavFile::parse(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WavFile> out;
    int bits = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const unsigned char* header = data + pos;
        const auto declared = static_cast<std::int32_t>(le32(header + 4));
        pos += 8;
        if (declared < 0)
            return std::nullopt;
        std::size_t size = static_cast<std::size_t>(declared);
        const std::size_t left = bytes.size() - pos;
        const bool isData = std::memcmp(header, "data", 4) == 0;
        if (size > left) {
            // A recording cut short keeps the samples it has; any other chunk that claims more
            // than the file holds is damage.
            if (!isData)
                return std::nullopt;
            size = left;
        }
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                return std::nullopt;
            const unsigned char* f = data + pos;
            std::uint16_t format = le16(f);
            if (format == kFormatExtensible && size >= 26)
                format = le16(f + 24);  // the sub-format's first two bytes
            const int channels = le16(f + 2);
            const std::uint32_t rate = le32(f + 4);
            bits = le16(f + 14);
            if (format != kFormatPcm || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxSampleRate ||
                (bits != 8 && bits != 16))
                return std::nullopt;
            out.emplace();
            out->channels = channels;
            out->sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat)
                return std::nullopt;
            const unsigned char* s = data + pos;
            const int width = bits / 8;
            const std::size_t frameBytes = static_cast<std::size_t>(width * out->channels);
            const std::size_t count = size / frameBytes * out->channels;
            out->samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                out->samples[i] = width == 2 ? static_cast<std::int16_t>(le16(s + i * 2))
                                             : static_cast<std::int16_t>((s[i] - 128) << 8);
            }
            return out;
        }
        pos += size;
        if (size & 1)
            pos += pos < bytes.size() ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<WavFile> WavFile::read(const std::string& path)
{
    const auto bytes = file::read(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::string WavFile::encoded() const
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    append32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    append32(out, 16);
    append16(out, kFormatPcm);
    append16(out, static_cast<std::uint32_t>(channels));
    append32(out, static_cast<std::uint32_t>(sampleRate));
    append32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    append16(out, static_cast<std::uint32_t>(channels * 2));
    append16(out, 16);
    out += "data";
    append32(out, dataBytes);
    for (const std::int16_t s : samples)
        append16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace pf
