/*
 * Runs the client's web pages in WebKit GTK views and hands them to the client through the module
 * table at the end. Every engine shares one static layer: a custom-layout container in which each
 * engine's clipper holds its web view, placed where the client's last drawn frame put the page.
 * Each frame, beginFrame clears every engine's placed flag, placeNative records the page and clip
 * for pages drawn onto the frame target, and endFrame turns them into layer pixels and, when
 * anything changed, queues an idle pass that shows, sizes and zooms the widgets. Navigations go
 * from decide-policy to webkit_decisions::decide, with the client's own loads queued in ownLoads_
 * so that they are not asked about twice. A one-second timer and each finished load refresh a
 * picture of the page.
 */
#include "app/desktop/WebKitWebEngine.h"
#include "app/desktop/WebKitDecisions.h"
#include "app/desktop/WebPageModule.h"

#include <webkit/webkit.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace {

// What the pages share: the layer they live in, the surface the window's frame is drawn into,
// and one network session that keeps nothing on disk (the client keeps its own state).
struct WebKitLayer {
    // The container install returns; null before install, so attach leaves clippers without a
    // parent until then.
    GtkWidget* widget = nullptr;
    // placeNative places only pages drawn onto this surface; uninstall clears it.
    cairo_surface_t* frameTarget = nullptr;
    // Made by install; warmUp and new views need it, so warmUp does nothing before install.
    WebKitNetworkSession* session = nullptr;
    // Every live engine: the constructor adds it and the destructor removes it, and beginFrame,
    // endFrame and the idle pass walk this list.
    std::vector<WebKitWebEngine*> engines;
    // A view made at warm-up, whose empty page started the engine's web process; the first
    // page engine takes it once that page has loaded.
    WebKitWebView* spare = nullptr;
    // Set by the spare's load-changed handler once about:blank has finished; attach takes the
    // spare only then, and otherwise makes a fresh view and leaves the spare for a later engine.
    bool spareReady = false;
    // The zoom endFrame was last given; new views start at it and the idle pass brings sized views
    // to it.
    double zoom = 1;
    // The id of the queued idle pass, 0 when none; endFrame queues at most one at a time.
    guint applySource = 0;
};

// A function-local static: one layer per process, made on first use.
WebKitLayer& webkitLayer()
{
    static WebKitLayer layer;
    return layer;
}

// Any kind not listed becomes Other, which an own load in decide matches only by address (or an
// empty own address).
pf::WebNavigationType webkitNavigationType(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return pf::WebNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return pf::WebNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return pf::WebNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return pf::WebNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return pf::WebNavigationType::FormResubmitted;
    default: return pf::WebNavigationType::Other;
    }
}

// Disjoint or touching rectangles give a zero-sized one at the larger corner: (0,0,100,100) with
// (50,150,10,10) gives y1 = 100 <= y0 = 150, so (50,150,0,0).
pf::Rect webkitIntersect(const pf::Rect& a, const pf::Rect& b)
{
    const double x0 = std::max(a.x(), b.x()), y0 = std::max(a.y(), b.y());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

pf::Rect webkitPixelRect(const pf::Rect& r)
{
    const double x0 = std::round(r.x()), y0 = std::round(r.y());
    return {x0, y0, std::round(r.maxX()) - x0, std::round(r.maxY()) - y0};
}

// Truncates toward zero; the rectangles given here have already been rounded by webkitPixelRect.
GtkAllocation webkitAllocation(const pf::Rect& r)
{
    return {static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()), static_cast<int>(r.height())};
}

// Containers that ask for no room and place their children where the engines say.
void webkitMeasureNothing(GtkWidget*, GtkOrientation, int, int* minimum, int* natural, int* minimumBaseline, int* naturalBaseline)
{
    *minimum = *natural = 0;
    *minimumBaseline = *naturalBaseline = -1;
}

// The engine attach stored on its clipper; null for other children and once the destructor has
// cleared it.
WebKitWebEngine* webkitEngineOf(GtkWidget* widget)
{
    return static_cast<WebKitWebEngine*>(g_object_get_data(G_OBJECT(widget), "pf-web-engine"));
}

// GTK expects a widget to be measured before it is allocated; the sizes measured are discarded and
// the rectangle is given as it is.
void webkitAllocateChild(GtkWidget* child, const pf::Rect& rect)
{
    int min = 0, nat = 0;
    gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &min, &nat, nullptr, nullptr);
    gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, &min, &nat, nullptr, nullptr);
    const GtkAllocation a = webkitAllocation(rect);
    gtk_widget_size_allocate(child, &a, -1);
}

