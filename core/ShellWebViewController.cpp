/*
 * Implements a one-page web screen: create stores the address, and viewDidLoad builds a web view
 * over the whole view and loads it. The screen makes itself the view's delegate so finished loads
 * can supply its title. Subclasses use showBuildPage for a build-configured address under a fixed
 * title, which also turns off taking the page's title.
 */
#include "core/ShellWebViewController.h"

#include "core/BuildSetting.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

std::shared_ptr<ShellWebViewController> ShellWebViewController::create(const std::string& urlStr)
{
    std::shared_ptr<ShellWebViewController> screen(new ShellWebViewController());
    screen->urlStr_ = urlStr;
    return screen;
}

ShellWebViewController::ShellWebViewController() { edgesForExtendedLayout = pf::RectEdge::None; }

void ShellWebViewController::viewDidLoad()
{
    showPage(urlStr_, view()->bounds());
}

void ShellWebViewController::showPage(const std::string& url, const pf::Rect& frame)
{
    view()->setBackgroundColor(pf::Color::white());
    webView_ = pf::WebView::create(frame);
    webView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    webView_->setContentMode(pf::ContentMode::Top);
    webView_->delegate = std::dynamic_pointer_cast<pf::WebViewDelegate>(shared());
    view()->addSubview(webView_);
    webView_->loadRequest(url);
}

void ShellWebViewController::showBuildPage(const std::string& title, const char* urlKey)
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    setTitle(title);
    titleFromPage_ = false;
    showPage(BuildSetting::address(urlKey), view()->bounds());
}

void ShellWebViewController::back()
{
    dismissViewControllerAnimated(true);
}

void ShellWebViewController::webViewDidFinishLoad(pf::WebView& webView)
{
    // Only a finished load that finds no title set names the screen, so later loads keep the first
    // title.
    if (titleFromPage_ && title().empty())
        setTitle(webView.title());
}
