#pragma once

#include "app/desktop/DesktopOptions.h"

#include <memory>
#include <string>

namespace pf {
class Window;
}

// Points the process at its folders, server and language. Call before starting the client.
// Returns an error message, or empty when every folder is usable.
std::string applyDesktopOptions(const DesktopOptions& options);

// Starts the client: the one place that calls the application's start-up. Returns the key
// window, already visible.
std::shared_ptr<pf::Window> startClient();

// Whether the client is up: the window's root is the tab frame.
bool clientIsUp(const pf::Window& window);
