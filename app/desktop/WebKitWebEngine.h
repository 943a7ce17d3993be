#pragma once

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtk/gtk.h>

#include "platform/graphics/Geometry.h"
#include "app/desktop/WebKitDecisions.h"
#include "platform/web/WebEngine.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

// The desktop window's page engine, loaded as a module of its own (WebPageModule.h): WebKitGTK behind the web view's engine interface. Each page
// is a native WebKit widget in a layer under the window's drawing area, placed where its web
// view shows the page at each frame; the drawing area leaves a transparent hole there (and lets
// the pointer through it), so toolkit views above the page still cover it.
class WebKitWebEngine : public pf::WebEngine, public std::enable_shared_from_this<WebKitWebEngine> {
public:
    // Makes the layer the pages live in (before the first page is made).
    static GtkWidget* install();
    // The surface the window's frame is drawn into: only views drawn there are placed (a
    // screenshot draws the page's last snapshot); null: none is.
    static void setFrameTarget(cairo_surface_t* frameTarget);
    static void uninstall();
    // Starts the engine's web process with an empty page, so that the first page finds it.
    static void warmUp();
    // Around each frame of the window: views that did not place their page in it are hidden;
    // the others move to where they were drawn. `origin` and `fit` turn frame pixels into the
    // layer's pixels; `zoom` is the layer's pixels per screen point.
    static void beginFrame();
    static void endFrame(pf::Point origin, double fit, double zoom);

    static std::shared_ptr<WebKitWebEngine> create();
    ~WebKitWebEngine() override;

    // Whether the page shows at a point of the layer (the pointer then goes to it).
    bool showsAt(pf::Point layerPoint) const;

    void load(const std::string& url) override;
    void reload() override;
    void stopLoading() override;
    bool canGoBack() const override;
    void goBack() override;
    bool isLoading() const override;
    std::string currentUrl() const override;
    std::string title() const override;
    std::string text() const override { return {}; }
    void evaluateScript(const std::string& script, pf::WebScriptCompletion completion = nullptr) override;
    void pageNavigates(const std::string& url, pf::WebNavigationType type, bool mainFrame) override;

    bool isNative() const override { return true; }
    bool placeNative(cairo_t* cr, const pf::Rect& page) override;
    cairo_surface_t* lastSnapshot() const override { return snapshot_; }

    // Signal handlers.
    bool decidePolicy(WebKitPolicyDecision* decision, int type);
    void loadChanged(int event);
    void loadFailed(const std::string& uri, const GError* error);

private:
    WebKitWebEngine();
    void attach();
    // Asks the client about a load the client itself starts, then starts it.
    void startOwnLoad(const std::string& url, pf::WebNavigationType type, std::function<void()> start);
    void takeSnapshot();

    WebKitBackForwardListItem* backItem() const;

    WebKitWebView* view_ = nullptr;
    WebKitBackForwardListItem* warmUpItem_ = nullptr;
    GtkWidget* clipper_ = nullptr;
    // The client's own loads allowed and not yet offered by WebKit: WebKit's decision for
    // them needs no second question.
    std::vector<webkit_decisions::OwnLoad> ownLoads_;
    // The address of the document shown (committed), whose origin asks for its navigations.
    std::string documentUrl_;
    // Whether a frame of another origin has loaded in that document. WebKit offers a frame's
    // navigations as the page's, so while one is there a navigation may come from it: none is
    // then said to be the main frame's, and the bridge answers no page call.
    bool foreignFrames_ = false;
    bool failed_ = false;
    cairo_surface_t* snapshot_ = nullptr;
    guint snapshotTimer_ = 0;

public:
    // Where the page was drawn in the current frame (frame pixels), and its visible part.
    struct Placement {
        bool placed = false;
        pf::Rect page;
        pf::Rect clip;
        // The same in the layer's pixels, as last applied: sized once it has been drawn, shown
        // while some of it can be seen.
        bool sized = false;
        bool shown = false;
        pf::Rect layerPage;
        pf::Rect layerClip;
    } placement;
};
