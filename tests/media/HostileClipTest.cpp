// Voice clips come from anyone: a clip that would decode to more than we play is refused, and
// the player reads a WAV file as it sounds rather than whole, so neither a hostile clip nor a
// huge file costs more than a buffer of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/sample-media/Speech.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/AudioPlayer.h"
#include "reading/AmrFileCodec.h"
#include "tests/support/TempHome.h"

namespace {

// A device that sounds nothing and keeps each output's source, so a test can pull from it as
// a sound card would.
class PullingDevice : public pf::AudioDevice {
public:
    bool isSilent() const override { return true; }
    bool hasInput() const override { return false; }
    std::uint64_t startOutput(SampleSource source, int sampleRate, int channels) override
    {
        rate = sampleRate;
        channelCount = channels;
        outputs[next] = std::move(source);
        return next++;
    }
    void stopOutput(std::uint64_t handle) override { outputs.erase(handle); }
    bool startCapture(int) override { return false; }
    std::vector<std::int16_t> capturedSamples(double) override { return {}; }
    double capturePeak(double) override { return 0; }
    void stopCapture() override {}

    // Pulls up to `count` samples from the one output sounding, in buffers of 333.
    std::vector<std::int16_t> pull(std::size_t count)
    {
        std::vector<std::int16_t> out;
        if (outputs.size() != 1)
            return out;
        auto& source = outputs.begin()->second;
        std::int16_t buffer[333];
        while (out.size() < count) {
            const std::size_t given = source(buffer, std::min(sizeof buffer / 2, count - out.size()));
            out.insert(out.end(), buffer, buffer + given);
            if (given == 0)
                break;
        }
        return out;
    }

    std::map<std::uint64_t, SampleSource> outputs;
    std::uint64_t next = 1;
    int rate = 0;
    int channelCount = 0;
};

class HostileClipTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
    void TearDown() override { pf::AudioDevice::setShared(nullptr); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home.file(name);
        EXPECT_TRUE(pf::file::write(path, bytes));
        return path;
    }

    pf::test::TempHome home;
};

TEST_F(HostileClipTest, AClipThatWouldDecodePastTheBoundIsRefused)
{
    // Frames of type 15 are one byte each and decode to 320: the largest clip we download, all
    // of them, would be 2 GB.
    const std::string wav = home.file("out.wav");
    EXPECT_EQ(DecodeAMRFileToWAVEFile(write("hostile.amr", "#!AMR\n" + std::string(kAmrMaxClipBytes - 6, '\x7C')), wav), 0);
    EXPECT_FALSE(pf::file::exists(wav));

    // Up to the bound a clip decodes whole; one frame more and it is refused.
    const std::string atBound = "#!AMR\n" + std::string(kAmrMaxDecodedFrames, '\x7C');
    EXPECT_EQ(DecodeAMRFileToWAVEFile(write("at.amr", atBound), wav), kAmrMaxDecodedFrames);
    EXPECT_EQ(pf::file::size(wav).value_or(0), 48u + 320u * kAmrMaxDecodedFrames);
    EXPECT_EQ(DecodeAMRFileToWAVEFile(write("past.amr", atBound + '\x7C'), wav), 0);
    EXPECT_FALSE(pf::file::exists(wav));

    // Our own clips of the longest length we play fit the download bound.
    EXPECT_LE(6u + 32u * kAmrMaxDecodedFrames, kAmrMaxClipBytes);
}

TEST_F(HostileClipTest, ThePlayerReadsTheFileAsItSoundsFromWhereItStands)
{
    auto device = std::make_shared<PullingDevice>();
    pf::AudioDevice::setShared(device);
    const auto tone = media_test::tone(12000);
    const auto player = pf::AudioPlayer::create(write("clip.wav", media_test::wavBytes(tone)));
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 1.5);

    ASSERT_TRUE(player->play());
    EXPECT_EQ(device->rate, 8000);
    EXPECT_EQ(device->channelCount, 1);
    EXPECT_EQ(device->pull(1000), std::vector<std::int16_t>(tone.begin(), tone.begin() + 1000));

    // Moved to 0.5 s, it sounds from sample 4000 to the end, and then gives nothing more.
    player->setCurrentTime(0.5);
    ASSERT_EQ(device->outputs.size(), 1u);
    EXPECT_EQ(device->pull(20000), std::vector<std::int16_t>(tone.begin() + 4000, tone.end()));
    player->stop();
    EXPECT_TRUE(device->outputs.empty());
}

TEST_F(HostileClipTest, AHugeWavFileIsPlayedWithoutBeingReadWhole)
{
    // A header whose data chunk runs past the end of the file, then a gigabyte (a sparse file:
    // no room taken on the disk). Its samples run to the end of the file; read whole, the file
    // would take two gigabytes of memory.
    auto device = std::make_shared<PullingDevice>();
    pf::AudioDevice::setShared(device);
    const auto tone = media_test::tone(800);
    std::string bytes = media_test::wavBytes(tone);
    bytes.replace(40, 4, "\xFF\xFF\xFF\x7F");
    const std::string path = write("huge.wav", bytes);
    const std::uintmax_t size = std::uintmax_t(1) << 30;
    std::filesystem::resize_file(path, size);

    const auto player = pf::AudioPlayer::create(path);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), static_cast<double>((size - 44) / 2) / 8000);
    ASSERT_TRUE(player->play());
    auto heard = device->pull(2000);
    ASSERT_EQ(heard.size(), 2000u);
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + 800), tone);
    EXPECT_EQ(heard[1999], 0);
}

}  // namespace
