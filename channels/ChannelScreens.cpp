/*
 * Registers the channel screens by name with the Screens registry, plus one piece of startup work.
 * Each entry is a factory that builds a fresh controller from the ScreenArgs it is given. It reads
 * each value by its key and sets the controller's fields before returning it. Screens::make calls
 * these factories by the same names, as the create form does when it pushes its choosers.
 */
#include "channels/ChannelScreens.h"

#include "channels/CreatePindaoTableVC.h"
#include "channels/NearHotPindaoTableVC.h"
#include "channels/PindaoCacher.h"
#include "channels/PindaoFansViewController.h"
#include "channels/PindaoIndexViewController.h"
#include "channels/PindaoSettingTableVC.h"
#include "channels/PlateTableViewController.h"
#include "channels/SelectedPindaoTVC.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/Pindao.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"

void installChannelScreens()
{
    // The followed channels keep in step with the server from the tab frame's start.
    Screens::addStartupWork([] { PindaoCacher::startSync(); });
    Screens::add("PlateTableViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return PlateTableViewController::create();
    });
    Screens::add("PindaoIndexViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return PindaoIndexViewController::create(args.find(keys::pindaoId));
    });
    // The channel square's pages; the square titles them.
    Screens::add("ShequPindaoKindVC", [](const ScreenArgs&) { return ShequPindaoKindVC::create(); });
    Screens::add("ShequPindaoTableVC", [](const ScreenArgs&) { return ShequPindaoTableVC::create(); });
    Screens::add("NearHotPindaoTableVC", [](const ScreenArgs&) { return NearHotPindaoTableVC::create(); });
    // `pindaoMode` 0 create, 1 introduction, 2 edit; `pindao` for modes 1 and 2.
    Screens::add("CreatePindaoTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        // Mode and channel are set as fields right after creation, before the form is returned to
        // the caller.
        auto form = CreatePindaoTableVC::create();
        form->pindaoMode = args.get(keys::pindaoMode);
        form->pindao = args.get(keys::pindao);
        return form;
    });
    Screens::add("PindaoFansViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return PindaoFansViewController::create(args.get(keys::pindaoId));
    });

    Screens::add("SelectedPindaoTVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto chooser = SelectedPindaoTVC::create();
        chooser->delegate = args.get(keys::selectedPindaoDelegate);
        chooser->setSelectedPindao(args.get(keys::selectedPindao));
        return chooser;
    });
    Screens::add("PindaoSettingTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        // The setting picker starts on the caller's current value and reports back to the delegate
        // it is given. The create form passes its settingValue and itself.
        auto picker = PindaoSettingTableVC::create();
        picker->currentValue = args.get(keys::value);
        picker->delegate = args.get(keys::pindaoSettingDelegate);
        return picker;
    });
}
