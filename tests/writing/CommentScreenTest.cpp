// The comment on a reply: opened through the registry as the topic page opens it, what it
// sends, what it hands back and what it refuses; its bar on the keyboard.
#include <gtest/gtest.h>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "tests/writing/WritingFixture.h"
#include "writing/SubReplyViewController.h"

namespace {

using pf::test::FixtureReply;

class Opener : public SubReplyDelegate {
public:
    void subReplySuccessWithIndex(std::int64_t index, const std::string& content) override
    {
        reports.push_back(std::to_string(index) + ":" + content);
    }
    std::vector<std::string> reports;
};

class CommentScreenTest : public WritingTest {
protected:
    // Builds a root controller inside a navigation controller, pushes the comment screen through
    // the registry without animation (reply id 4711, index 6, the fixture's opener as a weak
    // delegate), then settles so the push completes; the cast yields null if the registry returns
    // any other controller type.
    std::shared_ptr<SubReplyViewController> open()
    {
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        auto screen = Screens::push("SubReplyViewController",
                                    ScreenArgs{keys::replyId(4711), keys::index(6),
                                               keys::subReplyDelegate(std::weak_ptr<SubReplyDelegate>(opener))},
                                    root, false);
        pf::test::settle();
        return std::dynamic_pointer_cast<SubReplyViewController>(screen);
    }

    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    // The fixture holds the only strong reference to the delegate, so the weak_ptr given to the
    // screen stays valid for the whole test.
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(CommentScreenTest, SendsFaceKeysWithoutEmojiAndPops)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "回复评论");
    ASSERT_TRUE(screen->contentTV);
    EXPECT_TRUE(pf::Keyboard::shared().isVisible());
    // The 40-point bar sits directly on the keyboard: its bottom edge equals the view height minus
    // the keyboard height.
    EXPECT_NEAR(screen->boxView->frame().origin.y + 40, screen->view()->bounds().size.height - pf::Keyboard::kHeight, 0.5);

    // The text holds an emoji and then the face f000.png, which is inserted at the cursor as its
    // bracketed label, so both kinds of symbol are present in every request below.
    pf::test::typeText("好😀");
    screen->boxView->faceScrollViewSelectedFaceName(nullptr, "f000.png");
    // A refusal shows the reply's "msg" as it came, a number as its digits.
    for (const auto& [msg, shown] : {std::pair{pf::Json("太快了"), "回复评论失败:太快了"}, std::pair{pf::Json(404), "回复评论失败:404"}}) {
        // Each pass stubs a refusal (ret 0) with a string and then a numeric msg; the screen must
        // show the alert, stay on top and leave the text exactly as typed, emoji included.
        server.onAction("lbbs/post_sub_reply", FixtureReply::json({{"ret", 0}, {"msg", msg}}));
        screen->reply();
        ASSERT_TRUE(finishTransfers());
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "回复评论失败");
        EXPECT_EQ(alert->message(), shown);
        pf::test::chooseAlertButton(0);
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(screen->contentTV->text(), "好😀[微笑]");
    }

    auto answer = FixtureReply::json({{"ret", 1}});
    // The 0.3 second delay keeps the first request in flight, so the second reply() is made while
    // a request is still outstanding.
    answer.delay = 0.3;
    server.onAction("lbbs/post_sub_reply", answer);
    screen->reply();
    screen->reply();  // no second request while one is on its way
    ASSERT_TRUE(finishTransfers());
    const auto sent = requests("lbbs/post_sub_reply");
    // Three requests: two refused and one accepted; the repeated tap added none.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].param("reply_id"), "4711");
    // The emoji is dropped and the face label is sent as its key, so the six-character text
    // becomes the six-character "好[f000]".
    EXPECT_EQ(sent[2].param("content"), "好[f000]");
    EXPECT_EQ(sent[2].param("uid"), "10001");
    // The delegate is called once, only for the accepted request, with the index it was opened
    // with and the content that was sent.
    EXPECT_EQ(opener->reports, std::vector<std::string>{"6:好[f000]"});
    pf::test::settle();
    // Success pops the screen once the navigation settles.
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(CommentScreenTest, OnlyEmojiIsEmptyAndTheKeyboardButtonKeepsTheBarInSight)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // Removing the emoji leaves nothing, so the empty-input alert appears and no request is made.
    pf::test::typeText("😀😀");
    screen->reply();
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "输入内容为空!");
    pf::test::chooseAlertButton(0);
    EXPECT_TRUE(requests("lbbs/post_sub_reply").empty());

    // Selecting the face button replaces the keyboard with the 200-point face panel, and the bar
    // moves up to sit on it.
    ASSERT_TRUE(pf::test::tap(screen->boxView->faceBtn));
    EXPECT_TRUE(screen->boxView->faceBtn->isSelected());
    pf::test::settle();
    EXPECT_NEAR(screen->boxView->frame().origin.y + 40, screen->view()->bounds().size.height - 200, 0.5);
    // The keyboard button closes everything: the face button is deselected, the keyboard goes down
    // and the bar settles at the bottom of the screen, an exact position rather than an animated
    // approximation.
    ASSERT_TRUE(pf::test::tap(screen->boxView->keyboardBtn));
    pf::test::settle();
    EXPECT_FALSE(screen->boxView->faceBtn->isSelected());
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());
    EXPECT_NEAR(screen->boxView->frame().origin.y, pf::kScreenHeight - 40, 1e-9);
}

TEST_F(CommentScreenTest, SignedOutOpensTheLogInAndBuildsNothing)
{
    // Signed out, the screen is still pushed but builds neither text view nor bar; the log-in is
    // presented by either the navigation controller or the screen.
    signOut();
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->contentTV);
    EXPECT_FALSE(screen->boxView);
    EXPECT_TRUE(nav->presentedViewController() || screen->presentedViewController());
}

}  // namespace
