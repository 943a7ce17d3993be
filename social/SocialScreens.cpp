#include "social/SocialScreens.h"

#include "core/Screens.h"

void installSocialScreens()
{
    // The chat container's pages and the user search of the own-profile tab.
    Screens::addPlaceholder("MyMsgTableVC", "私信");
    Screens::addPlaceholder("FriendViewController", "通讯录");
    Screens::addPlaceholder("NearbyUsersViewController", "附近的人");
    Screens::addPlaceholder("SearchUserViewController");
    // The relation bar over a personal page's topics (values: "userId"; objects: "delegate", the
    // topic list); while it is a placeholder the list shows no bar.
    Screens::addPlaceholder("AddFriendView");
}
