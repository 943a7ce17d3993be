#include "app/desktop/ClientStart.h"

#include "platform/services/LocationProvider.h"

#include "app/client/ClientScreens.h"
#include "core/ApiUrl.h"
#include "core/AppDelegate.h"
#include "core/Screens.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/HttpLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <cstdlib>

std::string applyDesktopOptions(const DesktopOptions& options)
{
    // First, so that every line of the start goes where the log is meant to go.
    if (!options.logFile.empty() && !pf::Log::setFile(options.logFile, pf::Log::Level::Warning))
        return "--log: cannot write the log to " + options.logFile;
    const std::string home = chooseHomeFolder(options, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (home.empty())
        return "no home folder: give --home DIR (neither HOME nor XDG_DATA_HOME is set)";
    if (!pf::file::createFolders(home) || !pf::file::isDirectory(home))
        return "cannot use " + home + " as the home folder";
    pf::Home::setRoot(home);

    if (!options.resources.empty()) {
        if (!pf::file::isDirectory(options.resources))
            return "--resources: no folder at " + options.resources;
        pf::Bundle::main().setResourcePath(options.resources);
    }
    // The build's addresses on its own community server (its pages, the map service) follow
    // this server too (BuildSetting::address), so a second demo community on another port still
    // finds places and addresses and shows its own agreement.
    if (!options.server.empty())
        ApiUrl::setServerRoot(options.server);
    if (!options.portal.empty())
        QNCoreTextRegularMatch::setPortalHost(options.portal);
    if (!options.language.empty())
        YTLocalizable::setUserlanguage(options.language);
    if (options.position)
        pf::LocationProvider::setSimulatedPosition(pf::Coordinate{options.position->first, options.position->second});
    return {};
}

std::shared_ptr<AppDelegate> startClient(LibraryLoading loading)
{
    if (loading == LibraryLoading::AfterFirstFrame)
        pf::http::holdLibraryLoading();
    Screens::setInstallList(installClientScreens);
    auto delegate = AppDelegate::create();
    delegate->didFinishLaunchingWithOptions(pf::Json::object());
    if (delegate->window)
        delegate->window->makeKeyAndVisible();
    // Without a root the window stays blank until a reply builds one (the first start's
    // registration and settings): holding the library would hold the very request the first
    // frame waits for.
    if (loading == LibraryLoading::AfterFirstFrame && !(delegate->window && delegate->window->rootViewController()))
        pf::http::releaseLibraryLoading();
    return delegate;
}

bool clientIsUp(const pf::Window& window)
{
    return std::dynamic_pointer_cast<pf::TabBarController>(window.rootViewController()) != nullptr;
}
