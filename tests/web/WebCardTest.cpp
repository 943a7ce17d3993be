// The short-link card inside a text, the screenshot comment, the direct share of a page and
// the headless engine's links and answers as the window shows them.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationItem.h"
#include "platform/foundation/Log.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebView.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNCoreTextView.h"
#include "reading/PostViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "tests/web/PortalFixture.h"
#include "web/QNHtmlToApp.h"
#include "web/QNSuperCS.h"
#include "web/QNSuperCSView.h"
#include "web/QNVSuperCSReplyView.h"
#include "web/QNVSuperCSWebVC.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;

// Fixture for short-link cards. `shortLink` serves a reply, `cardText` lays out a card in a fresh
// text view, `card` finds the card view, and `settled` pumps the main run loop until a condition
// holds. It relies on `server`, `host` and `link` from PortalFixture.
class WebCardTest : public webtest::PortalFixture {
protected:
    // The short link `code` answers with `reply`.
    void shortLink(const std::string& code, const Json& reply)
    {
        // The reply is the JSON dumped to text and served as application/json at the path named by
        // the code, so the card's request for that short link gets exactly this body.
        server.onPath("/" + code, FixtureReply::text(reply.dump(), "application/json"));
    }
    // A text of one card segment at `rect`, laid out in a text view on the host's screen.
    std::shared_ptr<QNCoreText> cardText(const std::string& code, const pf::Rect& rect)
    {
        // The segment is returned to the caller, and the tests read its `state` and `rect`
        // afterwards, so the card writes its result into this same object.
        auto segment = std::make_shared<QNCoreText>();
        segment->string = link(code);
        segment->kind = QNCoreText::PortalLink;
        segment->rect = rect;
        // Each call makes a new text view and overwrites `textView`. Loops therefore remove the
        // previous one from the host at the end of each case, or `card()` and the host would see
        // old cards.
        textView = QNCoreTextView::create({0, 80, 320, 400});
        // Every text view reports to the one shared `refreshes`, so its count only grows across
        // the cases of a test.
        textView->setDelegate(refreshes);
        host->view()->addSubview(textView);
        textView->setRegularMatchArray({segment});
        textView->layoutSubviews();
        // Settling after layout lets the card view be created and its short-link request start
        // before the test looks at it.
        pf::test::settle();
        return segment;
    }
    std::shared_ptr<QNSuperCSView> card() const
    {
        // Returns the first card view under the current text view, or null when layout made none,
        // so tests can `ASSERT_TRUE(card())` before using it.
        auto cards = pf::test::findViews<QNSuperCSView>(textView);
        return cards.empty() ? nullptr : cards[0];
    }
    // Returns whatever `runUntil` reports, so `ASSERT_TRUE(settled(...))` stops a test whose
    // condition never came true.
    bool settled(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done); }

    // Counts `coreTextViewShouldRefresh` calls. The count is never reset while the fixture lives.
    struct Refreshes : QNCoreTextViewDelegate {
        int count = 0;
        void coreTextViewShouldRefresh(QNCoreTextView&) override { ++count; }
    };
    std::shared_ptr<Refreshes> refreshes = std::make_shared<Refreshes>();
    std::shared_ptr<QNCoreTextView> textView;
};

// Concatenates `text` `times` times. A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// An image-preview reply. `prevalue` and `nextvalue` are JSON strings holding dumped objects, not
// nested objects, and `img_id` is the number 77 that the card later shows as the string "77".
Json picturePreview(double w, double h)
{
    return Json{{"ret", 1}, {"preview", "img"}, {"link_name", "市集"},
                {"prevalue", Json{{"img_id", 77}, {"w", w}, {"h", h}}.dump()},
                {"nextvalue", Json{{"url", "http://example.org/market"}}.dump()}, {"kt_token", "t"}};
}

