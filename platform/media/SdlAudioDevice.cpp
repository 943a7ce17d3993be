#include "platform/media/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/LateLibraries.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedLibrary.h"

namespace pf {

namespace {

// SDL is opened when a clip first plays or the microphone first listens, not at launch.
#define PF_SDL_FUNCTIONS(X)                                                                           \
    X(WasInit) X(InitSubSystem) X(QuitSubSystem) X(GetError) X(GetCurrentAudioDriver) X(GetNumAudioDevices) \
    X(OpenAudioDevice) X(PauseAudioDevice) X(CloseAudioDevice)

struct SdlFunctions {
#define PF_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    PF_SDL_FUNCTIONS(PF_SDL_MEMBER)
#undef PF_SDL_MEMBER
};

// Null when SDL cannot be had: the caller then plays silently.
const SdlFunctions* loadSdl()
{
    const auto& sdl = openLibraryOnce<SdlFunctions>(kSdlLibrary, [](SharedLibrary& library, SdlFunctions& f) {
#define PF_SDL_BIND(name) library.bind(f.name, "SDL_" #name) &&
        return PF_SDL_FUNCTIONS(PF_SDL_BIND) true;
#undef PF_SDL_BIND
    });
    static const bool told = sdl.functions || (Log::info("audio: no SDL (%s); playing silently", sdl.error.c_str()), true);
    (void)told;
    return sdl.functions;
}
#undef PF_SDL_FUNCTIONS

// A device exists only once SDL was loaded.
const SdlFunctions& sdl()
{
    return *loadSdl();
}

}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::open()
{
    if (!loadSdl())
        return nullptr;
    if (sdl().WasInit(SDL_INIT_AUDIO) == 0 && sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info("audio: no sound device (%s); playing silently", sdl().GetError());
        return nullptr;
    }
    const char* driver = sdl().GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0 ||
        sdl().GetNumAudioDevices(0) == 0) {
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        Log::info("audio: no sound device; playing silently");
        return nullptr;
    }
    return std::make_shared<SdlAudioDevice>();
}

SdlAudioDevice::~SdlAudioDevice()
{
    stopCapture();
    while (!outputs_.empty())
        stopOutput(outputs_.begin()->first);
}

bool SdlAudioDevice::hasInput() const
{
    return sdl().GetNumAudioDevices(1) > 0;
}

std::uint64_t SdlAudioDevice::startOutput(SampleSource source, int sampleRate, int channels)
{
    // The clip is pulled a buffer at a time on SDL's audio thread, so a long one is never held
    // whole; SDL converts what it gets to what the card takes.
    auto owned = std::make_unique<SampleSource>(std::move(source));
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = &SdlAudioDevice::played;
    want.userdata = owned.get();
    const SDL_AudioDeviceID id = sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        Log::warning("audio: cannot open the output (%s)", sdl().GetError());
        return 0;
    }
    outputs_[id] = std::move(owned);
    sdl().PauseAudioDevice(id, 0);
    return id;
}

void SdlAudioDevice::played(void* source, unsigned char* stream, int length)
{
    auto& pull = *static_cast<SampleSource*>(source);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const auto wanted = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    const std::size_t given = pull ? std::min(pull(out, wanted), wanted) : 0;
    // Past the end: silence until the player stops the output.
    std::memset(out + given, 0, (wanted - given) * sizeof(std::int16_t));
    if (given < wanted)
        pull = nullptr;
}

void SdlAudioDevice::stopOutput(std::uint64_t handle)
{
    if (handle == 0)
        return;
    // Closing waits for the callback to return, so the source can go after it.
    sdl().CloseAudioDevice(static_cast<SDL_AudioDeviceID>(handle));
    outputs_.erase(handle);
}

void SdlAudioDevice::captured(void* self, unsigned char* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    std::lock_guard lock(device->mutex_);
    device->captured_.insert(device->captured_.end(), samples, samples + length / 2);
}

bool SdlAudioDevice::startCapture(int sampleRate)
{
    stopCapture();
    {
        std::lock_guard lock(mutex_);
        captured_.clear();
    }
    captureRate_ = sampleRate;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = &SdlAudioDevice::captured;
    want.userdata = this;
    captureDevice_ = sdl().OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (captureDevice_ == 0) {
        Log::warning("audio: cannot open the microphone (%s)", sdl().GetError());
        return false;
    }
    sdl().PauseAudioDevice(captureDevice_, 0);
    return true;
}

std::vector<std::int16_t> SdlAudioDevice::capturedSamples(double)
{
    std::lock_guard lock(mutex_);
    return captured_;
}

double SdlAudioDevice::capturePeak(double)
{
    std::lock_guard lock(mutex_);
    const std::size_t window = static_cast<std::size_t>(captureRate_ / 10);
    const std::size_t begin = captured_.size() > window ? captured_.size() - window : 0;
    int peak = 0;
    for (std::size_t i = begin; i < captured_.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(captured_[i])));
    return peak / 32768.0;
}

void SdlAudioDevice::stopCapture()
{
    if (captureDevice_ != 0) {
        // Closing waits for the callback to return, so nothing arrives afterwards.
        sdl().CloseAudioDevice(captureDevice_);
        captureDevice_ = 0;
    }
}

}  // namespace pf
