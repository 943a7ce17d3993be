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

// An attributed string shaped once and broken into lines at one width, with no limit on the
// height. It never changes afterwards, so one shaping serves every box of that width: the
// measuring of a text and each later drawing of it. Lines break following the paragraph style
// of the first character; no hyphen is ever added where a word is broken.
class ShapedText {
public:
    static std::shared_ptr<const ShapedText> create(const AttributedString& text, double width);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    const AttributedString& text() const { return text_; }
    double width() const { return width_; }
    double lineSpacing() const { return lineSpacing_; }
    const std::vector<TextLine>& lines() const { return lines_; }

    // How many lines, from the first, fit a box `height` tall (everything after the first line
    // that does not fit is left out too).
    std::size_t linesFitting(double height) const;

    // Whether `text` laid out at `width` would be this very layout: the same characters with
    // the same fonts, placeholders and paragraph style. Colours and custom attributes do not
    // shape, so they may differ.
    bool shapes(const AttributedString& text, double width) const;

    // Draws the first `count` lines with the box's top left at `origin`, in the colours
    // `colours` gives its characters (the same characters as this text); characters without
    // a colour take the context's current source. Lines outside the clip are skipped and
    // placeholders are left empty.
    void draw(cairo_t* cr, Point origin, std::size_t count, const AttributedString& colours) const;

private:
    ShapedText(const AttributedString& text, double width);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    AttributedString text_;
    double width_ = 0;
    double lineSpacing_ = 0;
    std::vector<TextLine> lines_;
};

}  // namespace pf
