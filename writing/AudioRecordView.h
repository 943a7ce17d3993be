#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class Control;
class Label;
class Timer;
}  // namespace pf
class AudioRecordView;
class PlayProgressBar;

// What the recorder tells its composer; every call is optional.
class AudioRecordDelegate {
public:
    virtual ~AudioRecordDelegate() = default;
    // A kept take, encoded to the clip at `path`.
    virtual void audioRecordViewCreatedAudio(AudioRecordView* view, const std::string& path, std::int64_t audioLen) {}
    // The clip handed over before is no longer wanted.
    virtual void audioRecordViewWithCancelAudio(AudioRecordView* view) {}
};

// A delegate that takes the preview's own send button (composers hide it). Only such a delegate
// gets a clip from it: for any other the button writes nothing.
class AudioRecordSendDelegate : public AudioRecordDelegate {
public:
    // The answer is only logged.
    virtual bool sendAudio(const std::string& path, std::int64_t audioLen) = 0;
};

// The voice recorder in place of the keyboard: press and hold the round button to record, let go
// to keep the take; a take of more than a second becomes an AMR clip handed to the delegate, and
// the panel turns into a preview player with a ring and a re-record button.
class AudioRecordView : public pf::View, public pf::AudioRecorderDelegate, public pf::AudioPlayerDelegate {
public:
    // The take every panel records into (one file for all panels).
    static constexpr const char* kTakeName = "tmptest.wav";

    static std::shared_ptr<AudioRecordView> create(const pf::Rect& frame);
    ~AudioRecordView() override;

    std::weak_ptr<AudioRecordDelegate> delegate;
    bool hiddenSendBtn() const { return hiddenSendBtn_; }
    void setHiddenSendBtn(bool hidden) { hiddenSendBtn_ = hidden; }

    std::shared_ptr<pf::View> recordView;
    std::shared_ptr<pf::Button> recordBtn;
    // Left 1, right 4, left 2, right 5, left 3, right 6: level n lights the first 2n.
    std::vector<std::shared_ptr<pf::Button>> voiceBgs;
    std::shared_ptr<pf::Button> timeBtn;  // made on first use
    std::shared_ptr<pf::Label> messageLabel;
    std::shared_ptr<pf::View> playView;  // made at the first kept take
    std::shared_ptr<pf::Button> againBtn;
    std::shared_ptr<PlayProgressBar> playProgress;
    std::shared_ptr<pf::Button> playBtn;
    std::shared_ptr<pf::Label> playDuration;
    std::shared_ptr<pf::Button> insertBtn;
    // Seconds of the last take released inside the button.
    double recordTime = 0;
    std::shared_ptr<pf::AudioPlayer> avPlay;

    void record(pf::Control& sender);
    void recordCancel(pf::Control& sender);
    void recordFinished(pf::Control& sender);
    void playAudio(pf::Control& sender);
    void clickedAgainRecordBtn(pf::Control& sender);
    void insert(pf::Control& sender);

    // The meter's tick: badge and level bars from the recorder.
    void detectionVoice();
    // Lights `kind` pairs of bars, innermost first.
    void setVoiceBgKind(int kind);
    void setTimeBTnValue(int seconds);
    // The progress tick.
    void updateUI();
    // The level (0 to 3 pairs) for a meter reading L from 0 to 1.
    static int levelForPeak(double level);
    // Where a clip of `lengthMs` goes when recorded at `now` (seconds since 1970).
    static std::string clipPath(double now, std::int64_t lengthMs);

    void audioPlayerDidFinishPlaying(pf::AudioPlayer& player, bool successfully) override;

protected:
    explicit AudioRecordView(const pf::Rect& frame);

private:
    void initRecordViews();
    void initRecorder();
    void displayPlayView();
    void buildPlayView();
    // Encodes the take into a new clip; "" when the encoder wrote no frame.
    std::string writeClip() const;
    void createAudio();
    void backToIdle();
    void stopMeter();
    void stopPlayTimer();
    void setMessage(const std::string& text);
    std::string takePath() const;

    bool hiddenSendBtn_ = false;
    std::shared_ptr<pf::AudioRecorder> recorder_;
    std::shared_ptr<pf::Timer> meterTimer_;
    std::shared_ptr<pf::Timer> playTimer_;
};
