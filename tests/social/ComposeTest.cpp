// The message compose screen, opened by its opener: what it sends, when it closes, and a
// refused, repeated or empty send.
#include "social/FindPwdViewController.h"
#include "social/MsgSendRootViewController.h"
#include "social/MsgSendViewController.h"

#include "core/QNAppSetting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

// Each test opens the compose screen through open(), which keeps the presented root in composeRoot
// so later checks can tell whether that same root is still on screen. closed() reports when it has
// gone.
class ComposeTest : public SocialTest {
protected:
    // The opener on a screen of its own, in the navigation controller, asked to write to 小青.
    std::shared_ptr<MsgSendViewController> open(const std::string& prefilled)
    {
        // The opener's uid, name and msg are the values the presented root must carry over, as
        // checked just below.
        auto opener = FindPwdViewController::create();
        opener->uid = "20002";
        opener->name = "小青";
        opener->msg = prefilled;
        nav->pushViewController(opener, false);
        pf::test::settle();
        // The opener was pushed and settled first, so the root it presents can be read from nav's
        // presentedViewController.
        opener->intoSendView();
        composeRoot = std::dynamic_pointer_cast<MsgSendRootViewController>(nav->presentedViewController());
        EXPECT_TRUE(composeRoot);
        // Returns null when nothing of the expected type was presented, so each caller asserts on
        // the result before using it.
        if (!composeRoot)
            return nullptr;
        // Checked before the settle below, which would let the presentation animation finish.
        EXPECT_TRUE(composeRoot->view()->isAnimating()) << "presented animated";
        EXPECT_EQ(composeRoot->uid, "20002");
        EXPECT_EQ(composeRoot->name, "小青");
        EXPECT_EQ(composeRoot->msg, prefilled);
        pf::test::settle();
        // The compose screen is the root's top view controller; the cast gives null if it is of
        // another type.
        return std::dynamic_pointer_cast<MsgSendViewController>(composeRoot->topViewController());
    }
    bool closed()
    {
        // Each poll settles first, so a dismissal animation can complete before
        // presentedViewController is read.
        return waitFor([&] {
            pf::test::settle();
            return nav->presentedViewController() == nullptr;
        });
    }
    std::shared_ptr<MsgSendRootViewController> composeRoot;
};

// Records each delegate success as "id:text". For example, msg_id 77 with " 你好[微笑]\n" gives "77:
// 你好[微笑]\n". An id with no scalar text gives an empty id part.
struct Sent : MsgSendViewControllerDelate {
    void sendMsgSuccess(const Json& msgId, const std::string& msg) override
    {
        got.push_back(pf::json::scalarText(msgId).value_or("") + ":" + msg);
    }
    std::vector<std::string> got;
};

