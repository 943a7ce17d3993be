#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/AttributedString.h"

#include "platform/ui/View.h"
#include "platform/web/WebEngine.h"

namespace pf {

class Label;
class ScrollView;
class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation, the page's own included; false cancels it.
    virtual bool webViewShouldStartLoad(WebView& webView, const std::string& url, WebNavigationType type)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void webViewDidFailLoad(WebView& webView, const std::string& error) {}
};

// A view showing a web page through an engine behind an interface. The headless engine shows
// the page's text in a scroll view as tall as the text, so a long page scrolls; the view asks
// its delegate before every navigation.
class WebView : public View, public WebEngineClient {
public:
    static std::shared_ptr<WebView> create(const Rect& frame = {}, std::shared_ptr<WebEngine> engine = nullptr);

    std::weak_ptr<WebViewDelegate> delegate;

    void loadRequest(const std::string& url);
    void reload();
    void stopLoading();
    bool canGoBack() const;
    void goBack();
    bool isLoading() const;
    std::string currentUrl() const;
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The page's title ("document.title").
    std::string title() { return stringByEvaluatingJavaScriptFromString("document.title"); }
    bool scalesPageToFit = false;

    WebEngine& engine() { return *engine_; }
    std::shared_ptr<Label> contentLabel() const { return content_; }
    std::shared_ptr<ScrollView> scrollView() const { return scroll_; }

    void layoutSubviews() override;

    // The link whose words lie under `point` of the page's text (content label coordinates).
    std::optional<WebLink> linkAt(Point point) const;
    static constexpr Color kLinkColor{0.0, 0.4, 0.8, 1.0};

    // WebEngineClient
    bool engineShouldNavigateRequest(const WebNavigationRequest& request) override;
    // The navigation being decided, while the delegate is asked (main frame, asking origin).
    const WebNavigationRequest& currentNavigation() const { return navigation_; }
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const std::string& error) override;
    void engineContentChanged() override;

protected:
    WebView(const Rect& frame, std::shared_ptr<WebEngine> engine);

private:
    AttributedString pageText() const;
    void tapContent(Point point);

    std::shared_ptr<WebEngine> engine_;
    std::vector<WebLink> links_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Label> content_;
    WebNavigationRequest navigation_;
};

}  // namespace pf
