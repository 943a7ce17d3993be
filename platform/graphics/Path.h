#pragma once

#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace pf {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// A path in points, built once and then filled, stroked or used as a clip on any context
// (a view's drawRect, an image being rendered). The y axis points down, so "clockwise" is
// clockwise as seen on the screen.
class Path {
public:
    static Path rect(Rect rect);
    static Path oval(Rect rect);
    static Path roundedRect(Rect rect, double cornerRadius);
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    // Angles in radians from the positive x axis; starts with a line from the current point.
    Path& addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    Path& curveTo(Point end, Point control1, Point control2);
    Path& quadCurveTo(Point end, Point control);
    Path& addRect(Rect rect);
    Path& addRoundedRect(Rect rect, double cornerRadius);
    Path& close();
    bool isEmpty() const { return ops_.empty(); }

    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    // Even-odd instead of non-zero winding (a ring from two nested shapes).
    bool evenOdd = false;

    void fill(cairo_t* cr, Color color) const;
    void stroke(cairo_t* cr, Color color) const;
    // Narrows the context's clip to the inside of the path (undone by cairo_restore).
    void addClip(cairo_t* cr) const;
    // Replaces the context's current path with this one, with this path's line settings.
    void apply(cairo_t* cr) const;
    // Whether `p` lies inside the filled path (hit areas of round buttons).
    bool contains(Point p) const;

private:
    enum class Kind { Move, Line, Arc, Curve, Close };
    struct Op {
        Kind kind;
        double v[6];
        bool clockwise = true;
    };
    std::vector<Op> ops_;
    Point current_;
    Point subpathStart_;
};

}  // namespace pf
