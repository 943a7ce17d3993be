#include "social/SocialScreens.h"

#include "core/Screens.h"

void installSocialScreens()
{
    Screens::addPlaceholder("SearchTableViewController");
}
