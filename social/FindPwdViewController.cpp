/*
 * Opens the compose screen for a set recipient: intoSendView copies uid, name and msg into a
 * registry-made compose screen and presents it. It does nothing when either screen is unavailable.
 */
#include "social/FindPwdViewController.h"

#include "core/Screens.h"
#include "platform/ui/NavigationController.h"
#include "social/MsgSendRootViewController.h"

std::shared_ptr<FindPwdViewController> FindPwdViewController::create()
{
    return std::shared_ptr<FindPwdViewController>(new FindPwdViewController());
}

void FindPwdViewController::intoSendView()
{
    auto compose = std::dynamic_pointer_cast<MsgSendRootViewController>(Screens::make("MsgSendRootViewController"));
    auto from = navigationController();
    if (!compose || !from)
        return;
    compose->uid = uid;
    compose->name = name;
    compose->msg = msg;
    from->presentViewController(compose, true);
}
