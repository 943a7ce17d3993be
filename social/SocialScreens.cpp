#include "social/SocialScreens.h"

#include "core/Screens.h"

void installSocialScreens()
{
}
