#include "social/SocialScreens.h"

#include "core/Screens.h"

void installSocialScreens()
{
    Screens::addPlaceholder("MyMsgViewController");
    Screens::addPlaceholder("MyMsgTableVC");
    Screens::addPlaceholder("FriendViewController");
    Screens::addPlaceholder("NearbyUsersViewController");
}
