#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

// A screen that is one web page: the web view fills its view, which starts below the
// navigation bar (and ends above the tab bar), so the page's first line is never hidden under
// a bar. Without a title of its own it takes the page's title once the page has loaded.
class ShellWebViewController : public pf::ViewController, public pf::WebViewDelegate {
public:
    static std::shared_ptr<ShellWebViewController> create(const std::string& urlStr);

    const std::shared_ptr<pf::WebView>& webView() { return webView_; }
    const std::string& urlStr() const { return urlStr_; }

    void viewDidLoad() override;
    // Closes the navigation controller this screen was presented in.
    virtual void back();

    void webViewDidFinishLoad(pf::WebView& webView) override;

protected:
    ShellWebViewController();
    // Loads `url` into a web view that fills `frame`.
    void showPage(const std::string& url, const pf::Rect& frame);
    // A page of the build (its address under `urlKey` in the property list) with a fixed title;
    // screens pushed from it show no back title.
    void showBuildPage(const std::string& title, const char* urlKey);

    std::string urlStr_;
    bool titleFromPage_ = true;

private:
    std::shared_ptr<pf::WebView> webView_;
};
