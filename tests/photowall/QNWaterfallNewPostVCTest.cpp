// The poster "晒图" against the fixture server: the send checks, the uploads and the post, the
// failure alert, and the draft it shares with the new-topic screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/QNWaterfallNewPostVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/ClientRestart.h"
#include "writing/HeldDraft.h"
#include "tests/photowall/PhotoWallFixture.h"

namespace photowalltest {
namespace {

// The action names the poster uses to publish a topic and to upload a picture.
constexpr const char* kPost = "lbbs/new_post_plus";
constexpr const char* kUpload = "comm/comm_up_img";

// Uploads answer with the picture's pixel width as img_id, posts are accepted with post_id 888,
// and PostViewController is a placeholder that keeps its arguments. tologinWithVC only counts the
// log-in requests.
class PosterTest : public PhotoWallTest {
protected:
    void SetUp() override
    {
        PhotoWallTest::SetUp();
        // The upload's id is the picture's pixel width, so tags tell the pictures apart.
        server.onAction(kUpload, [](const FixtureRequest& r) {
            // When there is no multipart part, or the data is not a picture, img_id is 0.
            const auto* part = r.parts.empty() ? nullptr : &r.parts.back();
            auto image = part ? pf::Image::fromData(part->data) : nullptr;
            return FixtureReply::json({{"ret", 1}, {"img_id", image ? image->pixelWidth() : 0}});
        });
        server.onAction(kPost, FixtureReply::json({{"ret", 1}, {"post_id", 888}}));
        Screens::add("PostViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            return PlaceholderViewController::create("PostViewController", args);
        });
        Screens::addAction("tologinWithVC", [this](const ScreenArgs&, const std::shared_ptr<pf::ViewController>&) {
            ++logins;
            return true;
        });
    }
    // The poster as the wall presents it, with pictures of these pixel widths.
    std::shared_ptr<QNWaterfallNewPostVC> openPoster(std::vector<int> widths = {})
    {
        root = pf::ViewController::create();
        show(root);
        poster = QNWaterfallNewPostVC::create();
        poster->setPindaoId("103");
        std::vector<std::shared_ptr<WaitUploadImage>> images;
        for (int w : widths) {
            auto image = WaitUploadImage::create();
            image->smallImage = picture({75, 75});
            image->fullImage = picture({double(w), 40});
            images.push_back(image);
        }
        poster->setAssets(images);
        // The presentation's left bar button calls poster->back(), just as closing the poster
        // does.
        nav = Screens::wrapForPresentation(poster, pf::BarButtonItemStyle::Plain, [this] { poster->back(); });
        root->presentViewController(nav, false);
        pf::test::settle();
        return poster;
    }
    void write(const std::string& title, const std::string& text)
    {
        // When the poster has no text view, only the title is written.
        poster->titleTf->setText(title);
        if (poster->contentTv)
            poster->contentTv->setText(text);
    }
    void tapSend()
    {
        ASSERT_TRUE(pf::test::tapText("发表"));
    }
    std::vector<std::string> shownTexts() { return pf::test::visibleTexts(window); }
    // Looks for the exact text among those the window shows.
    bool showing(const std::string& text)
    {
        auto texts = shownTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The number of log-in requests made over the whole test, not per case.
    int logins = 0;
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<QNWaterfallNewPostVC> poster;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(PosterTest, TheScreenAndItsTexts)
{
    signIn();
    openPoster({200});
    EXPECT_EQ(poster->title(), "晒图");
    // These frames assume a 320×568 screen: below the 64-point bar, the title field starts at 74
    // and the text view at 124.
    EXPECT_EQ(poster->titleTf->frame(), (pf::Rect{10, 74, 310, 45}));
    EXPECT_EQ(poster->contentTv->frame(), (pf::Rect{6, 124, 314, 110}));
    EXPECT_EQ(poster->waitView->frame().y(), 234);
    // The bottom bar, 40 high, sits at 568 − 40 = 528 while no keyboard is shown.
    EXPECT_EQ(poster->boxView->frame(), (pf::Rect{0, 528, 320, 40}));
    EXPECT_TRUE(showing("说说此刻的心情...(选填)"));
    waitForReplies();
    // Set PHOTOWALL_PNG_DIR to save a picture of the screen for inspection.
    if (const char* dir = std::getenv("PHOTOWALL_PNG_DIR"))
        pf::renderViewToPNG(*window, std::string(dir) + "/poster.png");
    // The bar's button puts the keyboard away from the text view.
    ASSERT_TRUE(poster->contentTv->becomeFirstResponder());
    pf::test::settle();
    // With a 216-point keyboard, the bar rises to 568 − 216 − 40 = 312.
    EXPECT_EQ(poster->boxView->frame().y(), 568 - 216 - 40);
    EXPECT_FALSE(showing("说说此刻的心情...(选填)"));
    // The bar's keyboard button takes focus away from the text view, and the placeholder shows
    // again.
    ASSERT_TRUE(pf::test::tap(std::static_pointer_cast<pf::View>(poster->boxView->keyboardBtn)));
    pf::test::settle();
    EXPECT_FALSE(poster->contentTv->isFirstResponder());
    EXPECT_TRUE(showing("说说此刻的心情...(选填)"));
}

TEST_F(PosterTest, ChecksThatFailSendNothing)
{
    // Each case shows either a toast or an alert, so the toast is null whenever alertTitle and
    // alertMessage are set. uploadsAfter is the number of upload requests expected once the case
    // is done.
    struct Case {
        const char* name;
        bool signedIn;
        std::vector<int> pictures;
        FixtureReply upload;
        const char* title;
        const char* text;
        const char* toast;         // or
        const char* alertTitle;
        const char* alertMessage;
        int uploadsAfter;
    };
    const FixtureReply refused = FixtureReply::json({{"ret", 0}});
    const FixtureReply uploaded = FixtureReply::json({{"ret", 1}, {"img_id", 1}});
    // The cases run in order and share the log-in count, so the signed-out case has to come first.
    const Case cases[] = {
        // Signed out first: a fresh home is.
        {"signed out", false, {}, uploaded, "好的标题", "内容", nullptr, "您尚未登录", "请登录后再发表新话题", 0},
        {"uploading", true, {200}, uploaded, "好", "", "图片还未上传完", nullptr, nullptr, 1},
        // A failed picture is not sent again by "发表".
        {"failed picture", true, {200}, refused, "好的标题", "", "图片还未上传完", nullptr, nullptr, 1},
        {"short title", true, {200}, uploaded, "好", "内容", nullptr, "", "标题最少输入2个字", 1},
        {"emoji title", true, {}, uploaded, "😀😀", "内容", nullptr, "", "标题最少输入2个字", 0},
        {"nothing to say", true, {}, uploaded, "好的标题", "", nullptr, "", "内容为空", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log keeps the request counts to this case alone.
        server.clearLog();
        if (c.signedIn)
            signIn();
        // "uploading": the upload's answer waits until "发表" has been tapped.
        const bool uploading = c.name == std::string("uploading");
        // Only the "uploading" case holds its upload, so "发表" is tapped while the picture is still
        // on its way.
        pf::test::FixtureGate upload;
        if (uploading)
            server.onAction(kUpload, upload.hold(c.upload));
        else
            server.onAction(kUpload, c.upload);
        openPoster(c.pictures);
        // In the other cases every upload has answered before the title is written, so the checks
        // see its final state.
        if (!uploading)
            waitForReplies();
        write(c.title, c.text);
        tapSend();
        if (c.toast) {
            EXPECT_TRUE(showing(c.toast));
        } else {
            auto alert = pf::test::visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.alertTitle);
            EXPECT_EQ(alert->message(), c.alertMessage);
            pf::test::chooseAlertButton("确定");
        }
        // Lets the held upload finish; opening an unused gate is harmless.
        upload.open();
        pf::test::settle();
        // Whichever check fails, the send button is usable again.
        EXPECT_TRUE(poster->sendBtn->isEnabled());
        if (!c.signedIn) {
            EXPECT_EQ(logins, 1) << "the poster asks for a log-in when it opens signed out";
        }
        waitForReplies();
        // No case reaches the post. Each picture is uploaded once, and the failed one is not sent
        // again.
        EXPECT_TRUE(server.requestsForAction(kPost).empty());
        EXPECT_EQ(static_cast<int>(server.requestsForAction(kUpload).size()), c.uploadsAfter);
        // Closes the poster so the next case opens a new one.
        poster->back();
        pf::test::settle();
    }
}

TEST_F(PosterTest, TagsFollowTheGridOrderWhicheverUploadAnswersFirst)
{
    signIn();
    // Each picture's answer waits at the gate of its width; the first is answered last.
    std::array<pf::test::FixtureGate, 3> gates;
    // Widths 301 to 303 are held at gates[w − 301]; for example, 302 waits at gates[1]. Any other
    // width is answered at once.
    server.onAction(kUpload, [&gates](const FixtureRequest& r) {
        auto image = pf::Image::fromData(r.parts.back().data);
        const int w = image ? image->pixelWidth() : 0;
        const FixtureReply reply = FixtureReply::json({{"ret", 1}, {"img_id", w}});
        return w >= 301 && w <= 303 ? gates[w - 301].hold(reply)(r) : reply;
    });
    openPoster({301, 302, 303});
    // All three uploads start together, before any of them has been answered.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction(kUpload).size() == 3; })) << "all three at once";
    // A copy of the grid's records, kept stable while the answers come in.
    const auto records = *poster->waitView->imageList;
    ASSERT_EQ(records.size(), 3u);
    // Answers 303 first and 301 last, so the upload order differs from the grid order.
    for (int i : {2, 1, 0}) {
        gates[i].open();
        ASSERT_TRUE(waitFor([&] { return records[i]->isUploadSuccess; }));
    }
    waitForReplies();
    pf::test::FixtureGate posted;
    server.onAction(kPost, posted.hold(FixtureReply::json({{"ret", 1}, {"post_id", 888}})));
    // A key of the new-topic screen, used to check that the post leaves it alone.
    pf::UserDefaults::standard().setString("pindao", "摄影");
    // The expected content turns "[微笑]" into "[f000]", drops the emoji and adds the tags in grid
    // order.
    write("湖边的雾", "好的[微笑]😀");
    tapSend();
    // Sending is blocked while the post is on its way, so a second tap cannot post twice.
    EXPECT_FALSE(poster->sendBtn->isEnabled()) << "until the reply";
    posted.open();
    waitForReplies();
    pf::test::settle();
    auto posts = server.requestsForAction(kPost);
    ASSERT_EQ(posts.size(), 1u);
    // uid comes from signIn's phone_uid 10001, and kind_id comes from setPindaoId("103").
    EXPECT_EQ(sent(kPost, {"uid", "subject", "kind_id", "content", "xid", "xkind", "xlen", "img_id", "nm_post"}).front(),
              (std::vector<std::string>{"uid=10001", "subject=湖边的雾", "kind_id=103",
                                        "content=好的[f000][img:301][img:302][img:303]", "xid=", "xkind=", "xlen=",
                                        "img_id=0", "nm_post=no"}));
    // These fields are sent even though they are empty.
    for (const char* name : {"gps_lng", "gps_lat", "addr"})
        EXPECT_TRUE(posts[0].findParam(name).has_value()) << name;
    EXPECT_TRUE(poster->sendBtn->isEnabled());
    EXPECT_TRUE(poster->isSend());

    // The new topic is on top of the poster's stack; its back leaves the whole poster.
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->args().get(keys::postId), "888");
    auto events = pf::AnalyticsService::usage().recorder().entries();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().dump().find("sendPost") != std::string::npos, true);
    // pindao_name carries the channel id "103", not the "摄影" stored in the defaults.
    EXPECT_NE(events.back().dump().find("\"pindao_name\":\"103\""), std::string::npos);
    EXPECT_NE(events.back().dump().find("\"post_id\":\"888\""), std::string::npos);
    auto& defaults = pf::UserDefaults::standard();
    EXPECT_FALSE(defaults.has("title"));
    EXPECT_FALSE(defaults.has("content"));
    EXPECT_EQ(defaults.string("pindao"), "摄影") << "the new-topic screen's own keys stay";
    // The page's back button dismisses the whole presentation, not just the page.
    page->navigationItem()->leftBarButtonItem()->performAction();
    pf::test::settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(defaults.has("title")) << "after a post, closing writes no draft";
}

TEST_F(PosterTest, OnePictureAndNoTextPostsItsTagAlone)
{
    signIn();
    openPoster({250});
    waitForReplies();
    write("晚霞", "");
    tapSend();
    waitForReplies();
    // With one picture and no text, the content is that picture's tag alone.
    EXPECT_EQ(sent(kPost, {"content"}), (std::vector<std::vector<std::string>>{{"content=[img:250]"}}));
}

TEST_F(PosterTest, ARefusalShowsTheReasonAndKeepsTheDraft)
{
    struct Case {
        FixtureReply reply;
        const char* message;
    };
    // A reply without msg and a 500 reply with no JSON body both show "原因:(null)".
    const Case cases[] = {{FixtureReply::json({{"ret", 0}, {"msg", "标题太短"}}), "原因:标题太短"},
                          {FixtureReply::json({{"ret", 0}}), "原因:(null)"},
                          {FixtureReply::text("", "text/html", 500), "原因:(null)"}};
    signIn();
    for (const Case& c : cases) {
        server.onAction(kPost, c.reply);
        openPoster();
        write("晚霞满天", "好看");
        tapSend();
        waitForReplies();
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "发表新话题失败");
        EXPECT_EQ(alert->message(), c.message);
        pf::test::chooseAlertButton("确定");
        pf::test::settle();
        // After a refusal the poster stays on top, can send again and is not marked as sent.
        EXPECT_TRUE(poster->sendBtn->isEnabled());
        EXPECT_FALSE(poster->isSend());
        EXPECT_EQ(nav->topViewController(), poster);
        poster->back();
        pf::test::settle();
        // Closing after a refusal saves the title and the text as the draft.
        EXPECT_EQ(pf::UserDefaults::standard().string("title"), "晚霞满天");
        EXPECT_EQ(pf::UserDefaults::standard().string("content"), "好看");
    }
}

