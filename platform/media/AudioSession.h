#pragma once

#include <string>

namespace pf {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

// Why the route changed (the numbers the route-change notice carries).
namespace AudioRouteChangeReason {
constexpr int Unknown = 0;
constexpr int NewDeviceAvailable = 1;
constexpr int OldDeviceUnavailable = 2;
constexpr int CategoryChange = 3;
constexpr int Override = 4;
constexpr int NoSuitableRouteForCategory = 7;
}  // namespace AudioRouteChangeReason

// The process's audio session: its category, whether it is active, and the route that sound
// takes (the output's name, whether a microphone is there, the loudspeaker override). A
// change of route is posted as kAudioSessionRouteChangeNotification (sender: the session),
// with the reason under kAudioSessionRouteChangeReasonKey and the old route's name under
// kAudioSessionPreviousRouteKey.
//
// This machine has no jacks to watch: the route is what the platform last reported through
// `changeRoute` (the desktop program, a test); it starts as the loudspeaker.
class AudioSession {
public:
    static constexpr const char* kAudioSessionRouteChangeNotification = "AudioSessionRouteChangeNotification";
    static constexpr const char* kAudioSessionRouteChangeReasonKey = "reason";
    static constexpr const char* kAudioSessionPreviousRouteKey = "previousRoute";
    static constexpr const char* kRouteSpeaker = "Speaker";

    static AudioSession& sharedInstance();
    void reset();

    AudioCategory category() const { return category_; }
    bool setCategory(AudioCategory category);
    bool isActive() const { return active_; }
    bool setActive(bool active);

    // Name of the current output route ("Speaker", "Headphone", "HeadsetInOut" ...); "" when
    // sound has no route at all.
    const std::string& currentRouteName() const { return routeName_; }
    bool isInputAvailable() const;
    // Sends output to the loudspeaker even when another route is there.
    bool overrideOutputToSpeaker(bool speaker);
    bool isOutputOverriddenToSpeaker() const { return speakerOverride_; }

    // The platform reports a new route; observers hear of it.
    void changeRoute(const std::string& routeName, int reason, bool inputAvailable = true);

private:
    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
    bool speakerOverride_ = false;
    std::string routeName_ = kRouteSpeaker;
    bool inputAvailable_ = true;
};

}  // namespace pf
