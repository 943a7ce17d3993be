/*
 * Reads and writes linear PCM WAV data. findLayout walks the RIFF chunks through a read callback,
 * so the same checks serve parse, which works on bytes in memory, and WavStream, which reads from
 * an open file. parse widens the whole data chunk into a WavFile. WavStream keeps the file open
 * and reads whole frames on demand through a 4096-byte buffer. encoded writes a fixed 44-byte
 * header and 16-bit samples.
 */
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/Home.h"

namespace pf {

namespace {

std::uint32_t le32(const unsigned char* p)
{
    // p[3] is widened to 32 unsigned bits before the shift by 24, so a top byte of 0x80 or more
    // does not shift into an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The low byte goes first; a 32-bit argument lets append32 pass v >> 16 for its upper half.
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

struct WavStream::Layout {
    int sampleRate = 0;
    int channels = 0;
    int bits = 0;
    std::uint64_t dataOffset = 0;
    // Trimmed to whole frames, so dividing by the frame size is exact.
    std::uint64_t dataBytes = 0;  // whole sample frames only
};

namespace {

// Walks the chunks of a file of `total` bytes read through `readAt(offset, out, n)` (the bytes
// read) to its first "data" chunk after a format we read; nothing when the layout is damaged.
template <typename ReadAt>
std::optional<WavStream::Layout> findLayout(std::uint64_t total, ReadAt readAt)
{
    unsigned char head[12];
    // The RIFF size field in bytes 4 to 7 is not checked; the walk is bounded by total instead.
    if (total < 12 || readAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WavStream::Layout> out;
    std::uint64_t pos = 12;
    // pos never passes total, because a chunk's size is cut to what is left and padding is skipped
    // only inside the file, so the unsigned subtraction cannot wrap.
    while (total - pos >= 8) {
        unsigned char header[8];
        if (readAt(pos, header, 8) != 8)
            return std::nullopt;
        // Reading the size as signed makes any value with the top bit set negative, and that is
        // rejected.
        const auto declared = static_cast<std::int32_t>(le32(header + 4));
        pos += 8;
        if (declared < 0)
            return std::nullopt;
        std::uint64_t size = static_cast<std::uint64_t>(declared);
        const std::uint64_t left = total - pos;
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
            unsigned char f[26] = {};
            // 26 bytes reach the extensible format's sub-format code at offset 24; a smaller chunk
            // is read as the basic 16.
            const std::size_t wanted = size >= 26 ? 26 : 16;
            if (readAt(pos, f, wanted) != wanted)
                return std::nullopt;
            std::uint16_t format = le16(f);
            if (format == kFormatExtensible && size >= 26)
                format = le16(f + 24);  // the sub-format's first two bytes
            const int channels = le16(f + 2);
            const std::uint32_t rate = le32(f + 4);
            const int bits = le16(f + 14);
            if (format != kFormatPcm || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxSampleRate ||
                (bits != 8 && bits != 16))
                return std::nullopt;
            // A later format chunk replaces an earlier one; the offsets are filled in when the
            // data chunk is found.
            out = WavStream::Layout{static_cast<int>(rate), channels, bits, 0, 0};
        } else if (isData) {
            // A data chunk before any accepted format leaves nothing to interpret, so the file is
            // refused.
            if (!out)
                return std::nullopt;
            const std::uint64_t frameBytes = static_cast<std::uint64_t>(out->bits / 8 * out->channels);
            out->dataOffset = pos;
            // For 16-bit stereo a frame is 4 bytes, so a data chunk of 1003 bytes keeps 1000.
            out->dataBytes = size / frameBytes * frameBytes;
            return out;
        }
        pos += size;
        // Odd-sized chunks are followed by a pad byte, which is skipped only when the file still
        // has it.
        if (size & 1)
            pos += pos < total ? 1 : 0;
    }
    return std::nullopt;
}

// Widens `count` stored samples of `width` bytes to 16 bits.
void widen(const unsigned char* s, std::size_t count, int width, std::int16_t* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = width == 2 ? static_cast<std::int16_t>(le16(s + i * 2)) : static_cast<std::int16_t>((s[i] - 128) << 8);
}

}  // namespace

std::optional<WavFile> WavFile::parse(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto layout = findLayout(bytes.size(), [&](std::uint64_t at, unsigned char* to, std::size_t n) {
        // Copies are clamped to the end of the bytes and the count is returned, so a short read
        // fails the size checks in findLayout.
        const std::size_t copied = at < bytes.size() ? std::min<std::size_t>(n, bytes.size() - at) : 0;
        std::memcpy(to, data + at, copied);
        return copied;
    });
    if (!layout)
        return std::nullopt;
    WavFile out;
    out.sampleRate = layout->sampleRate;
    out.channels = layout->channels;
    const int width = layout->bits / 8;
    // 1000 data bytes of 16-bit samples give 500 samples.
    out.samples.resize(static_cast<std::size_t>(layout->dataBytes) / static_cast<std::size_t>(width));
    widen(data + layout->dataOffset, out.samples.size(), width, out.samples.data());
    return out;
}

std::optional<WavFile> WavFile::read(const std::string& path)
{
    const auto bytes = file::read(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::unique_ptr<WavStream> WavStream::open(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::optional<Layout> layout;
    // The size comes from seeking to the end; if that or ftell fails, no layout is found and the
    // file is closed.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long total = std::ftell(file);
        if (total >= 0)
            layout = findLayout(static_cast<std::uint64_t>(total), [file](std::uint64_t at, unsigned char* to, std::size_t n) {
                if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0)
                    return std::size_t(0);
                return std::fread(to, 1, n, file);
            });
    }
    if (!layout) {
        std::fclose(file);
        return nullptr;
    }
    // The stream takes the open file and closes it in its destructor.
    return std::make_unique<WavStream>(file, *layout);
}

WavStream::WavStream(std::FILE* file, const Layout& layout)
    : file_(file),
      sampleRate_(layout.sampleRate),
      channels_(layout.channels),
      width_(layout.bits / 8),
      dataOffset_(layout.dataOffset),
      frames_(layout.dataBytes / static_cast<std::uint64_t>(width_ * channels_))
{
    seekFrame(0);
}

WavStream::~WavStream()
{
    std::fclose(file_);
}

void WavStream::seekFrame(std::uint64_t frame)
{
    next_ = std::min(frame, frames_);
    // The byte offset of a frame: with data at 44 and 16-bit stereo, frame 10 is at 44 + 10 × 4 =
    // 84.
    std::fseek(file_, static_cast<long>(dataOffset_ + next_ * static_cast<std::uint64_t>(width_ * channels_)), SEEK_SET);
}

std::size_t WavStream::read(std::int16_t* out, std::size_t count)
{
    const auto perFrame = static_cast<std::size_t>(channels_);
    std::size_t done = 0;
    // A bounded buffer whatever the caller asks for at once.
    unsigned char raw[4096];
    // For 16-bit stereo this is 1024 frames per pass.
    const std::size_t framesPerRead = sizeof raw / static_cast<std::size_t>(width_ * channels_);
    // Only whole frames are read: with count 5 on a stereo file, two frames are read and 4 is
    // returned.
    while (done + perFrame <= count && next_ < frames_) {
        const std::size_t frames = static_cast<std::size_t>(
            std::min<std::uint64_t>({(count - done) / perFrame, framesPerRead, frames_ - next_}));
        const std::size_t got = std::fread(raw, static_cast<std::size_t>(width_ * channels_), frames, file_);
        widen(raw, got * perFrame, width_, out + done);
        done += got * perFrame;
        next_ += got;
        if (got < frames) {
            next_ = frames_;  // the file shrank under us: what is left is not there
            break;
        }
    }
    return done;
}

std::string WavFile::encoded() const
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // 36 covers "WAVE", the 8-byte header and 16-byte body of the format chunk, and the 8-byte
    // data header.
    append32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    append32(out, 16);
    append16(out, kFormatPcm);
    append16(out, static_cast<std::uint32_t>(channels));
    append32(out, static_cast<std::uint32_t>(sampleRate));
    // Byte rate, then block align on the next line, both for 2-byte samples.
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
