// The photo wall's requests answered after their screen has gone, as on a slow network: the
// poster closed by its back button while the post is on its way (its draft held aside until the
// answer), and the wall itself gone while its page is.
#include <gtest/gtest.h>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/QNWaterfallNewPostVC.h"
#include "home/QNWaterfallVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/photowall/PhotoWallFixture.h"

namespace photowalltest {
namespace {

// By default the wall's pages come back empty and every upload returns img_id 7.
// PostViewController is registered as a recorder that logs each post id asked for, so a test can
// tell whether a topic page would have opened.
class WallRepliesTest : public PhotoWallTest {
protected:
    void SetUp() override
    {
        PhotoWallTest::SetUp();
        // With an empty list, the first page settles without tiles, and showWall can wait for it
        // to finish.
        server.onAction("lbbs/bbs_img_posts", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 7}}));
        // Records the post id and returns a plain screen, so opening a topic costs nothing.
        Screens::add("PostViewController", [this](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            opened.push_back(args.get(keys::postId));
            return pf::ViewController::create();
        });
    }
    // The wall as its tab shows it, in a navigation controller.
    void showWall()
    {
        // The wall is made through the registry, as its tab makes it, for channel "103".
        wall = std::dynamic_pointer_cast<QNWaterfallVC>(Screens::make("QNWaterfallVC", {keys::pindaoId(std::string("103"))}));
        nav = pf::NavigationController::create(wall);
        show(nav);
        // Lets the first page arrive before the test goes on.
        waitForReplies();
        pf::test::settle();
    }
    // Taps the navigation bar's button of `in` showing the picture `image`.
    static bool tapBarButton(const std::shared_ptr<pf::NavigationController>& in, const std::string& image)
    {
        // The bar's buttons are told apart by their normal-state picture. When no button matches,
        // nothing is tapped and false is returned for the caller to assert on.
        for (const auto& button : pf::test::findViews<pf::Button>(in->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named(image))
                return pf::test::tap(button);
        return false;
    }
    // The camera button, "从相册选择" and one picture picked: the poster, its upload done.
    std::shared_ptr<QNWaterfallNewPostVC> openPoster()
    {
        // Goes the user's way: the camera button, then the sheet's "从相册选择", then a 120×80 PNG
        // written to the home folder and handed to the picker shown last.
        EXPECT_TRUE(tapBarButton(nav, "瀑布流_拍照.png"));
        pf::test::settle();
        EXPECT_TRUE(pf::test::chooseAlertButton("从相册选择"));
        pf::test::settle();
        const std::string file = home->file("pick.png");
        EXPECT_TRUE(pf::file::write(file, picture({120, 80})->pngData()));
        EXPECT_FALSE(pf::ImagePicker::presented().empty());
        pf::ImagePicker::presented().back()->finishPicking({file});
        pf::test::settle();
        auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
        // The poster is the root of the navigation controller the wall presents; anything else
        // gives null.
        auto poster = presented ? std::dynamic_pointer_cast<QNWaterfallNewPostVC>(presented->viewControllers().front()) : nullptr;
        EXPECT_TRUE(poster);
        // Only the upload: a topic may be held on its way meanwhile.
        EXPECT_TRUE(poster && waitFor([&] { return poster->waitView->imageList->front()->isUploadSuccess; }));
        return poster;
    }

    // Post ids handed to PostViewController since it was last cleared.
    std::vector<std::string> opened;
    std::shared_ptr<QNWaterfallVC> wall;
    std::shared_ptr<pf::NavigationController> nav;
};

