#include "channels/ChannelScreens.h"

#include "core/Screens.h"

void installChannelScreens()
{
    Screens::addPlaceholder("PlateTableViewController");
    Screens::addPlaceholder("PindaoIndexViewController");
    Screens::addPlaceholder("SelectedPindaoTVC");
}
