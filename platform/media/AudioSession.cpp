/*
 * Keeps the audio session's state in one process-wide instance that the process reset returns to
 * its defaults. The setters only store their value and always answer true.
 */
#include "platform/media/AudioSession.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioDevice.h"

namespace pf {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    static const bool resets = [] {
        pf::ProcessState::onReset("AudioSession", [] { session.reset(); });
        return true;
    }();
    (void)resets;
    return session;
}

// Assigning a fresh default session resets every field, the route back to "Speaker".
void AudioSession::reset()
{
    *this = AudioSession();
}

bool AudioSession::setCategory(AudioCategory category)
{
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active)
{
    active_ = active;
    return true;
}

bool AudioSession::isInputAvailable() const
{
    // Input needs both the last reported route to have a microphone and the shared device to have
    // input.
    return inputAvailable_ && AudioDevice::shared()->hasInput();
}

bool AudioSession::overrideOutputToSpeaker(bool speaker)
{
    speakerOverride_ = speaker;
    return true;
}

void AudioSession::changeRoute(const std::string& routeName, int reason, bool inputAvailable)
{
    // The old name is kept before it is overwritten, so observers learn which route was replaced.
    const std::string previous = routeName_;
    routeName_ = routeName;
    inputAvailable_ = inputAvailable;
    NotificationCenter::defaultCenter().post(
        kAudioSessionRouteChangeNotification, this,
        Json{{kAudioSessionRouteChangeReasonKey, reason}, {kAudioSessionPreviousRouteKey, previous}});
}

}  // namespace pf
