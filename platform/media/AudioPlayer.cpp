/*
 * Plays a WAV file with its time kept on the run loop's clock: while playing, the current time is
 * the clock minus `startedAt_`, and while stopped it is `position_`. `play` opens the file again,
 * seeks to the position, hands the device a closure that reads from it, and schedules a one-shot
 * timer for the time left. That timer, not the samples running out, ends playback through
 * `finished`.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioDevice.h"

namespace pf {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error)
{
    const auto wav = WavStream::open(path);
    if (!wav) {
        if (error)
            *error = "not a playable WAV file: " + path;
        return nullptr;
    }
    return std::make_shared<AudioPlayer>(path, wav->duration());
}

AudioPlayer::AudioPlayer(std::string path, double duration) : path_(std::move(path)), duration_(duration) {}

AudioPlayer::~AudioPlayer()
{
    silenceDevice();
}

bool AudioPlayer::prepareToPlay()
{
    prepared_ = true;
    return true;
}

bool AudioPlayer::play()
{
    if (playing_)
        return true;
    prepareToPlay();
    // A player at or past its end starts over from 0, so `play` after a finish replays the clip.
    if (position_ >= duration())
        position_ = 0;
    playing_ = true;
    // Backdating the start by the position resumes the time where it was: at position 3 with the
    // clock at 100, `startedAt_` becomes 97.
    startedAt_ = RunLoop::main().now() - position_;
    device_ = AudioDevice::shared();
    // The file is opened afresh for each start and read by the device as it sounds; a file
    // gone or changed since `create` only plays silence, the time is kept all the same.
    if (std::shared_ptr<WavStream> wav = WavStream::open(path_)) {
        // The position in seconds becomes a frame at the file's rate: 1.5 s at 8000 Hz is frame
        // 12000.
        wav->seekFrame(static_cast<std::uint64_t>(position_ * wav->sampleRate()));
        const int rate = wav->sampleRate(), channels = wav->channels();
        output_ = device_->startOutput([wav](std::int16_t* out, std::size_t count) { return wav->read(out, count); },
                                       rate, channels);
    }
    // A weak reference, so the pending timer does not keep a released player alive.
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    endTimer_ = Timer::scheduled(duration() - position_, false, [weak] {
        if (auto self = weak.lock())
            self->finished();
    });
    return true;
}

void AudioPlayer::stop()
{
    if (!playing_)
        return;
    position_ = currentTime();
    playing_ = false;
    endTimer_.reset();
    silenceDevice();
}

double AudioPlayer::currentTime() const
{
    if (!playing_)
        return position_;
    return std::clamp(RunLoop::main().now() - startedAt_, 0.0, duration());
}

void AudioPlayer::setCurrentTime(double seconds)
{
    const bool wasPlaying = playing_;
    // `stop` saves the position and cancels the timer and output; the new clamped position then
    // replaces it, and a restarted `play` schedules the end from there.
    stop();
    position_ = std::clamp(seconds, 0.0, duration());
    if (wasPlaying)
        play();
}

void AudioPlayer::silenceDevice()
{
    // An `output_` of 0 means no output was started, so there is nothing to stop.
    if (device_ && output_ != 0)
        device_->stopOutput(output_);
    output_ = 0;
}

void AudioPlayer::finished()
{
    playing_ = false;
    position_ = 0;
    endTimer_.reset();
    silenceDevice();
    // The delegate may drop its last reference to us while it is told.
    auto keep = shared_from_this();
    if (auto d = delegate.lock())
        d->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace pf