// The layer: each page's clipper over the page's visible part.
void webkitAllocateLayer(GtkWidget* layer, int, int, int)
{
    // Hidden clippers are skipped; layerClip is in layer pixels, as endFrame set it.
    for (GtkWidget* child = gtk_widget_get_first_child(layer); child; child = gtk_widget_get_next_sibling(child))
        if (auto* engine = webkitEngineOf(child); engine && gtk_widget_get_visible(child))
            webkitAllocateChild(child, engine->placement.layerClip);
}

// A clipper: the page at its whole size, offset by what the clip cuts off.
void webkitAllocateClipper(GtkWidget* clipper, int, int, int)
{
    // The engine is null once its destructor has cleared the clipper's data; the clipper's only
    // child is the web view.
    auto* engine = webkitEngineOf(clipper);
    GtkWidget* page = gtk_widget_get_first_child(clipper);
    if (!engine || !page)
        return;
    const auto& p = engine->placement;
    // With layerPage (100,200,400,800) and layerClip (100,250,400,300), the view sits at (0,-50)
    // in the clipper, whose hidden overflow cuts off its top 50 pixels.
    webkitAllocateChild(page, {p.layerPage.x() - p.layerClip.x(), p.layerPage.y() - p.layerClip.y(), p.layerPage.width(),
                               p.layerPage.height()});
}

// A policy decision WebKit waits on, kept until the client answers; one never answered is
// refused when the last copy of the answer goes.
struct HeldDecision {
    // The constructor takes its own reference, dropped by the destructor.
    WebKitPolicyDecision* decision;
    // Set by the answer callback before it uses or ignores the decision, so that the destructor
    // leaves the decision alone.
    bool answered = false;
    explicit HeldDecision(WebKitPolicyDecision* d) : decision(WEBKIT_POLICY_DECISION(g_object_ref(d))) {}
    ~HeldDecision()
    {
        if (!answered)
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    // Not copyable, so that only one destructor ever ignores and unrefs the decision; copies are
    // shared through shared_ptr instead.
    HeldDecision(const HeldDecision&) = delete;
    HeldDecision& operator=(const HeldDecision&) = delete;
};

// Carries the completion across the asynchronous evaluation; the finish callback takes it back
// into a unique_ptr, which frees it.
struct PendingScript {
    pf::WebScriptCompletion completion;
};

// Weak, so that a picture finished after the engine has gone is dropped.
struct PendingSnapshot {
    std::weak_ptr<WebKitWebEngine> engine;
};

}  // namespace

// placeNative compares each frame's cairo target with this surface.
void WebKitWebEngine::setFrameTarget(cairo_surface_t* frameTarget)
{
    webkitLayer().frameTarget = frameTarget;
}

// A second call returns the existing container; the container and session stay for the life of the
// process, since uninstall keeps them.
GtkWidget* WebKitWebEngine::install()
{
    auto& layer = webkitLayer();
    if (layer.widget)
        return layer.widget;
    layer.session = webkit_network_session_new_ephemeral();
    // Plain containers whose layout is the engines' placements.
    layer.widget = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_layout_manager(layer.widget, gtk_custom_layout_new(nullptr, webkitMeasureNothing, webkitAllocateLayer));
    g_object_ref_sink(layer.widget);
    return layer.widget;
}

// Removes a queued idle pass so that it does not run, clears frameTarget so placeNative refuses
// every page from now on, and drops the spare after removing the handler warmUp attached with the
// layer as its data.
void WebKitWebEngine::uninstall()
{
    // Pages still held by the client's screens keep their widgets until they go; they are
    // placed no more.
    auto& layer = webkitLayer();
    if (layer.applySource)
        g_source_remove(layer.applySource);
    layer.applySource = 0;
    layer.frameTarget = nullptr;
    if (layer.spare) {
        g_signal_handlers_disconnect_by_data(layer.spare, &layer);
        g_object_unref(layer.spare);
        layer.spare = nullptr;
    }
}

// attach wires signals with a raw this; later loads and pictures use weak_from_this, which needs
// the engine held by a shared_ptr, as it is here.
std::shared_ptr<WebKitWebEngine> WebKitWebEngine::create()
{
    std::shared_ptr<WebKitWebEngine> engine(new WebKitWebEngine());
    engine->attach();
    return engine;
}