TEST_F(PosterTest, TheDraftIsSharedWithTheNewTopicScreen)
{
    signIn();
    auto& defaults = pf::UserDefaults::standard();
    // Keys of the new-topic screen set beforehand must survive the poster closing.
    defaults.setString("pindao", "摄影");
    defaults.setBool("niming", true);
    openPoster();
    write("未写完的标题", "");
    poster->back();
    pf::test::settle();
    EXPECT_EQ(defaults.string("title"), "未写完的标题");
    EXPECT_EQ(defaults.string("content"), "");
    EXPECT_EQ(defaults.string("pindao"), "摄影");
    EXPECT_TRUE(defaults.boolean("niming"));

    // Changes the content in the defaults as the new-topic screen would; the next poster reads
    // both keys.
    defaults.setString("content", "新话题写了一半");
    openPoster();
    EXPECT_EQ(poster->titleTf->text(), "未写完的标题");
    EXPECT_EQ(poster->contentTv->text(), "新话题写了一半");
    EXPECT_FALSE(showing("说说此刻的心情...(选填)"));

    // The picker covering the poster keeps the draft too; its pictures join the grid.
    write("标题改了", "新话题写了一半");
    // Opening the picker saves the draft first. The picker allows nine pictures, and the one
    // picked joins the grid.
    ASSERT_TRUE(pf::test::tap(std::static_pointer_cast<pf::View>(poster->waitView->addPhoto)));
    EXPECT_EQ(defaults.string("title"), "标题改了");
    ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
    EXPECT_EQ(pf::ImagePicker::presented()[0]->selectionLimit, 9);
    const std::string file = home->file("a.png");
    ASSERT_TRUE(pf::file::write(file, picture({300, 200})->pngData()));
    pf::ImagePicker::presented()[0]->finishPicking({file});
    EXPECT_EQ(poster->waitView->imageList->size(), 1u);
    // Lets the new picture's upload finish before the test ends.
    waitForReplies();
}

