#include "web/WebScreens.h"

#include <typeinfo>

#include "core/Screens.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "reading/QNPostJumpTool.h"
#include "web/CSHistoryViewController.h"
#include "web/QNSuperCSTabJumpVC.h"
#include "web/QNSuperCSTabVC.h"
#include "web/QNVSuperCSWebVC.h"
#include "web/ScanViewController.h"

void installWebScreens()
{
    // The QR scanner. Values: "handleCode"; objects: "didFinish" (a std::function taking the
    // text read; "" when the code holds no text).
    Screens::add("ScanViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto scanner = ScanViewController::create();
        scanner->handleCode = args.text("handleCode");
        if (auto done = args.object<std::function<void(const std::string&)>>("didFinish"))
            scanner->didFinish = [done](const std::optional<std::string>& text) { done(text.value_or("")); };
        return scanner;
    });
    // What a scan button's scanner read ("text"), shown over `from`.
    Screens::addAction("scanResultDisplay", [](const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from) {
        ScanViewController::resultDispalyByString(args.text("text"), from);
        return true;
    });
    // The portal tab (tab id 5). Values: "urlStr", "isShowTitle", "isShowBall".
    Screens::add("QNSuperCSTabVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return QNSuperCSTabVC::create(args.text("urlStr"), pf::json::boolValue(args.values, "isShowTitle"),
                                      pf::json::boolValue(args.values, "isShowBall"));
    });
    // A re-tap on the portal tab reloads the page it shows; `from` is the tab's top screen.
    Screens::addAction("reloadPortalTab", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>& from) {
        // Exactly the portal screen, not a screen pushed over it.
        auto portal = std::dynamic_pointer_cast<QNSuperCSTabVC>(from);
        if (!portal)
            return false;
        if (const auto& web = portal->webView())
            web->reload();
        return true;
    });
    // The plain-link web screen ("urlStr").
    Screens::add("QNSuperCSTabJumpVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return QNSuperCSTabJumpVC::create(args.text("urlStr"));
    });
    // The portal web screen of a topic: "urlStr", "title", "postId".
    Screens::add("QNVSuperCSWebVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = QNVSuperCSWebVC::create(args.text("urlStr"), args.text("postId"));
        if (!args.text("title").empty())
            screen->setTitle(args.text("title"));
        return screen;
    });
    Screens::add("CSHistoryViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return CSHistoryViewController::create();
    });
    // An advert's target ("url") goes where the jump tool sends it (a portal channel or topic
    // link, or a web page) over `from`; false when it opens nothing.
    Screens::addAction("openAdvertTarget", [](const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from) {
        return QNPostJumpTool::intoAdPageWithUrlStr(args.text("url"), from);
    });
}