// Registered before attach, so even an engine with no view yet is walked by the frame methods.
WebKitWebEngine::WebKitWebEngine()
{
    webkitLayer().engines.push_back(this);
}

// Does nothing before install (no session) or while a spare exists; loading about:blank starts the
// engine's web process ahead of the first page.
void WebKitWebEngine::warmUp()
{
    auto& layer = webkitLayer();
    if (layer.spare || !layer.session)
        return;
    layer.spare = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", layer.session, nullptr));
    g_object_ref_sink(layer.spare);
    layer.spareReady = false;
    // The layer as the handler's data lets disconnect_by_data(&layer) remove this handler alone.
    g_signal_connect(layer.spare, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                         if (event == WEBKIT_LOAD_FINISHED)
                             webkitLayer().spareReady = true;
                     }),
                     &layer);
    webkit_web_view_load_uri(layer.spare, "about:blank");
}

// A taken spare loses its warm-up handler, and its about:blank item is kept as warmUpItem_ so that
// backItem hides it and decide drops steps back to it.
void WebKitWebEngine::attach()
{
    auto& layer = webkitLayer();
    if (layer.spare && layer.spareReady) {
        view_ = layer.spare;
        g_signal_handlers_disconnect_by_data(view_, &layer);
        layer.spare = nullptr;
        // Its empty page stays first in its back list; the page's history starts after it.
        if (auto* item = webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view_)))
            warmUpItem_ = WEBKIT_BACK_FORWARD_LIST_ITEM(g_object_ref(item));
    } else {
        // Sinking the floating reference leaves the engine one reference, released in the
        // destructor.
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", layer.session, nullptr));
        g_object_ref_sink(view_);
    }
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_javascript(settings, TRUE);
    // Starting at the layer's zoom matches the other pages before the next idle pass.
    webkit_web_view_set_zoom_level(view_, layer.zoom);

    clipper_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    g_object_ref_sink(clipper_);
    gtk_widget_set_layout_manager(clipper_, gtk_custom_layout_new(nullptr, webkitMeasureNothing, webkitAllocateClipper));
    // Hidden overflow cuts the view to the clipper's allocation, which is layerClip.
    gtk_widget_set_overflow(clipper_, GTK_OVERFLOW_HIDDEN);
    // Lets the layout callbacks find the engine from its clipper.
    g_object_set_data(G_OBJECT(clipper_), "pf-web-engine", this);
    gtk_widget_set_parent(GTK_WIDGET(view_), clipper_);
    // Stays hidden until an idle pass finds the engine sized by a frame.
    gtk_widget_set_visible(clipper_, FALSE);
    // Before install there is no layer, and the clipper gets no parent here.
    if (layer.widget)
        gtk_widget_set_parent(clipper_, layer.widget);

    // TRUE tells WebKit that decidePolicy took the decision (used, ignored or held); FALSE leaves
    // it to WebKit's default.
    g_signal_connect(view_, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self) {
                         return gboolean(static_cast<WebKitWebEngine*>(self)->decidePolicy(decision, type) ? TRUE : FALSE);
                     }),
                     this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         static_cast<WebKitWebEngine*>(self)->loadChanged(event);
                     }),
                     this);
    g_signal_connect(view_, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer self) {
                         static_cast<WebKitWebEngine*>(self)->loadFailed(uri ? uri : "", error);
                         // FALSE lets other handlers and WebKit's default handling of the failure
                         // run.
                         return gboolean(FALSE);
                     }),
                     this);
    // A new title is reported as changed content.
    g_signal_connect(view_, "notify::title", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                         if (auto c = static_cast<WebKitWebEngine*>(self)->client())
                             c->engineContentChanged();
                     }),
                     this);
    // The page's picture, for frames where the widget cannot follow its view.
    snapshotTimer_ = g_timeout_add(1000, +[](gpointer self) -> gboolean {
        // The timer's data is a raw this; the destructor removes the timer, which otherwise
        // repeats every second, and only a shown page takes a picture.
        auto* engine = static_cast<WebKitWebEngine*>(self);
        if (engine->placement.shown)
            engine->takeSnapshot();
        return G_SOURCE_CONTINUE;
    }, this);
}

