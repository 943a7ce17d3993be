#include "app/desktop/WebPageModule.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngine.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace {

struct ModuleState {
    std::string path;
    std::function<void(const WebPageModuleApi&)> ready;
    std::thread loader;
    // Written by the loader, read once it has been joined.
    const WebPageModuleApi* api = nullptr;
    std::string error;
    bool started = false;
    // On the main thread: the loader was joined and its outcome handled.
    bool finished = false;

    ~ModuleState()
    {
        if (loader.joinable())
            loader.join();
    }
};

ModuleState& moduleState()
{
    static ModuleState state;
    return state;
}

// The loader's work, off the main thread: mapping and relocating the browser engine's
// libraries is most of the module's cost, and the window keeps answering meanwhile. The module
// is never closed: a browser engine cannot be unloaded.
void loadModule(const std::string& path, const WebPageModuleApi*& api, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot be loaded";
        return;
    }
    auto entry = reinterpret_cast<WebPageModuleEntry>(dlsym(handle, kWebPageModuleEntry));
    api = entry ? entry() : nullptr;
    if (!api)
        error = std::string("has no ") + kWebPageModuleEntry;
}

// On the main thread: waits for the loader and tells the log or the window how it went.
const WebPageModuleApi* finishLoading()
{
    auto& s = moduleState();
    if (s.finished || !s.started)
        return s.api;
    if (s.loader.joinable())
        s.loader.join();
    s.finished = true;
    if (!s.api) {
        pf::Log::warning("the web page module %s is missing (%s): pages show as text", s.path.c_str(), s.error.c_str());
        return nullptr;
    }
    if (s.ready)
        s.ready(*s.api);
    return s.api;
}

// The module for a web view being made: waits for it when it is not there yet.
const WebPageModuleApi* moduleForWebView()
{
    WebPageModule::startLoading();
    return finishLoading();
}

}  // namespace

std::string WebPageModule::besideProgram()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    return (folder.empty() ? std::string("./") : folder) + kWebPageModuleFile;
}

void WebPageModule::serveWebViews(const std::string& path, std::function<void(const WebPageModuleApi&)> ready)
{
    stopServing();
    auto& s = moduleState();
    s.path = path;
    s.ready = std::move(ready);
    s.api = nullptr;
    s.error.clear();
    s.started = s.finished = false;
    pf::WebEngine::setFactory([]() -> std::shared_ptr<pf::WebEngine> {
        const WebPageModuleApi* api = moduleForWebView();
        return api ? api->create() : nullptr;
    });
}

void WebPageModule::startLoading()
{
    auto& s = moduleState();
    if (s.started || s.path.empty())
        return;
    s.started = true;
    s.loader = std::thread([&s] {
        loadModule(s.path, s.api, s.error);
        pf::dispatchAsync([] { finishLoading(); });
    });
}

const WebPageModuleApi* WebPageModule::loaded()
{
    const auto& s = moduleState();
    return s.finished ? s.api : nullptr;
}

void WebPageModule::stopServing()
{
    auto& s = moduleState();
    pf::WebEngine::setFactory(nullptr);
    if (s.loader.joinable())
        s.loader.join();
    s.ready = nullptr;
    s.path.clear();
}
