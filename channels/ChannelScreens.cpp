#include "channels/ChannelScreens.h"

#include "channels/PindaoIndexViewController.h"
#include "channels/PindaoSettingTableVC.h"
#include "channels/PlateTableViewController.h"
#include "channels/SelectedPindaoTVC.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/Screens.h"

void installChannelScreens()
{
    Screens::add("PlateTableViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return PlateTableViewController::create();
    });
    // args: "pindaoId" (or "kind_id"), the channel id as text.
    Screens::add("PindaoIndexViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        const std::string id = args.text("pindaoId");
        return PindaoIndexViewController::create(id.empty() ? args.text("kind_id") : id);
    });
    // The channel square's pages and the channel's own pages still to come.
    Screens::add("ShequPindaoKindVC", [](const ScreenArgs&) { return ShequPindaoKindVC::create(); });
    Screens::addPlaceholder("ShequPindaoTableVC");
    Screens::addPlaceholder("NearHotPindaoTableVC");
    Screens::addPlaceholder("CreatePindaoTableVC");
    Screens::addPlaceholder("PindaoFansViewController");

    // args: object "delegate" (weak_ptr<SelectedPindaoDelegate>), object "selectedPindao"
    // (shared_ptr<Pindao>).
    Screens::add("SelectedPindaoTVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto chooser = SelectedPindaoTVC::create();
        chooser->delegate = args.object<std::weak_ptr<SelectedPindaoDelegate>>("delegate");
        chooser->setSelectedPindao(args.object<std::shared_ptr<Pindao>>("selectedPindao"));
        return chooser;
    });
    // args: "value" (the channel's rules now), object "delegate" (weak_ptr<PindaoSettingDelegate>).
    Screens::add("PindaoSettingTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto picker = PindaoSettingTableVC::create();
        picker->currentValue = pf::json::int32Value(args.values, "value");
        picker->delegate = args.object<std::weak_ptr<PindaoSettingDelegate>>("delegate");
        return picker;
    });
}
