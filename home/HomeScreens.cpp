#include "home/HomeScreens.h"

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/HotActivityPindaoTableVC2.h"
#include "home/HotDotPindaoTableVC.h"
#include "home/HotGeneralPindaoTableVC.h"
#include "home/HotNavigationController.h"
#include "home/HotNewInteractionTableVC.h"
#include "home/HotPhotoPindaoTableVC.h"
#include "home/QNWaterfallVC.h"

namespace {

// A page of the home tab, titled by the tab that opens it.
std::shared_ptr<pf::ViewController> titled(std::shared_ptr<pf::ViewController> page, const ScreenArgs& args)
{
    page->setTitle(args.get(keys::title));
    return page;
}

}  // namespace

void installHomeScreens()
{
    // The home tab is a navigation controller of its own.
    Screens::add("HotNavigationController",
                 [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> { return HotNavigationController::create(); });
    // The home tab's pages, by home tab id; the lists land on the paged-list base.
    Screens::add("HotDotPindaoTableVC", [](const ScreenArgs& args) { return titled(HotDotPindaoTableVC::create(), args); });
    Screens::add("HotNewInteractionTableVC", [](const ScreenArgs& args) { return titled(HotNewInteractionTableVC::create(), args); });
    Screens::add("HotActivityPindaoTableVC2", [](const ScreenArgs& args) { return titled(HotActivityPindaoTableVC2::create(), args); });
    Screens::add("HotPhotoPindaoTableVC", [](const ScreenArgs& args) { return titled(HotPhotoPindaoTableVC::create(), args); });
    Screens::add("HotGeneralPindaoTableVC", [](const ScreenArgs& args) {
        auto list = HotGeneralPindaoTableVC::create();
        list->pindaoId = args.get(keys::pindaoId);
        return titled(list, args);
    });
    // The photo-wall tab, for the channel its tab page names.
    Screens::add("QNWaterfallVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto wall = QNWaterfallVC::create();
        wall->setPindaoId(args.get(keys::pindaoId));
        return wall;
    });
}
