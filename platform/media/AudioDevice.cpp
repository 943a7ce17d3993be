#include "platform/media/AudioDevice.h"
#include "platform/foundation/ProcessState.h"

#include <cstdlib>
#include <cstring>

#include "platform/foundation/RunLoop.h"
#include "platform/media/SdlAudioDevice.h"
#include "platform/media/SilentAudioDevice.h"

namespace pf {

namespace {
std::shared_ptr<AudioDevice>& chosen()
{
    static std::shared_ptr<AudioDevice> device;
    static const bool resets = [] {
        pf::ProcessState::onReset("AudioDevice.chosen", [] { device.reset(); });
        return true;
    }();
    (void)resets;
    return device;
}
}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::shared()
{
    if (chosen())
        return chosen();
    // Tests run on the manual clock: they never open the sound card, and a later real-clock
    // program still gets to choose.
    if (RunLoop::main().isManualClock())
        return SilentAudioDevice::shared();
    const char* wanted = std::getenv("PF_AUDIO");
    if (wanted && std::strcmp(wanted, "silent") == 0)
        chosen() = SilentAudioDevice::shared();
    else if (auto sdl = SdlAudioDevice::open())
        chosen() = sdl;
    else
        chosen() = SilentAudioDevice::shared();
    return chosen();
}

void AudioDevice::setShared(std::shared_ptr<AudioDevice> device)
{
    chosen() = std::move(device);
}

}  // namespace pf
