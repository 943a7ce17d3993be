#pragma once

// The notifications the users' screens post, and the keys of their user info.
namespace usernotify {

// The signed-in user stored a new avatar (user info: the whole session store, "img_id" the new
// picture id).
inline constexpr const char* kAvatarChanged = "用户更改头像";
// A personal page's list was scrolled up (the header slides away) or back to its top (it comes
// back). Posted with no sender and observed without a filter: every personal page moves.
inline constexpr const char* kPersonageUp = "PersonageTableVCUp";
inline constexpr const char* kPersonageDown = "PersonageTableVCDown";

inline constexpr const char* kImgId = "img_id";

}  // namespace usernotify