// The engine leaves the list first, then its timer and signal handlers go so that no callback
// reaches it half torn down; the view leaves the clipper before the clipper leaves the layer, and
// the references drop last.
WebKitWebEngine::~WebKitWebEngine()
{
    auto& engines = webkitLayer().engines;
    engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
    if (snapshotTimer_)
        g_source_remove(snapshotTimer_);
    if (view_) {
        // Removes every handler attach connected with this as its data.
        g_signal_handlers_disconnect_by_data(view_, this);
        webkit_web_view_stop_loading(view_);
    }
    if (view_ && gtk_widget_get_parent(GTK_WIDGET(view_)))
        gtk_widget_unparent(GTK_WIDGET(view_));
    if (clipper_) {
        // Cleared before unparenting, so that a layout callback run meanwhile finds no engine.
        g_object_set_data(G_OBJECT(clipper_), "pf-web-engine", nullptr);
        if (gtk_widget_get_parent(clipper_))
            gtk_widget_unparent(clipper_);
        g_object_unref(clipper_);
    }
    if (view_)
        g_object_unref(view_);
    if (warmUpItem_)
        g_object_unref(warmUpItem_);
    if (snapshot_)
        cairo_surface_destroy(snapshot_);
}

// ---- loading ----

void WebKitWebEngine::startOwnLoad(const std::string& url, pf::WebNavigationType type, std::function<void()> start)
{
    // The client may answer later, or after the engine has gone; the weak pointer then drops the
    // answer.
    std::weak_ptr<WebKitWebEngine> weak = weak_from_this();
    auto go = [weak, url, type, start = std::move(start)](bool allow) {
        auto self = weak.lock();
        if (!self || !allow)
            return;
        // An address outside the web and the empty page is reported as a failed load, dispatched
        // asynchronously rather than from inside the answer.
        if (!webkit_decisions::loadable(url)) {
            pf::dispatchAsync([weak] {
                if (auto s = weak.lock(); s && s->client())
                    s->client()->engineDidFailLoad("unsupported URL");
            });
            return;
        }
        // Queued before the load starts, so that decide finds it when WebKit offers the navigation
        // and lets it go without asking again.
        self->ownLoads_.push_back({url, type});
        start();
    };
    // Without a client the load is allowed at once.
    if (auto c = client())
        c->engineDecideNavigation({url, type, true, {}}, go);
    else
        go(true);
}

void WebKitWebEngine::load(const std::string& url)
{
    // An empty address loads about:blank; its own load has an empty address, which decide matches
    // with any navigation of kind Other.
    startOwnLoad(url, pf::WebNavigationType::Other, [this, url] {
        webkit_web_view_load_uri(view_, url.empty() ? "about:blank" : url.c_str());
    });
}

void WebKitWebEngine::reload()
{
    // With nothing loaded there is nothing to reload. An own load of kind Reload matches any
    // Reload navigation in decide, whatever its address.
    const std::string url = currentUrl();
    if (url.empty())
        return;
    startOwnLoad(url, pf::WebNavigationType::Reload, [this] { webkit_web_view_reload(view_); });
}

void WebKitWebEngine::stopLoading()
{
    webkit_web_view_stop_loading(view_);
}

// WebKit's back item, unless it is the warm-up's empty page.
WebKitBackForwardListItem* WebKitWebEngine::backItem() const
{
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_));
    return item && item != warmUpItem_ ? item : nullptr;
}

bool WebKitWebEngine::canGoBack() const
{
    return backItem() != nullptr;
}

// The BackForward own load matches the next BackForward navigation not made by a gesture, whatever
// its address.
void WebKitWebEngine::goBack()
{
    // Without history (the warm-up page is none) nothing happens.
    WebKitBackForwardListItem* item = backItem();
    if (!item)
        return;
    const char* uri = webkit_back_forward_list_item_get_uri(item);
    startOwnLoad(uri ? uri : "", pf::WebNavigationType::BackForward, [this] { webkit_web_view_go_back(view_); });
}

bool WebKitWebEngine::isLoading() const
{
    return webkit_web_view_is_loading(view_);
}

