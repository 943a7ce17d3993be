#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

class QNWebProgressView;

// The base of the in-app web screens: a web view filling the screen, the page-load bar at its
// top and the page's title as the screen's. Every address the page is about to load is first
// offered to the bridge, which may open a screen of the client, resolve a short link or answer
// a page call instead.
class QNVWebVC : public pf::ViewController, public pf::WebViewDelegate {
public:
    std::string urlStr;

    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
    const std::shared_ptr<QNWebProgressView>& progressView() const { return progressView_; }

    void viewDidLoad() override;

    bool webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType type) override;
    void webViewDidStartLoad(pf::WebView& webView) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webViewDidFailLoad(pf::WebView& webView, const std::string& error) override;

protected:
    QNVWebVC() = default;

private:
    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<QNWebProgressView> progressView_;
    // Set once a page's title has become the screen's (even an empty one): later pages never
    // change it.
    bool titleAdopted_ = false;
};
