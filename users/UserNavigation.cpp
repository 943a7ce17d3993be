/*
 * Pushes screens onto a navigation stack. The first push uses the opener itself when it is a
 * navigation controller, else the controller that holds the opener. The other two build a screen
 * through Screens and hand it to that push.
 */
#include "users/UserNavigation.h"

#include "core/ScreenKeys.h"
#include "core/YTLocalizable.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace usernav {

bool push(const std::shared_ptr<pf::ViewController>& screen, const std::shared_ptr<pf::ViewController>& from,
          const std::string& title)
{
    if (!screen || !from)
        return false;
    // An opener that is itself a navigation controller pushes onto its own stack; otherwise the
    // controller holding it is asked.
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(from);
    if (!nav)
        nav = from->navigationController();
    if (!nav)
        return false;
    if (!title.empty())
        screen->setTitle(title);
    screen->hidesBottomBarWhenPushed = true;
    nav->pushViewController(screen, true);
    return true;
}

std::shared_ptr<pf::ViewController> push(const std::string& name, const ScreenArgs& args,
                                         const std::shared_ptr<pf::ViewController>& from, const std::string& title)
{
    auto screen = Screens::make(name, args);
    // A null screen is refused by the first push, so null here means either nothing was made or
    // there was no controller.
    return push(screen, from, title) ? screen : nullptr;
}

std::shared_ptr<pf::ViewController> openPersonalPage(const std::string& userId,
                                                     const std::shared_ptr<pf::ViewController>& from,
                                                     const std::optional<std::string>& title)
{
    auto page = Screens::make("PersonageSlideVC", {keys::userId(userId)});
    // A title given is the page's as it is, an empty one too.
    if (page)
        page->setTitle(title.value_or(YTLocalizable::localized("个人主页")));
    // The title is already set on the page, so the push gets none and leaves it as it is.
    return push(page, from) ? page : nullptr;
}

}  // namespace usernav