std::string WebKitWebEngine::currentUrl() const
{
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

std::string WebKitWebEngine::title() const
{
    const char* t = webkit_web_view_get_title(view_);
    return t ? t : "";
}

// Quotes and backslashes are escaped and control characters dropped: a"b becomes
// location.href="a\"b";. The navigation then reaches decide-policy like any of the page's own.
void WebKitWebEngine::pageNavigates(const std::string& url, pf::WebNavigationType, bool)
{
    // The page itself goes there, as its own script would send it.
    std::string literal = "\"";
    for (unsigned char c : url) {
        if (c == '"' || c == '\\')
            literal += '\\';
        if (c < 0x20)
            continue;
        literal += char(c);
    }
    evaluateScript("location.href=" + literal + "\";");
}

bool WebKitWebEngine::decidePolicy(WebKitPolicyDecision* decision, int type)
{
    namespace wd = webkit_decisions;
    // Responses only note foreign frames; returning false leaves the response to WebKit.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
        if (wd::isForeignFrame(webkit_response_policy_decision_is_main_frame_main_resource(response), uri ? uri : "",
                               documentUrl_))
            foreignFrames_ = true;
        return false;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* rawUri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto c = client();
    wd::Navigation navigation;
    navigation.uri = rawUri ? rawUri : "";
    navigation.kind = webkitNavigationType(webkit_navigation_action_get_navigation_type(action));
    navigation.newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    navigation.rewritesNewWindowLinks = rewritesNewWindowLinks();
    navigation.userGesture = webkit_navigation_action_is_user_gesture(action);
    navigation.redirect = webkit_navigation_action_is_redirect(action);
    navigation.documentUrl = documentUrl_;
    navigation.foreignFrames = foreignFrames_;
    navigation.warmUpView = warmUpItem_ != nullptr;
    navigation.hasClient = c != nullptr;
    // Own loads ahead of the matched one go with it: with A and B queued and B matched,
    // ownLoadsTaken is 2 and both are erased.
    const wd::Decision d = wd::decide(navigation, ownLoads_);
    ownLoads_.erase(ownLoads_.begin(), ownLoads_.begin() + static_cast<std::ptrdiff_t>(d.ownLoadsTaken));
    switch (d.verdict) {
    case wd::Verdict::Default:
        return false;
    case wd::Verdict::Use:
        webkit_policy_decision_use(decision);
        return true;
    case wd::Verdict::Ignore:
        webkit_policy_decision_ignore(decision);
        return true;
    case wd::Verdict::OfferTab:
        webkit_policy_decision_ignore(decision);
        // The client's answer is not used: the address is only offered.
        if (c)
            c->engineDecideNavigation(d.request, [](bool) {});
        return true;
    case wd::Verdict::LoadHere: {
        // The window is never made; once the client lets the address go, this view loads it,
        // as the client's own load that needs no second question.
        webkit_policy_decision_ignore(decision);
        // c is set here, since decide picks LoadHere only when there is a client. The shared flag
        // makes only the first answer count, and the queued own load of kind Other lets the coming
        // navigation to that address through without a second question.
        std::weak_ptr<WebKitWebEngine> weak = weak_from_this();
        auto answered = std::make_shared<bool>(false);
        c->engineDecideNavigation(d.request, [weak, navigation, answered](bool allow) {
            if (*answered)
                return;
            *answered = true;
            auto self = weak.lock();
            if (!self || !wd::allowedAfter(navigation, allow))
                return;
            self->ownLoads_.push_back({navigation.uri, pf::WebNavigationType::Other});
            webkit_web_view_load_uri(self->view_, navigation.uri.c_str());
        });
        return true;
    }
    case wd::Verdict::AskClient:
        break;
    }
    // AskClient comes only with a client, so c is set. If the client drops the callback
    // unanswered, the last copy of held goes and the decision is ignored; an allowed address must
    // still be loadable to be used.
    auto held = std::make_shared<HeldDecision>(decision);
    c->engineDecideNavigation(d.request, [held, navigation](bool allow) {
        if (held->answered)
            return;
        held->answered = true;
        if (wd::allowedAfter(navigation, allow)) {
            webkit_policy_decision_use(held->decision);
            return;
        }
        webkit_policy_decision_ignore(held->decision);
    });
    return true;
}

// LOAD_STARTED clears failed_, so an earlier failure does not hide this load's finish.
void WebKitWebEngine::loadChanged(int event)
{
    auto c = client();
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        failed_ = false;
        if (c)
            c->engineDidStartLoad();
        break;
    case WEBKIT_LOAD_COMMITTED:
        // documentUrl_ is the base for the foreign-frame check and the origin sent with requests.
        documentUrl_ = currentUrl();
        // A new document: the frames of the last one have gone with it.
        foreignFrames_ = false;
        break;
    case WEBKIT_LOAD_FINISHED:
        // WebKit ends a failed load with FINISHED too; failed_ keeps it from being reported as
        // finished.
        if (failed_)
            break;
        if (c) {
            c->engineContentChanged();
            c->engineDidFinishLoad();
        }
        {
            // Once the page has painted.
            auto* weak = new std::weak_ptr<WebKitWebEngine>(weak_from_this());
            // The heap weak pointer is freed by the destroy notify whether or not the engine still
            // lives; the picture is taken 400 ms after the finish.
            g_timeout_add_full(G_PRIORITY_DEFAULT, 400, +[](gpointer data) -> gboolean {
                if (auto self = static_cast<std::weak_ptr<WebKitWebEngine>*>(data)->lock())
                    self->takeSnapshot();
                return G_SOURCE_REMOVE;
            }, weak, +[](gpointer data) { delete static_cast<std::weak_ptr<WebKitWebEngine>*>(data); });
        }
        break;
    default: break;
    }
}

