#include "channels/ChannelScreens.h"

#include "channels/CreatePindaoTableVC.h"
#include "channels/NearHotPindaoTableVC.h"
#include "channels/PindaoFansViewController.h"
#include "channels/PindaoIndexViewController.h"
#include "channels/PindaoSettingTableVC.h"
#include "channels/PlateTableViewController.h"
#include "channels/SelectedPindaoTVC.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/Pindao.h"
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
    // The channel square's pages; the square titles them.
    Screens::add("ShequPindaoKindVC", [](const ScreenArgs&) { return ShequPindaoKindVC::create(); });
    Screens::add("ShequPindaoTableVC", [](const ScreenArgs&) { return ShequPindaoTableVC::create(); });
    Screens::add("NearHotPindaoTableVC", [](const ScreenArgs&) { return NearHotPindaoTableVC::create(); });
    // args: "pindaoMode" (0 create, 1 introduction, 2 edit), object "pindao"
    // (shared_ptr<Pindao>) for modes 1 and 2.
    Screens::add("CreatePindaoTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto form = CreatePindaoTableVC::create();
        form->pindaoMode = static_cast<std::int32_t>(pf::json::intValue(args.values, "pindaoMode"));
        form->pindao = args.object<std::shared_ptr<Pindao>>("pindao");
        return form;
    });
    // args: "kind_id", the channel id as text.
    Screens::add("PindaoFansViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return PindaoFansViewController::create(args.text("kind_id"));
    });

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
