#pragma once

// Prepares the audio session for the preview of a recorded clip: playback through the
// loudspeaker unless a headset is plugged in, and a listener that follows route changes.
class AudioHelper {
public:
    bool recording = false;

    bool hasHeadset() const;
    bool hasMicphone() const;
    void resetOutputTarget();
    void resetCategory();
    void resetSettings();
    void initSession();
    void printCurrentCategory() const;

    // Drops the route-change listener (tests).
    static void reset();

private:
    static void installRouteChangeListener();
};
