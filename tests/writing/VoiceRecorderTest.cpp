// The voice recorder panel on the silent device, whose microphone "hears" a WAV file: takes kept
// and dropped by their length, the clip's name and frames, the level bars, the preview player and
// the ways a take goes wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Home.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/SilentAudioDevice.h"
#include "platform/media/WavFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "reading/PlayProgressBar.h"
#include "tests/writing/WritingFixture.h"
#include "writing/AudioRecordView.h"

namespace {

class Listener : public AudioRecordDelegate {
public:
    void audioRecordViewCreatedAudio(AudioRecordView*, const std::string& path, std::int64_t audioLen) override
    {
        clips.emplace_back(path, audioLen);
    }
    void audioRecordViewWithCancelAudio(AudioRecordView*) override { ++cancels; }
    std::vector<std::pair<std::string, std::int64_t>> clips;
    int cancels = 0;
};

// A delegate that takes the preview's own send button.
class Sender : public AudioRecordSendDelegate {
public:
    bool sendAudio(const std::string& path, std::int64_t audioLen) override
    {
        sent.emplace_back(path, audioLen);
        return true;
    }
    std::vector<std::pair<std::string, std::int64_t>> sent;
};

// A machine whose microphone cannot be opened.
class NoMicrophone : public pf::SilentAudioDevice {
public:
    bool hasInput() const override { return false; }
};

class VoiceRecorderTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        tone(0.5, 3.0);
        host = pf::ViewController::create();
        show(host);
        panel = AudioRecordView::create({0, pf::kScreenHeight - 200, 320, 200});
        panel->delegate = listener;
        host->view()->addSubview(panel);
    }
    // The microphone hears a 400 Hz tone of `amplitude` (of full scale) for `seconds`.
    void tone(double amplitude, double seconds)
    {
        pf::WavFile wav;
        for (int i = 0; i < static_cast<int>(seconds * 8000); ++i)
            wav.samples.push_back(static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 400 * i / 8000.0))));
        const std::string path = home->file("tone.wav");
        ASSERT_TRUE(pf::file::write(path, wav.encoded()));
        pf::SilentAudioDevice::setInputFile(path);
    }
    int litPairs() const
    {
        int lit = 0;
        for (const auto& bar : panel->voiceBgs)
            lit += bar->isSelected();
        return lit / 2;
    }
    // A finger on the record button, moved and lifted without the clock moving.
    static void touch(void (pf::Window::*phase)(pf::Point), double y = pf::kScreenHeight - 115)
    {
        auto window = pf::Window::keyWindow();
        window->layoutIfNeeded();
        ((*window).*phase)({160, y});
        pf::RunLoop::main().runUntilIdle();
    }
    std::string prompt() const { return panel->messageLabel->text(); }
    static std::vector<std::string> clipsWritten()
    {
        std::vector<std::string> out;
        for (const auto& name : pf::file::list(pf::Home::tmp()))
            if (name.ends_with(".umamr"))
                out.push_back(name);
        return out;
    }
    bool previewInFront() const { return panel->playView && panel->subviews()[panel->subviews().size() - 2] == panel->playView; }

    std::shared_ptr<pf::ViewController> host;
    std::shared_ptr<AudioRecordView> panel;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(VoiceRecorderTest, ATakeOverASecondBecomesOneClipNamedForItsTimeAndLength)
{
    EXPECT_EQ(prompt(), "长按开始录音");
    ASSERT_TRUE(pf::test::longPress(panel->recordBtn, 1.0));
    EXPECT_TRUE(listener->clips.empty());  // exactly a second is too short
    EXPECT_EQ(prompt(), "长按开始录音");

    const double releasedAt = pf::RunLoop::main().now() + 1.5;
    ASSERT_TRUE(pf::test::longPress(panel->recordBtn, 1.5));
    ASSERT_EQ(listener->clips.size(), 1u);
    const auto& [path, length] = listener->clips[0];
    EXPECT_EQ(length, 1500);
    char name[64];
    std::snprintf(name, sizeof name, "0_user_tmp%.0f.1500.umamr", (releasedAt - 978307200) * 1000);
    EXPECT_EQ(path, pf::Home::tmp() + name);
    const auto bytes = pf::file::read(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 6), "#!AMR\n");
    EXPECT_EQ(bytes->size(), 6u + 75 * 32);  // 1.5 s of 20 ms frames at 12.2 kbit/s
    EXPECT_TRUE(previewInFront());
    EXPECT_EQ(prompt(), "点击播放");
    EXPECT_EQ(panel->playDuration->text(), "1”");
    EXPECT_EQ(listener->cancels, 0);
}