void WebKitWebEngine::loadFailed(const std::string& uri, const GError* error)
{
    // Set even for cancelled or refused loads, so that their FINISHED is not reported either.
    failed_ = true;
    // A load another one replaced, or one the decider refused, is no failure to show.
    if (error && ((error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
                  (error->domain == WEBKIT_POLICY_ERROR && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)))
        return;
    if (auto c = client())
        c->engineDidFailLoad(error && error->message ? error->message : "load failed");
}

// ---- scripts ----

void WebKitWebEngine::evaluateScript(const std::string& script, pf::WebScriptCompletion completion)
{
    // The "javascript:" of an address is no part of the script.
    std::string body = script;
    // Case-insensitive: "JavaScript:alert(1)" runs as "alert(1)".
    if (webkit_decisions::lowerAscii(body.substr(0, 11)) == "javascript:")
        body.erase(0, 11);
    // Freed by the finish callback through its unique_ptr.
    auto* pending = new PendingScript{std::move(completion)};
    webkit_web_view_evaluate_javascript(
        view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::string answer;
            // Undefined, null, no value and errors all give an empty answer; a completion, when
            // given, gets it through pf::dispatchAsync.
            if (value) {
                if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                    char* text = jsc_value_to_string(value);
                    answer = text ? text : "";
                    g_free(text);
                }
                g_object_unref(value);
            }
            if (error)
                g_error_free(error);
            if (pending->completion)
                pf::dispatchAsync([completion = std::move(pending->completion), answer] { completion(answer); });
        },
        pending);
}

// ---- pixels ----

bool WebKitWebEngine::placeNative(cairo_t* cr, const pf::Rect& page)
{
    // Refuses pages drawn onto any other surface, and all pages before install or after uninstall.
    auto& layer = webkitLayer();
    if (!layer.frameTarget || cairo_get_target(cr) != layer.frameTarget || !layer.widget)
        return false;
    // Corners of the page and of the clip are taken to device space; min and abs keep the
    // rectangles upright under a flipped transform.
    double x0 = page.x(), y0 = page.y(), x1 = page.maxX(), y1 = page.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_user_to_device(cr, &cx0, &cy0);
    cairo_user_to_device(cr, &cx1, &cy1);
    const pf::Rect pageRect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    const pf::Rect clipRect{std::min(cx0, cx1), std::min(cy0, cy1), std::abs(cx1 - cx0), std::abs(cy1 - cy0)};
    // Marks the page as drawn in this frame, which endFrame checks.
    placement.placed = true;
    placement.page = pageRect;
    placement.clip = webkitIntersect(pageRect, clipRect);
    return true;
}

// Called before a frame is drawn; a page not placed again by the frame's end counts as gone.
void WebKitWebEngine::beginFrame()
{
    for (auto* engine : webkitLayer().engines)
        engine->placement.placed = false;
}

