// Replies that arrive after the person has left the web screen that asked for them: each still
// takes the steps that do not need the screen, and what goes to a page that has gone is dropped.
#include <gtest/gtest.h>

#include <cairo.h>

#include "core/ApiUrl.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/web/WebView.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNCoreTextView.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "tests/web/PortalFixture.h"
#include "web/QNHtmlToApp.h"
#include "web/QNSuperCS.h"
#include "web/QNSuperCSView.h"
#include "web/QNVSuperCSReplyView.h"
#include "web/QNVSuperCSWebVC.h"
#include "web/QNVWebVC.h"

namespace {

using pf::Json;
using pf::test::FixtureGate;
using pf::test::FixtureReply;

class WebRepliesTest : public webtest::PortalFixture {
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        server.onPath("/portal/page", FixtureReply::text("<title>门户</title><p>portal</p>"));
    }
    static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    // The button of a bar item with `image` that a finger can reach in `nav`'s bar.
    static std::shared_ptr<pf::Button> barButton(const std::shared_ptr<pf::NavigationController>& nav, const std::string& image)
    {
        for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named(image) && pf::test::isOnScreen(*button))
                return button;
        return nullptr;
    }
    // A portal page in the plain-link web screen, presented over the host as the bridge opens it.
    std::shared_ptr<QNVWebVC> openPortalPage()
    {
        QNHtmlToApp::toWebVCWithUrlStr(server.url("/portal/page"), host);
        pf::test::settle();
        auto nav = presentedNav();
        auto screen = nav ? std::dynamic_pointer_cast<QNVWebVC>(nav->topViewController()) : nullptr;
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        EXPECT_TRUE(waitFor([&] {
            return !screen->webView()->isLoading() && screen->webView()->currentUrl() == server.url("/portal/page");
        }));
        return screen;
    }
    std::shared_ptr<pf::NavigationController> presentedNav() const
    {
        auto shown = host->presentedViewController() ? host->presentedViewController() : hostNav->presentedViewController();
        return std::dynamic_pointer_cast<pf::NavigationController>(shown);
    }
    // Close, the bar button a person taps to leave the presented web screen.
    void closePortalPage()
    {
        auto nav = presentedNav();
        ASSERT_TRUE(nav);
        ASSERT_TRUE(pf::test::tap(barButton(nav, "tab_cs_关闭页面.png")));
        // The dismissal slides on the test's clock.
        for (int frame = 0; frame < 20 && presentedNav(); ++frame)
            pf::test::advance(0.1);
        ASSERT_FALSE(presentedNav());
        pf::test::settle();
    }
    std::string pageCall(const std::string& method, const Json& argument) const
    {
        return "udv://dv." + method + "?" + pf::http::percentEncode(argument.dump()) + "x";
    }
    std::string writePicture(const std::string& name)
    {
        const std::string path = home->file(name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        return path;
    }
};

