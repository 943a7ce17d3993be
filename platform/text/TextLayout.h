#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include <cairo.h>

#include "platform/text/AttributedString.h"
#include "platform/text/ShapedText.h"
#include "platform/graphics/Geometry.h"

namespace pf {

// An attributed string laid out in a box: lines break at the box width, following the
// paragraph style of the first character, and lines that do not fit the box height are left
// out (an overhang of less than a point is forgiven, so a text drawn in the height it was
// measured at keeps its last line). Measuring and drawing use one shaped text, so what is
// measured is what is drawn; a shaped text of the box width may be handed in to be reused.
class TextLayout {
public:
    TextLayout(const AttributedString& text, Size box);
    TextLayout(std::shared_ptr<const ShapedText> shaped, double height);

    std::span<const TextLine> lines() const { return {shaped_->lines().data(), visibleLines_}; }
    Size box() const { return {shaped_->width(), height_}; }
    double lineSpacing() const { return shaped_->lineSpacing(); }
    const std::shared_ptr<const ShapedText>& shaped() const { return shaped_; }

    // Draws the lines that fit, and of them those inside the clip, with the box's top left at
    // `origin`; characters without a colour take the context's current source. Placeholders
    // are left empty. The colours are the laid-out text's own, or those of `colours` (the same
    // characters, coloured differently).
    void draw(cairo_t* cr, Point origin = {}) const;
    void draw(cairo_t* cr, Point origin, const AttributedString& colours) const;

private:
    std::shared_ptr<const ShapedText> shaped_;
    double height_ = 0;
    std::size_t visibleLines_ = 0;
};

// The text cut after its first `kept` units with "…" in place of the rest. The "…" takes the
// attributes of the first character cut, as a drawn character even where that one kept a
// placeholder's box.
AttributedString tailTruncated(const AttributedString& text, std::size_t kept);

// A text cut to end in "…" within a number of lines: how many of its units stay, and the cut
// text as laid out at the same width.
struct TailCut {
    std::size_t kept = 0;
    std::shared_ptr<const ShapedText> shaped;
};

// `shaped`'s text cut so that, with "…" after what stays, it takes no more than `lines` lines at
// the same width: as much as can stay, whole characters, the blanks before the "…" left out.
// None when the text takes no more than `lines` lines already (or `lines` is 0).
std::optional<TailCut> cutToLines(const ShapedText& shaped, std::size_t lines);

// The height of `text` wrapped at words in `width`, to the foot of its last line in whole
// points, and at most two lines of `font`; 0 for an empty text. Characters of the attributed
// text without a font of their own are set in `font`.
double twoLineHeight(const AttributedString& text, const std::shared_ptr<Font>& font, double width);
double twoLineHeight(const std::string& text, const std::shared_ptr<Font>& font, double width);

}  // namespace pf
