#include "channels/ChannelScreens.h"

#include "core/Screens.h"

void installChannelScreens()
{
    Screens::addPlaceholder("PlateTableViewController");
    Screens::addPlaceholder("PindaoIndexViewController");
    Screens::addPlaceholder("ShequPindaoKindVC");
    Screens::addPlaceholder("ShequPindaoTableVC");
    Screens::addPlaceholder("NearHotPindaoTableVC");
    Screens::addPlaceholder("CreatePindaoTableVC");
    Screens::addPlaceholder("PindaoFansViewController");
    Screens::addPlaceholder("SelectedPindaoTVC");
}
