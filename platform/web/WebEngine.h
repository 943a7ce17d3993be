#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/graphics/Geometry.h"
#include "platform/text/Utf16.h"

namespace pf {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// One navigation as the engine offers it: the address as written (still escaped), its kind,
// whether the main frame asks, and the origin ("scheme://host[:port]") of the document that
// asks; none for the client's own loads (load, reload, back). An engine that cannot tell its
// frames apart says the main frame asks only while no frame of another site could be asking.
struct WebNavigationRequest {
    std::string url;
    WebNavigationType type = WebNavigationType::Other;
    bool mainFrame = true;
    std::string origin;

    // "scheme://host[:port]" of an http or https address, lower-cased; "" for any other.
    static std::string originOf(const std::string& url);
};

// A link of the page shown, as engines that only show text place it in that text.
struct WebLink {
    TextRange range;      // in the page's text, UTF-16 units
    std::string text;
    std::size_t number;   // which of the page's links (for tapLinkAt)
};

// The answer to one navigation: true lets it go on. An engine holds the navigation until it is
// called (once; later calls do nothing), so a decision may be made after a round trip.
using WebDecision = std::function<void(bool allow)>;
// A script's result as text ("" when it has none), always on the main queue, never before the
// call that asked for it has returned.
using WebScriptCompletion = std::function<void(const std::string& result)>;

// What an engine reports to the web view that drives it.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // Asked before every navigation, the page's own (links, scripts loading "udv:" addresses,
    // sub-frames) included; nothing goes over the network before `decide(true)`. No window ever
    // opens: a request to open one is offered as "newtab:" + its address when the engine
    // rewrites such links (and then loads nothing), else as its own address, loaded in this view.
    virtual void engineDecideNavigation(const WebNavigationRequest& request, WebDecision decide) { decide(true); }
    virtual void engineDidStartLoad() {}
    virtual void engineDidFinishLoad() {}
    virtual void engineDidFailLoad(const std::string& error) {}
    // The content changed and wants redrawing.
    virtual void engineContentChanged() {}
};

// A page engine behind the web view: the headless `HttpWebEngine` in tests and wherever no host
// sets a factory; the desktop window sets one that shows pages in a browser engine.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // What `WebView::create` uses when it is given no engine; the headless engine without one.
    static void setFactory(std::function<std::shared_ptr<WebEngine>()> factory);
    static std::shared_ptr<WebEngine> makeDefault();

    void setClient(std::weak_ptr<WebEngineClient> client) { client_ = std::move(client); }

    // Whether links that open a new window come back to the client as "newtab:" links, as the
    // portal's link rewrite makes them; off, such a link is one of this view, as any other.
    void setRewritesNewWindowLinks(bool on) { rewritesNewWindowLinks_ = on; }
    bool rewritesNewWindowLinks() const { return rewritesNewWindowLinks_; }

    virtual void load(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual bool isLoading() const = 0;
    // The address of the page shown (after redirects), "" before the first load.
    virtual std::string currentUrl() const = 0;
    virtual std::string title() const = 0;
    // The page's visible text, for engines that only show text.
    virtual std::string text() const = 0;
    // Runs a script in the page; its result comes to `completion` (which may be empty).
    virtual void evaluateScript(const std::string& script, WebScriptCompletion completion = nullptr) = 0;
    // A navigation started by the page itself (a link, a script setting the location), as the
    // engine would see it: it goes through the client's decision first.
    virtual void pageNavigates(const std::string& url, WebNavigationType type, bool mainFrame) = 0;
    // The page's links within text(), for engines that only show text; none by default.
    virtual std::vector<WebLink> links() const { return {}; }
    // A tap on one of them (its `number`): offered like the page's own navigation.
    virtual bool tapLinkAt(std::size_t number) { return false; }
    // A navigation asked by a sub-frame whose document has `origin`.
    virtual void frameNavigates(const std::string& url, WebNavigationType type, const std::string& origin)
    {
        pageNavigates(url, type, false);
    }

    // Engines that show the page in a native widget of the host over the window draw nothing
    // themselves. While the view draws the frame the host shows, it offers the engine the
    // page's rectangle (view coordinates of `cr`, whose clip is the visible part): true means
    // the host shows the widget there, and the view leaves that rectangle transparent.
    virtual bool isNative() const { return false; }
    virtual bool placeNative(cairo_t* cr, const Rect& page) { return false; }
    // The page as last seen (a surface of the page's pixels), for frames where the widget
    // cannot follow the view (an animation moving it, a screenshot); null when none yet.
    virtual cairo_surface_t* lastSnapshot() const { return nullptr; }

protected:
    std::shared_ptr<WebEngineClient> client() const { return client_.lock(); }

private:
    std::weak_ptr<WebEngineClient> client_;
    bool rewritesNewWindowLinks_ = false;
};

