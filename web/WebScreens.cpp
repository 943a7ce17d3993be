#include "web/WebScreens.h"

#include <typeinfo>

#include "core/Screens.h"
#include "core/ShellWebViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "reading/QNPostJumpTool.h"

void installWebScreens()
{
    // The QR scanner; objects: "didFinish" (a std::function taking the text read).
    Screens::addPlaceholder("ScanViewController", "扫一扫");
    // The reading history of the own-profile tab.
    Screens::addPlaceholder("CSHistoryViewController", "我的阅读");
    // The portal tab (tab id 5): until the portal screen comes, the shell's web screen shows
    // its page. Values: "urlStr", "isShowTitle", "isShowBall".
    Screens::add("QNSuperCSTabVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return ShellWebViewController::create(args.text("urlStr"));
    });
    // A re-tap on the portal tab reloads its page; `from` is the tab's top screen.
    Screens::addAction("reloadPortalTab", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>& from) {
        // Exactly the portal screen: pages that derive from it (About) are not tabs.
        if (!from || typeid(*from) != typeid(ShellWebViewController))
            return false;
        if (auto& web = static_cast<ShellWebViewController&>(*from).webView())
            web->reload();
        return true;
    });
    // The in-app web screen for a link ("urlStr"): until the portal's own comes, the shell's web
    // screen shows the page.
    Screens::add("QNSuperCSTabJumpVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return ShellWebViewController::create(args.text("urlStr"));
    });
    // An advert's target ("url") goes where the jump tool sends it (a portal channel or topic
    // link, or a web page) over `from`; false when it opens nothing.
    Screens::addAction("openAdvertTarget", [](const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from) {
        return QNPostJumpTool::intoAdPageWithUrlStr(args.text("url"), from);
    });
}
