#include "users/UserScreens.h"

#include "core/Screens.h"

void installUserScreens()
{
    Screens::addPlaceholder("MyTableViewController");
    Screens::addPlaceholder("LoginViewController", "登录");
}
