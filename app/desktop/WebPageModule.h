#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

namespace pf {
class WebEngine;
}

// What the web page module gives the window: an engine that shows pages in a browser engine's
// widgets. The browser engine is a large set of libraries; kept in a module of its own, loading
// it costs the launch nothing, and the window loads it once its first frame is on screen.
struct WebPageModuleApi {
    // The layer the pages live in (a GtkWidget*), made on the first call.
    void* (*install)();
    void (*uninstall)();
    // The surface the window's frame is drawn into (see WebKitWebEngine).
    void (*setFrameTarget)(cairo_surface_t* frameTarget);
    void (*beginFrame)();
    void (*endFrame)(double originX, double originY, double fit, double zoom);
    // Whether a page of the module's engine shows at a point of the layer; false for any other
    // engine.
    bool (*showsAt)(pf::WebEngine& engine, double x, double y);
    std::shared_ptr<pf::WebEngine> (*create)();
    // Starts the browser engine's own processes, so that the first page finds them running.
    void (*warmUp)();
};

// The module's one exported function, under this name.
using WebPageModuleEntry = const WebPageModuleApi* (*)();
inline constexpr const char* kWebPageModuleEntry = "community_web_page_module";
// The module's file, beside the program.
inline constexpr const char* kWebPageModuleFile = "community-client-webkit.so";

// Loads the module on a thread of its own and hands web views its engine. Everything but the
// loading itself runs on the main thread.
class WebPageModule {
public:
    // The module beside the running program.
    static std::string besideProgram();

    // From now on web views take their engine from the module at `path`: a view asked for before
    // the module is there waits for it; without the module (or when it has no entry) views get
    // the headless engine and the log says why, once. `ready` runs on the main thread once the
    // module is there, before any of its engines is made.
    static void serveWebViews(const std::string& path, std::function<void(const WebPageModuleApi&)> ready);
    // Starts loading the module in the background; nothing when a load has begun.
    static void startLoading();
    // The module once it is ready; null before, and when it is missing.
    static const WebPageModuleApi* loaded();
    // Web views go back to the headless engine; a load under way is waited for (the process
    // must not end while a thread still maps libraries).
    static void stopServing();
};
