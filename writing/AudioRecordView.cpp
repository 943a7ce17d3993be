/*
 * Builds the voice-message panel. Holding the round button records a take into one fixed file
 * while a 0.1 s meter timer updates a seconds badge and six level bars. Releasing after more than
 * a second swaps in a play panel and encodes an AMR clip for the delegate; a shorter take is
 * deleted. The play panel replays the take with a progress ring driven by a second timer,
 * re-record returns to the record panel and tells the delegate to drop the clip, and send encodes
 * a fresh clip for a send delegate.
 */
#include "writing/AudioRecordView.h"

#include <cmath>
#include <cstdio>

#include "core/QNAppSetting.h"
#include "core/UIImageTint.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "reading/AmrFileCodec.h"
#include "reading/AudioHelper.h"
#include "reading/PlayProgressBar.h"

namespace {
// Seconds from 1970 to 1 January 2001, where clip names count from.
constexpr double kReferenceDate = 978307200;
const pf::Color kPanelBackground = pf::Color::rgb255(251, 251, 251);
// Grey track behind the play ring and the re-record button's border.
const pf::Color kRingTrack = pf::Color::rgb255(238, 238, 238);

// Recolours a bundled image in the theme colour; used for the pressed, selected and active images.
pf::ImagePtr tinted(const char* name)
{
    return UIImageTint::imageWithMobanThemeColor(pf::Image::named(name));
}
}  // namespace

// Both setup steps hand self<...>() to buttons and the recorder, so they run here on the shared
// view rather than in the constructor.
std::shared_ptr<AudioRecordView> AudioRecordView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<AudioRecordView>(new AudioRecordView(frame));
    view->initRecordViews();
    view->initRecorder();
    return view;
}

AudioRecordView::AudioRecordView(const pf::Rect& frame)
    : pf::View(frame)
{
}

AudioRecordView::~AudioRecordView()
{
    // A take still running when the composer goes is dropped, not left recording.
    if (recorder_ && recorder_->isRecording())
        recorder_->stop();
    // Playback is stopped too, so a preview does not outlive the panel.
    if (avPlay)
        avPlay->stop();
}

// Every take overwrites this one file; playback and encoding both read it.
std::string AudioRecordView::takePath() const
{
    return pf::Home::documents() + "/" + kTakeName;
}

void AudioRecordView::initRecordViews()
{
    const double w = bounds().size.width;
    auto me = self<AudioRecordView>();
    recordView = pf::View::create(bounds());
    recordView->setBackgroundColor(kPanelBackground);
    addSubview(recordView);

    // A 92-point button centred at (w/2, 85): touch down starts recording, dragging outside
    // cancels, and lifting inside finishes.
    recordBtn = pf::Button::create({w / 2 - 46, 85 - 46, 92, 92});
    recordBtn->setBackgroundImage(pf::Image::named("录音_语音.png"), pf::ControlState::Normal);
    recordBtn->setBackgroundImage(tinted("录音_语音_h.png"), pf::ControlState::Highlighted);
    recordBtn->setImage(tinted("录音_语音_话筒.png"), pf::ControlState::Normal);
    recordBtn->setImage(tinted("录音_语音_话筒.png"), pf::ControlState::Highlighted);
    recordBtn->addTarget(pf::weakBind(me, &AudioRecordView::record), pf::ControlEvent::TouchDown);
    recordBtn->addTarget(pf::weakBind(me, &AudioRecordView::recordCancel), pf::ControlEvent::TouchDragOutside);
    recordBtn->addTarget(pf::weakBind(me, &AudioRecordView::recordFinished), pf::ControlEvent::TouchUpInside);
    recordView->addSubview(recordBtn);

    // Three bars on each side at distances of 65, 90 and 115. The left ones use images 1–3 and the
    // right ones 4–6, so voiceBgs holds the innermost pair first and the outermost pair last.
    for (int k = 1; k <= 3; ++k) {
        const double d = 40 + 25 * k;  // 65, 90, 115
        for (const auto& [x, number] : {std::pair{w / 2 - d, k}, std::pair{w / 2 + d, k + 3}}) {
            auto bar = pf::Button::create({x - 7.5, 85 - 37.5, 15, 75});
            char name[40];
            std::snprintf(name, sizeof name, "voice_%d_语音.png", number);
            bar->setImage(pf::Image::named(name), pf::ControlState::Normal);
            std::snprintf(name, sizeof name, "voice_%d_语音_h.png", number);
            bar->setImage(tinted(name), pf::ControlState::Selected);
            bar->setUserInteractionEnabled(false);
            recordView->addSubview(bar);
            voiceBgs.push_back(bar);
        }
    }

    messageLabel = pf::Label::create({w / 2 - 160, 152 - 8, 320, 16});
    messageLabel->setTextAlignment(pf::TextAlignment::Center);
    messageLabel->setFont(pf::Font::systemFontOfSize(15));
    messageLabel->setTextColor(pf::Color::gray());
    addSubview(messageLabel);
    setVoiceBgKind(0);
    setMessage("长按开始录音");
}

