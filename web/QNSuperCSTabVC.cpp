/*
 * Runs a full-screen portal page inside a tab screen. create stores the start address and two
 * display switches. viewDidLoad builds the bar buttons, the web view, the floating menu button and
 * the load bar, then starts the first load. viewWillAppear applies the switches and the top inset
 * each time the screen shows. Every navigation the page starts passes the bridge's rule check
 * first, and the addresses it claims never load here. Both menus report the chosen title through
 * choose, and a login-status notification reloads the start address.
 */
#include "web/QNSuperCSTabVC.h"

#include <algorithm>

#include "core/CoreNotifications.h"
#include "core/Praise.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "web/QNHtmlToApp.h"
#include "web/QNVSuperCSWebVC.h"
#include "web/QNWebProgressView.h"

// Only the three settings are stored here and nothing is built. The start address must be set
// before the view loads for the first request to use it.
std::shared_ptr<QNSuperCSTabVC> QNSuperCSTabVC::create(const std::string& urlStr, bool isShowTitle, bool isShowBall)
{
    std::shared_ptr<QNSuperCSTabVC> screen(new QNSuperCSTabVC());
    screen->urlStr = urlStr;
    screen->isShowTitle = isShowTitle;
    screen->isShowBall = isShowBall;
    return screen;
}

QNSuperCSTabVC::~QNSuperCSTabVC()
{
    // Drops the login-status observation made in viewDidLoad, so no notification reaches the
    // screen once it is gone.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

const char* QNSuperCSTabVC::linkRewriteScript()
{
    // Walks every anchor on the page. Each one with target _blank gets target _self, and its href
    // is prefixed with newtab:, so the link navigates in place with an address the load check can
    // tell apart. Anchors with any other target, or none, are left as they are.
    return "javascript: var allLinks = document.getElementsByTagName('a');if (allLinks) {var i;for (i=0; "
           "i<allLinks.length; i++) {var link = allLinks[i];var target = link.getAttribute('target');if (target && "
           "target == '_blank'){link.setAttribute('target','_self');link.setAttribute('href','newtab:'+link.href);}}}";
}

void QNSuperCSTabVC::viewDidLoad()
{
    // An empty back title, so a screen pushed over this one shows only the arrow.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The bar buttons hold the screen weakly: a tap after the screen is gone does nothing and does
    // not keep it alive.
    auto back = pf::BarButtonItem::createWithImage(
        pf::Image::named("tab_cs_返回上页.png"), pf::BarButtonItemStyle::Plain,
        pf::weakBind(self<QNSuperCSTabVC>(), [](QNSuperCSTabVC& s, pf::BarButtonItem&) { s.webBack(); }));
    // Shifts the image 4 points to the left within the item.
    back->setImageInsets({0, -4, 0, 4});
    navigationItem()->setLeftBarButtonItem(back);
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithImage(
        pf::Image::named("更多操作_帖子_查看话题.png"), pf::BarButtonItemStyle::Plain,
        pf::weakBind(self<QNSuperCSTabVC>(), [](QNSuperCSTabVC& s, pf::BarButtonItem&) { s.clickedManagerBtn(); })));

    // Each change of login status requests the start address again, whatever page is shown at the
    // time.
    pf::NotificationCenter::defaultCenter().observe<QNSuperCSTabVC>(
        self<QNSuperCSTabVC>(), notify::kUserLoginStatus, nullptr,
        [](QNSuperCSTabVC& s, const pf::Notification&) { s.login(); });

    const pf::Rect bounds = view()->bounds();
    // A 20-point grey strip across the top of the view; it is only added to the view in
    // viewWillAppear.
    statusIv_ = pf::ImageView::create({0, 0, bounds.width(), 20});
    statusIv_->setBackgroundColor(pf::Color::rgb255(189, 189, 194));

    webView_ = pf::WebView::create(view()->frame());
    webView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    auto inset = webView_->scrollView()->contentInset();
    // 49 points of bottom inset, so the end of the page can scroll clear of the lowest 49 points
    // of the view.
    inset.bottom = 49;
    webView_->scrollView()->setContentInset(inset);
    webView_->delegate = self<pf::WebViewDelegate>();
    webView_->scalesPageToFit = true;
    // The portal's pages open their new-window links as new web screens (the rewrite script
    // below); the in-app web screens keep such links in place.
    webView_->setRewritesNewWindowLinks(true);
    view()->addSubview(webView_);
    // The bar exists before the first load asks for it; it is placed over the page below.
    progressView_ = QNWebProgressView::create({0, 20, bounds.width(), 2});
    // The first request goes out before the button and the bar are added to the view.
    loadData(urlStr);

    // Placed 110 points above the bottom edge: with a 667-point view, its top sits at y 557.
    managerBtn_ = pf::Button::create({15, bounds.height() - 110, 44, 44});
    managerBtn_->setImage(pf::Image::named("tab_cs_更多操作.png"), pf::ControlState::Normal);
    managerBtn_->addTarget(pf::weakBind(self<QNSuperCSTabVC>(), [](QNSuperCSTabVC& s, pf::Control&) { s.clickedManagerBtnBall(); }),
                           pf::ControlEvent::TouchUpInside);
    view()->addSubview(managerBtn_);

    // Added last so the load bar lies over both the page and the button; at y 20 it sits just
    // under the status strip.
    view()->addSubview(progressView_);
}