// The client ends (a kill) while the poster's topic is on its way: the next poster opened finds
// the title and text again unless the server had taken the topic first; nothing stays held.
TEST_F(PosterTest, ATopicOnItsWayWhenTheClientEndsComesBackToTheNextPoster)
{
    struct Row {
        const char* name;
        bool published;
    };
    for (const Row& row : {Row{"published, then ended", true}, Row{"ended before the answer", false}}) {
        SCOPED_TRACE(row.name);
        signIn();
        pf::test::FixtureGate gate;
        server.onAction(kPost, gate.hold(FixtureReply::json({{"ret", 1}, {"post_id", 889}})));
        openPoster();
        write("湖边晚霞", "云是粉色的");
        tapSend();
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // In the published row the reply arrives before the restart; in the other row the request
        // is still held when the client ends.
        if (row.published) {
            gate.open();
            ASSERT_TRUE(waitFor([&] { return poster->isSend(); }));
            waitForReplies();
        }
        // Drops every reference to the old screens before the client ends.
        nav.reset();
        poster.reset();
        root.reset();
        ASSERT_NO_FATAL_FAILURE(pf::test::endTheClientAndStartAgain(*window, server.baseUrl()));

        openPoster();
        EXPECT_EQ(poster->titleTf->text(), row.published ? "" : "湖边晚霞");
        ASSERT_TRUE(poster->contentTv);
        EXPECT_EQ(poster->contentTv->text(), row.published ? "" : "云是粉色的");
        // In both rows the key for a held topic is gone after the restart.
        EXPECT_FALSE(pf::UserDefaults::standard().has(HeldDraft::kStoreKey)) << "nothing of it stays held";
        // Releases the request still held from before the restart, and clears the log for the next
        // row.
        gate.open();
        poster->back();
        pf::test::settle();
        waitForReplies();
        server.clearLog();
    }
}

}  // namespace
}  // namespace photowalltest
