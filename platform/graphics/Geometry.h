/*
 * Value types for layout geometry: points, sizes, insets, rectangles and 2-D affine transforms,
 * all in points. A Rect stores an origin and a size that may be negative. The min and max
 * accessors normalise such a rect, and containment, intersection and union work on those edges.
 * Transforms compose with concat and map points with apply.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace pf {

// Points, sizes and rectangles in points (1 point = 2 pixels on the 2x screen).
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // A negative width puts the origin on the right: Rect(10, 0, -4, 2) has minX 6 and maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // Any zero or negative side counts as empty, including the negative sizes that the min and max
    // accessors accept.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the left and top edges are inside and the right and bottom edges are not, so two
    // rects sharing an edge never both contain a point on it.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const
    {
        // Rects that only touch along an edge do not intersect.
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
               r.minY() < maxY();
    }
    Rect intersection(const Rect& r) const
    {
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        // No overlap gives the default rect, zero-sized at the origin, rather than an empty rect
        // near either input.
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect unionWith(const Rect& r) const
    {
        // An empty rect adds nothing: the other rect is returned as it is, even when it is empty
        // too.
        if (isEmpty())
            return r;
        if (r.isEmpty())
            return *this;
        double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        // Both inputs are non-empty here, so the result is normalised, with a positive width and
        // height.
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const
    {
        // Shrinks by twice the amount: Rect(0, 0, 10, 10).insetBy(2, 2) is (2, 2, 6, 6), and
        // larger insets give negative sizes.
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const
    {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    bool operator==(const Rect&) const = default;
};

// An affine transform as in 2-D graphics: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform rotation(double radians)
    {
        double s = std::sin(radians), k = std::cos(radians);
        // rotation(pi / 2) maps (1, 0) to (0, 1).
        return {k, s, -s, k, 0, 0};
    }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Exact comparison, so a transform equal to the identity only up to rounding does not count as
    // identity.
    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `t`.
    AffineTransform concat(const AffineTransform& t) const
    {
        // Row-vector order: translation(1, 0).concat(scale(2, 2)) moves (0, 0) to (1, 0), then
        // scales it to (2, 0).
        return {a * t.a + b * t.c,           a * t.b + b * t.d,           c * t.a + d * t.c,
                c * t.b + d * t.d,           tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const
    {
        double det = a * d - b * c;
        // A singular transform, such as scale(0, 1), is returned unchanged instead of being
        // divided by zero.
        if (det == 0)
            return *this;
        // translation(3, 5) inverts to translation(-3, -5), and scale(2, 4) inverts to scale(0.5,
        // 0.25).
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace pf