TEST_F(WebCardTest, APictureCardTakesThePreviewsShapeAtTheColumnsWholeWidth)
{
    // `width` is the segment's width and the card's, `w` and `h` are the preview's size, and
    // `height` is the card height expected after resolving.
    struct Case {
        double width, w, h;
        double height;
    };
    // A height of 0 is a card of no height; a negative one cannot be laid out and shows square.
    for (const Case& c : {Case{300, 640, 480, 225}, Case{300.5, 640, 480, 225}, Case{300, 300, 600, 600},
                          Case{300, 0, 480, 300}, Case{300, 640, 0, 0}, Case{300, 640, -480, 300}}) {
        // The trace shows only the width, and two cases share a width of 300, so a failure may
        // point at either of them.
        SCOPED_TRACE(c.width);
        shortLink("pic1", picturePreview(c.w, c.h));
        auto segment = cardText("pic1", {0, 0, c.width, 60});
        ASSERT_TRUE(card());
        // Before the reply lands, the card shows its loading label and the segment's state has
        // already left 0. The tests read state 2 as a resolved picture card, 3 as a resolved web
        // card and 1 as a failed or unknown reply.
        EXPECT_EQ(card()->text(), "加载中...");
        EXPECT_NE(segment->state, 0);
        ASSERT_TRUE(settled([&] { return segment->state == 2; }));
        EXPECT_EQ(segment->rect.size.height, c.height);
        EXPECT_EQ(segment->rect.size.width, c.width);
        EXPECT_EQ(card()->imageID, "77");
        // At least one refresh is expected, not an exact count, because the delegate is shared
        // across iterations.
        EXPECT_GE(refreshes->count, 1);
        // The host moves the card to its new rectangle; the picture sits 4 points in.
        textView->layoutSubviews();
        card()->layoutSubviews();
        // The picture is inset 4 points at the top and at the bottom. For the first case that is
        // (0, 4, 300, 217).
        EXPECT_EQ(card()->imageView()->frame(), pf::Rect(0, 4, c.width, c.height - 8));
        // Every case writes the same file, so only the last card's rendering remains.
        pf::renderViewToPNG(*host->view(), ::testing::TempDir() + "picture-card.png");
        textView->removeFromSuperview();
    }
    // The picture is asked 400 points wide.
    ASSERT_TRUE(settled([&] { return !server.requestsForAction("comm/comm_img").empty(); }));
    const auto picture = server.requestsForAction("comm/comm_img")[0];
    EXPECT_EQ(picture.param("id"), "77");
    EXPECT_EQ(picture.param("w"), "400");
    EXPECT_EQ(picture.param("h"), "800");
}

// The resolver's picture size is (screen width, h × screen width ÷ w) for any h; only a w of 0
// or none, or a preview that is not an object, gives the square of 300 by 300.
TEST(ShortLinkPictureSizeTest, HeightFollowsTheRatioForAnyHeight)
{
    // Worked cases at a screen width of 320: 320 × 320 ÷ 640 = 160, and numeric strings count as
    // numbers. A missing h gives 0. One negative side gives −160. A w of 0 or none, or unparsable
    // text, gives 320 by 320.
    const struct {
        const char* prevalue;
        double height;
    } cases[] = {
        {R"({"img_id":7,"w":640,"h":320})", 160},   {R"({"img_id":7,"w":"640","h":"320"})", 160},
        {R"({"img_id":7,"w":640,"h":0})", 0},       {R"({"img_id":7,"w":640})", 0},
        {R"({"img_id":7,"w":640,"h":-320})", -160}, {R"({"img_id":7,"w":-640,"h":320})", -160},
        {R"({"img_id":7,"w":0,"h":320})", 320},     {R"({"img_id":7,"h":320})", 320},
        {"not json", 320},
        // h × width first, then ÷ w: the ratio taken first lands a hair off.
        {R"({"img_id":7,"w":3,"h":7})", 7 * 320.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prevalue);
        // The last argument is the screen width, 320, not the card's width, which is why every
        // expected width is 320.
        const auto r = QNSuperCS::cardResolution({{"ret", 1}, {"preview", "img"}, {"prevalue", c.prevalue}}, "9", 320);
        EXPECT_EQ(r.preview, QNSuperCS::Resolution::Image);
        EXPECT_EQ(r.size, (pf::Size{320, c.height}));
    }
}

