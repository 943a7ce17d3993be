/*
 * Keeps a value clamped to a range and maps touches to it: every tracking callback runs track,
 * which turns the touch's x across the usable width into a value, and draw maps the value back to
 * a thumb centre with the same geometry.
 */
#include "platform/ui/Slider.h"

#include "platform/graphics/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr double kThumb = 28;
void fill(cairo_t* cr, const Color& c)
{
    setSourceColor(cr, c);
    cairo_fill(cr);
}
}  // namespace

std::shared_ptr<Slider> Slider::create(const Rect& frame)
{
    return std::shared_ptr<Slider>(new Slider(frame));
}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value, bool)
{
    if (!std::isfinite(value))
        return;
    // An inverted range, with the maximum below the minimum, pins the value to the minimum.
    value_ = std::clamp(value, min_, std::max(min_, max_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double v)
{
    if (!std::isfinite(v))
        return;
    min_ = v;
    setValue(value_);
}

void Slider::setMaximumValue(double v)
{
    if (!std::isfinite(v))
        return;
    max_ = v;
    setValue(value_);
}

void Slider::track(const Touch& touch)
{
    Rect b = bounds();
    // The thumb centre runs from half a thumb inside each edge, with at least 1 point of travel;
    // width 228 gives usable 200, so a touch at x 114 gives t 0.5.
    double usable = std::max(1.0, b.width() - kThumb);
    double t = std::clamp((touch.locationInView(this).x - b.x() - kThumb / 2) / usable, 0.0, 1.0);
    double before = value_;
    setValue(min_ + t * (max_ - min_));
    // Continuous sliders report only real changes while dragging; others report once, in
    // endTracking.
    if (continuous && value_ != before)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

bool Slider::beginTracking(const Touch& touch)
{
    track(touch);
    return true;
}

bool Slider::continueTracking(const Touch& touch)
{
    track(touch);
    return true;
}

void Slider::endTracking(const Touch& touch)
{
    track(touch);
    if (!continuous)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Slider::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    // An empty or inverted range draws the thumb at the left end.
    double t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    double x = b.x() + kThumb / 2 + t * std::max(0.0, b.width() - kThumb);
    cairo_rectangle(cr, b.x() + 2, b.midY() - 1, x - b.x() - 2, 2);
    fill(cr, minimumTrackTintColor);
    cairo_rectangle(cr, x, b.midY() - 1, b.maxX() - 2 - x, 2);
    fill(cr, maximumTrackTintColor);
    cairo_arc(cr, x, b.midY(), kThumb / 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_fill_preserve(cr);
    fill(cr, Color::white());
}

}  // namespace pf