TEST_F(VoiceRecorderTest, TheBarsFollowTheLoudnessAndTheBadgeWholeSeconds)
{
    const std::vector<std::pair<double, int>> levels{{0.06, 0}, {0.2, 1}, {0.55, 2}, {0.56, 3}};
    for (const auto& [amplitude, pairs] : levels) {
        SCOPED_TRACE(amplitude);
        tone(amplitude, 3.0);
        touch(&pf::Window::touchBegan);
        pf::test::advance(0.35);
        EXPECT_EQ(litPairs(), pairs);
        EXPECT_EQ(prompt(), "松开结束录音");
        EXPECT_TRUE(!panel->timeBtn || panel->timeBtn->isHidden());
        pf::test::advance(1.0);
        ASSERT_TRUE(panel->timeBtn);
        EXPECT_FALSE(panel->timeBtn->isHidden());
        EXPECT_EQ(panel->timeBtn->titleForState(pf::ControlState::Normal), "1”");
        // Out of the button and back in: the take is dropped, and the release finds nothing.
        touch(&pf::Window::touchMoved, pf::kScreenHeight - 400);
        touch(&pf::Window::touchMoved, pf::kScreenHeight - 400);  // repeated while outside
        touch(&pf::Window::touchMoved);
        EXPECT_EQ(litPairs(), 0);
        EXPECT_TRUE(panel->timeBtn->isHidden());
        touch(&pf::Window::touchEnded);
        EXPECT_EQ(prompt(), "长按开始录音");
    }
    EXPECT_TRUE(listener->clips.empty());
    EXPECT_FALSE(panel->playView);
}

TEST_F(VoiceRecorderTest, ThePreviewPlaysFromTheStartAndReRecordingDropsTheClip)
{
    ASSERT_TRUE(pf::test::longPress(panel->recordBtn, 1.5));
    ASSERT_TRUE(pf::test::tap(panel->playBtn));
    EXPECT_TRUE(panel->playBtn->isSelected());
    EXPECT_EQ(prompt(), "点击暂停");
    pf::test::advance(0.75);
    EXPECT_NEAR(panel->playProgress->value(), 0.5, 0.07);
    ASSERT_TRUE(pf::test::tap(panel->playBtn));  // stop: the ring stays
    EXPECT_FALSE(panel->avPlay->isPlaying());
    EXPECT_EQ(prompt(), "点击播放");
    pf::test::advance(0.5);
    EXPECT_NEAR(panel->playProgress->value(), 0.5, 0.07);
    ASSERT_TRUE(pf::test::tap(panel->playBtn));  // again: from the beginning
    EXPECT_EQ(panel->avPlay->currentTime(), 0);
    pf::test::advance(1.6);
    EXPECT_EQ(panel->playProgress->value(), 1);
    EXPECT_FALSE(panel->playBtn->isSelected());
    EXPECT_EQ(prompt(), "点击播放");

    ASSERT_TRUE(pf::test::tap(panel->playBtn));
    ASSERT_TRUE(pf::test::tap(panel->againBtn));  // while playing
    EXPECT_FALSE(panel->avPlay->isPlaying());
    EXPECT_EQ(listener->cancels, 1);
    EXPECT_EQ(prompt(), "长按开始录音");
    EXPECT_FALSE(previewInFront());
    pf::test::advance(2);
    EXPECT_EQ(listener->cancels, 1);
    EXPECT_EQ(listener->clips.size(), 1u);
    EXPECT_TRUE(pf::file::exists(listener->clips[0].first));  // a clip handed over stays
}

