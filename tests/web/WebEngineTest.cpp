/*
 * Tests the headless HTTP web engine and the web view over it against a local fixture server, with
 * the main run loop on a manual clock. A recording Client is offered every load, link tap, back
 * step and page navigation as a request carrying its URL, type, main-frame flag and origin, and
 * only an allow lets the engine fetch. With `hold` set, decisions wait until the test calls them.
 * Checks then read what the engine kept: title, extracted text, current address, back stack and
 * failures. Decider covers the same gate through the view's delegate, and NativeEngine covers
 * compositing an engine drawn as a host widget.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/FixtureServer.h"

namespace {

// Records each decision request and the load callbacks. `decide` allows everything unless a test
// replaces it.
struct Client : pf::WebEngineClient {
    std::vector<std::pair<std::string, pf::WebNavigationType>> asked;
    std::vector<pf::WebNavigationRequest> requests;
    std::function<bool(const std::string&)> decide = [](const std::string&) { return true; };
    // When set, decisions wait here until the test answers them.
    bool hold = false;
    std::vector<pf::WebDecision> held;
    int started = 0, finished = 0;
    std::vector<std::string> failures;
    // Without `hold`, the answer is given synchronously inside the engine's call. With it, the
    // stored answer can be called later or never.
    void engineDecideNavigation(const pf::WebNavigationRequest& request, pf::WebDecision answer) override
    {
        asked.emplace_back(request.url, request.type);
        requests.push_back(request);
        if (hold)
            held.push_back(std::move(answer));
        else
            answer(decide(request.url));
    }
    void engineDidStartLoad() override { ++started; }
    void engineDidFinishLoad() override { ++finished; }
    void engineDidFailLoad(const std::string& e) override { failures.push_back(e); }
};

class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        // The title uses an entity, and the page has a style and a script. Extraction decodes the
        // first and leaves the other two out of the text.
        server.onPath("/about", pf::test::FixtureReply::text(
                                    "<html><head><title>关于 &amp; 下载</title><style>p{}</style></head>"
                                    "<body><h1>社区</h1><p>第一段<br>第二段</p><script>var x=1;</script></body></html>"));
        server.onPath("/next", pf::test::FixtureReply::text("<title>Next</title><p>n</p>"));
        engine->setClient(client);
    }
    bool waitFinished(int n)
    {
        // Finishes and failures are summed and cumulative, so `n` is the total of completed loads
        // so far. A failed load counts too.
        return pf::RunLoop::main().runUntil([&] { return client->finished + int(client->failures.size()) >= n; });
    }
    pf::test::FixtureServer server;
    std::shared_ptr<pf::HttpWebEngine> engine = pf::HttpWebEngine::create();
    std::shared_ptr<Client> client = std::make_shared<Client>();
};

TEST_F(WebEngineTest, LoadsAPageAndKeepsItsTitleAndText)
{
    engine->load(server.url("/about"));
    EXPECT_TRUE(engine->isLoading());
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(engine->title(), "关于 & 下载");
    std::optional<std::string> answer;
    engine->evaluateScript("document.title", [&](const std::string& a) { answer = a; });
    // Evaluation answers on a later run-loop turn, never inside the call.
    EXPECT_FALSE(answer) << "answered on a later turn";
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, "关于 & 下载");
    EXPECT_EQ(engine->text(), "社区\n第一段\n第二段");
    EXPECT_EQ(engine->currentUrl(), server.url("/about"));
    ASSERT_EQ(client->asked.size(), 1u);
    EXPECT_EQ(client->asked[0].second, pf::WebNavigationType::Other);
    EXPECT_EQ(engine->evaluatedScripts().back(), "document.title");
}

TEST_F(WebEngineTest, ADeniedNavigationNeverReachesTheNetwork)
{
    // Decisions refuse every `udv:` address and allow all others.
    client->decide = [](const std::string& url) { return url.rfind("udv:", 0) != 0; };
    engine->load(server.url("/about"));
    ASSERT_TRUE(waitFinished(1));

    engine->pageNavigates("udv://dv.getLocation?{}", pf::WebNavigationType::Other, true);
    // This navigation with its last argument false is allowed, yet it fetches nothing and leaves
    // the page as it was.
    engine->pageNavigates(server.url("/next"), pf::WebNavigationType::LinkClicked, false);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_EQ(client->asked.size(), 3u);
    EXPECT_EQ(client->asked[1].first, "udv://dv.getLocation?{}");
    EXPECT_EQ(engine->title(), "关于 & 下载");

    // An allowed address of a scheme the engine cannot load fails without a request.
    client->decide = [](const std::string&) { return true; };
    // The failure is what lets `waitFinished(2)` return.
    engine->pageNavigates("newtab:http://x", pf::WebNavigationType::LinkClicked, true);
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(client->failures.size(), 1u);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebEngineTest, ANavigationWaitsForItsDecision)
{
    client->hold = true;
    engine->load(server.url("/about"));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_EQ(client->held.size(), 1u);
    // A load the client starts itself has an empty origin.
    EXPECT_EQ(client->requests[0].origin, "") << "the client's own load";
    client->held[0](true);
    client->held[0](false);  // only the first answer counts
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(server.requestCount(), 1u);

    // The page's links carry the page's origin. One opening a new window is offered as "newtab:"
    // and opens nothing when allowed where the engine rewrites such links; elsewhere it is a link
    // of this view to its own address, loaded here.
    server.onPath("/links", pf::test::FixtureReply::text("<a href='/next'>下一页</a> <a href=\"/next\" target=\"_blank\">新窗口</a>"));
    for (const bool rewrites : {true, false}) {
        SCOPED_TRACE(rewrites ? "rewrites new-window links" : "keeps new-window links");
        engine->setRewritesNewWindowLinks(rewrites);
        client->hold = false;
        engine->load(server.url("/links"));
        // The target is computed before waiting: one more finish than the count so far, since
        // earlier loads already counted.
        const int loads = client->finished + 1;
        ASSERT_TRUE(waitFinished(loads));
        client->hold = true;
        client->held.clear();
        client->requests.clear();
        const std::size_t fetched = server.requestCount();
        ASSERT_TRUE(engine->tapLink("新窗口"));
        // A tap inside a frame is offered with `mainFrame` false and the frame's origin.
        ASSERT_TRUE(engine->tapLinkInFrame("下一页", "http://frame.example"));
        ASSERT_EQ(client->held.size(), 2u);
        const auto& blank = client->requests[0];
        EXPECT_EQ(blank.url, (rewrites ? "newtab:" : "") + server.url("/next"));
        EXPECT_EQ(blank.type, pf::WebNavigationType::LinkClicked);
        EXPECT_TRUE(blank.mainFrame);
        EXPECT_EQ(blank.origin, pf::WebNavigationRequest::originOf(server.url("/")));
        EXPECT_FALSE(client->requests[1].mainFrame);
        EXPECT_EQ(client->requests[1].origin, "http://frame.example");
        client->held[0](true);
        client->held[1](true);
        // With rewriting, neither allowed navigation fetches anything. Without it, exactly one
        // fetch happens, and the main-frame link lands on /next.
        if (rewrites) {
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(server.requestCount(), fetched);
            EXPECT_EQ(engine->currentUrl(), server.url("/links"));
        } else {
            ASSERT_TRUE(waitFinished(loads + 1));
            EXPECT_EQ(server.requestCount(), fetched + 1);
            EXPECT_EQ(engine->currentUrl(), server.url("/next"));
        }
    }
}

TEST_F(WebEngineTest, ARedirectedPageIsTheDocumentOfTheSiteItLandedOn)
{
    // The portal sends the page on to another site: that site's links carry its own origin
    // and resolve against its address, not the portal's.
    pf::test::FixtureServer other;
    other.onPath("/site/landing", pf::test::FixtureReply::text("<title>落地</title><a href=\"next\">下一页</a>"));
    // A 302 with a `Location` header on another server. The engine follows it and treats the
    // target as the document.
    pf::test::FixtureReply moved = pf::test::FixtureReply::text("", "text/html", 302);
    moved.headers = {{"Location", other.url("/site/landing")}};
    server.onPath("/go", moved);
    engine->load(server.url("/go"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(engine->title(), "落地");
    EXPECT_EQ(engine->currentUrl(), other.url("/site/landing"));
    // The relative "next" resolves against /site/landing, which gives /site/next on the other
    // server.
    EXPECT_EQ(engine->linkHref("下一页"), other.url("/site/next"));
    client->hold = true;
    ASSERT_TRUE(engine->tapLink("下一页"));
    EXPECT_EQ(client->requests.back().url, other.url("/site/next"));
    EXPECT_EQ(client->requests.back().origin, pf::WebNavigationRequest::originOf(other.url("/")));
    EXPECT_NE(client->requests.back().origin, pf::WebNavigationRequest::originOf(server.url("/")));
}

TEST_F(WebEngineTest, LinksBuildABackStack)
{
    engine->load(server.url("/about"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_FALSE(engine->canGoBack());
    engine->pageNavigates(server.url("/next"), pf::WebNavigationType::LinkClicked, true);
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(engine->title(), "Next");
    ASSERT_TRUE(engine->canGoBack());
    // Going back is offered to the client as a BackForward navigation and counts as a third load.
    engine->goBack();
    ASSERT_TRUE(waitFinished(3));
    EXPECT_EQ(engine->title(), "关于 & 下载");
    EXPECT_FALSE(engine->canGoBack());
    EXPECT_EQ(client->asked.back().second, pf::WebNavigationType::BackForward);
}

TEST_F(WebEngineTest, AFailedLoadKeepsThePageShown)
{
    engine->load(server.url("/about"));
    ASSERT_TRUE(waitFinished(1));
    // The reload fails without a connection. The last page's title stays, and loading has ended.
    server.refuseConnections();
    engine->reload();
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(client->failures.size(), 1u);
    EXPECT_EQ(engine->title(), "关于 & 下载");
    EXPECT_FALSE(engine->isLoading());
}

TEST(WebEngineText, EntitiesAndOddMarkup)
{
    struct Case {
        const char* html;
        const char* title;
        const char* text;
    } cases[] = {
        {"<TITLE>A&lt;B&#62;&#x43;</TITLE>x", "A<B>C", "x"},
        {"no markup", "", "no markup"},
        {"<title>unclosed", "", ""},
        {"<p>a&bogus;b &#99999999; c</p><p></p>", "", "a&bogus;b c"},
        {"<body>a   b\n\n  c<br/>d</body>", "", "a b\nc\nd"},
        {"<p>tail <b", "", "tail"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::HttpWebEngine::extractTitle(c.html), c.title) << c.html;
        EXPECT_EQ(pf::HttpWebEngine::extractText(c.html), c.text) << c.html;
    }
}

}  // namespace

namespace {

// View delegate that records each address and refuses `udv:` addresses, like Client's rule in the
// engine tests.
struct Decider : pf::WebViewDelegate {
    std::vector<std::string> asked;
    int finished = 0;
    bool webViewShouldStartLoad(pf::WebView&, const std::string& url, pf::WebNavigationType) override
    {
        asked.push_back(url);
        return url.rfind("udv:", 0) != 0;
    }
    void webViewDidFinishLoad(pf::WebView&) override { ++finished; }
};

TEST_F(WebEngineTest, AWebViewShowsThePageTextAndAsksItsDelegate)
{
    auto view = pf::WebView::create({0, 0, 320, 400});
    auto decider = std::make_shared<Decider>();
    view->delegate = decider;
    view->loadRequest(server.url("/about"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return decider->finished == 1; }));
    EXPECT_EQ(view->title(), "关于 & 下载");
    EXPECT_EQ(view->contentLabel()->text(), "社区\n第一段\n第二段");
    view->layoutIfNeeded();
    EXPECT_GT(view->contentLabel()->frame().height(), 0);

    // Navigations started on the engine reach the view's delegate, which refuses this one, so the
    // request count stays at the first load.
    view->engine().pageNavigates("udv://dv.close", pf::WebNavigationType::Other, true);
    EXPECT_EQ(decider->asked.back(), "udv://dv.close");
    EXPECT_EQ(server.requestCount(), 1u);

    // A delegate that has gone lets everything through.
    decider.reset();
    view->reload();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server.requestCount() == 2; }));
}

}  // namespace

namespace {

// An engine whose page is a widget of the host: it is placed only while the view draws into the
// host's frame, and otherwise stands in as its last picture.
struct NativeEngine : pf::WebEngine {
    // `frame` is the surface of the host's own frame, and `picture` is what `lastSnapshot`
    // returns.
    cairo_surface_t* frame = nullptr;
    cairo_surface_t* picture = nullptr;
    std::vector<pf::Rect> placed;  // device pixels
    void load(const std::string&) override {}
    void reload() override {}
    void stopLoading() override {}
    bool canGoBack() const override { return false; }
    void goBack() override {}
    bool isLoading() const override { return false; }
    std::string currentUrl() const override { return {}; }
    std::string title() const override { return {}; }
    std::string text() const override { return {}; }
    void evaluateScript(const std::string&, pf::WebScriptCompletion) override {}
    void pageNavigates(const std::string&, pf::WebNavigationType, bool) override {}
    bool isNative() const override { return true; }
    // Places the page only when drawing into `frame`, converting the page's origin to device
    // pixels while keeping its size. Returning false leaves the view to draw the snapshot, as the
    // screenshot case shows.
    bool placeNative(cairo_t* cr, const pf::Rect& page) override
    {
        if (cairo_get_target(cr) != frame)
            return false;
        double x = page.x(), y = page.y();
        cairo_user_to_device(cr, &x, &y);
        placed.push_back({x, y, page.width(), page.height()});
        return true;
    }
    cairo_surface_t* lastSnapshot() const override { return picture; }
};

// Reads one ARGB32 pixel as a native 32-bit value, flushing first and stepping rows by the
// surface's stride.
std::uint32_t pixelAt(cairo_surface_t* s, int x, int y)
{
    cairo_surface_flush(s);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
}

TEST(WebViewNative, ThePageShowsThroughAHoleInTheHostsFrameAndAsItsPictureElsewhere)
{
    auto engine = std::make_shared<NativeEngine>();
    auto root = pf::View::create({0, 0, 320, 400});
    auto web = pf::WebView::create({0, 40, 320, 300}, engine);
    web->scrollView()->setContentInset({64, 0, 0, 0});
    root->setBackgroundColor(pf::Color::white());
    root->addSubview(web);
    // Above the page: a toolkit view it must not cover.
    auto ball = pf::View::create({10, 300, 40, 40});
    ball->setBackgroundColor(pf::Color::black());
    root->addSubview(ball);
    EXPECT_TRUE(web->contentLabel()->isHidden());

    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 400);
    engine->frame = frame;
    cairo_t* cr = cairo_create(frame);
    root->renderInContext(cr);
    cairo_destroy(cr);
    ASSERT_EQ(engine->placed.size(), 1u);
    // 40 (the view's y) + 64 (the top inset) = 104, and 300 − 64 = 236.
    EXPECT_EQ(engine->placed[0], pf::Rect(0, 104, 320, 236)) << "below the insets";
    EXPECT_EQ(pixelAt(frame, 100, 200) >> 24, 0u) << "transparent over the page";
    EXPECT_EQ(pixelAt(frame, 100, 60), 0xFFFFFFFFu) << "the insets are the view's own";
    // The black view added after the web view stays drawn over the page's hole.
    EXPECT_EQ(pixelAt(frame, 20, 320), 0xFF000000u) << "the view above stays";

    // Another surface (a screenshot) gets the page's last picture.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 472);
    cairo_t* pc = cairo_create(picture);
    cairo_set_source_rgb(pc, 1, 0, 0);
    cairo_paint(pc);
    cairo_destroy(pc);
    engine->picture = picture;
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 400);
    cr = cairo_create(shot);
    root->renderInContext(cr);
    cairo_destroy(cr);
    // Another surface places nothing new. The page area gets the red snapshot instead.
    EXPECT_EQ(engine->placed.size(), 1u);
    EXPECT_EQ(pixelAt(shot, 100, 200), 0xFFFF0000u);

    // So does the frame while the view fades.
    web->setAlpha(0.5);
    cr = cairo_create(frame);
    root->renderInContext(cr);
    cairo_destroy(cr);
    // At alpha 0.5, even the frame surface gets the snapshot instead of a new placement.
    EXPECT_EQ(engine->placed.size(), 1u);
    cairo_surface_destroy(shot);
    cairo_surface_destroy(picture);
    cairo_surface_destroy(frame);
}

}  // namespace
