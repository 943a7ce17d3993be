#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioDevice.h"

namespace pf {

// The machine's sound card through SDL's audio subsystem (nothing else of SDL is started).
class SdlAudioDevice : public AudioDevice {
public:
    // nullptr when SDL finds no real output device (none, or only its dummy and disk drivers).
    static std::shared_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    bool isSilent() const override { return false; }
    bool hasInput() const override;
    std::uint64_t startOutput(SampleSource source, int sampleRate, int channels) override;
    void stopOutput(std::uint64_t handle) override;
    bool startCapture(int sampleRate) override;
    std::vector<std::int16_t> capturedSamples(double elapsed) override;
    double capturePeak(double elapsed) override;
    void stopCapture() override;

    SdlAudioDevice() = default;

private:
    static void captured(void* self, unsigned char* stream, int length);
    static void played(void* source, unsigned char* stream, int length);

    std::uint32_t captureDevice_ = 0;
    int captureRate_ = 8000;
    std::mutex mutex_;  // the captured samples arrive on SDL's audio thread
    std::vector<std::int16_t> captured_;
    // The sources of the outputs sounding, by handle; an output's own callback reads its source.
    std::map<std::uint64_t, std::unique_ptr<SampleSource>> outputs_;
};

}  // namespace pf
