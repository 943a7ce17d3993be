#include "users/AccountEditTableVC.h"

#include "core/SQLDataBase.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "users/MyProfileTableViewController.h"

void AccountEditTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    hidesBottomBarWhenPushed = true;
    // The fields start below the navigation bar: under it the one field of an edit was hidden.
    edgesForExtendedLayout = pf::RectEdge::None;
    navigationItem()->setLeftBarButtonItem(
        pf::BarButtonItem::createWithImage(pf::Image::named("返回箭头.png"), pf::BarButtonItemStyle::Bordered,
                                           pf::weakBind(self<AccountEditTableVC>(), &AccountEditTableVC::back)));
    navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::create(YTLocalizable::alone("保存"), pf::BarButtonItemStyle::Bordered,
                                  pf::weakBind(self<AccountEditTableVC>(), &AccountEditTableVC::clickSave)));
}

void AccountEditTableVC::back()
{
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

std::string AccountEditTableVC::stored(const std::string& key)
{
    return SQLDataBase().queryWithCondition(key).value_or("(null)");
}

void AccountEditTableVC::finishChange()
{
    auto keep = shared();
    // A save answered after the user went back finds no navigation controller (the screen has
    // left its stack), so it pops nothing.
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (auto table = mtableView.lock()) {
        // The profile shows the copy of the store it took when it came into view; the user may
        // have gone back to it before this answer came, so it takes the store as it is now.
        if (auto profile = std::dynamic_pointer_cast<MyProfileTableViewController>(table->dataSource()))
            profile->readStore();
        table->reloadData();
    }
}