void AudioRecordView::initRecorder()
{
    if (recorder_)
        return;
    // Metering is needed for peakPowerForChannel in detectionVoice.
    recorder_ = pf::AudioRecorder::create(takePath());
    recorder_->meteringEnabled = true;
    recorder_->delegate = self<pf::AudioRecorderDelegate>();
    recorder_->prepareToRecord();
}

void AudioRecordView::setMessage(const std::string& text)
{
    messageLabel->setText(YTLocalizable::localized(text));
}

void AudioRecordView::setVoiceBgKind(int kind)
{
    // The first 2 × kind bars light, counted from the inside out: kind 1 lights the innermost
    // pair, kind 3 lights all six, and kind 0 clears them.
    for (std::size_t i = 0; i < voiceBgs.size(); ++i)
        voiceBgs[i]->setSelected(static_cast<int>(i) < 2 * kind);
}

void AudioRecordView::setTimeBTnValue(int seconds)
{
    // The seconds badge is created on first use and sits above the button at y 22.
    if (!timeBtn) {
        const double w = bounds().size.width;
        timeBtn = pf::Button::create({w / 2 - 21, 22 - 13.5, 42, 27});
        timeBtn->setBackgroundImage(pf::Image::named("time_bg_语音.png"), pf::ControlState::Normal);
        timeBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
        timeBtn->setTitleEdgeInsets({-4, 0, 0, 0});
        recordView->addSubview(timeBtn);
    }
    // It is hidden under one second but keeps its last title, for example "3”", which
    // displayPlayView reads.
    timeBtn->setHidden(seconds < 1);
    if (seconds >= 1)
        timeBtn->setTitle(std::to_string(seconds) + "”", pf::ControlState::Normal);
}

// Maps a linear peak amplitude in 0…1 to a bar count: up to 0.06 gives 0, up to 0.2 gives 1, up to
// 0.55 gives 2, and anything above gives 3.
int AudioRecordView::levelForPeak(double level)
{
    if (level <= 0)
        return 0;
    if (level <= 0.06)
        return 0;
    if (level <= 0.2)
        return 1;
    if (level <= 0.55)
        return 2;
    return 3;
}

std::string AudioRecordView::clipPath(double now, std::int64_t lengthMs)
{
    char name[96];
    // For example, 12.5 s after the reference date with a 3200 ms take, the name is
    // "0_user_tmp12500.3200.umamr".
    std::snprintf(name, sizeof name, "0_user_tmp%s.%lld.umamr",
                  pf::decimalText((now - kReferenceDate) * 1000, 0).c_str(), static_cast<long long>(lengthMs));
    return pf::Home::tmp() + name;
}

void AudioRecordView::stopMeter()
{
    // Invalidating and dropping the timer lets a new meter be scheduled without two running at
    // once; with no timer it only resets.
    if (meterTimer_)
        meterTimer_->invalidate();
    meterTimer_.reset();
}

void AudioRecordView::stopPlayTimer()
{
    if (playTimer_)
        playTimer_->invalidate();
    playTimer_.reset();
}

void AudioRecordView::record(pf::Control&)
{
    initRecorder();
    auto& session = pf::AudioSession::sharedInstance();
    session.setCategory(pf::AudioCategory::PlayAndRecord);
    session.setActive(true);
    stopMeter();
    // The meter is scheduled before recording is attempted.
    meterTimer_ = pf::Timer::scheduled(0.1, true, self<AudioRecordView>(), &AudioRecordView::detectionVoice);
    if (recorder_->prepareToRecord() && recorder_->record())
        setMessage("松开结束录音");
    else
        pf::Log::warning("voice: the recorder could not be prepared");
}