TEST_F(WebCardTest, AWebCardReachesPastTheColumnOnlyFromTheLeftEdgeAndTakesThePagesHeight)
{
    server.onPath("/pages/help", FixtureReply::text("<title>互助</title><p>" + repeated("借梯子、拼车、找宠物，邻居们互相帮一把。", 12) + "</p>"));
    shortLink("web1", Json{{"ret", 1}, {"preview", "html"},
                           {"prevalue", Json{{"url", server.url("/pages/help")}}.dump()}, {"kt_token", "t"}});
    // Worked cases: at x 0 the card moves to −10 and widens to 320, reaching 10 points past the
    // column on the left. At x 10 it keeps 10 and 300.
    for (double x : {0.0, 10.0}) {
        SCOPED_TRACE(x);
        auto segment = cardText("web1", {x, 0, 300, 60});
        ASSERT_TRUE(settled([&] { return segment->state == 3; }));
        EXPECT_EQ(segment->rect.origin.x, x == 0 ? -10 : 10);
        EXPECT_EQ(segment->rect.size.width, x == 0 ? 320 : 300);
        // The page's text wraps to many lines at the card's width.
        EXPECT_GT(segment->rect.size.height, 60);
        ASSERT_TRUE(card()->hasWebView());
        // The web card's page address carries the reply's `kt_token` value as a query parameter.
        EXPECT_NE(card()->webView()->currentUrl().find("kt_token=t"), std::string::npos);
        textView->removeFromSuperview();
    }
}

TEST_F(WebCardTest, AFailedOrUnknownLinkStaysALoadingLabel)
{
    // Three failures: `ret` 0, a preview kind the card does not handle, and a reply that is a JSON
    // string instead of an object.
    for (const Json& reply : {Json{{"ret", 0}}, Json{{"ret", 1}, {"preview", "video"}}, Json("not an object")}) {
        SCOPED_TRACE(reply.dump());
        shortLink("bad1", reply);
        auto segment = cardText("bad1", {0, 0, 300, 60});
        // Waiting for idle and then settling lets any late reply handling run, so the unchanged
        // state 1 and height 60 are final and not just early.
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        EXPECT_EQ(segment->state, 1);
        EXPECT_EQ(segment->rect.size.height, 60);
        EXPECT_EQ(card()->text(), "加载中...");
        EXPECT_FALSE(card()->hasImageView());
        textView->removeFromSuperview();
    }
}

TEST_F(WebCardTest, ATapOnThePictureOpensTheTargetOverTheTopicPage)
{
    // A placeholder stands for the jump screen, so a tap can present something the test can
    // inspect.
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    auto logged = std::make_shared<std::vector<std::string>>();
    pf::Log::setSink([logged](pf::Log::Level, const std::string& line) { logged->push_back(line); });
    shortLink("pic2", picturePreview(640, 480));
    auto segment = cardText("pic2", {0, 0, 300, 60});
    const bool resolved = settled([&] { return segment->state == 2; });
    // The sink is removed before the `ASSERT`, so a failure that returns early does not leave the
    // log writing into this test's vector.
    pf::Log::setSink(nullptr);
    ASSERT_TRUE(resolved);
    // The result goes to the log whole (name, preview kind and size, the token address with
    // its other values), only the user's token masked.
    auto result = std::find_if(logged->begin(), logged->end(),
                               [](const std::string& line) { return line.rfind("customDict ", 0) == 0; });
    ASSERT_NE(result, logged->end());
    // The logged size is 320 × 240 (480 × 320 ÷ 640). It comes from the resolver's screen width,
    // not from the card's width of 300.
    for (const char* part : {"市集", "\"img\"", "\"imageId\":\"77\"", "\"width\":320", "\"height\":240",
                             "http://example.org/market?kt_uid=", "&kt_app_kind=", "&kt_token=<secret>"})
        EXPECT_NE(result->find(part), std::string::npos) << part << " in " << *result;
    // No captured line may contain the raw token, not only the result line.
    for (const auto& line : *logged)
        EXPECT_EQ(line.find("kt_token=t"), std::string::npos) << line;
    // No topic page registered: nothing opens.
    card()->imageViewClicked();
    pf::test::settle();
    EXPECT_FALSE(host->presentedViewController());
    // Over the topic page, the plain web screen with its back-a-page and close buttons.
    auto topic = PostViewController::create();
    topic->postID = "12";
    auto topicNav = pf::NavigationController::create(topic);
    // The card presents over the post controller registered in the shared settings, not over the
    // host. That is why nothing opened before this call.
    QNAppSetting::standardSetting().setPostController(topic);
    card()->imageViewClicked();
    pf::test::settle();
    // The target is presented modally in its own navigation controller and is not pushed onto the
    // topic's stack.
    EXPECT_EQ(topicNav->viewControllers().size(), 1u);
    auto shown = std::dynamic_pointer_cast<pf::NavigationController>(topicNav->presentedViewController());
    ASSERT_TRUE(shown);
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(shown->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screenClassName(), "QNSuperCSTabJumpVC");
    // The jump address is the preview's `nextvalue` URL with `kt_uid` and further parameters
    // appended.
    EXPECT_EQ(page->args().get(keys::urlStr).rfind("http://example.org/market?kt_uid=", 0), 0u);
    EXPECT_EQ(page->navigationItem()->leftBarButtonItems().size(), 2u);
    // Dismissing here keeps the presented screen from leaking into later tests.
    shown->dismissViewControllerAnimated(false);
    pf::test::settle();
}

