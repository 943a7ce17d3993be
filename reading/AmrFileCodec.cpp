#include "reading/AmrFileCodec.h"

#include <cstring>
#include <memory>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "platform/foundation/Log.h"

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr int kAmrMagicSize = 6;

// Bit rates of the AMR-NB speech modes 0 to 7.
constexpr int amrEncodeMode[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
// Frame type 15: a frame without speech data, the header byte alone.
constexpr int kNoDataFrameType = 15;

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode)
{
    return File(std::fopen(path.c_str(), mode));
}

std::uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(unsigned char* p, std::uint32_t v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}

void put32(unsigned char* p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Bytes from the current position to the end of the file.
std::uint64_t bytesRemaining(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

// Skips a chunk body of its declared size, padded to even as RIFF lays chunks out. A size
// that is negative or reaches past the end of the file means the file is damaged: false.
bool skipChunk(std::FILE* file, std::int32_t declared)
{
    if (declared < 0)
        return false;
    const std::uint64_t padded = static_cast<std::uint64_t>(declared) + (declared & 1);
    const std::uint64_t left = bytesRemaining(file);
    if (static_cast<std::uint64_t>(declared) > left)
        return false;
    // The pad byte of a last chunk may be missing; that is no damage.
    const std::uint64_t step = padded <= left ? padded : left;
    return std::fseek(file, static_cast<long>(step), SEEK_CUR) == 0;
}

}  // namespace

bool SkipToPCMAudioData(std::FILE* file, std::uint64_t& dataSize)
{
    dataSize = 0;
    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, file) != sizeof riff)
        return false;
    // The first chunk is taken for the format chunk whatever it is called: the caller says
    // what the samples are.
    unsigned char header[8];
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    if (!skipChunk(file, static_cast<std::int32_t>(le32(header + 4))))
        return false;
    while (std::fread(header, 1, sizeof header, file) == sizeof header) {
        const auto size = static_cast<std::int32_t>(le32(header + 4));
        if (std::memcmp(header, "data", 4) == 0) {
            // A recording still being written, or written by a tool that streams, may leave the
            // size at 0 or past the end: then the samples run to the end of the file.
            const std::uint64_t left = bytesRemaining(file);
            dataSize = size > 0 && static_cast<std::uint64_t>(size) <= left ? static_cast<std::uint64_t>(size) : left;
            return true;
        }
        if (!skipChunk(file, size))
            return false;
    }
    return false;
}

bool ReadPCMFrame(short speech[kAmrSamplesPerFrame], std::FILE* file, int channels, int bitsPerSample,
                  std::uint64_t& bytesLeft)
{
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16))
        return false;
    const std::size_t bytes = static_cast<std::size_t>(kAmrSamplesPerFrame * channels * (bitsPerSample / 8));
    unsigned char raw[kAmrSamplesPerFrame * 2 * 2];
    if (bytesLeft < bytes || std::fread(raw, 1, bytes, file) != bytes)
        return false;
    bytesLeft -= bytes;
    for (int i = 0; i < kAmrSamplesPerFrame; ++i) {
        if (bitsPerSample == 16) {
            const unsigned char* p = raw + i * 2 * channels;
            const auto left = static_cast<std::int16_t>(p[0] | (p[1] << 8));
            if (channels == 1) {
                speech[i] = left;
            } else {
                const auto right = static_cast<std::int16_t>(p[2] | (p[3] << 8));
                // The sum wraps to 16 bits before the halving, as the recorder's clips expect.
                const auto sum = static_cast<std::int16_t>(static_cast<std::uint16_t>(left + right));
                speech[i] = static_cast<short>(sum >> 1);
            }
        } else {
            speech[i] = static_cast<short>(raw[i * channels] << 7);
        }
    }
    return true;
}

void WriteWAVEFileHeader(std::FILE* file, int frames)
{
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * kAmrSamplesPerFrame * 2;
    unsigned char h[kWaveHeaderSize] = {};
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 40 + data);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 20);
    put16(h + 20, 1);      // integer PCM
    put16(h + 22, 1);      // mono
    put32(h + 24, 8000);   // samples per second
    put32(h + 28, 16000);  // bytes per second
    put16(h + 32, 2);      // bytes per sample frame
    put16(h + 34, 16);     // bits per sample
    std::memcpy(h + 40, "data", 4);
    put32(h + 44, data);
    std::fwrite(h, 1, sizeof h, file);
}

int AmrFrameSize(unsigned char headerByte)
{
    const int type = (headerByte >> 3) & 0x0F;
    if (type < 8)
        return (amrEncodeMode[type] + 200) / 400 + 1;  // bits per 20 ms in whole bytes, rounded
    return type == kNoDataFrameType ? 1 : 0;
}