TEST_F(VoiceRecorderTest, AMicrophoneThatWillNotOpenHandsNothingOverAndAnUnwrittenClipIsHandedOverStill)
{
    pf::AudioDevice::setShared(std::make_shared<NoMicrophone>());
    touch(&pf::Window::touchBegan);
    pf::test::advance(1.5);
    EXPECT_EQ(prompt(), "长按开始录音");
    EXPECT_TRUE(!panel->timeBtn || panel->timeBtn->isHidden());
    touch(&pf::Window::touchEnded);
    EXPECT_TRUE(listener->clips.empty());
    EXPECT_FALSE(panel->playView);

    // The temporary folder is a file: the encoder cannot write the clip. The take is kept all
    // the same: the preview shows and the composer hears of the clip, which it must cope with.
    pf::AudioDevice::setShared(nullptr);
    const std::string tmp = pf::Home::tmp();
    ASSERT_TRUE(pf::file::removeAll(tmp));
    ASSERT_TRUE(pf::file::write(tmp.substr(0, tmp.size() - 1), "not a folder"));
    ASSERT_TRUE(pf::test::longPress(panel->recordBtn, 1.5));
    ASSERT_EQ(listener->clips.size(), 1u);
    EXPECT_FALSE(pf::file::exists(listener->clips[0].first));
    EXPECT_EQ(listener->clips[0].second, 1500);
    EXPECT_EQ(prompt(), "点击播放");
    EXPECT_TRUE(previewInFront());
}

// A loud take kept, then a press the microphone refuses: the meter shows silence while the
// finger is down, not the kept take's level.
TEST_F(VoiceRecorderTest, AFailedPressAfterAKeptTakeLightsNoBar)
{
    tone(0.9, 3.0);
    touch(&pf::Window::touchBegan);
    pf::test::advance(1.5);
    EXPECT_EQ(litPairs(), 3);
    touch(&pf::Window::touchEnded);
    ASSERT_EQ(listener->clips.size(), 1u);
    ASSERT_TRUE(pf::test::tap(panel->againBtn));

    pf::AudioDevice::setShared(std::make_shared<NoMicrophone>());
    touch(&pf::Window::touchBegan);
    pf::test::advance(0.35);
    EXPECT_EQ(litPairs(), 0);
    EXPECT_TRUE(panel->timeBtn->isHidden());
    touch(&pf::Window::touchEnded);
    EXPECT_EQ(litPairs(), 0);
    EXPECT_EQ(listener->clips.size(), 1u);
}

TEST_F(VoiceRecorderTest, ThePreviewsSendButtonWritesAClipOnlyForADelegateThatTakesIt)
{
    ASSERT_TRUE(pf::test::longPress(panel->recordBtn, 1.5));
    ASSERT_EQ(clipsWritten().size(), 1u);
    ASSERT_FALSE(panel->insertBtn->isHidden());
    // A second later a clip would have a name of its own.
    pf::test::advance(1);
    ASSERT_TRUE(pf::test::tap(panel->insertBtn));
    EXPECT_EQ(clipsWritten().size(), 1u);

    auto sender = std::make_shared<Sender>();
    panel->delegate = sender;
    ASSERT_TRUE(pf::test::tap(panel->insertBtn));
    ASSERT_EQ(sender->sent.size(), 1u);
    EXPECT_EQ(sender->sent[0].second, 1500);
    EXPECT_EQ(clipsWritten().size(), 2u);
    EXPECT_TRUE(pf::file::exists(sender->sent[0].first));
    EXPECT_NE(sender->sent[0].first, listener->clips[0].first);
}

}  // namespace
