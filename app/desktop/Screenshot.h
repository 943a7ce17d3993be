#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace pf {
class Window;
}

// Once the tab frame is up, its screens fetch their first pictures and lists; a moment more
// lets those arrive so the picture shows the screen as a person would first see it.
constexpr double kScreenshotSettleSeconds = 1.0;

// The headless run: lets the client's run loop turn until the tab frame is up or
// `waitSeconds` pass (then `settleSeconds` more when it came up), writes what the screen shows
// (640 x 1136 pixels) to `path` and prints the path on `out`. Problems go to `err`. Returns the
// process's exit status.
int takeScreenshot(const std::shared_ptr<pf::Window>& window, const std::string& path, double waitSeconds,
                   double settleSeconds, std::ostream& out, std::ostream& err);
