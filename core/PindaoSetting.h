#pragma once

#include <cstdint>
#include <string>

// One posting rule of a channel, as the channel form lists it.
class PindaoSetting {
public:
    std::string title;
    std::string desc;
    std::int32_t value = 0;  // the rule's bit

    // The titles of the rules whose bits are set, in bit order, comma-separated.
    static std::string pindaoSettingTitleByValue(std::int64_t value);
};
