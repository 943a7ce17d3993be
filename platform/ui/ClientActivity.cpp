/*
 * Counts the requests still unsettled in the shared HTTP client and the shared image loader, and
 * drains the main loop before checking that count and any leftover work.
 */
#include "platform/ui/ClientActivity.h"

#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageLoader.h"

namespace pf {

std::size_t requestsInFlight()
{
    return HttpClient::shared().activeCount() + ImageLoader::shared().activeDownloads();
}

bool idleAfterPendingWork()
{
    RunLoop& loop = RunLoop::main();
    loop.runUntilIdle();
    return requestsInFlight() == 0 && !loop.runOnce(0);
}

}  // namespace pf