bool ReadAMRFrameFirst(std::FILE* file, unsigned char frame[kAmrMaxFrameSize], int& frameSize,
                       unsigned char& headerByte)
{
    frameSize = 0;
    std::memset(frame, 0, kAmrMaxFrameSize);
    if (std::fread(&headerByte, 1, 1, file) != 1)
        return false;
    frameSize = AmrFrameSize(headerByte);
    if (frameSize == 0)
        return false;
    frame[0] = headerByte;
    const auto rest = static_cast<std::size_t>(frameSize - 1);
    return std::fread(frame + 1, 1, rest, file) == rest;
}

bool ReadAMRFrame(std::FILE* file, unsigned char frame[kAmrMaxFrameSize], int frameSize, unsigned char headerByte)
{
    if (frameSize < 1 || frameSize > kAmrMaxFrameSize)
        return false;
    std::memset(frame, 0, kAmrMaxFrameSize);
    // Stray bytes between frames are passed over up to the next header like the first one's.
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF)
            return false;
        if (static_cast<unsigned char>(c) == headerByte)
            break;
    }
    frame[0] = headerByte;
    const auto rest = static_cast<std::size_t>(frameSize - 1);
    return std::fread(frame + 1, 1, rest, file) == rest;
}

int EncodeWAVEFileToAMRFile(const std::string& wavPath, const std::string& amrPath, int channels, int bitsPerSample)
{
    File wav = openFile(wavPath, "rb");
    if (!wav)
        return 0;
    File amr = openFile(amrPath, "wb");
    if (!amr)
        return 0;
    std::fwrite(kAmrMagic, 1, kAmrMagicSize, amr.get());

    std::uint64_t bytesLeft = 0;
    if (!SkipToPCMAudioData(wav.get(), bytesLeft))
        return 0;

    void* encoder = Encoder_Interface_init(0);
    int frames = 0;
    short speech[kAmrSamplesPerFrame];
    // The encoder writes at most one 12.2 kbit/s frame; the rest is room to spare.
    unsigned char out[64];
    while (ReadPCMFrame(speech, wav.get(), channels, bitsPerSample, bytesLeft)) {
        const int bytes = Encoder_Interface_Encode(encoder, MR122, speech, out, 0);
        if (bytes > 0 && bytes <= static_cast<int>(sizeof out))
            std::fwrite(out, 1, static_cast<std::size_t>(bytes), amr.get());
        ++frames;
    }
    Encoder_Interface_exit(encoder);
    return frames;
}

int DecodeAMRFileToWAVEFile(const std::string& amrPath, const std::string& wavPath)
{
    File amr = openFile(amrPath, "rb");
    if (!amr)
        return 0;
    char magic[kAmrMagicSize];
    if (std::fread(magic, 1, kAmrMagicSize, amr.get()) != kAmrMagicSize || std::memcmp(magic, kAmrMagic, kAmrMagicSize) != 0)
        return 0;
    File wav = openFile(wavPath, "wb");
    if (!wav)
        return 0;
    WriteWAVEFileHeader(wav.get(), 0);

    void* decoder = Decoder_Interface_init();
    int frames = 0;
    unsigned char frame[kAmrMaxFrameSize];
    short pcm[kAmrSamplesPerFrame];
    int frameSize = 0;
    unsigned char headerByte = 0;
    auto writeFrame = [&] {
        Decoder_Interface_Decode(decoder, frame, pcm, 0);
        unsigned char bytes[kAmrSamplesPerFrame * 2];
        for (int i = 0; i < kAmrSamplesPerFrame; ++i)
            put16(bytes + i * 2, static_cast<std::uint16_t>(pcm[i]));
        std::fwrite(bytes, 1, sizeof bytes, wav.get());
        ++frames;
    };
    bool tooLong = false;
    if (ReadAMRFrameFirst(amr.get(), frame, frameSize, headerByte)) {
        writeFrame();
        while (ReadAMRFrame(amr.get(), frame, frameSize, headerByte)) {
            if (frames == kAmrMaxDecodedFrames) {
                tooLong = true;
                break;
            }
            writeFrame();
        }
    }
    pf::Log::info("frame = %d", frames);
    Decoder_Interface_exit(decoder);
    if (tooLong) {
        pf::Log::warning("voice clip %s is longer than we play; refused", amrPath.c_str());
        wav.reset();
        std::remove(wavPath.c_str());
        return 0;
    }

    std::fseek(wav.get(), 0, SEEK_SET);
    WriteWAVEFileHeader(wav.get(), frames);
    if (std::fflush(wav.get()) != 0)
        return 0;
    return frames;
}
