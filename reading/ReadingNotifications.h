#pragma once

// Notifications posted by the topic-reading classes, and their userInfo keys.

// Voice playback: a clip started (for the clip that was current before), progress every
// 0.1 s, and the clip's end. Posted without a sender.
inline constexpr const char* kAudioPlayerPlayProcessNotification = "AudioPlayer-PlayProcess";
inline constexpr const char* kAudioPlayerCurrentTimeKey = "currentTime";  // seconds played (double)
inline constexpr const char* kAudioPlayerDurationKey = "duration";        // the clip's length in seconds (double)
inline constexpr const char* kAudioPlayerAudioIDKey = "audioID";          // the clip (integer)
inline constexpr const char* kAudioPlayerFinishedKey = "finished";        // ended or gave way (boolean)

// Route changes seen while a recording is previewed. Nothing observes them yet.
inline constexpr const char* kLostMicroPhoneNotification = "lostMicroPhone";
inline constexpr const char* kPluggInMicrophoneNotification = "pluggInMicrophone";
inline constexpr const char* kUnpluggingHeadsetNotification = "ununpluggingHeadse";

namespace reading {

// A picture of a topic page was tapped: open the picture viewer. Sent by the page whose views
// hold the picture (the notification's sender); userInfo: kImgUrlStrs, kIndex.
inline constexpr const char* kClickedPostImage = "clickedPostImage";
inline constexpr const char* kImgUrlStrs = "imgUrlStrs";
inline constexpr const char* kIndex = "index";

}  // namespace reading

namespace reading {

// A single tap on a picture of the picture viewer (no sender, no userInfo): the viewer
// closes, and its bars toggle.
inline constexpr const char* kClickedPictureInZoomView = "clickedPictureInWM_ImageZoomView";

}  // namespace reading
