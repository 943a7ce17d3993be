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
    // The same with the whole request, answered through `decide` now or later; by default the
    // question above, answered at once.
    virtual void webViewDecidePolicy(WebView& webView, const WebNavigationRequest& request, WebDecision decide)
    {
        decide(webViewShouldStartLoad(webView, request.url, request.type));
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void webViewDidFailLoad(WebView& webView, const std::string& error) {}
};

// A view showing a web page through an engine behind an interface. The headless engine shows
// the page's text in a scroll view as tall as the text, so a long page scrolls; a native engine
// shows the page in the host's widget over the view (less the scroll view's content insets).
// The view asks its delegate before every navigation.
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
    // Runs a script in the page; its result comes later, on the main queue.
    void evaluateJavaScript(const std::string& script, WebScriptCompletion completion = nullptr);
    // The page's title, as the engine knows it.
    std::string title() const { return engine_->title(); }
    bool scalesPageToFit = false;
    // Off by default: a link that opens a new window loads in this view. On, it comes to the
    // delegate as "newtab:" + its address, as the portal's link rewrite makes it.
    void setRewritesNewWindowLinks(bool on) { engine_->setRewritesNewWindowLinks(on); }
    bool rewritesNewWindowLinks() const { return engine_->rewritesNewWindowLinks(); }

    WebEngine& engine() { return *engine_; }
    std::shared_ptr<Label> contentLabel() const { return content_; }
    std::shared_ptr<ScrollView> scrollView() const { return scroll_; }

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;
    // Where a native engine's page shows: the bounds less the scroll view's content insets.
    Rect pageRect() const;

    // The link whose words lie under `point` of the page's text (content label coordinates).
    std::optional<WebLink> linkAt(Point point) const;
    static constexpr Color kLinkColor{0.0, 0.4, 0.8, 1.0};

    // WebEngineClient
    void engineDecideNavigation(const WebNavigationRequest& request, WebDecision decide) override;
    // The navigation being decided, during the delegate's call (main frame, asking origin).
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
    // True while an animation moves the view or a translucent ancestor shows it.
    bool isMovingOrFaded() const;

    std::shared_ptr<WebEngine> engine_;
    std::vector<WebLink> links_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Label> content_;
    WebNavigationRequest navigation_;
};

}  // namespace pf
