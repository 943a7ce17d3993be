/*
 * Wraps the compose screen in its own navigation controller tinted with the theme colour. Just
 * before its own view loads, it hands the recipient and the prefilled text from its three fields
 * to that first screen.
 */
#include "social/MsgSendRootViewController.h"

#include "core/QNAppSetting.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "social/MsgSendViewController.h"

std::shared_ptr<MsgSendRootViewController> MsgSendRootViewController::create()
{
    std::shared_ptr<MsgSendRootViewController> root(new MsgSendRootViewController());
    root->setViewControllers({MsgSendViewController::create()});
    root->navigationBar()->setBarTintColor(QNAppSetting::standardSetting().themeColorOrDefault());
    return root;
}

void MsgSendRootViewController::loadView()
{
    // The first screen loads with the container's view, so it hears of the recipient first.
    if (auto first = std::dynamic_pointer_cast<MsgSendViewController>(topViewController())) {
        first->uid = uid;
        first->name = name;
        first->msg = msg;
    }
    pf::NavigationController::loadView();
}

void MsgSendRootViewController::viewDidLoad()
{
    pf::NavigationController::viewDidLoad();
    // Any screen pushed above gets an empty-titled back item.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
}