// Scans each analytics entry as JSON text. The event name is matched as a substring, and post_id
// must appear as that exact string field.
bool recorded(const std::string& event, const std::string& postId)
{
    for (const auto& entry : pf::AnalyticsService::usage().recorder().entries()) {
        const std::string line = entry.dump();
        if (line.find(event) != std::string::npos && line.find("\"post_id\":\"" + postId + "\"") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(WallRepliesTest, ThePostersAnswerAfterItsBackButtonStillTakesItsSteps)
{
    struct Case {
        const char* name;
        Json reply;
        bool published;
    };
    // One case is accepted with post_id 888, and one is refused with a reason.
    const Case cases[] = {
        {"published", {{"ret", 1}, {"post_id", 888}}, true},
        {"refused", {{"ret", 0}, {"msg", "标题太短"}}, false},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh home and signs in again inside it, so drafts and defaults left by
        // the previous case are not seen.
        pf::test::TempHome fresh;
        signIn();
        opened.clear();
        // The gate holds the post's reply until open() is called. gate.waiting() == 1 means the
        // request has reached the server and is waiting.
        pf::test::FixtureGate gate;
        server.onAction("lbbs/new_post_plus", gate.hold(FixtureReply::json(c.reply)));
        showWall();
        auto poster = openPoster();
        ASSERT_TRUE(poster);
        ASSERT_TRUE(pf::test::tap(poster->titleTf));
        pf::test::typeText("湖边的雾");
        ASSERT_TRUE(pf::test::tapText("发表"));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // The back button belongs to the poster's own navigation controller, and tapping it closes
        // the whole presentation.
        ASSERT_TRUE(tapBarButton(poster->navigationController(), "返回箭头.png"));
        pf::test::settle();
        ASSERT_FALSE(nav->presentedViewController());
        // Drops the test's reference, so only the pending request could still reach the poster.
        poster.reset();
        // While the topic travels it is nobody's draft: a poster opened meanwhile starts empty,
        // or its 发表 would publish the topic again.
        EXPECT_FALSE(pf::UserDefaults::standard().has("title")) << "closing keeps the draft aside";
        // A second poster opened while the first topic is held must start with an empty title.
        auto meanwhile = openPoster();
        ASSERT_TRUE(meanwhile);
        EXPECT_EQ(meanwhile->titleTf->text(), "");
        ASSERT_TRUE(tapBarButton(meanwhile->navigationController(), "返回箭头.png"));
        pf::test::settle();
        meanwhile.reset();

        // Opening the gate delivers the reply to a poster that is already closed.
        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        auto& defaults = pf::UserDefaults::standard();
        if (c.published) {
            // Even with its screen gone, the accepted post is recorded with id 888, leaves no
            // draft, opens no topic page and shows no alert.
            EXPECT_TRUE(recorded("sendPost", "888"));
            EXPECT_FALSE(defaults.has("title")) << "a published topic is no draft";
            EXPECT_FALSE(defaults.has("content"));
            EXPECT_TRUE(opened.empty()) << "no topic page for a poster that has gone";
            EXPECT_FALSE(pf::test::visibleAlert());
        } else {
            // The refusal still shows its alert with the server's reason, and the title held aside
            // comes back as the draft.
            auto alert = pf::test::visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "发表新话题失败");
            EXPECT_EQ(alert->message(), "原因:标题太短");
            ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
            EXPECT_EQ(defaults.string("title"), "湖边的雾") << "closing kept the draft for a refusal";
        }
        // The next poster opens with the draft that is left, if any.
        auto next = openPoster();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->titleTf->text(), c.published ? "" : "湖边的雾");
        ASSERT_TRUE(tapBarButton(next->navigationController(), "返回箭头.png"));
        pf::test::settle();
        // Empties the window and drops the test's references, so the next case builds a new wall.
        window->setRootViewController(nullptr);
        nav.reset();
        wall.reset();
    }
}

TEST_F(WallRepliesTest, AWallGoneWhileItsPageIsOutTakesThePageOffScreenAndIsThenReleased)
{
    pf::test::FixtureGate gate;
    Json list = Json::array();
    for (int id : {1, 2})
        list.push_back({{"post_id", id}, {"img_list", {"90" + std::to_string(id)}}, {"img_wh", {{"w90" + std::to_string(id), 400},
                                                                                                 {"h90" + std::to_string(id), 300}}}});
    // Only the first page is held, so the wall is gone while its request is still pending.
    server.onAction("lbbs/bbs_img_posts", gate.hold(FixtureReply::json({{"ret", 1}, {"list", list}})));
    wall = std::dynamic_pointer_cast<QNWaterfallVC>(Screens::make("QNWaterfallVC", {keys::pindaoId(std::string("103"))}));
    nav = pf::NavigationController::create(wall);
    show(nav);
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    // A weak pointer watches the wall's lifetime without keeping it alive.
    std::weak_ptr<QNWaterfallVC> gone = wall;
    window->setRootViewController(nullptr);
    nav.reset();
    wall.reset();
    // While the request is pending, something still holds the wall after every strong reference of
    // the test is gone.
    ASSERT_FALSE(gone.expired()) << "the page on its way keeps the wall";
    gate.open();
    // Once the reply is delivered, that last hold goes and the wall is freed.
    ASSERT_TRUE(waitFor([&] { return gone.expired(); })) << "and lets it go once the page has come";
}

}  // namespace
}  // namespace photowalltest