void AudioRecordView::detectionVoice()
{
    recorder_->updateMeters();
    setTimeBTnValue(static_cast<int>(recorder_->currentTime()));
    // Peak power comes in decibels and 10^(dB/20) turns it into amplitude: −10 dB gives 0.316,
    // which is 2 bars, and −20 dB gives 0.1, which is 1 bar.
    const double level = std::pow(10.0, 0.05 * recorder_->peakPowerForChannel(0));
    setVoiceBgKind(levelForPeak(level));
}

void AudioRecordView::backToIdle()
{
    setVoiceBgKind(0);
    if (timeBtn)
        timeBtn->setHidden(true);
    // The record panel comes back in front of the play panel, with the label kept on top.
    bringSubviewToFront(recordView);
    bringSubviewToFront(messageLabel);
    setMessage("长按开始录音");
}

void AudioRecordView::recordFinished(pf::Control&)
{
    // With no recorder the length counts as 0, so the take is treated as too short.
    const double t = recorder_ ? recorder_->currentTime() : 0;
    recordTime = t;
    // Only a take longer than one second is kept; exactly 1.0 s is dropped like 0.8 s.
    if (t > 1.0) {
        recorder_->stop();
        stopMeter();
        displayPlayView();
        createAudio();
        return;
    }
    // Too short to keep: the take goes.
    if (recorder_) {
        recorder_->stop();
        pf::file::remove(takePath());
    }
    setMessage("长按开始录音");
    if (timeBtn)
        timeBtn->setHidden(true);
    setVoiceBgKind(0);
    stopMeter();
}

void AudioRecordView::recordCancel(pf::Control&)
{
    // Repeated while the finger moves outside: stopping a stopped recorder does nothing.
    if (recorder_ && recorder_->isRecording()) {
        recorder_->stop();
        pf::file::remove(takePath());
    }
    stopMeter();
    setVoiceBgKind(0);
    if (timeBtn)
        timeBtn->setHidden(true);
}

std::string AudioRecordView::writeClip() const
{
    // Each call encodes into a new file named by the current time and the take's length in
    // milliseconds, so createAudio and insert each produce their own clip.
    const std::string path = clipPath(pf::RunLoop::main().now(), static_cast<std::int64_t>(recordTime * 1000));
    // The receiver copes with a clip the encoder could not write (missing or empty).
    if (EncodeWAVEFileToAMRFile(takePath(), path, 1, 16) <= 0)
        pf::Log::warning("voice: the take could not be encoded");
    // The path is returned even when encoding failed.
    return path;
}

void AudioRecordView::createAudio()
{
    const std::string path = writeClip();
    // The delegate is held weakly; when it is gone the clip is written but nobody is told.
    if (auto d = delegate.lock())
        d->audioRecordViewCreatedAudio(this, path, static_cast<std::int64_t>(recordTime * 1000));
}

void AudioRecordView::buildPlayView()
{
    const double w = bounds().size.width;
    auto me = self<AudioRecordView>();
    playView = pf::View::create(bounds());
    playView->setBackgroundColor(kPanelBackground);
    addSubview(playView);

    // Re-record is a 50-point white circle with a grey ring, right of centre at (w/2 + 60, 119).
    againBtn = pf::Button::create({w / 2 + 60 - 25, 119 - 25, 50, 50});
    againBtn->setCornerRadius(25);
    againBtn->setClipsToBounds(true);
    againBtn->setBorderWidth(8);
    againBtn->setBorderColor(kRingTrack);
    againBtn->setBackgroundColor(pf::Color::white());
    againBtn->setTitle(YTLocalizable::localized("重录"), pf::ControlState::Normal);
    againBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    againBtn->setTitleColor(pf::Color::darkGray(), pf::ControlState::Normal);
    againBtn->addTarget(pf::weakBind(me, &AudioRecordView::clickedAgainRecordBtn), pf::ControlEvent::TouchUpInside);
    playView->addSubview(againBtn);

    // The ring is 100 points across with the 82-point play button over it, so about 9 points of
    // the stroke show around the button.
    playProgress = PlayProgressBar::create({w / 2 - 50, 85 - 50, 100, 100});
    playProgress->setCornerRadius(50);
    playProgress->setClipsToBounds(true);
    playProgress->setLineWidth(20);
    playProgress->setStrokeColor(QNAppSetting::standardSetting().themeColorOrDefault());
    playProgress->setBackgroundColor(kRingTrack);
    playView->addSubview(playProgress);

    playBtn = pf::Button::create({w / 2 - 41, 85 - 41, 82, 82});
    playBtn->setCornerRadius(41);
    playBtn->setClipsToBounds(true);
    playBtn->setBackgroundColor(pf::Color::white());
    playBtn->setImage(tinted("播放_语音.png"), pf::ControlState::Normal);
    playBtn->setImage(tinted("暂停_语音.png"), pf::ControlState::Selected);
    playBtn->addTarget(pf::weakBind(me, &AudioRecordView::playAudio), pf::ControlEvent::TouchUpInside);
    playView->addSubview(playBtn);
    playDuration = pf::Label::create({2, 62, 82, 14});
    playDuration->setTextAlignment(pf::TextAlignment::Center);
    playDuration->setFont(pf::Font::systemFontOfSize(14));
    playDuration->setTextColor(pf::Color::gray());
    playBtn->addSubview(playDuration);

    insertBtn = pf::Button::create({263, 150, 50, 30});
    // hiddenSendBtn_ is read only here, when the play panel is first built.
    insertBtn->setHidden(hiddenSendBtn_);
    insertBtn->setTitle(YTLocalizable::localized("发送"), pf::ControlState::Normal);
    insertBtn->titleLabel()->setFont(pf::Font::fontWithName("Helvetica", 15));
    insertBtn->setTitleColor(pf::Color::darkGray(), pf::ControlState::Normal);
    insertBtn->setTitleColor(pf::Color::darkGray(), pf::ControlState::Highlighted);
    insertBtn->addTarget(pf::weakBind(me, &AudioRecordView::insert), pf::ControlEvent::TouchUpInside);
    playView->addSubview(insertBtn);
}

