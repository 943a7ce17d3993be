/*
 * Holds the openers that friends and messages share. intoUserPage builds the personal page through
 * Screens and pushes it on the caller's navigation controller. intoChat passes the recipient's id,
 * name and title to Screens::push.
 */
#include "social/SocialNavigation.h"

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/ui/NavigationController.h"

void SocialNavigation::intoUserPage(const std::shared_ptr<pf::ViewController>& from, const std::string& userId,
                                    bool localizedTitle)
{
    // With no caller, or a caller outside a navigation controller, nothing is pushed.
    auto nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return;
    const std::string title = localizedTitle ? YTLocalizable::localized("个人主页") : std::string("个人主页");
    auto page = Screens::make("PersonageSlideVC", {keys::userId(userId), keys::title(title)});
    page->setTitle(title);
    page->hidesBottomBarWhenPushed = true;
    nav->pushViewController(page, true);
}

void SocialNavigation::intoChat(const std::shared_ptr<pf::ViewController>& from, const std::string& toUid,
                                const pf::Json& person)
{
    const pf::Json* name = pf::json::find(person, "name");
    // toName is the name's scalar text, or empty when there is none. The title instead writes the
    // name through describe.
    const std::string toName = name ? pf::json::scalarText(*name).value_or("") : std::string();
    Screens::push("MyMsgViewController",
                  {keys::title(YTLocalizable::localized("私信") + pf::json::describe(person, "name")),
                   keys::userName(toName), keys::userId(toUid)},
                  from);
}
