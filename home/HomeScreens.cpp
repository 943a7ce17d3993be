#include "home/HomeScreens.h"

#include "core/Screens.h"
#include "home/HotNavigationController.h"
#include "home/QNWaterfallVC.h"

void installHomeScreens()
{
    // The home tab is a navigation controller of its own.
    Screens::add("HotNavigationController",
                 [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> { return HotNavigationController::create(); });
    // The home tab's pages, by home tab id; the lists land on the paged-list base.
    Screens::addPlaceholder("HotDotPindaoTableVC");
    Screens::addPlaceholder("HotNewInteractionTableVC");
    Screens::addPlaceholder("HotActivityPindaoTableVC2");
    Screens::addPlaceholder("HotPhotoPindaoTableVC");
    Screens::addPlaceholder("HotGeneralPindaoTableVC");
    // The photo-wall tab, for the channel its tab page names.
    Screens::add("QNWaterfallVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto wall = QNWaterfallVC::create();
        wall->setPindaoId(args.text("pindaoId"));
        return wall;
    });
}
