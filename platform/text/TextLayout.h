#pragma once

#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/text/AttributedString.h"
#include "platform/graphics/Geometry.h"

namespace pf {

// A piece of a laid-out line over which the characters' attributes stay the same.
struct GlyphRun {
    TextRange range;       // characters, in UTF-16 units
    double offset = 0;     // from the line's origin to the piece's first character
    double width = 0;
    double ascent = 0;     // of the glyphs (or of the placeholder) above the baseline
    double descent = 0;    // below the baseline, positive
};

struct TextLine {
    TextRange range;
    double x = 0;          // origin: left end of the baseline, from the box's top left
    double baseline = 0;
    double width = 0;      // typographic width without trailing shifts
    double ascent = 0;
    double descent = 0;    // positive
    double leading = 0;
    std::vector<GlyphRun> runs;
};

// An attributed string laid out in a box: lines break at the box width, following the
// paragraph style of the first character, and lines that do not fit the box height are left
// out. Measuring and drawing use this one layout, so what is measured is what is drawn.
class TextLayout {
public:
    TextLayout(const AttributedString& text, Size box);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::vector<TextLine>& lines() const { return lines_; }
    Size box() const { return box_; }
    double lineSpacing() const { return lineSpacing_; }

    // Draws the lines that fit with the box's top left at `origin`; characters without a
    // colour take the context's current source. Placeholders are left empty.
    void draw(cairo_t* cr, Point origin = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<TextLine> lines_;
    Size box_;
    double lineSpacing_ = 0;
};

}  // namespace pf
