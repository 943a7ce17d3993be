#pragma once

#include <memory>
#include <string>

namespace pf {

class AudioDevice;
class AudioRecorder;

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // After `stop`: whether the file was written.
    virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) {}
};

// Records the microphone into a WAV file of 8000 samples per second, mono, 16 bits: the form
// the voice clips are encoded from. The recording's length is kept on the run loop's clock;
// the file is written (atomically) when recording stops.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    static constexpr int kSampleRate = 8000;

    static std::shared_ptr<AudioRecorder> create(const std::string& path);

    bool prepareToRecord();
    // False when no input could be opened.
    bool record();
    // Ends the recording and writes the file; the delegate hears whether it was written.
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far; 0 when not recording.
    double currentTime() const;
    // Seconds the last finished recording holds.
    double recordedDuration() const { return recordedDuration_; }
    const std::string& path() const { return path_; }

    // The meter: the loudest sample of the last tenth of a second as a level from 0 to 1, and
    // the same in decibels (-160 for silence, 0 at full scale). Silence while not recording.
    bool meteringEnabled = false;
    void updateMeters();
    double peakLevel() const { return peak_; }
    double peakPowerForChannel(int channel) const;

    std::weak_ptr<AudioRecorderDelegate> delegate;

    explicit AudioRecorder(std::string path);

private:
    double elapsed() const;

    std::string path_;
    std::shared_ptr<AudioDevice> device_;
    bool recording_ = false;
    double startedAt_ = 0;
    double recordedDuration_ = 0;
    double peak_ = 0;
};

}  // namespace pf
