#include "app/desktop/Screenshot.h"

#include "app/desktop/ClientStart.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ClientActivity.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace {

// Turns the loop until the client is idle with nothing due within `quietSeconds`, or until
// `deadline`; tells which. A frame is drawn whenever the window asks for one, as the window on a
// desktop does: screens lay out their lists and start their pictures as they are drawn, and an
// animation asks for frames as long as it runs.
bool waitUntilQuiet(pf::Window& window, double quietSeconds, std::chrono::steady_clock::time_point deadline)
{
    auto& loop = pf::RunLoop::main();
    for (;;) {
        if (window.needsFrame())
            pf::renderView(window, pf::kScreenScale);
        if (pf::idleAfterPendingWork() && !window.needsFrame()) {
            const double next = loop.secondsUntilNextTimer();
            if (next < 0 || next > quietSeconds)
                return true;
        }
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        loop.runOnce(std::min(left, 0.05));
    }
}

}  // namespace

int takeScreenshot(const std::shared_ptr<pf::Window>& window, const std::string& path, double waitSeconds,
                   double quietSeconds, std::ostream& out, std::ostream& err)
{
    if (!window) {
        err << "community-client: the client did not start\n";
        return 1;
    }
    // The clock counts in nanoseconds: a wait of many years (--wait 1e300) would overflow it. A
    // day is as long as anyone waits for a picture.
    waitSeconds = std::min(waitSeconds, 86400.0);
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(waitSeconds));
    auto& loop = pf::RunLoop::main();
    const bool up = loop.runUntil([&] { return clientIsUp(*window); }, waitSeconds);
    if (!up) {
        err << "community-client: the tab frame was not up after " << waitSeconds
            << " s; the picture shows the screen as it is\n";
    } else if (!waitUntilQuiet(*window, quietSeconds, deadline)) {
        err << "community-client: the client was still busy after " << waitSeconds
            << " s (" << pf::requestsInFlight() << " request(s) in flight); the picture shows the screen as it is\n";
    }

    if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0)
        pf::file::createFolders(path.substr(0, slash), 0755);
    if (!pf::renderViewToPNG(*window, path, pf::kScreenScale)) {
        err << "community-client: cannot write " << path << "\n";
        return 1;
    }
    out << path << "\n";
    // The picture is written either way (it shows what went wrong), but a client that never
    // came up is a failure for whoever asked for it.
    return up ? 0 : 1;
}
