/*
 * A plain RGBA value with named presets, an alpha override and a hex text form; nothing clamps the
 * components when a colour is built.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace pf {

// A colour with components from 0 to 1.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    // Only the colour components are divided by 255; alpha is taken as already in 0 to 1, so
    // rgb255(255, 0, 0) is opaque red.
    static Color rgb255(double red, double green, double blue, double alpha = 1)
    {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static Color white(double w = 1, double alpha = 1) { return {w, w, w, alpha}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color purple() { return {0.5, 0, 0.5, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color groupTableViewBackground() { return rgb255(239, 239, 244); }
    // The community's colour when the settings carry none: red 33, green 193, blue 161.
    static Color defaultTheme() { return rgb255(33, 193, 161); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Any alpha at or below zero counts as clear, whatever the colour components are.
    bool isClear() const { return a <= 0; }

    // "#RRGGBB" with upper-case digits.
    std::string hexString() const
    {
        // Each component is clamped to 0..1 and rounded to the nearest step, so 0.5 gives 128,
        // written 80, and 1.2 gives FF.
        auto c = [](double v) { return static_cast<int>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255)); };
        // Room for '#', six digits and the terminating null.
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c(r), c(g), c(b));
        return buf;
    }
    // Compares the four components exactly, so colours that differ only by rounding are unequal.
    bool operator==(const Color&) const = default;
};

}  // namespace pf
