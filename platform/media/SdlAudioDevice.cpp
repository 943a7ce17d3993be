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
    X(OpenAudioDevice) X(QueueAudio) X(PauseAudioDevice) X(CloseAudioDevice)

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
}

bool SdlAudioDevice::hasInput() const
{
    return sdl().GetNumAudioDevices(1) > 0;
}

std::uint64_t SdlAudioDevice::startOutput(const std::int16_t* samples, std::size_t count, int sampleRate, int channels)
{
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    // No callback: the clip is queued whole and SDL converts it to what the card takes.
    const SDL_AudioDeviceID id = sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        Log::warning("audio: cannot open the output (%s)", sdl().GetError());
        return 0;
    }
    sdl().QueueAudio(id, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
    sdl().PauseAudioDevice(id, 0);
    return id;
}

void SdlAudioDevice::stopOutput(std::uint64_t handle)
{
    if (handle != 0)
        sdl().CloseAudioDevice(static_cast<SDL_AudioDeviceID>(handle));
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
