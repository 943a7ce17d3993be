#include "core/UIColorHtml.h"

#include <algorithm>

std::string UIColorHtml::ToHex(int value)
{
    value = std::clamp(value, 0, 255);
    const char* digits = "0123456789ABCDEF";
    return {digits[value / 16], digits[value % 16]};
}

std::string UIColorHtml::changeUIColorToRGB(const std::optional<pf::Color>& color)
{
    if (!color)
        return {};
    // Cut to an integer, as the pages expect, but not below what the colour was made from
    // (33 / 255 * 255 is a hair under 33 in floating point).
    std::string text = "#";
    for (double v : {color->r, color->g, color->b})
        text.append(ToHex(static_cast<int>(v * 255 + 1e-9)));
    return text;
}
