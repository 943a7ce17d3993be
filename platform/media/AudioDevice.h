#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

// Where sound goes out and comes in. The player and the recorder keep their own time on the
// run loop's clock, so every device gives them the same timing: a device only moves samples.
//
// `shared()` is SDL's audio device when the clock is real and SDL finds one, otherwise the
// silent device (always under a manual clock, so tests never touch a sound card).
class AudioDevice {
public:
    static std::shared_ptr<AudioDevice> shared();
    // Puts a device in place of the chosen one (nullptr: choose again). Tests and programs.
    static void setShared(std::shared_ptr<AudioDevice> device);

    virtual ~AudioDevice() = default;

    virtual bool isSilent() const = 0;
    virtual bool hasInput() const = 0;

    // Fills `out` with up to `count` interleaved 16-bit samples and says how many it gave; fewer
    // than asked means the sound has ended. Called on the device's own thread, a buffer at a
    // time, until the output is stopped.
    using SampleSource = std::function<std::size_t(std::int16_t* out, std::size_t count)>;

    // Starts sounding what `source` gives; the handle stops it, and once `stopOutput` returns
    // the source is no longer called. 0: nothing sounds (the caller still keeps time).
    virtual std::uint64_t startOutput(SampleSource source, int sampleRate, int channels) = 0;
    virtual void stopOutput(std::uint64_t handle) = 0;

    // Capture of mono 16-bit samples at `sampleRate`. `elapsed` is the recording's time on
    // the clock: a device that has no real input answers for that much time.
    virtual bool startCapture(int sampleRate) = 0;
    virtual std::vector<std::int16_t> capturedSamples(double elapsed) = 0;
    // The loudest sample of the last tenth of a second, from 0 to 1.
    virtual double capturePeak(double elapsed) = 0;
    virtual void stopCapture() = 0;
};

}  // namespace pf
