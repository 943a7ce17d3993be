/*
 * Holds the shell's default openers for other subsystems' screens in static function objects,
 * which a subsystem can overwrite and reset puts back. A file-scope constant runs reset during
 * static initialization, and reset names that constant so it stays referenced. Most defaults build
 * a ShellPlaceholderViewController labelled with a class name or the text passed in; the portal
 * and advert defaults build real web screens. wrapForPresentation gives presented screens a
 * navigation controller with a back button, and login and openAdvertTarget present through it.
 */
#include "core/ShellScreens.h"

#include <typeinfo>

#include "core/QNAppSetting.h"
#include "core/ShellWebViewController.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The title given here becomes the label text, so photoWall and topicPage show their id instead of
// the class name whenever that id is not empty.
std::shared_ptr<pf::ViewController> placeholder(const std::string& className, const std::string& title = {})
{
    return ShellPlaceholderViewController::create(className, title);
}

bool isHttp(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

ShellScreens::Factory ShellScreens::home;
ShellScreens::Factory ShellScreens::community;
ShellScreens::Factory ShellScreens::ownProfile;
std::function<std::shared_ptr<pf::ViewController>(const std::string&)> ShellScreens::photoWall;
std::function<std::shared_ptr<pf::ViewController>(const ShellScreens::PortalPage&)> ShellScreens::portal;
std::function<bool(pf::ViewController&)> ShellScreens::reloadPortal;
ShellScreens::Factory ShellScreens::newPost;
std::function<void(const std::shared_ptr<pf::ViewController>&)> ShellScreens::login;
std::function<std::shared_ptr<pf::ViewController>(const std::string&)> ShellScreens::topicPage;
std::function<bool(const std::string&, const std::shared_ptr<pf::ViewController>&)> ShellScreens::openAdvertTarget;

namespace {
// The stand-ins are in place before anything asks for a screen.
const bool installed = [] {
    ShellScreens::reset();
    return true;
}();
}  // namespace

void ShellScreens::reset()
{
    (void)installed;
    // The home screen is a navigation controller of its own.
    home = [] { return pf::NavigationController::create(placeholder("HotNavigationController")); };
    community = [] { return placeholder("PlateTableViewController"); };
    ownProfile = [] { return placeholder("MyTableViewController"); };
    photoWall = [](const std::string& pindaoId) { return placeholder("QNWaterfallVC", pindaoId); };
    portal = [](const PortalPage& page) { return ShellWebViewController::create(page.urlStr); };
    reloadPortal = [](pf::ViewController& screen) {
        // Exactly the portal screen: pages that derive from it (About) are not tabs.
        if (typeid(screen) != typeid(ShellWebViewController))
            return false;
        // An exact portal screen whose view has not loaded yet has no web view; it is left alone
        // and still counts as handled.
        if (auto& web = static_cast<ShellWebViewController&>(screen).webView())
            web->reload();
        return true;
    };
    newPost = [] { return placeholder("NewPostViewController"); };
    // With a null `from`, nothing is presented and the caller is not told.
    login = [](const std::shared_ptr<pf::ViewController>& from) {
        if (from)
            from->presentViewController(
                wrapForPresentation(placeholder("LoginViewController", YTLocalizable::localized("登录")), pf::BarButtonItemStyle::Plain), true);
    };
    topicPage = [](const std::string& postId) { return placeholder("PostViewController", postId); };
    // Only an http or https address with a screen to present from gets a page; anything else
    // returns false before a page is made.
    openAdvertTarget = [](const std::string& url, const std::shared_ptr<pf::ViewController>& from) {
        if (!from || !isHttp(url))
            return false;
        auto page = ShellWebViewController::create(url);
        page->hidesBottomBarWhenPushed = true;
        from->presentViewController(wrapForPresentation(page, pf::BarButtonItemStyle::Plain), true);
        return true;
    };
}

std::shared_ptr<pf::NavigationController> ShellScreens::wrapForPresentation(
    const std::shared_ptr<pf::ViewController>& screen, pf::BarButtonItemStyle style, std::function<void()> back)
{
    // The button's closure holds the screen only weakly, so the button sitting on that screen does
    // not keep it alive; once the screen is gone, pressing it does nothing.
    std::weak_ptr<pf::ViewController> weak = screen;
    if (!back)
        back = [weak] {
            if (auto s = weak.lock())
                s->dismissViewControllerAnimated(true);
        };
    auto item = pf::BarButtonItem::createWithImage(pf::Image::named("返回箭头.png"), style,
                                                   [back](pf::BarButtonItem&) { back(); });
    item->setImageInsets({0, -8, 0, 8});
    screen->navigationItem()->setLeftBarButtonItem(item);
    screen->hidesBottomBarWhenPushed = true;
    auto nav = pf::NavigationController::create(screen);
    nav->navigationBar()->setBarTintColor(QNAppSetting::standardSetting().themeColorOrDefault());
    return nav;
}

std::shared_ptr<ShellPlaceholderViewController> ShellPlaceholderViewController::create(
    const std::string& screenClassName, const std::string& title)
{
    // Plain new is used because the constructor is protected, which std::make_shared cannot reach.
    std::shared_ptr<ShellPlaceholderViewController> screen(new ShellPlaceholderViewController());
    screen->screenClassName_ = screenClassName;
    // An empty title is left unset, so viewDidLoad falls back to the class name.
    if (!title.empty())
        screen->setTitle(title);
    return screen;
}

void ShellPlaceholderViewController::viewDidLoad()
{
    view()->setBackgroundColor(pf::Color::white());
    // A 30-high row at y 200 spanning the screen width, resized with the view's width.
    auto label = pf::Label::create({0, 200, pf::kScreenWidth, 30});
    label->setText(title().empty() ? screenClassName_ : title());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(pf::Color::lightGray());
    label->setFont(pf::Font::systemFontOfSize(17));
    label->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    view()->addSubview(label);
}