// origin and fit take device space to layer pixels: origin (10,20), fit 0.5 and page
// (100,200,400,800) give (60,120,200,400).
void WebKitWebEngine::endFrame(pf::Point origin, double fit, double zoom)
{
    auto& layer = webkitLayer();
    // A zoom change alone needs a pass.
    bool changed = zoom != layer.zoom;
    layer.zoom = zoom;
    auto toLayer = [&](const pf::Rect& r) {
        return webkitPixelRect({origin.x + r.x() * fit, origin.y + r.y() * fit, r.width() * fit, r.height() * fit});
    };
    for (auto* engine : layer.engines) {
        auto& p = engine->placement;
        // A page drawn where none of it can be seen (a card scrolled away) keeps its size, so
        // that it lays out and measures at its view's width; only its clip closes.
        if (p.placed) {
            const pf::Rect page = toLayer(p.page);
            // An empty clip becomes a zero-sized rectangle at the page's corner.
            const pf::Rect clip = p.clip.width() > 0 && p.clip.height() > 0 ? toLayer(p.clip) : pf::Rect{page.x(), page.y(), 0, 0};
            if (!p.sized || !(page == p.layerPage) || !(clip == p.layerClip))
                changed = true;
            p.sized = true;
            p.layerPage = page;
            p.layerClip = clip;
        } else if (p.layerClip.width() > 0) {
            changed = true;
            p.layerClip = {p.layerPage.x(), p.layerPage.y(), 0, 0};
        }
        // shown drives the snapshot timer and showsAt.
        p.shown = p.placed && p.layerClip.width() > 0 && p.layerClip.height() > 0;
    }
    // Nothing changed, or a pass is already queued and will read the same placements.
    if (!changed || layer.applySource)
        return;
    // Widgets are moved after the frame is painted, not while GTK paints it.
    layer.applySource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, +[](gpointer) -> gboolean {
        // Clearing applySource first lets the next changed frame queue another pass.
        auto& layer = webkitLayer();
        layer.applySource = 0;
        for (auto* engine : layer.engines) {
            // Only sized views are zoomed; unsized ones stay hidden.
            if (engine->placement.sized && webkit_web_view_get_zoom_level(engine->view_) != layer.zoom)
                webkit_web_view_set_zoom_level(engine->view_, layer.zoom);
            gtk_widget_set_visible(engine->clipper_, engine->placement.sized);
            gtk_widget_queue_allocate(engine->clipper_);
        }
        if (layer.widget)
            gtk_widget_queue_allocate(layer.widget);
        return G_SOURCE_REMOVE;
    }, nullptr, nullptr);
}

// p is in layer pixels; the right and bottom edges are outside.
bool WebKitWebEngine::showsAt(pf::Point p) const
{
    const auto& c = placement.layerClip;
    return placement.shown && p.x >= c.x() && p.x < c.maxX() && p.y >= c.y() && p.y < c.maxY();
}

void WebKitWebEngine::takeSnapshot()
{
    // An unmapped view, such as one in a hidden clipper, gives no picture.
    if (!gtk_widget_get_mapped(GTK_WIDGET(view_)))
        return;
    auto* pending = new PendingSnapshot{weak_from_this()};
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingSnapshot> pending(static_cast<PendingSnapshot*>(data));
            // Errors are not read; pending is freed by its unique_ptr on every path.
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            auto self = pending->engine.lock();
            if (!texture)
                return;
            if (self) {
                // The texture's pixels are written straight into the image surface: it is flushed
                // before and marked dirty after, and the new picture replaces the old one.
                const int w = gdk_texture_get_width(texture), h = gdk_texture_get_height(texture);
                cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
                cairo_surface_flush(surface);
                gdk_texture_download(texture, cairo_image_surface_get_data(surface),
                                     static_cast<gsize>(cairo_image_surface_get_stride(surface)));
                cairo_surface_mark_dirty(surface);
                if (self->snapshot_)
                    cairo_surface_destroy(self->snapshot_);
                self->snapshot_ = surface;
            }
            g_object_unref(texture);
        },
        pending);
}

// ---- the module ----

extern "C" __attribute__((visibility("default"))) const WebPageModuleApi* community_web_page_module()
{
    // The entries' order must follow WebPageModuleApi's fields; the table is static so that the
    // pointer returned stays valid.
    static const WebPageModuleApi api{
        +[]() -> void* { return WebKitWebEngine::install(); },
        &WebKitWebEngine::uninstall,
        &WebKitWebEngine::setFrameTarget,
        &WebKitWebEngine::beginFrame,
        +[](double x, double y, double fit, double zoom) { WebKitWebEngine::endFrame({x, y}, fit, zoom); },
        +[](pf::WebEngine& engine, double x, double y) {
            // An engine made by another module is never hit.
            auto* page = dynamic_cast<WebKitWebEngine*>(&engine);
            return page && page->showsAt({x, y});
        },
        +[]() -> std::shared_ptr<pf::WebEngine> { return WebKitWebEngine::create(); },
        &WebKitWebEngine::warmUp,
    };
    return &api;
}
