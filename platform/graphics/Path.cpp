/*
 * Records the path's operations in ops_ and replays them onto a cairo context in apply, which also
 * sets the line width, cap, join and fill rule. fill, stroke, addClip and contains all go through
 * apply. The builders return *this so calls can be chained. They keep current_ and subpathStart_
 * up to date so that quadCurveTo starts from the current point and close returns to the subpath's
 * start. The static makers each build a fresh Path holding one shape.
 */
#include "platform/graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

Path Path::rect(Rect r) { return Path().addRect(r); }

Path Path::oval(Rect r)
{
    Path p;
    // An empty rect gives an empty path: fill and stroke draw nothing for it, and contains reports
    // false.
    if (r.isEmpty())
        return p;
    // A circle scaled into the rect, drawn as four cubic quarters so no transform is needed.
    const double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    // The path starts at the rightmost point and runs through the bottom, left and top points back
    // to the start. Each curveTo takes its end point first and its two control points after.
    p.moveTo({cx + rx, cy});
    p.curveTo({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    p.curveTo({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    p.curveTo({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    p.curveTo({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    return p.close();
}

Path Path::roundedRect(Rect r, double cornerRadius) { return Path().addRoundedRect(r, cornerRadius); }

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    return Path().addArc(center, radius, startAngle, endAngle, clockwise);
}

Path& Path::moveTo(Point p)
{
    // Only v[0] and v[1] are used for a move. The other slots of the Op are left unused.
    ops_.push_back({Kind::Move, {p.x, p.y}});
    current_ = subpathStart_ = p;
    return *this;
}

Path& Path::lineTo(Point p)
{
    // A lineTo on an empty path only sets the start point, because there is nothing yet to draw a
    // line from.
    if (ops_.empty())
        return moveTo(p);
    ops_.push_back({Kind::Line, {p.x, p.y}});
    current_ = p;
    return *this;
}

Path& Path::addArc(Point c, double radius, double a0, double a1, bool clockwise)
{
    ops_.push_back({Kind::Arc, {c.x, c.y, radius, a0, a1}, clockwise});
    // current_ becomes the point at the end angle a1, so a following lineTo or quadCurveTo
    // continues from where the arc stops.
    Point end{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)};
    // Only an arc that is the path's first op sets the subpath start, to its point at angle a0.
    // For example, centre (0,0), radius 10 and a0 = 0 give (10,0). A later arc keeps the earlier
    // start.
    if (ops_.size() == 1)
        subpathStart_ = {c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    current_ = end;
    return *this;
}

Path& Path::curveTo(Point end, Point c1, Point c2)
{
    // On an empty path the curve begins at its own end point.
    if (ops_.empty())
        moveTo(end);
    ops_.push_back({Kind::Curve, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}});
    current_ = end;
    return *this;
}

Path& Path::quadCurveTo(Point end, Point control)
{
    // A quadratic curve is the cubic whose controls lie two thirds of the way to its control.
    Point from = current_;
    // Example: from (0,0) with control (3,0) and end (3,3), c1 = (2,0) and c2 = (3,1).
    Point c1{from.x + 2.0 / 3 * (control.x - from.x), from.y + 2.0 / 3 * (control.y - from.y)};
    Point c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    return curveTo(end, c1, c2);
}

Path& Path::addRect(Rect r)
{
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    return close();
}

Path& Path::addRoundedRect(Rect r, double radius)
{
    // The radius is clamped to half of the shorter side, so a 100 by 40 rect asked for radius 30
    // gets radius 20.
    radius = std::clamp(radius, 0.0, std::min(std::abs(r.width()), std::abs(r.height())) / 2);
    if (radius <= 0)
        return addRect(r);
    const double pi = M_PI;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + radius, y0});
    // Each arc first draws a line from the current point to its own start, and those lines form
    // the straight edges between the corners.
    addArc({x1 - radius, y0 + radius}, radius, -pi / 2, 0, true);
    addArc({x1 - radius, y1 - radius}, radius, 0, pi / 2, true);
    addArc({x0 + radius, y1 - radius}, radius, pi / 2, pi, true);
    addArc({x0 + radius, y0 + radius}, radius, pi, 3 * pi / 2, true);
    return close();
}

Path& Path::close()
{
    // Closing an empty path records nothing, but the current point still returns to the subpath
    // start.
    if (!ops_.empty())
        ops_.push_back({Kind::Close, {}});
    current_ = subpathStart_;
    return *this;
}

void Path::apply(cairo_t* cr) const
{
    cairo_new_path(cr);
    for (const auto& op : ops_) {
        const double* v = op.v;
        switch (op.kind) {
        case Kind::Move: cairo_move_to(cr, v[0], v[1]); break;
        case Kind::Line: cairo_line_to(cr, v[0], v[1]); break;
        case Kind::Curve: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Kind::Close: cairo_close_path(cr); break;
        case Kind::Arc:
            // With y pointing down, growing angles turn clockwise on screen.
            if (op.clockwise)
                cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]);
            else
                cairo_arc_negative(cr, v[0], v[1], v[2], v[3], v[4]);
            break;
        }
    }
    // The line settings are applied after the path and stay on the context. fill and stroke undo
    // them with cairo_restore, but addClip and direct callers of apply do not.
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

void Path::fill(cairo_t* cr, Color color) const
{
    // A null context or an empty path draws nothing.
    if (!cr || ops_.empty())
        return;
    cairo_save(cr);
    apply(cr);
    setSource(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Path::stroke(cairo_t* cr, Color color) const
{
    // A zero or negative line width draws nothing.
    if (!cr || ops_.empty() || lineWidth <= 0)
        return;
    cairo_save(cr);
    apply(cr);
    setSource(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Path::addClip(cairo_t* cr) const
{
    if (!cr)
        return;
    // An empty path clips everything away, as an empty shape contains nothing.
    apply(cr);
    // No save or restore is done here, so the narrower clip lasts until the caller restores the
    // context.
    cairo_clip(cr);
}

bool Path::contains(Point p) const
{
    if (ops_.empty())
        return false;
    // The 1 by 1 surface exists only to get a context. cairo_in_fill tests in user coordinates and
    // uses the fill rule that apply set, so with evenOdd the hole of a ring counts as outside.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    apply(cr);
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return inside;
}

}  // namespace pf