void QNSuperCSTabVC::viewWillAppear(bool animated)
{
    pf::ViewController::viewWillAppear(animated);
    // Over everything else, each time.
    view()->addSubview(statusIv_);
    // Without a navigation controller the title switch has no effect.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(!isShowTitle, false);
    // Read on every appearance, so a change to isShowBall after creation shows the next time the
    // screen appears.
    managerBtn_->setHidden(!isShowBall);
    // The view lies under the bar (or the status strip, with the bar hidden) and the page fills
    // it: the page begins below what covers the top and scrolls up beneath it.
    auto scroll = webView_->scrollView();
    auto inset = scroll->contentInset();
    // At least the status bar height, even when the layout guide is shorter. A guide of 64 gives
    // 64; a guide of 0 gives the status bar height.
    inset.top = std::max(topLayoutGuideLength(), pf::NavigationBar::kStatusBarHeight);
    scroll->setContentInsetKeepingTop(inset);
}

void QNSuperCSTabVC::loadData(const std::string& address)
{
    // Only issues the request; webViewShouldStartLoad then decides whether it loads or goes to the
    // bridge.
    webView_->loadRequest(address);
}

void QNSuperCSTabVC::login()
{
    loadData(urlStr);
}

void QNSuperCSTabVC::webBack()
{
    // At the first page of history this does nothing; it never leaves the tab.
    if (webView_->canGoBack())
        webView_->goBack();
}

void QNSuperCSTabVC::clickedManagerBtn()
{
    // Each entry pairs a localized title with an image name. The title is what comes back to
    // choose, so it must match the strings tested there.
    PostManagerView::initWithButtonTitles({{YTLocalizable::localized("刷新"), "tab_cs_刷新"},
                                           {YTLocalizable::localized("复制网址"), "tab_cs_复制链接"},
                                           {YTLocalizable::localized("浏览器打开"), "tab_cs_浏览器打开"}},
                                          self<PostManagerViewDelegate>())
        ->show();
}

void QNSuperCSTabVC::clickedManagerBtnBall()
{
    // The ball's menu is the bar menu with a back entry in front.
    auto menu = TabPostManagerView::initWithButtonTitles({{YTLocalizable::localized("后退"), "tab_cs_后退"},
                                                          {YTLocalizable::localized("刷新"), "tab_cs_刷新"},
                                                          {YTLocalizable::localized("复制网址"), "tab_cs_复制链接"},
                                                          {YTLocalizable::localized("浏览器打开"), "tab_cs_浏览器打开"}},
                                                         self<TabPostManagerViewDelegate>());
    const pf::Rect button = managerBtn_->frame();
    pf::Rect frame = menu->viewFrame;
    // Opens the menu upward from the ball: its left edge lines up with the button's, and its
    // bottom sits 10 points above the button's top. With the button at y 557 and a 200-point menu,
    // the menu starts at y 347.
    menu->viewFrame = {button.x(), button.y() - frame.height() - 10, frame.width(), frame.height()};
    menu->show();
}

void QNSuperCSTabVC::choose(const std::string& title)
{
    // Titles are compared after localization, the same way the menus built them, so each entry
    // reaches its branch in any language. A title that matches no entry does nothing.
    if (title == YTLocalizable::localized("后退")) {
        webBack();
    } else if (title == YTLocalizable::localized("刷新")) {
        webView_->reload();
    } else if (title == YTLocalizable::localized("复制网址")) {
        // Copies the start address, not the page shown now, with the token cut off.
        pf::Pasteboard::general().setString(QNVSuperCSWebVC::stringRemoveToken(urlStr));
        Praise::hudShowTextOnly(YTLocalizable::localized("复制网址成功!"), shared());
    } else if (title == YTLocalizable::localized("浏览器打开")) {
        // The page shown now, without the user's token: an outside browser keeps the address in
        // its history and shows it in its bar, and the token would sign anyone who reads it in.
        pf::Application::sharedApplication().openURL(QNVSuperCSWebVC::stringRemoveToken(webView_->currentUrl()));
    }
}

bool QNSuperCSTabVC::webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType)
{
    // The bridge sees each address first, together with this screen and the web view. When it
    // claims the address, the web view does not load it and the bar does not start.
    if (QNHtmlToApp::isSupCSRuleWithUrlStr(url, shared(), webView.self<pf::WebView>()))
        return false;
    progressView_->startProgress();
    return true;
}

void QNSuperCSTabVC::webViewDidFinishLoad(pf::WebView& webView)
{
    // Rewrites the new-window links after every finished load, so links on each new page come back
    // through webViewShouldStartLoad as newtab: addresses. The bar ends whatever the script
    // returns.
    webView.evaluateJavaScript(linkRewriteScript(), [](const std::string& result) { pf::Log::info("111 str:%s", result.c_str()); });
    progressView_->endProgress();
}

void QNSuperCSTabVC::webViewDidFailLoad(pf::WebView&, const std::string&)
{
    // A failed load ends the bar as well, so it does not keep running after an error.
    progressView_->endProgress();
}
