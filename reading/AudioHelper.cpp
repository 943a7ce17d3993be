/*
 * Puts the shared audio session into playback mode and routes output to the loudspeaker unless a
 * headphone or headset route is present. It then keeps those settings by reacting to route-change
 * notifications. initSession applies the settings, installs one process-wide listener, logs the
 * category and activates the session. The listener builds a fresh AudioHelper for each
 * notification, so `recording` is false there and resetCategory always picks Playback. The
 * listener's owner token lives in a function-local static that is cleared by ProcessState resets
 * and by reset, and an empty token lets a later initSession install the listener again.
 */
#include "reading/AudioHelper.h"
#include "platform/foundation/ProcessState.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "reading/ReadingNotifications.h"

namespace {
// The listener is the process's, installed once, as the session's own property listener is.
std::shared_ptr<int>& listenerOwner()
{
    // Empty means no listener is installed, either because none was ever installed or because the
    // token was reset. It is also the observer token handed to addObserver.
    static std::shared_ptr<int> owner;
    // The lambda runs only on the first call, so the reset hook is registered once however often
    // the owner is fetched.
    static const bool resets = [] {
        pf::ProcessState::onReset("AudioHelper", [] { owner.reset(); });
        return true;
    }();
    (void)resets;
    return owner;
}

// A lost old device re-applies the settings first. With a headset route, a "no suitable route"
// reason re-applies them and posts lost-microphone, and a new device re-applies them and posts
// plug-in-microphone only when no input is available. Without a headset route the
// unplugged-headset notification is posted whatever the reason.
void routeChanged(const pf::Notification& note)
{
    const int reason = static_cast<int>(pf::json::intValue(note.userInfo, pf::AudioSession::kAudioSessionRouteChangeReasonKey));
    pf::Log::info("audio route change reason: %d", reason);
    AudioHelper helper;
    if (reason == pf::AudioRouteChangeReason::OldDeviceUnavailable)
        helper.resetSettings();
    auto& center = pf::NotificationCenter::defaultCenter();
    if (helper.hasHeadset()) {
        if (reason == pf::AudioRouteChangeReason::NoSuitableRouteForCategory) {
            helper.resetSettings();
            center.post(kLostMicroPhoneNotification);
            helper.printCurrentCategory();
        } else if (reason == pf::AudioRouteChangeReason::NewDeviceAvailable) {
            helper.resetSettings();
            if (!helper.hasMicphone())
                center.post(kPluggInMicrophoneNotification);
        }
    } else {
        center.post(kUnpluggingHeadsetNotification);
    }
}
}  // namespace

bool AudioHelper::hasHeadset() const
{
    const std::string& route = pf::AudioSession::sharedInstance().currentRouteName();
    if (route.empty()) {
        pf::Log::info("audio route: none");
        return false;
    }
    pf::Log::info("audio route: %s", route.c_str());
    // Substring match, so any route name containing "Headphone" or "Headset" counts.
    return route.find("Headphone") != std::string::npos || route.find("Headset") != std::string::npos;
}

bool AudioHelper::hasMicphone() const
{
    return pf::AudioSession::sharedInstance().isInputAvailable();
}

void AudioHelper::resetOutputTarget()
{
    const bool headset = hasHeadset();
    // The speaker override is requested only when no headset is present.
    pf::AudioSession::sharedInstance().overrideOutputToSpeaker(!headset);
    pf::Log::info(headset ? "audio output: headset" : "audio output: speaker");
}

void AudioHelper::resetCategory()
{
    // While `recording` is set, the category is left as it is.
    if (!recording)
        pf::AudioSession::sharedInstance().setCategory(pf::AudioCategory::Playback);
}

void AudioHelper::resetSettings()
{
    // Order is output target, then category, then activation; a failed activation is only logged.
    resetOutputTarget();
    resetCategory();
    if (!pf::AudioSession::sharedInstance().setActive(true))
        pf::Log::warning("Reset audio session settings failed!");
}

void AudioHelper::initSession()
{
    // Clearing `recording` first makes resetSettings choose Playback. The second setActive below
    // is not checked.
    recording = false;
    resetSettings();
    installRouteChangeListener();
    printCurrentCategory();
    pf::AudioSession::sharedInstance().setActive(true);
}

void AudioHelper::printCurrentCategory() const
{
    const char* name = "?";
    switch (pf::AudioSession::sharedInstance().category()) {
    case pf::AudioCategory::Ambient: name = "Ambient"; break;
    case pf::AudioCategory::SoloAmbient: name = "SoloAmbient"; break;
    case pf::AudioCategory::Playback: name = "Playback"; break;
    case pf::AudioCategory::Record: name = "Record"; break;
    case pf::AudioCategory::PlayAndRecord: name = "PlayAndRecord"; break;
    }
    pf::Log::info("audio category: %s", name);
}

void AudioHelper::installRouteChangeListener()
{
    // Repeated initSession calls add at most one observer until reset empties the token.
    if (listenerOwner())
        return;
    listenerOwner() = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(listenerOwner(), pf::AudioSession::kAudioSessionRouteChangeNotification,
                                                        nullptr, routeChanged);
}

void AudioHelper::reset()
{
    listenerOwner().reset();
}
