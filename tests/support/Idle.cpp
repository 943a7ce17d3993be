#include "tests/support/Idle.h"

#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageLoader.h"

#include <algorithm>
#include <chrono>

namespace pf::test {

namespace {

// Requests started and not yet settled (a reply waiting on the main queue counts until its
// completion ran), in the two HTTP clients the client has: the shared one, which every request,
// page and map lookup goes through, and the shared image loader's own.
std::size_t inFlight()
{
    return HttpClient::shared().activeCount() + ImageLoader::shared().activeDownloads();
}

}  // namespace

::testing::AssertionResult waitUntilIdle(double seconds)
{
    using namespace std::chrono;
    RunLoop& loop = RunLoop::main();
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    for (;;) {
        // Runs every task posted and every timer due by now, what they post and start included.
        loop.runUntilIdle();
        // Only the main loop starts a request and only its delivery there settles one, so with
        // none in flight nothing can post any more: a turn that finds no work means idle.
        if (inFlight() == 0 && !loop.runOnce(0))
            return ::testing::AssertionSuccess();
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        loop.runOnce(std::min(left, 0.05));
    }
    return ::testing::AssertionFailure() << "the client was still busy after " << seconds << " s: " << inFlight()
                                         << " request(s) in flight";
}

}  // namespace pf::test