TEST_F(ComposeTest, SendsTheRawTextOnEveryTapAndClosesWhenTaken)
{
    // These location settings reach the request as gps_lng, gps_lat and addr, with six decimals:
    // 120.5 is sent as "120.500000".
    QNAppSetting::standardSetting().setLatitude(30.25);
    QNAppSetting::standardSetting().setLongitude(120.5);
    QNAppSetting::standardSetting().setAddress("西湖边");
    // The gate holds every answer, so both taps are sent before either one is answered.
    pf::test::FixtureGate answers;
    server.onAction("sns/send_msg", answers.hold(FixtureReply::json({{"ret", 1}, {"msg_id", 77}})));
    auto compose = open(" 你好[微笑]\n");
    ASSERT_TRUE(compose);
    auto sent = std::make_shared<Sent>();
    compose->delegate = sent;
    EXPECT_EQ(compose->title(), "私信小青");
    EXPECT_EQ(compose->fastTextView->text(), " 你好[微笑]\n");
    // Writes a picture of the screen to the temp directory; nothing is asserted on it.
    pf::renderViewToPNG(*composeRoot->view(), ::testing::TempDir() + "compose.png");

    // The button stays on while the message travels: a second tap sends it once more.
    ASSERT_TRUE(pf::test::tap(compose->sendBtn));
    EXPECT_TRUE(compose->sendBtn->isEnabled());
    ASSERT_TRUE(pf::test::tap(compose->sendBtn));
    // Two waiting means both sends reached the server while the button stayed enabled.
    ASSERT_TRUE(waitFor([&] { return answers.waiting() == 2; }));
    answers.open();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(waitForRequests("sns/send_msg", 2));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    const auto requests = server.requestsForAction("sns/send_msg");
    ASSERT_EQ(requests.size(), 2u);
    // The text goes unchanged, keeping its leading space, brackets and newline. xid, xkind and
    // xlen go empty.
    const Json expected = {{"uid", kMe}, {"to_uid", "20002"}, {"msg", " 你好[微笑]\n"}, {"xid", ""}, {"xkind", ""},
                           {"xlen", ""}, {"gps_lng", "120.500000"}, {"gps_lat", "30.250000"}, {"addr", "西湖边"}};
    for (const auto& request : requests)
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(request.param(key), value.get<std::string>()) << key;
    // Only the first delegate call is checked, since a second accepted send may add another entry.
    ASSERT_FALSE(sent->got.empty());
    EXPECT_EQ(sent->got.front(), "77: 你好[微笑]\n");
}

TEST_F(ComposeTest, RefusalKeepsTheTextCancelSendsNothingAndEmptyIsSent)
{
    auto compose = open("周末见");
    ASSERT_TRUE(compose);
    const struct {
        std::function<void()> serve;
        const char* message;
    } failures[] = {
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", "对方不接收私信"}})); }, "原因:对方不接收私信"},
        // The server's empty message is its own word, not a failed transfer's.
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", ""}})); }, "原因:"},
        // Whatever else it sent is written as a format writes it.
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", nullptr}})); }, "原因:<null>"},
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", 404}})); }, "原因:404"},
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", "null"}})); }, "原因:null"},
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", Json::array({"忙", 1})}})); },
         "原因:[\"忙\",1]"},
        // No message at all, as after a failed transfer.
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}})); }, "原因:网络连接失败"},
        {[&] { server.refuseConnections(); }, "原因:网络连接失败"},
    };
    // After each refusal is dismissed, the text, the enabled button and the presented root all
    // remain, so the same screen faces the next failure.
    for (const auto& failure : failures) {
        failure.serve();
        ASSERT_TRUE(pf::test::tap(compose->sendBtn));
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "发送私信失败");
        EXPECT_EQ(alert->message(), failure.message);
        pf::test::chooseAlertButton(0);
        EXPECT_EQ(compose->fastTextView->text(), "周末见");
        EXPECT_TRUE(compose->sendBtn->isEnabled());
        EXPECT_EQ(nav->presentedViewController(), composeRoot);
    }
    server.acceptConnections();
    // Counted before the cancel tap, so the check below proves that cancelling sent no request.
    const std::size_t asked = server.requestsForAction("sns/send_msg").size();
    ASSERT_TRUE(pf::test::tap(compose->cancelBtn));
    ASSERT_TRUE(closed());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("sns/send_msg").size(), asked);

    // An empty text goes as an empty message.
    server.onAction("sns/send_msg", FixtureReply::json({{"ret", 1}, {"msg_id", 78}}));
    // The previous opener is popped first, because open() pushes a new one.
    nav->popViewControllerAnimated(false);
    auto empty = open("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->fastTextView->text(), "");
    ASSERT_TRUE(pf::test::tap(empty->sendBtn));
    ASSERT_TRUE(closed());
    ASSERT_EQ(server.requestsForAction("sns/send_msg").size(), asked + 1);
    // An empty text still sends a msg parameter with an empty value.
    EXPECT_EQ(server.requestsForAction("sns/send_msg").back().findParam("msg"), "");
}

}  // namespace
}  // namespace socialtest
