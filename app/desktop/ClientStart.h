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

// How the HTTP library is opened during start-up.
enum class LibraryLoading {
    AtOnce,
    // Held back until the caller has painted the first screen (pf::http::releaseLibraryLoading),
    // so that opening it does not compete with that frame: the window's choice. A start that has
    // nothing to paint until a reply comes (a new home registers the device first) lets it go
    // at once, since that frame waits on the request.
    AfterFirstFrame,
};

// Starts the client: the one place that calls the application's start-up. Returns the
// application's delegate, whose window is the key window, already visible (none when the
// start-up built no window). The caller keeps it for the life of the client and lets it go
// before the program ends, while the services its screens observe are still there.
std::shared_ptr<AppDelegate> startClient(LibraryLoading loading = LibraryLoading::AtOnce);

// Whether the client is up: the window's root is the tab frame.
bool clientIsUp(const pf::Window& window);
