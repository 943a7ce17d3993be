#include "home/HomeScreens.h"

#include "core/Screens.h"
#include "platform/ui/NavigationController.h"

void installHomeScreens()
{
    // The home tab is a navigation controller of its own.
    Screens::add("HotNavigationController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return pf::NavigationController::create(PlaceholderViewController::create("HotNavigationController", args));
    });
    Screens::addPlaceholder("QNWaterfallVC");
}
