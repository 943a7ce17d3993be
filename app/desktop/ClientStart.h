#pragma once

#include "app/desktop/DesktopOptions.h"

#include <memory>
#include <string>

class AppDelegate;
namespace pf {
class Window;
}

// Points the process at its folders, server and language. Call before starting the client.
// Returns an error message, or empty when every folder is usable.
std::string applyDesktopOptions(const DesktopOptions& options);

// Starts the client: the one place that calls the application's start-up. Returns the
// application's delegate, whose window is the key window, already visible (none when the
// start-up built no window). The caller keeps it for the life of the client and lets it go
// before the program ends, while the services its screens observe are still there.
std::shared_ptr<AppDelegate> startClient();

// Whether the client is up: the window's root is the tab frame.
bool clientIsUp(const pf::Window& window);
