/*
 * Records by having the shared audio device capture while the recording's length is timed on the
 * run loop's clock. The samples are taken from the device only at `stop`, where they become a 8000
 * Hz mono WAV written to `path_`. `record` goes through `prepareToRecord`, which fetches the
 * device, before starting capture.
 */
#include "platform/media/AudioRecorder.h"

#include <cmath>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/WavFile.h"

namespace pf {

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::string& path)
{
    return std::make_shared<AudioRecorder>(path);
}

AudioRecorder::AudioRecorder(std::string path) : path_(std::move(path)) {}

bool AudioRecorder::prepareToRecord()
{
    device_ = AudioDevice::shared();
    return device_->hasInput();
}

bool AudioRecorder::record()
{
    if (recording_)
        return true;
    // The meter starts from silence, also when no input opens: a failed start must not go on
    // showing the last recording's level.
    peak_ = 0;
    if (!prepareToRecord() || !device_->startCapture(kSampleRate))
        return false;
    recording_ = true;
    startedAt_ = RunLoop::main().now();
    return true;
}

double AudioRecorder::elapsed() const
{
    return recording_ ? std::max(0.0, RunLoop::main().now() - startedAt_) : 0;
}

double AudioRecorder::currentTime() const
{
    return elapsed();
}

void AudioRecorder::updateMeters()
{
    if (recording_ && meteringEnabled)
        peak_ = device_->capturePeak(elapsed());
}

double AudioRecorder::peakPowerForChannel(int) const
{
    // Decibels are 20·log10 of the peak: 0.5 gives about -6.02, 1 gives 0. A peak of 0 answers
    // -160 without taking log10 of 0.
    return peak_ > 0 ? std::max(-160.0, 20 * std::log10(peak_)) : -160.0;
}

void AudioRecorder::stop()
{
    if (!recording_)
        return;
    WavFile wav;
    wav.sampleRate = kSampleRate;
    wav.channels = 1;
    // Samples are taken before `recording_` turns false, since `elapsed()` is 0 once it does.
    wav.samples = device_->capturedSamples(elapsed());
    device_->stopCapture();
    recording_ = false;
    peak_ = 0;
    recordedDuration_ = wav.duration();
    const bool written = file::write(path_, wav.encoded());
    if (!written)
        Log::warning("audio: cannot write the recording");
    // Holds the recorder alive in case the delegate drops its last reference while it is told.
    auto keep = shared_from_this();
    if (auto d = delegate.lock())
        d->audioRecorderDidFinishRecording(*this, written);
}

}  // namespace pf
