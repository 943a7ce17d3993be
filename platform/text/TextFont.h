#pragma once

#include <string>

namespace pf {

// A font as the text engine uses it: a family name and a size in points (1 point = 1 unit of
// the drawing context). The system font is a CJK sans-serif family, so Chinese and Latin text
// come from one face.
struct TextFont {
    std::string family;
    double size = 17;
    bool bold = false;

    static const std::string& systemFamily();
    static TextFont system(double size) { return {systemFamily(), size, false}; }
    static TextFont boldSystem(double size) { return {systemFamily(), size, true}; }

    // Metrics as the font reports them: ascender above the baseline (positive), descender
    // below it (negative), and the distance between baselines of single-spaced lines.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    bool operator==(const TextFont&) const = default;
};

}  // namespace pf
