/*
 * Draws a track across the bounds and a bar filled from the left to the bounds width times
 * progress_. setProgress keeps progress_ in 0 to 1 and asks for a redraw. The animated flag is
 * accepted but not used here.
 */
#include "platform/ui/ProgressView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

std::shared_ptr<ProgressView> ProgressView::create(ProgressViewStyle style)
{
    auto v = create(Rect{0, 0, 150, 2});
    v->style = style;
    return v;
}

std::shared_ptr<ProgressView> ProgressView::create(const Rect& frame)
{
    return std::shared_ptr<ProgressView>(new ProgressView(frame));
}

ProgressView::ProgressView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool)
{
    // NaN or infinite values become 0; 1.7 is drawn full and -0.2 empty.
    progress_ = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0;
    setNeedsDisplay();
}

Size ProgressView::sizeThatFits(Size size) const
{
    // Keeps the current width and proposes only the 2-point height.
    return {bounds().width(), 2};
}

void ProgressView::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    // The Bar style skips the track when its colour is clear.
    if (style == ProgressViewStyle::Default || !trackTintColor.isClear()) {
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_set_source_rgba(cr, trackTintColor.r, trackTintColor.g, trackTintColor.b, trackTintColor.a);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, b.x(), b.y(), b.width() * progress_, b.height());
    cairo_set_source_rgba(cr, progressTintColor.r, progressTintColor.g, progressTintColor.b, progressTintColor.a);
    cairo_fill(cr);
}

}  // namespace pf
