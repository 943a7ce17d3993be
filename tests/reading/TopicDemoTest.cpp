// The topic page's actions against the demo server's own code over real HTTP: the demo acts
// for the user of the session, so a reader deletes their own reply and not another's, likes
// once, and shares the portal address of the topic.
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "reading/PostViewController.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/Idle.h"
#include "tests/support/DemoUITest.h"
#include "users/LoginViewController.h"

namespace {

class TopicDemoTest : public pf::test::DemoUITest {
protected:
    void registerDemoActions() override
    {
        registerCoreActions(demo);
        registerUserActions(demo);
        registerMediaActions(demo);
        registerTopicActions(demo);
        registerReadingActions(demo);
    }
    void SetUp() override
    {
        DemoUITest::SetUp();
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
    }
    // Signs in through the log-in screen, as a reader does.
    void logIn(const std::string& user)
    {
        Screens::perform("tologinWithVC", {}, nav);
        pf::test::settle();
        auto loginNav = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(loginNav);
        auto login = std::dynamic_pointer_cast<LoginViewController>(loginNav->topViewController());
        login->userName->setText(user);
        login->password->setText("qinghu2015");
        ASSERT_TRUE(pf::test::tap(login->loginBtn));
        ASSERT_TRUE(waitFor([&] { return VelmoUtil::isLogined() || pf::test::visibleAlert(); }));
        pf::test::settle();
        ASSERT_TRUE(VelmoUtil::isLogined());
    }
    std::shared_ptr<PostViewController> open(const std::string& postId)
    {
        auto page = std::dynamic_pointer_cast<PostViewController>(
            Screens::push("PostViewController", ScreenArgs{keys::postId(postId)}, root, false));
        EXPECT_TRUE(waitFor([&] { return page->post != nullptr; }));
        return page;
    }

    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(TopicDemoTest, AReaderDeletesTheirOwnReplyNotAnothersAndLikesOnce)
{
    logIn("13900000003");  // uid 10003, who wrote reply 60001 of topic 50001
    auto page = open("50001");
    // Not the author and no manager of the channel: five topic entries.
    EXPECT_EQ(page->pm, -1);
    EXPECT_EQ(page->postManagerEntries().size(), 5u);
    ASSERT_TRUE(page->indexOfReplyWithID(60001));
    EXPECT_EQ(page->replyManagerEntries(*page->indexOfReplyWithID(60001)).front(), "删除");

    // Another's reply: the demo refuses, whatever uid the request names.
    page->currentReplyID = 60002;
    page->delReply();
    ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(pf::test::visibleAlert()->message(), "删除评论失败");
    EXPECT_EQ(pf::test::visibleAlert()->title(), "原因:没有权限删除该评论");
    pf::test::chooseAlertButton(0);
    EXPECT_TRUE(page->indexOfReplyWithID(60002));

    page->currentReplyID = 60001;
    page->delReply();
    ASSERT_TRUE(waitFor([&] { return !page->indexOfReplyWithID(60001); }));
    // A reload does not bring it back.
    page->replyList.clear();
    page->requestPostInfo();
    ASSERT_TRUE(waitFor([&] { return page->indexOfReplyWithID(60002).has_value(); }));
    EXPECT_FALSE(page->indexOfReplyWithID(60001));
    // The reload's topic may answer after its replies: the count read below is the settled one.
    ASSERT_TRUE(pf::test::waitUntilIdle());

    // A like counts once; the page knows it after a reload.
    const auto likes = page->zanView()->zanNum;
    page->likePost();
    ASSERT_TRUE(waitFor([&] { return page->zanView()->zanBtn->isSelected(); }));
    EXPECT_EQ(page->zanView()->zanNum, likes + 1);
    pf::test::settle();
    nav->popViewControllerAnimated(false);
    auto again = open("50001");
    ASSERT_TRUE(waitFor([&] { return again->zanView()->zanBtn->isSelected(); }));
}

TEST_F(TopicDemoTest, SharingHandsTheKitThePortalAddressOfTheTopic)
{
    auto page = open("50001");
    page->toolBarBtnClicked(2);
    ASSERT_TRUE(waitFor([] { return pf::SharingKit::shared().isSharing(); }));
    const auto shares = pf::SharingKit::shared().recorder().entries("share");
    ASSERT_EQ(shares.size(), 1u);
    const std::string url = shares[0]["content"]["url"];
    EXPECT_EQ(url.rfind("http://" + QNCoreTextRegularMatch::portalHost() + "/app/", 0), 0u) << url;
    EXPECT_NE(url.find("/post/50001"), std::string::npos);
    EXPECT_GT(shares[0]["content"]["image"]["bytes"].get<int>(), 0);  // the topic's picture, downloaded
}

}  // namespace
