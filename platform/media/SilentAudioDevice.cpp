/*
 * Provides an audio device that makes no sound. Output calls only hand out increasing handles.
 * startCapture loads the first channel of a named WAV file into input_, resampled by nearest
 * sample, and capturedSamples and capturePeak replay it by elapsed time. The file path is a static
 * shared by every instance; reset clears it together with the shared instance's samples, and is
 * registered with ProcessState on the first call to shared().
 */
#include "platform/media/SilentAudioDevice.h"
#include "platform/foundation/ProcessState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/media/WavFile.h"

namespace pf {

namespace {
// Read only in startCapture, so the path must be set before capture starts to take effect.
std::string& inputFile()
{
    static std::string path;
    return path;
}
}  // namespace

std::shared_ptr<SilentAudioDevice> SilentAudioDevice::shared()
{
    static const auto device = std::make_shared<SilentAudioDevice>();
    // The lambda runs once, so the reset hook is registered a single time however often shared()
    // is called.
    static const bool resets = [] {
        pf::ProcessState::onReset("SilentAudioDevice", [] { SilentAudioDevice::reset(); });
        return true;
    }();
    (void)resets;
    return device;
}

void SilentAudioDevice::setInputFile(const std::string& path)
{
    inputFile() = path;
}

void SilentAudioDevice::reset()
{
    inputFile().clear();
    // Only the shared instance's samples are cleared; other instances keep theirs.
    shared()->input_.clear();
}

std::uint64_t SilentAudioDevice::startOutput(SampleSource, int, int)
{
    // The first handle is 1 and each call returns the next; the source is dropped unplayed.
    return nextHandle_++;
}

void SilentAudioDevice::stopOutput(std::uint64_t) {}

bool SilentAudioDevice::startCapture(int sampleRate)
{
    captureRate_ = sampleRate > 0 ? sampleRate : 8000;
    input_.clear();
    if (inputFile().empty())
        return true;
    const auto wav = WavFile::read(inputFile());
    if (!wav)
        return true;  // an unreadable source is silence, as a muted microphone would be
    // First channel, brought to the capture's rate by taking the nearest sample.
    const std::size_t frames = wav->frameCount();
    // A 44100 Hz file captured at 8000 Hz gives a step of 5.5125: 44100 frames make 8000 samples,
    // and sample 1 comes from frame 5.
    const double step = static_cast<double>(wav->sampleRate) / captureRate_;
    const auto count = static_cast<std::size_t>(std::floor(frames / step));
    input_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The clamp keeps a rounded-up index within the file's last frame.
        const auto source = std::min(frames - 1, static_cast<std::size_t>(i * step));
        input_.push_back(wav->samples[source * static_cast<std::size_t>(wav->channels)]);
    }
    return true;
}

std::vector<std::int16_t> SilentAudioDevice::capturedSamples(double elapsed)
{
    // Half a second at 8000 Hz gives 4000 samples; any past the end of input_ stay zero.
    const auto count = static_cast<std::size_t>(std::llround(std::max(0.0, elapsed) * captureRate_));
    std::vector<std::int16_t> out(count, 0);
    std::copy_n(input_.begin(), std::min(count, input_.size()), out.begin());
    return out;
}

double SilentAudioDevice::capturePeak(double elapsed)
{
    // The window is the last tenth of a second heard so far, 800 samples at 8000 Hz; dividing by
    // 32768 makes a sample of -32768 read as 1.0.
    const auto end = std::min(input_.size(), static_cast<std::size_t>(std::max(0.0, elapsed) * captureRate_));
    const auto window = static_cast<std::size_t>(captureRate_ / 10);
    const std::size_t begin = end > window ? end - window : 0;
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(input_[i])));
    return peak / 32768.0;
}

void SilentAudioDevice::stopCapture() {}

}  // namespace pf
