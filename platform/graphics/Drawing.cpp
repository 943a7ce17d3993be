/*
 * Wraps small Cairo drawing steps: setting an RGBA source, filling a rectangle, and adding a
 * rounded rectangle to the current path.
 */
#include "platform/graphics/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

void setSourceColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fillRect(cairo_t* cr, const Rect& r, const Color& color)
{
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    setSourceColor(cr, color);
    // Fills and clears the path, and leaves the source colour replaced on the context.
    cairo_fill(cr);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius)
{
    // For a 100 by 40 rectangle, a radius of 30 becomes 20, making the short sides semicircles; a
    // zero or negative size gives a plain rectangle.
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Starts a new sub-path so that no line joins it from the current point; the arcs then run
    // clockwise in Cairo's downward-y space, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace pf
