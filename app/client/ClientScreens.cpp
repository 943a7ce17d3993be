/*
 * Installs every subsystem's screens by calling each subsystem's install function in turn: core
 * first, then reading, home, channels, users, writing, social and web.
 */
#include "app/client/ClientScreens.h"

#include "channels/ChannelScreens.h"
#include "core/CoreScreens.h"
#include "home/HomeScreens.h"
#include "reading/ReadingScreens.h"
#include "social/SocialScreens.h"
#include "users/UserScreens.h"
#include "web/WebScreens.h"
#include "writing/WritingScreens.h"

void installClientScreens()
{
    // In the order of the subsystems.
    installCoreScreens();
    installReadingScreens();
    installHomeScreens();
    installChannelScreens();
    installUserScreens();
    installWritingScreens();
    installSocialScreens();
    installWebScreens();
}