// Adds `popup`, which makes a new reply panel each call. The panel's delegate is the host, it
// belongs to post 12, and it carries a plain white 320 × 568 picture that it uploads before
// replying.
class ScreenshotCommentTest : public WebCardTest {
protected:
    std::shared_ptr<QNVSuperCSReplyView> popup()
    {
        auto view = QNVSuperCSReplyView::create();
        view->delegate = host;
        view->postId = "12";
        view->image = pf::Image::withColor(pf::Color::white(), {320, 568});
        view->show();
        return view;
    }
};

TEST_F(ScreenshotCommentTest, ThePanelSitsAboveTheMiddleAndEachTapRepliesWithThePicture)
{
    // The upload answers image id 88, which the reply's content must then carry as "[img:88]".
    server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 88}}));
    server.onAction("lbbs/new_reply_plus", FixtureReply::json({{"ret", 1}}));
    QNAppSetting::standardSetting().setAddress("湖边");
    auto view = popup();
    // x 60 centres the 200-wide panel in 320 points: (320 − 200) ÷ 2.
    EXPECT_EQ(view->view->frame(), pf::Rect(60, 129, 200, 270));
    // The two 80-wide buttons sit at 10 and 110, which leaves 10, 20 and 10 points of margin
    // across the panel's 200 points.
    EXPECT_EQ(view->replyBtn->frame(), pf::Rect(10, 225, 80, 35));
    EXPECT_EQ(view->cancelBtn->frame(), pf::Rect(110, 225, 80, 35));
    EXPECT_EQ(view->tf->placeholder(), "请输入评论内容...");
    // The backdrop only takes the keyboard away.
    pf::test::tap(view->tf);
    pf::test::typeText("好看");
    // The point (10, 10) lies outside the panel and lands on the backdrop.
    pf::test::tapAt({10, 10});
    EXPECT_TRUE(view->isShown());
    EXPECT_FALSE(view->tf->isFirstResponder());

    pf::test::tap(view->replyBtn);
    EXPECT_EQ(view->replyBtn->currentTitle(), "回复中...");
    // The button stays live: a second tap uploads and replies once more.
    pf::test::tap(view->replyBtn);
    // The test waits for the second reply before going idle, because two tapped uploads each lead
    // to their own reply request.
    ASSERT_TRUE(settled([&] { return server.requestsForAction("lbbs/new_reply_plus").size() == 2; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    EXPECT_EQ(server.requestsForAction("comm/comm_up_img").size(), 2u);
    ASSERT_EQ(server.requestsForAction("lbbs/new_reply_plus").size(), 2u);
    const auto sent = server.requestsForAction("lbbs/new_reply_plus")[0];
    EXPECT_EQ(sent.param("post_id"), "12");
    // The content is the typed text, one space, then the uploaded image tag.
    EXPECT_EQ(sent.param("content"), "好看 [img:88]");
    EXPECT_EQ(sent.param("addr"), "湖边");
    for (const char* empty : {"xid", "xkind", "xlen"})
        EXPECT_EQ(sent.param(empty), "") << empty;
    // The popup is gone; the toast shows on the opening screen.
    EXPECT_FALSE(view->isShown());
    // On success, the backdrop button is removed from the view tree along with the panel.
    EXPECT_FALSE(view->bgButton->superview());
    const auto& toasts = pf::ProgressHUD::shownTexts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "评论成功"), toasts.end());
}

