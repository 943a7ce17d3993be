/*
 * Plays voice clips one at a time for every inline player, through a single process-wide instance.
 * startPlayWithAudioID posts a finished notice for the clip it replaces, then plays the decoded
 * copy if one exists. Otherwise it downloads the AMR file, decodes it and plays the result. While
 * a clip plays, a 0.1-second timer posts progress, and the player's finish callback posts the end
 * and stops the timer. audioPlayer, timer and operation are shared by these steps, and starting a
 * new download cancels the running one.
 */
#include "reading/QNAudioPlayerManger.h"
#include "platform/foundation/ProcessState.h"

#include "core/ApiUrl.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "reading/AmrFileCodec.h"
#include "reading/ReadingNotifications.h"

namespace {
std::shared_ptr<QNAudioPlayerManger>& instance()
{
    // Made once, safely from any thread; lives for the whole process.
    static std::shared_ptr<QNAudioPlayerManger> manager = std::make_shared<QNAudioPlayerManger>();
    // The lambda runs once, during static initialisation, so the reset hook is registered a single
    // time.
    static const bool resets = [] {
        pf::ProcessState::onReset("QNAudioPlayerManger", [] { QNAudioPlayerManger::reset(); });
        return true;
    }();
    (void)resets;
    return manager;
}
}  // namespace

QNAudioPlayerManger& QNAudioPlayerManger::sharedQNAudioPlayerManger()
{
    return *instance();
}

void QNAudioPlayerManger::reset()
{
    QNAudioPlayerManger& m = sharedQNAudioPlayerManger();
    m.stopPlay();
    m.cancelDownload();
    m.audioPlayer.reset();
    m.lastAudioID = 0;
    m.audioID = 0;
}

std::string QNAudioPlayerManger::amrPath(std::int64_t clipId)
{
    // Both files are named by clip id in the documents folder; clip 42 uses "42.amr" and "42.acc".
    return pf::Home::documentPath(std::to_string(clipId) + ".amr");
}

std::string QNAudioPlayerManger::accPath(std::int64_t clipId)
{
    return pf::Home::documentPath(std::to_string(clipId) + ".acc");
}

void QNAudioPlayerManger::post(double currentTime, double duration, std::int64_t clipId, bool finished)
{
    pf::NotificationCenter::defaultCenter().post(kAudioPlayerPlayProcessNotification, nullptr,
                                                 pf::Json{{kAudioPlayerCurrentTimeKey, currentTime},
                                                          {kAudioPlayerDurationKey, duration},
                                                          {kAudioPlayerAudioIDKey, clipId},
                                                          {kAudioPlayerFinishedKey, finished}});
}

void QNAudioPlayerManger::cancelDownload()
{
    if (operation)
        operation->cancel();
    operation.reset();
}

void QNAudioPlayerManger::startPlayWithAudioID(std::int64_t clipId)
{
    if (clipId == 0)
        return;
    // lastAudioID records the clip being replaced; it is the clip named in the finished notice
    // below.
    lastAudioID = audioID;
    audioID = clipId;
    // The previous clip's finished notice carries its full length as both time and duration, or 0
    // when there is no player. It deselects every player view.
    const double length = audioPlayer ? audioPlayer->duration() : 0;
    post(length, length, lastAudioID, true);

    // The cached copy is used only when its size can be read and is above zero; an empty file
    // counts as missing.
    const auto size = pf::file::size(accPath(clipId));
    if (size && *size > 0)
        startPlayWithContentsOfURL(accPath(clipId));
    else
        getNetworkAudio();
}

void QNAudioPlayerManger::stopPlay()
{
    if (audioPlayer && audioPlayer->isPlaying()) {
        audioPlayer->stop();
        audioPlayer->setCurrentTime(0);
    }
    timer.reset();
}

std::string QNAudioPlayerManger::getPlayUrl() const
{
    return audioID != 0 ? accPath(audioID) : std::string();
}

void QNAudioPlayerManger::getNetworkAudio()
{
    // The id is copied now so that the completion decodes and plays this clip even if audioID
    // changes during the download.
    const std::int64_t clipId = audioID;
    const std::string url = ApiUrl::getNetAudioById(std::to_string(clipId));
    pf::Log::info("now load audio:%lld", static_cast<long long>(clipId));
    // Any running download is cancelled first, so at most one is in flight.
    cancelDownload();
    std::weak_ptr<QNAudioPlayerManger> weak = weak_from_this();
    pf::HttpOptions options;
    options.timeout = pf::http::kDefaultTimeout;
    options.maxBodyBytes = kAmrMaxClipBytes;  // a longer clip would not be decoded anyway
    operation = pf::HttpClient::shared().download(
        url, amrPath(clipId), options,
        [](std::int64_t, std::int64_t, std::int64_t total) {
            pf::Log::info("total-k:%sK", pf::decimalText(total / 1000.0, 2).c_str());
        },
        [weak, clipId](const pf::HttpResult& result) {
            auto self = weak.lock();
            // If the manager has gone away or the download failed, nothing plays and no notice is
            // posted.
            if (!self || !result.ok())
                return;
            self->operation.reset();
            // A clip stopped or passed over while it came down still plays once it is here.
            pf::Log::info("download completed");
            // The decoded copy appears under its name only once whole, so a crash half way never
            // leaves a short copy that would be played from then on instead of downloading.
            const std::string acc = accPath(clipId);
            const std::string partial = acc + ".part";
            // A frame count of zero or less means the decode failed.
            const int frames = DecodeAMRFileToWAVEFile(amrPath(clipId), partial);
            if (frames <= 0 || !pf::file::rename(partial, acc)) {
                pf::file::remove(partial);
                pf::Log::warning("audio: clip %lld is not a voice clip", static_cast<long long>(clipId));
                return;
            }
            self->startPlayWithContentsOfURL(acc);
        });
}

void QNAudioPlayerManger::startPlayWithContentsOfURL(const std::string& path)
{
    // The current playback stops before its player is replaced.
    if (audioPlayer && audioPlayer->isPlaying())
        audioPlayer->stop();
    std::string error;
    audioPlayer = pf::AudioPlayer::create(path, &error);
    // The timer is dropped before the creation check, so a file that fails to open leaves no timer
    // posting stale progress.
    timer.reset();
    if (!audioPlayer) {
        pf::Log::warning("audio: %s", error.c_str());
        return;
    }
    audioPlayer->delegate = weak_from_this();
    audioPlayer->prepareToPlay();
    audioPlayer->play();
    std::weak_ptr<QNAudioPlayerManger> weak = weak_from_this();
    // The timer posts progress ten times a second, tagged with whatever audioID is current when it
    // fires.
    timer = pf::Timer::scheduled(0.1, true, [weak] {
        if (auto self = weak.lock())
            self->playProcess();
    });
}

void QNAudioPlayerManger::playProcess()
{
    // With no player, the notice carries 0 for both the time and the duration.
    const double current = audioPlayer ? audioPlayer->currentTime() : 0;
    const double length = audioPlayer ? audioPlayer->duration() : 0;
    post(current, length, audioID, false);
}

void QNAudioPlayerManger::audioPlayerDidFinishPlaying(pf::AudioPlayer& player, bool)
{
    // The clip's full duration is posted as both values with finished set, which resets the views;
    // the progress timer then stops.
    post(player.duration(), player.duration(), audioID, true);
    timer.reset();
}
