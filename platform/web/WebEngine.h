#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Utf16.h"

namespace pf {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// One navigation as the engine offers it: the address as written (still escaped), its kind,
// whether the main frame asks, and the origin ("scheme://host[:port]") of the document that
// asks; none for the client's own loads (load, reload, back).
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

// What an engine reports to the web view that drives it.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // Asked before every navigation, the page's own (links, scripts loading "udv:" addresses,
    // sub-frames) included; false cancels it before anything goes over the network.
    virtual bool engineShouldNavigate(const std::string& url, WebNavigationType type, bool mainFrame) { return true; }
    // The same with the asking document's origin; clients that need it override this one.
    virtual bool engineShouldNavigateRequest(const WebNavigationRequest& request)
    {
        return engineShouldNavigate(request.url, request.type, request.mainFrame);
    }
    virtual void engineDidStartLoad() {}
    virtual void engineDidFinishLoad() {}
    virtual void engineDidFailLoad(const std::string& error) {}
    // The content changed and wants redrawing.
    virtual void engineContentChanged() {}
};

// A page engine behind the web view. The headless engine (`HttpWebEngine`) is the only one on
// this machine; a richer engine can take its place without the screens noticing.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    void setClient(std::weak_ptr<WebEngineClient> client) { client_ = std::move(client); }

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
    // Runs a script in the page and gives its result as text ("" when it has none).
    virtual std::string evaluateScript(const std::string& script) = 0;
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

protected:
    std::shared_ptr<WebEngineClient> client() const { return client_.lock(); }

private:
    std::weak_ptr<WebEngineClient> client_;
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
    std::string evaluateScript(const std::string& script) override;
    void pageNavigates(const std::string& url, WebNavigationType type, bool mainFrame) override;
    void frameNavigates(const std::string& url, WebNavigationType type, const std::string& origin) override;
    // The address of the first link whose text is `text` on the page shown ("" when none),
    // resolved against the page's address, as a tap on it would ask for it.
    std::string linkHref(const std::string& text) const;
    // Taps that link: its navigation is offered like the page's own.
    bool tapLink(const std::string& text);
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
    void navigate(const WebNavigationRequest& request, bool addToHistory);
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
