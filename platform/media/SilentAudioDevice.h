#pragma once

#include <string>

#include "platform/media/AudioDevice.h"

namespace pf {

// The device of a machine without sound, and of every test: output makes no sound, and
// capture "hears" the samples of a WAV file named beforehand (silence when none is named or
// the file runs out), at the pace of the clock.
class SilentAudioDevice : public AudioDevice {
public:
    static std::shared_ptr<SilentAudioDevice> shared();
    // The WAV file capture reads from; "" for silence. Any rate and channel count: the first
    // channel is taken, at the capture's rate.
    static void setInputFile(const std::string& path);
    static void reset();

    bool isSilent() const override { return true; }
    bool hasInput() const override { return true; }
    std::uint64_t startOutput(SampleSource source, int sampleRate, int channels) override;
    void stopOutput(std::uint64_t handle) override;
    bool startCapture(int sampleRate) override;
    std::vector<std::int16_t> capturedSamples(double elapsed) override;
    double capturePeak(double elapsed) override;
    void stopCapture() override;

private:
    std::vector<std::int16_t> input_;
    int captureRate_ = 8000;
    std::uint64_t nextHandle_ = 1;
};

}  // namespace pf
