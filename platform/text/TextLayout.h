#pragma once

#include <memory>
#include <span>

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

}  // namespace pf
