/*
 * Draws the progress arc with cairo. Each setter stores its value and marks the view for redraw,
 * and draw strokes an arc built from the stored value, width and colour.
 */
#include "reading/PlayProgressBar.h"

#include <cmath>

#include <cairo.h>

std::shared_ptr<PlayProgressBar> PlayProgressBar::create(const pf::Rect& frame)
{
    return std::shared_ptr<PlayProgressBar>(new PlayProgressBar(frame));
}

PlayProgressBar::PlayProgressBar(const pf::Rect& frame) : pf::View(frame)
{
    setBackgroundColor(pf::Color::white());
}

void PlayProgressBar::setValue(double value)
{
    value_ = value;
    setNeedsDisplay();
}

void PlayProgressBar::setLineWidth(double width)
{
    lineWidth_ = width;
    setNeedsDisplay();
}

void PlayProgressBar::setStrokeColor(const pf::Color& color)
{
    strokeColor_ = color;
    setNeedsDisplay();
}

void PlayProgressBar::draw(cairo_t* cr, const pf::Rect&)
{
    const pf::Rect b = bounds();
    // y grows downwards, so the top is at 3π/2 and growing angles turn clockwise.
    const double start = 3 * M_PI / 2;
    cairo_new_path(cr);
    // The circle is centred in the bounds with radius half the width. A value of 0.25 sweeps from
    // 3π/2 to 2π, a quarter turn from the top to the right; 0 gives an empty arc.
    cairo_arc(cr, b.width() / 2, b.height() / 2, b.width() / 2, start, start + value_ * 2 * M_PI);
    // The stroke is centred on the circle, so half the line width lies outside the circle's
    // radius.
    cairo_set_line_width(cr, lineWidth_);
    cairo_set_source_rgba(cr, strokeColor_.r, strokeColor_.g, strokeColor_.b, strokeColor_.a);
    cairo_stroke(cr);
}
