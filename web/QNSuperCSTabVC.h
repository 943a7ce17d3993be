#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "reading/PostManagerView.h"
#include "reading/TabPostManagerView.h"

namespace pf {
class Button;
class ImageView;
}  // namespace pf
class QNWebProgressView;

// The portal tab (tab id 5): a portal page filling the screen, an optional navigation bar, an
// optional floating menu button (the "ball") over the lower left, the page-load bar, and menus
// to go back, reload, copy the start address and open the page in the outside browser. Every
// address goes through the bridge first.
class QNSuperCSTabVC : public pf::ViewController,
                       public pf::WebViewDelegate,
                       public PostManagerViewDelegate,
                       public TabPostManagerViewDelegate {
public:
    static std::shared_ptr<QNSuperCSTabVC> create(const std::string& urlStr, bool isShowTitle, bool isShowBall);
    ~QNSuperCSTabVC() override;

    std::string urlStr;
    bool isShowTitle = false;
    bool isShowBall = false;

    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
    const std::shared_ptr<pf::Button>& managerBtn() const { return managerBtn_; }
    const std::shared_ptr<QNWebProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<pf::ImageView>& statusIv() const { return statusIv_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void webBack();
    void clickedManagerBtn();
    void clickedManagerBtnBall();
    void login();
    void loadData(const std::string& urlStr);
    void choose(const std::string& title);

    void postManagerView(PostManagerView& menu, const std::string& title) override { choose(title); }
    void tabPostManagerView(TabPostManagerView& menu, const std::string& title) override { choose(title); }

    bool webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType type) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webViewDidFailLoad(pf::WebView& webView, const std::string& error) override;

    // The script run after every load: links that open a new window come back as "newtab:".
    static const char* linkRewriteScript();

protected:
    QNSuperCSTabVC() = default;

private:
    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<pf::Button> managerBtn_;
    std::shared_ptr<QNWebProgressView> progressView_;
    std::shared_ptr<pf::ImageView> statusIv_;
};
