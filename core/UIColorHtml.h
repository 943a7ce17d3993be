#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Color.h"

// Colours as the web pages write them.
class UIColorHtml {
public:
    // "#" and the two-digit hex of red, green and blue, each times 255 cut to an integer;
    // "" when there is no colour (the settings may carry no theme colour).
    static std::string changeUIColorToRGB(const std::optional<pf::Color>& color);
    // Two upper-case hex digits of a value from 0 to 255 (clamped).
    static std::string ToHex(int value);
};
