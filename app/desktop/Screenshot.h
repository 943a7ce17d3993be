#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace pf {
class Window;
}

// Once the tab frame is up, its screens fetch their lists and pictures; the picture is taken
// when that is over and nothing falls due within this many seconds either (a delayed reload, a
// list's animation), so that it shows the screen as a person would first see it.
constexpr double kScreenshotQuietSeconds = 1.0;

// The headless run: lets the client's run loop turn until the tab frame is up and the client is
// idle (no request in flight, no picture loading, nothing posted, no timer due within
// `quietSeconds`), for at most `waitSeconds` in all; writes what the screen shows
// (640 x 1136 pixels) to `path` and prints the path on `out`. Problems go to `err`. Returns the
// process's exit status: a failure when the tab frame never came up.
int takeScreenshot(const std::shared_ptr<pf::Window>& window, const std::string& path, double waitSeconds,
                   double quietSeconds, std::ostream& out, std::ostream& err);