// The headless engine: loads pages over HTTP, keeps their title, text and links, and runs no
// scripts. Replies the client sends to the page's `kt` object are shown as a line under the
// text, as the page itself would show them.
// Scripts it is asked to evaluate are recorded; "document.title" answers the title, other
// scripts answer what a test or the host set for them (else "").
class HttpWebEngine : public WebEngine, public std::enable_shared_from_this<HttpWebEngine> {
public:
    static std::shared_ptr<HttpWebEngine> create();

    void load(const std::string& url) override;
    void reload() override;
    void stopLoading() override;
    bool canGoBack() const override { return history_.size() > 1; }
    void goBack() override;
    bool isLoading() const override { return loading_; }
    std::string currentUrl() const override { return current_; }
    std::string title() const override { return title_; }
    std::string text() const override { return text_; }
    void evaluateScript(const std::string& script, WebScriptCompletion completion = nullptr) override;
    void pageNavigates(const std::string& url, WebNavigationType type, bool mainFrame) override;
    void frameNavigates(const std::string& url, WebNavigationType type, const std::string& origin) override;
    // The address of the first link whose text is `text` on the page shown ("" when none),
    // resolved against the page's address, as a tap on it would ask for it.
    std::string linkHref(const std::string& text) const;
    // Taps that link: its navigation is offered like the page's own; a link opening a new
    // window the page's script has not rewritten goes as `rewritesNewWindowLinks` says.
    bool tapLink(const std::string& text);
    // The same in a sub-frame whose document has `origin` and shows the page's links.
    bool tapLinkInFrame(const std::string& text, const std::string& origin);
    std::vector<WebLink> links() const override;
    bool tapLinkAt(std::size_t number) override;
    // The links of `html`, placed in its visible `text`, for a page at `pageUrl`.
    static std::vector<WebLink> linksOf(const std::string& html, const std::string& text, const std::string& pageUrl);
    // The line that shows a reply the client sent to the page's `kt`; none for another script.
    static std::optional<std::string> ktAnswerLine(const std::string& script);

    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    void setScriptAnswer(const std::string& script, const std::string& answer) { answers_[script] = answer; }

    // The title and visible text of an HTML document.
    static std::string extractTitle(const std::string& html);
    static std::string extractText(const std::string& html);

private:
    HttpWebEngine() = default;
    // `loadsHere`: once allowed, the address loads in this view (not in a sub-frame or a new
    // window, which this engine never shows).
    void navigate(const WebNavigationRequest& request, bool addToHistory, bool loadsHere);
    void offerLink(const std::string& tag, bool mainFrame, const std::string& origin);
    void fetch(const std::string& url, bool addToHistory);
    struct Anchor {
        std::string tag;   // "<a ..." up to its ">"
        std::string text;  // visible text
    };
    static std::vector<Anchor> anchorsOf(const std::string& html);
    static std::string hrefOf(const std::string& tag, const std::string& pageUrl, bool blankLinksRewritten);

    std::vector<std::string> history_;
    std::string current_;
    std::string title_;
    std::string text_;
    std::string html_;
    bool blankLinksRewritten_ = false;
    bool loading_ = false;
    unsigned generation_ = 0;
    std::vector<std::string> scripts_;
    std::map<std::string, std::string> answers_;
};

}  // namespace pf
