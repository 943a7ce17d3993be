/*
 * A spinner view whose size and default color come from its style. It starts hidden and ignores
 * touches, shows on startAnimating, and hides on stopAnimating when hidesWhenStopped is set. draw
 * reads the run loop's clock each time it runs to choose how far the spokes have turned.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/foundation/RunLoop.h"

#include <cairo.h>

#include <cmath>

namespace pf {

namespace {
Color defaultColor(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::white();
}
double sideFor(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}
}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style)
{
    return std::shared_ptr<ActivityIndicatorView>(new ActivityIndicatorView(style));
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View({0, 0, sideFor(style), sideFor(style)}), style_(style), color_(defaultColor(style))
{
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    style_ = style;
    // A new style resets the color to that style's default, dropping any color set by setColor;
    // the frame is not resized.
    color_ = defaultColor(style);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color)
{
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return {sideFor(style_), sideFor(style_)};
}

void ActivityIndicatorView::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    // Advances one step per twelfth of a second: at 5.37 s, fmod gives 0.37, times 12 is 4.44, so
    // step 4. When stopped, the spokes stay at step 0.
    int step = animating_ ? static_cast<int>(std::fmod(RunLoop::main().now(), 1.0) * 12) : 0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.18);
    for (int i = 0; i < 12; ++i) {
        double angle = (i + step) * M_PI / 6;
        // Scales alpha from 0.25 at spoke 0 up to 1.0 at spoke 11.
        double fade = 0.25 + 0.75 * (i / 11.0);
        cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a * fade);
        // Each spoke runs from half to nine tenths of the radius, so a 20-point view gives spokes
        // from 5 to 9 points out, 1.8 wide.
        cairo_move_to(cr, b.midX() + std::cos(angle) * r * 0.5, b.midY() + std::sin(angle) * r * 0.5);
        cairo_line_to(cr, b.midX() + std::cos(angle) * r * 0.9, b.midY() + std::sin(angle) * r * 0.9);
        cairo_stroke(cr);
    }
}

}  // namespace pf