TEST_F(ScreenshotCommentTest, AFailedUploadKeepsThePopupAndSaysSo)
{
    // Both an explicit failure with a message and a `ret` 1 reply without an `img_id` count as a
    // failed upload. Neither sends the reply request.
    for (const Json& reply : {Json{{"ret", 0}, {"msg", "图片太大"}}, Json{{"ret", 1}}}) {
        SCOPED_TRACE(reply.dump());
        server.onAction("comm/comm_up_img", FixtureReply::json(reply));
        pf::ProgressHUD::clearShownTexts();
        auto view = popup();
        pf::test::tap(view->replyBtn);
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        EXPECT_TRUE(view->isShown());
        EXPECT_EQ(view->replyBtn->currentTitle(), "回复");
        EXPECT_TRUE(server.requestsForAction("lbbs/new_reply_plus").empty());
        const auto& toasts = pf::ProgressHUD::shownTexts();
        // The toast is the fixed failure text, not the server's `msg`.
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), "评论失败"), toasts.end());
        // Cancelling closes this case's panel before the next case opens another.
        view->clickedCancelBtn();
    }
}

TEST_F(WebCardTest, SharingToMomentsTellsOnlyOfAMissingWeChat)
{
    // Real PNG bytes are served, so a successful fetch can be checked by its byte count.
    const std::string picture = pf::Image::withColor(pf::Color::rgb255(33, 193, 161), {7, 7})->pngData();
    server.onPath("/pic.png", FixtureReply::text(picture, "image/png"));
    auto& kit = pf::SharingKit::shared();
    struct Case {
        std::string imgUrl;
        long code;
        bool alert;
        std::size_t bytes;
    };
    // Cases: WeChat missing gives an alert. Any other failure code, here −1, gives none. A `file:`
    // URL is neither fetched nor passed on as the image address, so its byte count is 0.
    for (const Case& c : {Case{server.url("/pic.png"), QNHtmlToApp::kWeChatNotInstalled, true, picture.size()},
                          Case{server.url("/pic.png"), -1, false, picture.size()}, Case{"file:///etc/passwd", 0, false, 0}}) {
        SCOPED_TRACE(c.imgUrl + " " + std::to_string(c.code));
        // A code of 0 queues no answer, so the kit gives its default one.
        if (c.code)
            kit.answerNextShare({pf::SharingKit::ShareState::Fail, std::nullopt, c.code, "尚未安装微信"});
        kit.recorder().clear();
        QNHtmlToApp::shareImageToWechatMomentsWithImageUrl(c.imgUrl, "标题", "正文", "http://example.org/a");
        ASSERT_TRUE(settled([&] { return !kit.recorder().entries("shareResult").empty(); }));
        pf::test::settle();
        // The first recorded entry is the direct share call itself. The shared entry that follows
        // carries the image bytes.
        const Json first = kit.recorder().entries()[0];
        EXPECT_EQ(first["call"], "shareDirect");
        EXPECT_EQ(first["platform"], pf::SharingKit::platformName(pf::SharingKit::Platform::WeChatTimeline));
        EXPECT_EQ(first["content"]["content"], "正文");
        EXPECT_EQ(first["content"]["url"], "http://example.org/a");
        // A local file is never the kit's to fetch.
        EXPECT_EQ(first["content"]["image"]["url"], c.bytes ? c.imgUrl : "");
        ASSERT_EQ(kit.recorder().entries("shared").size(), 1u);
        EXPECT_EQ(kit.recorder().entries("shared")[0]["imageBytes"], c.bytes);
        auto alert = pf::test::visibleAlert();
        EXPECT_EQ(static_cast<bool>(alert), c.alert);
        if (alert) {
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), "尚未安装微信");
            EXPECT_TRUE(pf::test::chooseAlertButton("知道了"));
        }
    }
}

