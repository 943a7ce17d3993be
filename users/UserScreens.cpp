#include "users/UserScreens.h"

#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/ui/TableView.h"
#include "users/LoginViewController.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/RegisterViewController.h"
#include "users/UpdateNameTableViewController.h"
#include "users/UpdatePhoneTableViewController.h"
#include "users/UpdatePwdTableViewController.h"
#include "users/UserSession.h"

namespace {

template <class T>
Screens::Factory plain()
{
    return [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> { return T::create(); };
}

}  // namespace

void installUserScreens()
{
    Screens::addPlaceholder("MyTableViewController");
    Screens::addPlaceholder("RecentlyVisitTableVC");
    Screens::add("LoginViewController", plain<LoginViewController>());
    Screens::add("QNSmsRegisterVC", plain<QNSmsRegisterVC>());
    Screens::add("RegisterViewController", plain<RegisterViewController>());
    Screens::add("QNRetrievePassword", plain<QNRetrievePassword>());
    // The profile opens the account edits with its table ("mtableView", reloaded after a
    // change) and, for the name, the current one ("userName").
    Screens::add("UpdateNameTableViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = UpdateNameTableViewController::create();
        screen->userName = args.text("userName");
        screen->mtableView = args.object<std::weak_ptr<pf::TableView>>("mtableView");
        screen->setTitle(YTLocalizable::localized("修改用户名"));
        return screen;
    });
    Screens::add("UpdatePhoneTableViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = UpdatePhoneTableViewController::create();
        screen->mtableView = args.object<std::weak_ptr<pf::TableView>>("mtableView");
        screen->setTitle(YTLocalizable::localized("修改手机号码"));
        return screen;
    });
    Screens::add("UpdatePwdTableViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        auto screen = UpdatePwdTableViewController::create();
        screen->setTitle(YTLocalizable::localized("修改密码"));
        return screen;
    });

    // The log-in entry every screen that needs a user calls, and the log-out steps the
    // sign-out button runs.
    Screens::addAction("tologinWithVC", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>& from) {
        if (!from)
            return false;
        LoginViewController::tologinWithVC(from);
        return true;
    });
    Screens::addAction("signOut", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>&) {
        UserSession::signOut();
        return true;
    });
}