// Every request a web page starts through the client, held until the person has closed the
// page: the request has gone out, the steps that need no page still happen (the short link's
// target is loaded in the web view the request keeps, the share reaches the sharing kit), and
// the answer meant for a page that has gone is dropped with the page.
TEST_F(WebRepliesTest, APageCallsReplyAfterThePageWasClosed)
{
    struct Row {
        std::string name;
        // Holds the reply at `gate` and returns the address the page navigates to.
        std::function<std::string(FixtureGate& gate)> arrange;
        // What has happened once the reply came, with the page's web view as it was.
        std::function<void(const std::weak_ptr<pf::WebView>& web)> check;
    };
    auto& kit = pf::SharingKit::shared();
    const std::string picture = pf::Image::withColor(pf::Color::rgb255(33, 193, 161), {7, 7})->pngData();
    const std::vector<Row> rows = {
        {"ktApi",
         [&](FixtureGate& gate) {
             server.onAction("lbbs/topics", gate.hold(FixtureReply::json({{"ret", 1}})));
             return pageCall("ktApi", {{"action", "lbbs/topics"}, {"value", {{"q", "1"}}}, {"host", ""}});
         },
         [&](const std::weak_ptr<pf::WebView>& web) {
             ASSERT_EQ(server.requestsForAction("lbbs/topics").size(), 1u);
             EXPECT_EQ(server.requestsForAction("lbbs/topics")[0].param("q"), "1");
             EXPECT_TRUE(web.expired());
         }},
        {"ajax",
         [&](FixtureGate& gate) {
             server.onPath("/api", gate.hold(FixtureReply::json({{"ok", 1}})));
             return pageCall("ajax", {{"url", server.url("/api")}, {"value", {{"q", "2"}}}, {"host", ""}});
         },
         [&](const std::weak_ptr<pf::WebView>& web) {
             bool asked = false;
             for (const auto& r : server.requests())
                 asked = asked || (r.path == "/api" && r.param("q") == "2");
             EXPECT_TRUE(asked);
             EXPECT_TRUE(web.expired());
         }},
        {"uploadImage",
         [&](FixtureGate& gate) {
             const std::string file = "file://" + writePicture("picked.png");
             QNHtmlToApp::sharedQNHtmlToApp()->handedOutFiles.push_back(file);
             server.onAction("comm/comm_up_img", gate.hold(FixtureReply::text(Json{{"ret", 1}, {"img_id", 5}}.dump(), "text/html")));
             return "udv://dv.uploadImage&&1&&" + file;
         },
         [&](const std::weak_ptr<pf::WebView>& web) {
             EXPECT_EQ(server.requestsForAction("comm/comm_up_img").size(), 1u);
             EXPECT_TRUE(web.expired());
         }},
        {"shareToWechatMoments",
         [&](FixtureGate& gate) {
             server.onPath("/pic.png", gate.hold(FixtureReply::text(picture, "image/png")));
             kit.recorder().clear();
             return pageCall("shareToWechatMoments",
                             {{"imgUrl", server.url("/pic.png")}, {"title", "标题"}, {"text", "正文"}, {"url", "http://example.org/a"}});
         },
         [&](const std::weak_ptr<pf::WebView>&) {
             ASSERT_TRUE(waitFor([&] { return !kit.recorder().entries("shared").empty(); }));
             EXPECT_EQ(kit.recorder().entries("shareDirect")[0]["content"]["content"], "正文");
             EXPECT_EQ(kit.recorder().entries("shared")[0]["imageBytes"], picture.size());
         }},
        {"short link",
         [&](FixtureGate& gate) {
             server.onPath("/target", FixtureReply::text("<title>目标</title><p>t</p>"));
             server.onPath("/abc123", gate.hold(FixtureReply::text(
                                          Json{{"ret", 1}, {"preview", "html"}, {"link_name", "目标"},
                                               {"prevalue", Json{{"url", server.url("/target")}}.dump()}, {"kt_token", "t"}}
                                              .dump(),
                                          "application/json")));
             QNHtmlToApp::setPendingScanSuffix("&from=scan");
             return link("abc123");
         },
         [&](const std::weak_ptr<pf::WebView>&) {
             // The request kept the web view: the target is loaded in it, with the user's token
             // and the pending scan suffix, which is used up.
             ASSERT_TRUE(waitFor([&] {
                 for (const auto& r : server.requests())
                     if (r.path == "/target")
                         return true;
                 return false;
             }));
             for (const auto& r : server.requests())
                 if (r.path == "/target") {
                     EXPECT_EQ(r.param("kt_token"), "t");
                     EXPECT_EQ(r.param("from"), "scan");
                 }
             EXPECT_EQ(QNHtmlToApp::pendingScanSuffix(), "");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        FixtureGate gate;
        const std::string call = row.arrange(gate);
        std::weak_ptr<pf::WebView> web;
        {
            auto screen = openPortalPage();
            ASSERT_TRUE(screen);
            web = screen->webView();
            screen->webView()->engine().pageNavigates(call, pf::WebNavigationType::Other, true);
            ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        }
        closePortalPage();
        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        row.check(web);
    }
}

// The portal web screen's screenshot comment: the popup closes once its picture is up and
// the reply goes out; the person goes back before the server answers, and the answer is still
// handled, for the popup that the request keeps, without the screen.
TEST_F(WebRepliesTest, AScreenshotCommentsReplyAfterThePortalScreenWasLeft)
{
    server.onPath("/pages/p", FixtureReply::text("<title>页</title><p>p</p>"));
    server.onAction("comm/comm_up_img", FixtureReply::text(Json{{"ret", 1}, {"img_id", 88}}.dump(), "text/html"));
    FixtureGate gate;
    server.onAction("lbbs/new_reply_plus", gate.hold(FixtureReply::json({{"ret", 1}})));
    Screens::push("QNVSuperCSWebVC", {keys::urlStr(server.url("/pages/p")), keys::postId("12")}, host);
    pf::test::settle();
    auto screen = std::dynamic_pointer_cast<QNVSuperCSWebVC>(hostNav->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pf::test::tap(barButton(hostNav, "更多操作_帖子_查看话题.png")));
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("截图评论"));
    pf::test::settle();
    auto popups = pf::test::findViews<QNVSuperCSReplyView>(screen->view()->window());
    ASSERT_EQ(popups.size(), 1u);
    std::weak_ptr<QNVSuperCSReplyView> popup = popups[0];
    pf::test::tap(popups[0]->tf);
    pf::test::typeText("好看");
    pf::test::tapAt({10, 10});  // the backdrop takes the keyboard away
    ASSERT_TRUE(pf::test::tap(popups[0]->replyBtn));
    popups.clear();
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));

    // The popup has closed; back leaves the portal screen while the reply is on its way.
    ASSERT_TRUE(pf::test::tap(barButton(hostNav, "tab_cs_关闭页面.png")));
    ASSERT_TRUE(waitFor([&] { return hostNav->topViewController() == host; }));
    std::weak_ptr<QNVSuperCSWebVC> left = screen;
    screen.reset();
    pf::test::settle();
    EXPECT_FALSE(popup.expired());  // the request holds it until its answer is handled

    gate.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    const auto sent = server.requestsForAction("lbbs/new_reply_plus");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("post_id"), "12");
    EXPECT_EQ(sent[0].param("content"), "好看 [img:88]");
    EXPECT_TRUE(popup.expired());
    EXPECT_TRUE(left.expired());
}

