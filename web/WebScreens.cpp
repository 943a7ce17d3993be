#include "web/WebScreens.h"

#include <typeinfo>

#include "core/ScreenKeys.h"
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
    // The QR scanner: `handleCode`, `didFinish`.
    Screens::add("ScanViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto scanner = ScanViewController::create();
        scanner->handleCode = args.get(keys::handleCode);
        if (auto done = args.get(keys::didFinish))
            scanner->didFinish = [done](const std::optional<std::string>& text) { done(text.value_or("")); };
        return scanner;
    });
    // What a scan button's scanner read (`text`), shown over `from`.
    Screens::addAction("scanResultDisplay", [](const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from) {
        ScanViewController::resultDispalyByString(args.get(keys::text), from);
        return true;
    });
    // The portal tab (tab id 5): `urlStr`, `isShowTitle`, `isShowBall`.
    Screens::add("QNSuperCSTabVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return QNSuperCSTabVC::create(args.get(keys::urlStr), args.get(keys::isShowTitle),
                                      args.get(keys::isShowBall));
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
    // The plain-link web screen (`urlStr`).
    Screens::add("QNSuperCSTabJumpVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return QNSuperCSTabJumpVC::create(args.get(keys::urlStr));
    });
    // The portal web screen of a topic: `urlStr`, `title`, `postId`.
    Screens::add("QNVSuperCSWebVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = QNVSuperCSWebVC::create(args.get(keys::urlStr), args.get(keys::postId));
        if (std::string title = args.get(keys::title); !title.empty())
            screen->setTitle(title);
        return screen;
    });
    Screens::add("CSHistoryViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return CSHistoryViewController::create();
    });
    // An advert's target (`urlStr`) goes where the jump tool sends it (a portal channel or topic
    // link, or a web page) over `from`; false when it opens nothing.
    Screens::addAction("openAdvertTarget", [](const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from) {
        return QNPostJumpTool::intoAdPageWithUrlStr(args.get(keys::urlStr), from);
    });
}
