/*
 * Builds straight touch paths and plays them into a window, advancing the main loop's clock
 * between touch events so gesture code sees real timing.
 */
#include "tests/support/ListTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf::test {

std::vector<Point> linePath(Point from, Point to, int steps)
{
    std::vector<Point> path;
    // A steps value of 0 or less becomes 1, so both endpoints are always present and t never
    // divides by zero; steps 2 gives t = 0, 0.5 and 1.
    steps = std::max(steps, 1);
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    return path;
}

void dragAlong(Window& window, const std::vector<Point>& path, double step, double holdBeforeRelease,
               double holdAfterDown)
{
    if (path.empty())
        return;
    auto& loop = RunLoop::main();
    window.touchBegan(path.front());
    if (holdAfterDown > 0)
        loop.advance(holdAfterDown);
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (step > 0)
            loop.advance(step);
        window.touchMoved(path[i]);
    }
    if (holdBeforeRelease > 0)
        loop.advance(holdBeforeRelease);
    window.touchEnded(path.back());
}

}  // namespace pf::test