// A short-link card whose text was left before the link resolved: the resolution still lands
// in the segment, which outlives its card, for the next card of that text.
TEST_F(WebRepliesTest, AShortLinkCardResolvesIntoItsSegmentAfterItsScreenWasLeft)
{
    server.onPath("/pages/help", FixtureReply::text("<title>互助</title><p>p</p>"));
    FixtureGate gate;
    server.onPath("/web2", gate.hold(FixtureReply::text(Json{{"ret", 1}, {"preview", "html"},
                                                             {"prevalue", Json{{"url", server.url("/pages/help")}}.dump()},
                                                             {"kt_token", "t"}}
                                                            .dump(),
                                                        "application/json")));
    auto segment = std::make_shared<QNCoreText>();
    segment->string = link("web2");
    segment->kind = QNCoreText::PortalLink;
    segment->rect = {0, 0, 300, 60};
    {
        auto page = pf::ViewController::create();
        hostNav->pushViewController(page, false);
        pf::test::settle();
        auto text = QNCoreTextView::create({0, 80, 320, 400});
        page->view()->addSubview(text);
        text->setRegularMatchArray({segment});
        text->layoutSubviews();
        pf::test::settle();
    }
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    EXPECT_EQ(segment->state, 1);
    ASSERT_TRUE(pf::test::tap(hostNav->navigationBar()->backButton()));
    ASSERT_TRUE(waitFor([&] { return hostNav->topViewController() == host; }));
    pf::test::settle();

    gate.open();
    ASSERT_TRUE(waitFor([&] { return segment->kindData != nullptr; }));
    auto resolution = std::static_pointer_cast<QNSuperCS::Resolution>(segment->kindData);
    EXPECT_EQ(resolution->urlStr.rfind(server.url("/pages/help") + "?kt_uid=", 0), 0u);
    ASSERT_TRUE(pf::test::waitUntilIdle());
}

}  // namespace
