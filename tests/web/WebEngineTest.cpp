#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/FixtureServer.h"

namespace {

struct Client : pf::WebEngineClient {
    std::vector<std::pair<std::string, pf::WebNavigationType>> asked;
    std::function<bool(const std::string&)> decide = [](const std::string&) { return true; };
    int started = 0, finished = 0;
    std::vector<std::string> failures;
    bool engineShouldNavigate(const std::string& url, pf::WebNavigationType type, bool) override
    {
        asked.emplace_back(url, type);
        return decide(url);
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
        server.onPath("/about", pf::test::FixtureReply::text(
                                    "<html><head><title>关于 &amp; 下载</title><style>p{}</style></head>"
                                    "<body><h1>社区</h1><p>第一段<br>第二段</p><script>var x=1;</script></body></html>"));
        server.onPath("/next", pf::test::FixtureReply::text("<title>Next</title><p>n</p>"));
        engine->setClient(client);
    }
    bool waitFinished(int n)
    {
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
    EXPECT_EQ(engine->evaluateScript("document.title"), "关于 & 下载");
    EXPECT_EQ(engine->text(), "社区\n第一段\n第二段");
    EXPECT_EQ(engine->currentUrl(), server.url("/about"));
    ASSERT_EQ(client->asked.size(), 1u);
    EXPECT_EQ(client->asked[0].second, pf::WebNavigationType::Other);
    EXPECT_EQ(engine->evaluatedScripts().back(), "document.title");
}

TEST_F(WebEngineTest, ADeniedNavigationNeverReachesTheNetwork)
{
    client->decide = [](const std::string& url) { return url.rfind("udv:", 0) != 0; };
    engine->load(server.url("/about"));
    ASSERT_TRUE(waitFinished(1));

    engine->pageNavigates("udv://dv.getLocation?{}", pf::WebNavigationType::Other, true);
    engine->pageNavigates(server.url("/next"), pf::WebNavigationType::LinkClicked, false);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_EQ(client->asked.size(), 3u);
    EXPECT_EQ(client->asked[1].first, "udv://dv.getLocation?{}");
    EXPECT_EQ(engine->title(), "关于 & 下载");

    // An allowed address of a scheme the engine cannot load fails without a request.
    client->decide = [](const std::string&) { return true; };
    engine->pageNavigates("newtab:http://x", pf::WebNavigationType::LinkClicked, true);
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(client->failures.size(), 1u);
    EXPECT_EQ(server.requestCount(), 1u);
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

    view->engine().pageNavigates("udv://dv.close", pf::WebNavigationType::Other, true);
    EXPECT_EQ(decider->asked.back(), "udv://dv.close");
    EXPECT_EQ(server.requestCount(), 1u);

    // A delegate that has gone lets everything through.
    decider.reset();
    view->reload();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server.requestCount() == 2; }));
}

}  // namespace
