/*
 * Draws one dot per page in a row centred in the bounds and moves one page at a time on taps.
 * pages_ is kept at zero or more, and current_ is kept within 0 to pages_-1 (0 when there are no
 * pages); both setters clamp and then ask for a redraw. draw and endTracking lay out the dot row
 * the same way, so a tap is judged against where the current dot is actually drawn.
 */
#include "platform/ui/PageControl.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
}  // namespace

std::shared_ptr<PageControl> PageControl::create(const Rect& frame)
{
    return std::shared_ptr<PageControl>(new PageControl(frame));
}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    // Shrinking the count pulls the current page back into range: at page 4 of 5, setting 3 pages
    // gives page 2.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    // Example: 3 pages give 3*7 + 2*9 + 16 = 55 wide and 37 high.
    return {pages * kDot + std::max(0, pages - 1) * kSpacing + 16, 37};
}

void PageControl::endTracking(const Touch& touch)
{
    Point p = touch.locationInView(this);
    if (!bounds().contains(p) || pages_ < 2)
        return;
    Rect b = bounds();
    // Example: 3 pages take 3*7 + 2*9 = 39 points of dots.
    double width = pages_ * kDot + (pages_ - 1) * kSpacing;
    double currentX = b.midX() - width / 2 + current_ * (kDot + kSpacing) + kDot / 2;
    // A tap right of the current dot's centre moves on one page, left of it back one; at either
    // end the clamp keeps the page, and no event is sent.
    int next = std::clamp(current_ + (p.x > currentX ? 1 : -1), 0, pages_ - 1);
    if (next != current_) {
        setCurrentPage(next);
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }
}

void PageControl::draw(cairo_t* cr, const Rect& rect)
{
    if (pages_ == 0 || (hidesForSinglePage && pages_ == 1))
        return;
    Rect b = bounds();
    double width = pages_ * kDot + (pages_ - 1) * kSpacing;
    double x = b.midX() - width / 2;
    for (int i = 0; i < pages_; ++i) {
        const Color& c = i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor;
        cairo_arc(cr, x + i * (kDot + kSpacing) + kDot / 2, b.midY(), kDot / 2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }
}

}  // namespace pf
