#include "app/desktop/Screenshot.h"

#include "app/desktop/ClientStart.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"

#include <ostream>

int takeScreenshot(const std::shared_ptr<pf::Window>& window, const std::string& path, double waitSeconds,
                   double settleSeconds, std::ostream& out, std::ostream& err)
{
    if (!window) {
        err << "community-client: the client did not start\n";
        return 1;
    }
    auto& loop = pf::RunLoop::main();
    const bool up = loop.runUntil([&] { return clientIsUp(*window); }, waitSeconds);
    if (up) {
        if (settleSeconds > 0)
            loop.runUntil([] { return false; }, settleSeconds);
    } else {
        err << "community-client: the tab frame was not up after " << waitSeconds
            << " s; the picture shows the screen as it is\n";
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