void AudioRecordView::displayPlayView()
{
    // The play panel is built once and reused for later takes; each showing resets the button and
    // the ring to 0.
    if (!playView)
        buildPlayView();
    bringSubviewToFront(playView);
    bringSubviewToFront(messageLabel);
    setMessage("点击播放");
    // The badge keeps its last title when hidden: that is the take's whole seconds.
    playDuration->setText(timeBtn ? timeBtn->titleForState(pf::ControlState::Normal) : "");
    playBtn->setSelected(false);
    playProgress->setValue(0);
}

void AudioRecordView::playAudio(pf::Control&)
{
    AudioHelper().initSession();
    // A second tap while playing stops playback and resets the controls. Otherwise a new player is
    // made from the take file, so play always starts from the beginning.
    if (avPlay && avPlay->isPlaying()) {
        avPlay->stop();
        playBtn->setSelected(false);
        stopPlayTimer();
        setMessage("点击播放");
        return;
    }
    std::string error;
    avPlay = pf::AudioPlayer::create(takePath(), &error);
    if (!avPlay) {
        pf::Log::warning("voice: the take cannot be played: %s", error.c_str());
        return;
    }
    playBtn->setSelected(true);
    avPlay->delegate = self<pf::AudioPlayerDelegate>();
    avPlay->play();
    stopPlayTimer();
    // The ring is updated every 0.1 s, for example 1.5 s of a 3 s take gives 0.5.
    playTimer_ = pf::Timer::scheduled(0.1, true, self<AudioRecordView>(), &AudioRecordView::updateUI);
    setMessage("点击暂停");
}

void AudioRecordView::updateUI()
{
    if (avPlay && avPlay->duration() > 0)
        playProgress->setValue(avPlay->currentTime() / avPlay->duration());
}

void AudioRecordView::audioPlayerDidFinishPlaying(pf::AudioPlayer&, bool)
{
    playBtn->setSelected(false);
    // The ring is set full because the last timer tick may fall short of the end.
    playProgress->setValue(1);
    stopPlayTimer();
    setMessage("点击播放");
}

void AudioRecordView::clickedAgainRecordBtn(pf::Control&)
{
    if (avPlay && avPlay->isPlaying())
        avPlay->stop();
    stopPlayTimer();
    backToIdle();
    // The delegate is told to drop the clip that createAudio handed it.
    if (auto d = delegate.lock())
        d->audioRecordViewWithCancelAudio(this);
}

void AudioRecordView::insert(pf::Control&)
{
    // Send only works when the delegate also implements the send interface; otherwise the tap does
    // nothing.
    auto d = std::dynamic_pointer_cast<AudioRecordSendDelegate>(delegate.lock());
    if (!d)
        return;
    const std::string path = writeClip();
    const bool sent = d->sendAudio(path, static_cast<std::int64_t>(recordTime * 1000));
    pf::Log::info("voice: clip sent from the preview: %s", sent ? "yes" : "no");
}
