// The wall and the poster against the demo server's own code over real HTTP: the channel's
// picture topics by pages of ten, and a topic posted with an uploaded picture showing at the top
// of the wall and on the topic page.
#include "core/ScreenKeys.h"
#include "core/Post.h"
#include "core/RefreshFooterView.h"
#include "core/UploadImage.h"
#include "home/QNWaterfallVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/photowall/PhotoWallFixture.h"
#include "tests/support/DemoUITest.h"

namespace photowalltest {
namespace {

// Runs against the demo server's own actions rather than canned replies, so the wall's pages and a
// posted topic come from what that code stores and returns.
class PhotoWallDemoTest : public pf::test::DemoUITest {
protected:
    // Registers each group of demo actions that the wall, the sign-in and the poster reach through
    // the requests these tests make.
    void registerDemoActions() override
    {
        registerCoreActions(demo);
        registerReadingActions(demo);
        registerUserActions(demo);
        registerPhotoWallActions(demo);
        registerWritingActions(demo);  // the poster's topics go through the new topic of writing
    }
    // Builds the lbbs/new_post_plus form with only the subject and the content varying; every
    // other field is fixed, the optional ones empty and img_id "0". For example, post("好", "x")
    // sends a one-character subject.
    static pf::Json post(const std::string& subject, const std::string& content)
    {
        return {{"uid", "10003"}, {"subject", subject}, {"kind_id", "103"}, {"content", content}, {"xid", ""},
                {"xkind", ""},    {"xlen", ""},         {"gps_lng", ""},    {"gps_lat", ""},      {"addr", ""},
                {"img_id", "0"},  {"nm_post", "no"}};
    }
};

TEST_F(PhotoWallDemoTest, TheWallPagesThePhotographyChannelAndEndsWithNoMore)
{
    // The wall comes from the screen registry for channel "103"; the cast gives null if the
    // registry made another type.
    auto wall = std::dynamic_pointer_cast<QNWaterfallVC>(Screens::make("QNWaterfallVC", {keys::pindaoId("103")}));
    show(pf::NavigationController::create(wall));
    // beginCount is expected to be ten times the pages loaded: 10 after the first page, 20 after
    // the second, as the loop below checks.
    ASSERT_TRUE(waitFor([&] { return wall->beginCount == 10; }));
    pf::test::settle();
    // A page of ten is asked for, but only seven or more topics are required from it.
    EXPECT_GE(wall->dataList.size(), 7u);
    std::size_t pages = 1;
    // Pulls the footer page by page until it shows "没有更多". The cap of ten pages makes a list that
    // never ends fail the check below instead of looping forever.
    while (wall->footer->statusLabel()->text() != "没有更多" && pages < 10) {
        wall->footer->beginRefreshing();
        ASSERT_TRUE(waitFor([&] {
            // The wait also ends on "没有更多", because the last pull may end the list without
            // reaching the next multiple of ten.
            return wall->beginCount == int(pages + 1) * 10 || wall->footer->statusLabel()->text() == "没有更多";
        }));
        ++pages;
        pf::test::settle();
    }
    EXPECT_EQ(wall->footer->statusLabel()->text(), "没有更多");
    // Together the pages must hold at least 25 topics.
    EXPECT_GE(wall->dataList.size(), 25u);
    for (const auto& topic : wall->dataList) {
        // Each topic must belong to channel 103 and get a tile of positive width.
        EXPECT_EQ(topic->pindaoID, 103);
        EXPECT_GT(QNWaterfallVC::tileSizeForPost(*topic).width, 0);
    }
}

TEST_F(PhotoWallDemoTest, APostedTopicTopsTheWallAndOpens)
{
    // Nobody signed in, and a one-character subject: refused with a reason.
    EXPECT_EQ(pf::json::text(ask("lbbs/new_post_plus", post("好的", "x")), "msg"), "请先登录");
    logIn("13900000003");
    // Signed in, a one-character subject is refused with ret 0 and a reason that is not empty.
    auto refused = ask("lbbs/new_post_plus", post("好", "x"));
    EXPECT_EQ(pf::json::intValue(refused, "ret"), 0);
    EXPECT_FALSE(pf::json::text(refused, "msg").value_or("").empty());

    std::optional<std::string> tag;
    // The callback stores "none" when there is no tag, so tag holding any value marks the end of
    // the upload, whether it succeeded or failed.
    UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::rgb255(200, 80, 40), {400, 300}),
                                 [&](const std::optional<std::string>& t, const std::optional<NetError>&) {
                                     tag = t.value_or("none");
                                 });
    ASSERT_TRUE(waitFor([&] { return tag.has_value(); }));
    ASSERT_NE(*tag, "none");
    // The uploaded picture's tag follows the text in the content.
    auto accepted = ask("lbbs/new_post_plus", post("傍晚的湖", "好看" + *tag));
    ASSERT_EQ(pf::json::intValue(accepted, "ret"), 1);
    const std::string postId = pf::json::describe(accepted, "post_id");

    // The first page of channel 103 must now start with the new topic.
    auto first = ask("lbbs/bbs_img_posts", {{"id", "103"}, {"begin", "0"}, {"plen", "10"}});
    auto newest = Post::getPostByJson(first["list"][0], 60);
    EXPECT_EQ(newest->postId, postId);
    EXPECT_EQ(newest->title, "傍晚的湖");
    // The author's name is the one the demo server holds for the account signed in above.
    EXPECT_EQ(newest->userName, "光影阿青");
    // The 400×300 picture is expected to give a 200×150 tile, which keeps its 4:3 shape.
    EXPECT_EQ(QNWaterfallVC::tileSizeForPost(*newest), (pf::Size{200, 150}));
    // The topic page, asked for by the returned post_id, shows the same subject.
    auto page = ask("lbbs/post_info2", {{"post_id", postId}});
    EXPECT_EQ(pf::json::intValue(page, "ret"), 1);
    EXPECT_EQ(pf::json::text(page, "subject"), "傍晚的湖");
}

}  // namespace
}  // namespace photowalltest
