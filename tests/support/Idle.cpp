/*
 * Checks the client's idle state and, between checks, runs the main loop for 50 ms or whatever is
 * left of the deadline, whichever is less. This way a long bound still notices idleness promptly.
 * On timeout it reports how many requests are still in flight.
 */
#include "tests/support/Idle.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ClientActivity.h"

#include <algorithm>
#include <chrono>

namespace pf::test {

::testing::AssertionResult waitUntilIdle(double seconds)
{
    using namespace std::chrono;
    RunLoop& loop = RunLoop::main();
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    for (;;) {
        if (idleAfterPendingWork())
            return ::testing::AssertionSuccess();
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        loop.runOnce(std::min(left, 0.05));
    }
    return ::testing::AssertionFailure() << "the client was still busy after " << seconds << " s: " << requestsInFlight()
                                         << " request(s) in flight";
}

}  // namespace pf::test
