#pragma once

// Notifications of the topic reading screens and the keys of their userInfo.
namespace reading {

// A picture of a topic page was tapped: open the picture viewer. Sent by the page whose views
// hold the picture (the notification's sender); userInfo: kImgUrlStrs, kIndex.
inline constexpr const char* kClickedPostImage = "clickedPostImage";
inline constexpr const char* kImgUrlStrs = "imgUrlStrs";
inline constexpr const char* kIndex = "index";

}  // namespace reading
