#pragma once

// The notifications the application core posts, and the keys of their user info. Observers
// name them through these constants, never through repeated literals.
namespace notify {

// The news poll's counts (user info: the reply of "comm/user_status_all" with "feed_cnt" the
// running total).
inline constexpr const char* kUserNews = "NotifyCenter-userNewsNotifyKey";
// Log-in and log-out (user info: the session store's values, or none on log-out).
inline constexpr const char* kUserLoginStatus = "NotifyCenter-userLoginStatusNotifyKey";
// A newer version of the application is offered (user info: kFeedCount 0 and kAppVersion).
inline constexpr const char* kUpdateAppVersion = "updateAppVer";

inline constexpr const char* kFeedCount = "feed_cnt";
inline constexpr const char* kAppVersion = "app_ver";

}  // namespace notify
