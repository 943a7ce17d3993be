/*
 * Draws a capsule track with a round thumb at the end matching the state, and flips the state when
 * a touch ends near it; create forces the 51 × 31 size whatever size the frame passed.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
void capsule(cairo_t* cr, const Rect& r)
{
    double rad = r.height() / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - rad, r.midY(), rad, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, r.x() + rad, r.midY(), rad, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
}
void fillSwitch(cairo_t* cr, const Color& c)
{
    setSourceColor(cr, c);
    cairo_fill(cr);
}
constexpr double kSwitchThumb = 28;
}  // namespace

std::shared_ptr<Switch> Switch::create(const Rect& frame)
{
    Rect f = frame;
    f.size = {51, 31};
    return std::shared_ptr<Switch>(new Switch(f));
}

Switch::Switch(const Rect& frame) : Control(frame) {}

void Switch::setOn(bool on, bool)
{
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch& touch)
{
    // A release outside the bounds grown by kTrackingSlop on every side leaves the switch
    // unchanged.
    if (!bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touch.locationInView(this)))
        return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    capsule(cr, b);
    fillSwitch(cr, on_ ? onTintColor : tintColor);
    // The thumb sits 1.5 points in from either end, leaving 51 − 28 − 3 = 20 points of travel.
    double x = on_ ? b.maxX() - kSwitchThumb - 1.5 : b.x() + 1.5;
    cairo_arc(cr, x + kSwitchThumb / 2, b.midY(), kSwitchThumb / 2, 0, 2 * M_PI);
    fillSwitch(cr, thumbTintColor);
}

}  // namespace pf
