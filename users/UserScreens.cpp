/*
 * Registers this subsystem's screens by name with Screens, each as a factory that builds a fresh
 * screen from ScreenArgs. It also registers the actions, which run against the screen that called
 * them. Most screens go through one of two generic factories that apply an optional title. The
 * rest set their own fields and fall back to a fixed or default localized title. The actions
 * answer whether they could act.
 */
#include "users/UserScreens.h"

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TableView.h"
#include "users/LoginViewController.h"
#include "users/MyCardViewController.h"
#include "users/MyCollectionTableVC.h"
#include "users/MyProfileTableViewController.h"
#include "users/MySettingTableVC.h"
#include "users/RecentlyVisitTableVC.h"
#include "users/MyTableViewController.h"
#include "users/PersonageCardTableVC.h"
#include "users/PersonageDynamicTableVC.h"
#include "users/PersonageFocusTableVC.h"
#include "users/PersonageSlideVC.h"
#include "users/PersonageTopicTableVC.h"
#include "users/PersonageVisitorTableVC.h"
#include "users/QNVMyFeedTableVC.h"
#include "users/UserNavigation.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/RegisterViewController.h"
#include "users/UpdateNameTableViewController.h"
#include "users/UpdatePhoneTableViewController.h"
#include "users/UpdatePwdTableViewController.h"
#include "users/UserSession.h"

namespace {

// The factory for a screen that needs no arguments: T::create builds it, and a non-empty `title`
// argument replaces whatever title create gave it, while an empty one leaves that title.
template <class T>
Screens::Factory plain()
{
    return [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = T::create();
        if (std::string title = args.get(keys::title); !title.empty())
            screen->setTitle(title);
        return screen;
    };
}

// A personal page's tab opened as a screen of its own, for the user `userId`.
template <class T>
Screens::Factory personalList()
{
    return [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = T::create();
        // The `userId` argument is handed to the list as text through get; the title is handled as
        // in plain().
        screen->userId = args.get(keys::userId);
        if (std::string title = args.get(keys::title); !title.empty())
            screen->setTitle(title);
        return screen;
    };
}

}  // namespace

void installUserScreens()
{
    Screens::add("MyTableViewController", plain<MyTableViewController>());
    // The personal page of `userId`, titled by its opener (`title`, else "个人主页").
    Screens::add("PersonageSlideVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto page = PersonageSlideVC::initWithUserId(args.find(keys::userId));
        std::string title = args.get(keys::title);
        // With no title or an empty one, the page is titled with the localized 个人主页.
        // openPersonalPage then overrides that, which is how it can keep an empty title.
        page->setTitle(title.empty() ? YTLocalizable::localized("个人主页") : title);
        // The page hides the bottom bar itself, the same as usernav::push does, so the bar is also
        // hidden when the page is shown by some other means.
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    Screens::add("PersonageTopicTableVC", personalList<PersonageTopicTableVC>());
    Screens::add("PersonageDynamicTableVC", personalList<PersonageDynamicTableVC>());
    Screens::add("PersonageFocusTableVC", personalList<PersonageFocusTableVC>());
    Screens::add("PersonageVisitorTableVC", personalList<PersonageVisitorTableVC>());
    Screens::add("PersonageCardTableVC", personalList<PersonageCardTableVC>());
    Screens::add("MyCollectionTableVC", plain<MyCollectionTableVC>());
    Screens::add("MySettingTableVC", plain<MySettingTableVC>());
    Screens::add("MyProfileTableViewController", plain<MyProfileTableViewController>());
    Screens::add("MyCardViewController", plain<MyCardViewController>());
    // The recent visitors of a topic (`postId`) or else of a channel (`pindaoId`).
    Screens::add("RecentlyVisitTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto list = RecentlyVisitTableVC::create();
        list->post_id = args.find(keys::postId);
        list->pindao_id = args.find(keys::pindaoId);
        std::string title = args.get(keys::title);
        // The list gets the localized 最近访客 unless its opener passes a non-empty title.
        list->setTitle(title.empty() ? YTLocalizable::localized("最近访客") : title);
        return list;
    });
    // One feed list: `anyFeedStr` is "me", "friend" or "all".
    Screens::add("QNVMyFeedTableVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto list = QNVMyFeedTableVC::create();
        // No title is applied here: a `title` argument is ignored for this list.
        list->anyFeedStr = args.get(keys::anyFeedStr);
        return list;
    });
    // The three feed lists in their container, pushed from `from` (the page bridge's entry too).
    Screens::addAction("toAtMeWithVC", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>& from) {
        // Without an opener there is nothing to present the log-in from or to push from, so the
        // action reports false.
        if (!from)
            return false;
        if (!VelmoUtil::isLogined()) {
            LoginViewController::tologinWithVC(from);
            // A signed-out user is sent to log in instead, and that counts as handled even though
            // no feed opens.
            return true;
        }
        // The container is built afresh on each call and pushed untitled; the result is false when
        // `from` has no navigation controller.
        return usernav::push(QNVMyFeedTableVC::feedsContainer(), from);
    });
    Screens::add("LoginViewController", plain<LoginViewController>());
    Screens::add("QNSmsRegisterVC", plain<QNSmsRegisterVC>());
    Screens::add("RegisterViewController", plain<RegisterViewController>());
    Screens::add("QNRetrievePassword", plain<QNRetrievePassword>());
    // The profile opens the account edits with its table (`mtableView`, reloaded after a
    // change) and, for the name, the current one (`userName`).
    Screens::add("UpdateNameTableViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = UpdateNameTableViewController::create();
        screen->userName = args.get(keys::userName);
        screen->mtableView = args.get(keys::mtableView);
        // These edit screens always take their fixed localized titles; a `title` argument has no
        // effect on them.
        screen->setTitle(YTLocalizable::localized("修改用户名"));
        return screen;
    });
    Screens::add("UpdatePhoneTableViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = UpdatePhoneTableViewController::create();
        screen->mtableView = args.get(keys::mtableView);
        screen->phone = args.get(keys::phone);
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
        // As with toAtMeWithVC, there is nothing to present the log-in from without an opener.
        if (!from)
            return false;
        LoginViewController::tologinWithVC(from);
        return true;
    });
    Screens::addAction("signOut", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>&) {
        // No callback is passed, so nothing screen-specific is shown; the calling screen is
        // ignored and the action always reports true.
        UserSession::signOut();
        return true;
    });
}