TEST_F(WebCardTest, TheScreenshotShareOffersFiveTargetsWithTheAddressWithoutItsToken)
{
    server.onPath("/page", FixtureReply::text("<title>页</title><p>p</p>"));
    // The address carries `kt_uid` and `kt_token` after `a=1`. The share must keep only `?a=1`.
    auto screen = QNVSuperCSWebVC::create(server.url("/page") + "?a=1&kt_uid=9&kt_token=s", "12");
    host->navigationController()->pushViewController(screen, false);
    pf::test::settle();
    auto& kit = pf::SharingKit::shared();
    using P = pf::SharingKit::Platform;
    struct Case {
        std::optional<pf::SharingKit::ShareResult> answer;
        std::string toast;
    };
    // With no queued answer, the kit's default counts as success. A failure's toast appends its
    // message after "分享失败:".
    for (const Case& c : {Case{std::nullopt, "分享成功"},
                          Case{pf::SharingKit::ShareResult{pf::SharingKit::ShareState::Fail, std::nullopt, 7, "网络不通"},
                               "分享失败:网络不通"}}) {
        kit.recorder().clear();
        pf::ProgressHUD::clearShownTexts();
        // The share is recorded when `shareScreen` runs. The image it carries, checked non-empty
        // below, comes after `screenShot` has run.
        screen->screenShot();
        screen->shareScreen();
        const auto shares = kit.recorder().entries("share");
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0]["content"]["url"], server.url("/page") + "?a=1");
        // The share text is the cleaned address followed by two spaces.
        EXPECT_EQ(shares[0]["content"]["content"], server.url("/page") + "?a=1  ");
        EXPECT_GT(shares[0]["content"]["image"]["bytes"].get<int>(), 0);
        const Json targets = Json::array({pf::SharingKit::platformName(P::WeChatSession), pf::SharingKit::platformName(P::WeChatTimeline),
                                          pf::SharingKit::platformName(P::QQ), pf::SharingKit::platformName(P::QZone),
                                          pf::SharingKit::platformName(P::SinaWeibo)});
        EXPECT_EQ(shares[0]["targets"], targets);
        EXPECT_EQ(shares[0]["options"]["viewTitle"], "分享");
        if (c.answer)
            kit.answerNextShare(*c.answer);
        ASSERT_TRUE(kit.chooseShareTarget(P::QQ));
        pf::test::settle();
        const auto editViews = kit.recorder().entries("editView");
        ASSERT_EQ(editViews.size(), 1u);
        // The share kit's edit view is tinted with the app's theme colour, or its default.
        EXPECT_EQ(editViews[0]["navigationBarTint"], QNAppSetting::standardSetting().themeColorOrDefault().hexString());
        const auto& toasts = pf::ProgressHUD::shownTexts();
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), c.toast), toasts.end()) << c.toast;
    }
}

TEST_F(WebCardTest, TheHeadlessPageFollowsATappedLinkAndShowsTheClientsAnswers)
{
    server.onPath("/p", FixtureReply::text("<body><p><a href=\"/a\">定位</a><a href=\"b\">设置</a></p>"
                                           "<p>正文 <a href=\"/c\">话题</a></p></body>"));
    server.onPath("/c", FixtureReply::text("<title>话题</title><p>c</p>"));
    // Below the navigation bar, where a tap reaches it.
    auto web = pf::WebView::create({0, 120, 320, 300});
    host->view()->addSubview(web);
    web->loadRequest(server.url("/p"));
    ASSERT_TRUE(settled([&] { return !web->isLoading() && web->currentUrl() == server.url("/p"); }));
    // Links keep their words in the text. Paragraphs become line breaks, and words on a line are
    // joined by one space.
    EXPECT_EQ(web->engine().text(), "定位 设置\n正文 话题");
    const auto links = web->engine().links();
    ASSERT_EQ(links.size(), 3u);
    // Counting each character as one, "定位 设置\n正文 " is 9 characters long, so "话题" starts at 9.
    EXPECT_EQ(links[2].range.location, 9u);
    // Only a link's own words take the tap.
    web->layoutSubviews();
    auto label = web->contentLabel();
    // The label holds two lines, so three quarters of its height falls in the second line. x 2 is
    // over "正文", and x 50 is over "话题".
    const double secondLine = label->bounds().height() * 0.75;
    EXPECT_FALSE(web->linkAt({2, secondLine}));
    auto found = web->linkAt({50, secondLine});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text, "话题");
    // A tap in window coordinates reaches the label only after converting from the label's own
    // points.
    pf::test::tapAt(label->convertPointToWindow({50, secondLine}));
    ASSERT_TRUE(settled([&] { return !web->isLoading() && web->currentUrl() == server.url("/c"); }));

    // A `kt.success` answer is shown as its name, a colon and its JSON joined onto one line.
    web->evaluateJavaScript(
        "javascript:kt.success(\"getLocation\",{\n  \"address\" : \"湖边\",\n  \"latitude\" : 30.2\n});");
    // A `kt.fail` call, even with a trailing comma, is shown as its name followed by "失败".
    web->evaluateJavaScript("javascript:kt.fail('lbbs/x',);");
    EXPECT_EQ(web->engine().text(), "c\ngetLocation: {\"address\" : \"湖边\", \"latitude\" : 30.2}\nlbbs/x: 失败");
}

}  // namespace
