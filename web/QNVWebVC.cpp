#include "web/QNVWebVC.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "web/QNHtmlToApp.h"
#include "web/QNWebProgressView.h"

void QNVWebVC::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    view()->setBackgroundColor(pf::Color::white());
    webView_ = pf::WebView::create(view()->frame());
    webView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    webView_->delegate = self<pf::WebViewDelegate>();
    webView_->scalesPageToFit = true;
    // The view reaches under the navigation bar; the page begins below it and scrolls up
    // beneath it, so a short page is not hidden by the bar.
    if (navigationController() && automaticallyAdjustsScrollViewInsets) {
        webView_->scrollView()->setContentInset({64, 0, 0, 0});
        webView_->scrollView()->setContentOffset({0, -64});
    }
    view()->addSubview(webView_);
    progressView_ = QNWebProgressView::create({0, navigationController() ? 64.0 : 20.0, view()->bounds().width(), 2});
    view()->addSubview(progressView_);
    webView_->loadRequest(urlStr);
}

bool QNVWebVC::webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType)
{
    return !QNHtmlToApp::isSupCSRuleWithUrlStr(url, shared(), webView.self<pf::WebView>());
}

void QNVWebVC::webViewDidStartLoad(pf::WebView&)
{
    progressView_->startProgress();
}

void QNVWebVC::webViewDidFinishLoad(pf::WebView& webView)
{
    // The page is asked for its title after every load, as a page may set it late; a title
    // given by the opener, or taken from an earlier page, stays.
    webView.evaluateJavaScript("document.title", [weak = weakSelf<QNVWebVC>()](const std::string& pageTitle) {
        auto screen = weak.lock();
        if (!screen || screen->titleAdopted_ || !screen->title().empty())
            return;
        screen->titleAdopted_ = true;
        screen->setTitle(pageTitle);
    });
    progressView_->endProgress();
}

void QNVWebVC::webViewDidFailLoad(pf::WebView&, const std::string&)
{
    progressView_->endProgress();
}
