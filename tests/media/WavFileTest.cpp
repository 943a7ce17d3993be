// Reading WAV files that come from elsewhere: chunks in any order, skipped by their declared
// size, and damaged files turned away rather than read past their end.
#include <gtest/gtest.h>

#include <cstring>

#include "app/sample-media/Speech.h"
#include "platform/media/WavFile.h"

namespace {

// Little-endian, lowest byte first, as RIFF sizes are stored: 0x12345678 gives the bytes 78 56 34
// 12.
std::string le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The declared size is separate from the body, so a test can misstate a chunk's length.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t declared)
{
    return id + le32(declared) + body;
}

// Odd bodies get one zero pad byte that the declared size leaves out. "abc" declares 3 but takes 4
// bytes after its 8-byte header.
std::string chunk(const std::string& id, const std::string& body)
{
    std::string c = chunk(id, body, static_cast<std::uint32_t>(body.size()));
    if (body.size() % 2)
        c += '\0';
    return c;
}

// Builds a 16-byte PCM format body: tag 1, channels, rate, byte rate, block align and bits. For
// mono 8 kHz 16-bit, the byte rate is 16000 and the block align is 2.
std::string fmt16(int channels = 1, int rate = 8000, int bits = 16)
{
    std::string f;
    f += '\x01';
    f += '\0';
    f += static_cast<char>(channels);
    f += '\0';
    f += le32(static_cast<std::uint32_t>(rate));
    f += le32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    f += static_cast<char>(channels * bits / 8);
    f += '\0';
    f += static_cast<char>(bits);
    f += '\0';
    return f;
}

// The RIFF size counts the 4-byte WAVE tag plus the chunks.
std::string riff(const std::string& chunks)
{
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(WavFileTest, WrittenFileReadsBackWithItsSamples)
{
    const auto samples = media_test::tone(1000);
    const auto wav = pf::WavFile::parse(media_test::wavBytes(samples, 8000, 1));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 8000);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, samples);
    EXPECT_DOUBLE_EQ(wav->duration(), 0.125);
}

TEST(WavFileTest, ChunksAreSkippedByTheirPaddedSize)
{
    // An odd-sized chunk before and after the format chunk, and 8-bit stereo samples.
    const std::string data = std::string("\x80\xFF\x00\x80", 4);
    const auto wav = pf::WavFile::parse(riff(chunk("LIST", "abc") + chunk("fmt ", fmt16(2, 11025, 8)) +
                                             chunk("junk", "x") + chunk("data", data)));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 11025);
    // 8-bit samples are unsigned with 128 as zero, and each is shifted into 16 bits: 0x80 gives 0,
    // 0xFF gives 127<<8, and 0x00 gives -128<<8.
    EXPECT_EQ(wav->samples, (std::vector<std::int16_t>{0, 127 << 8, -128 << 8, 0}));
}

TEST(WavFileTest, DamagedFilesGiveNothing)
{
    // Used only by the truncated case, which cuts the complete file to 30 bytes, inside the format
    // chunk.
    const std::string good = chunk("fmt ", fmt16()) + chunk("data", std::string(8, '\1'));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + le32(4) + "WAVE"},
        {"header alone", riff("")},
        {"no format before the samples", riff(chunk("data", std::string(8, '\1')))},
        {"format too short", riff(chunk("fmt ", fmt16().substr(0, 12)) + chunk("data", "ab"))},
        {"negative chunk size", riff(chunk("fmt ", fmt16()) + chunk("LIST", "ab", 0x80000000u) + chunk("data", "ab"))},
        {"chunk past the end", riff(chunk("fmt ", fmt16()) + chunk("LIST", "ab", 0x7FFFFFF0u) + chunk("data", "ab"))},
        {"24-bit samples", riff(chunk("fmt ", fmt16(1, 8000, 24)) + chunk("data", "abc"))},
        {"no channels", riff(chunk("fmt ", fmt16(0)) + chunk("data", "ab"))},
        {"truncated header", riff(good).substr(0, 30)},
    };
    // Every case must parse to nothing rather than a partial result. 0x80000000 is negative as a
    // signed 32-bit size, and 0x7FFFFFF0 reaches far past the bytes present.
    for (const auto& c : cases)
        EXPECT_FALSE(pf::WavFile::parse(c.bytes)) << c.name;
}

TEST(WavFileTest, RecordingCutShortKeepsTheSamplesItHas)
{
    // The data chunk claims more than arrived (a recorder that stopped mid-write).
    const std::string bytes = riff(chunk("fmt ", fmt16()) + chunk("data", std::string("\x01\x00\x02\x00\x03", 5), 1000));
    const auto wav = pf::WavFile::parse(bytes);
    ASSERT_TRUE(wav);
    // 1000 bytes are declared but only 5 arrived, so the two whole 16-bit samples are kept and the
    // odd last byte is dropped.
    EXPECT_EQ(wav->samples, (std::vector<std::int16_t>{1, 2}));
}

}  // namespace
