#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The signed-in user as the own-profile tab shows it; filled by that tab from the session store.
class QNUser {
public:
    std::int64_t UID = 0;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> nickName;
    std::optional<std::string> name;
    std::int64_t userImageID = 0;
};
