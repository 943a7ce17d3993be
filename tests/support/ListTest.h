#pragma once

#include "platform/graphics/Geometry.h"

#include <vector>

namespace pf {
class Window;
}

// Drags for list tests, in window coordinates, timed on the run loop's manual clock. Taps and
// plain drags are in UITest.h; these add a finger that rests before moving or before lifting.
namespace pf::test {

// `steps` evenly spaced points from `from` to `to`, both included.
std::vector<Point> linePath(Point from, Point to, int steps = 10);

// Touches down at the first point of `path`, moves through the others with `step` seconds of
// clock between them, rests `holdBeforeRelease` seconds and lifts at the last point. A drag
// with no rest gives the content the speed of its last move; one that rests gives none.
// `holdAfterDown` rests before the first move (a finger that settles on a view first).
void dragAlong(Window& window, const std::vector<Point>& path, double step = 1.0 / 60,
               double holdBeforeRelease = 0, double holdAfterDown = 0);

}  // namespace pf::test
