#include "app/desktop/ClientStart.h"

#include "core/ApiUrl.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>

#if __has_include("core/AppDelegate.h")
#include "core/AppDelegate.h"
#define DESKTOP_HAS_APP_DELEGATE 1
#endif

std::string applyDesktopOptions(const DesktopOptions& options)
{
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
    if (!options.server.empty())
        ApiUrl::setServerRoot(options.server);
    if (!options.language.empty())
        YTLocalizable::setUserlanguage(options.language);
    return {};
}

#ifndef DESKTOP_HAS_APP_DELEGATE
namespace {

// Stands in for the application's start-up until it lands: a tab frame of two titled screens
// and a field, enough to see that drawing, touches, typing and the run loop reach the client.
std::shared_ptr<pf::ViewController> placeholderRoot()
{
    std::vector<std::shared_ptr<pf::ViewController>> tabs;
    for (const char* title : {"首页", "我的"}) {
        auto screen = pf::ViewController::create();
        screen->setTitle(YTLocalizable::localized(title));
        auto view = screen->view();
        view->setBackgroundColor(pf::Color::white());
        auto label = pf::Label::create({20, 200, 280, 40});
        label->setText(YTLocalizable::localized(title));
        label->setTextAlignment(pf::TextAlignment::Center);
        view->addSubview(label);
        auto field = pf::TextField::create({20, 100, 280, 36});
        field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        view->addSubview(field);
        tabs.push_back(screen);
    }
    auto frame = pf::TabBarController::create();
    frame->setViewControllers(tabs);
    return frame;
}

}  // namespace
#endif

std::shared_ptr<pf::Window> startClient()
{
#ifdef DESKTOP_HAS_APP_DELEGATE
    // The delegate lives as long as the process, as the application's delegate does.
    static std::shared_ptr<AppDelegate> delegate;
    delegate = AppDelegate::create();
    delegate->didFinishLaunchingWithOptions(pf::Json::object());
    if (delegate->window)
        delegate->window->makeKeyAndVisible();
    return delegate->window;
#else
    auto window = pf::Window::create();
    window->setRootViewController(placeholderRoot());
    window->makeKeyAndVisible();
    return window;
#endif
}

bool clientIsUp(const pf::Window& window)
{
    return std::dynamic_pointer_cast<pf::TabBarController>(window.rootViewController()) != nullptr;
}
