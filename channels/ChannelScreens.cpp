#include "channels/ChannelScreens.h"

#include "channels/ShequPindaoKindVC.h"
#include "core/Screens.h"

void installChannelScreens()
{
    Screens::addPlaceholder("PlateTableViewController");
    Screens::addPlaceholder("PindaoIndexViewController");
    Screens::add("ShequPindaoKindVC", [](const ScreenArgs&) { return ShequPindaoKindVC::create(); });
    Screens::addPlaceholder("ShequPindaoTableVC");
    Screens::addPlaceholder("NearHotPindaoTableVC");
    Screens::addPlaceholder("CreatePindaoTableVC");
}
