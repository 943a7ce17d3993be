#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/WavFile.h"

namespace pf {

class AudioDevice;
class AudioPlayer;
class Timer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // The clip played to its end (not sent after `stop`).
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {}
};

// Plays one WAV file. Time is kept on the run loop's clock whatever the device, so the
// current time, the duration and the end come at the same moments with or without a sound
// card.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr (and a reason in `error`) when the file cannot be read as a WAV file. Only the
    // file's head is read here; the samples are read as they play.
    static std::shared_ptr<AudioPlayer> create(const std::string& path, std::string* error = nullptr);
    ~AudioPlayer();

    bool prepareToPlay();
    bool play();
    // Halts where it is (currentTime stays); no finish is reported.
    void stop();
    bool isPlaying() const { return playing_; }

    double duration() const { return duration_; }
    double currentTime() const;
    void setCurrentTime(double seconds);
    const std::string& path() const { return path_; }

    std::weak_ptr<AudioPlayerDelegate> delegate;

    AudioPlayer(std::string path, double duration);

private:
    void finished();
    void silenceDevice();

    std::string path_;
    double duration_;
    bool prepared_ = false;
    bool playing_ = false;
    double startedAt_ = 0;   // clock time at which currentTime was 0 while playing
    double position_ = 0;    // currentTime while not playing
    std::shared_ptr<Timer> endTimer_;
    std::shared_ptr<AudioDevice> device_;
    std::uint64_t output_ = 0;
};

}  // namespace pf
