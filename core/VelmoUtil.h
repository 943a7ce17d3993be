#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Json.h"

// The identity the whole client sends, read from the session store, and a few small helpers
// many screens share.
class VelmoUtil {
public:
    // The stored `phone_uid` (the device's user id, or the user's after log-in), else "0".
    static std::string getUdidStr();
    // The stored `phone`, else "0".
    static std::string getPhoneStr();
    // The stored `session_id`, else "0".
    static std::string getSessionIdStr();
    // The stored registration proof `safe_md5`, else "null".
    static std::string getSafeMd5Str();
    // Each holds when the value above is longer than 2 characters.
    static bool hasUdid();
    static bool hasSessionId();
    static bool isLogined();

    // An alert with the title and message and the buttons "取消" and "确定" (localized), both
    // only closing it.
    static void showMsg(const std::string& message, const std::string& title);
    // "100m", whole hundreds of metres below a kilometre, else whole kilometres.
    static std::string getFriendlyDistance(const pf::Json& metres);
    // Size of the file at `path`, 0 when it cannot be read.
    static std::uint64_t getFileSize(const std::string& path);
};
