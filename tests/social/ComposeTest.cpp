// The message compose screen: what it sends, when it closes, and a refused or repeated send.
#include "core/ScreenKeys.h"
#include "social/MsgSendRootViewController.h"
#include "social/MsgSendViewController.h"

#include "core/QNAppSetting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class ComposeTest : public SocialTest {
protected:
    std::shared_ptr<MsgSendViewController> open(const std::string& prefilled)
    {
        auto screen = Screens::make("MsgSendRootViewController",
                                    ScreenArgs{keys::userId("20002"), keys::userName("小青"), keys::msg(prefilled)});
        composeRoot = std::dynamic_pointer_cast<MsgSendRootViewController>(screen);
        EXPECT_TRUE(composeRoot);
        root->presentViewController(composeRoot, false);
        pf::test::settle();
        return std::dynamic_pointer_cast<MsgSendViewController>(composeRoot->topViewController());
    }
    bool closed()
    {
        return waitFor([&] {
            pf::test::settle();
            return nav->presentedViewController() == nullptr;
        });
    }
    std::shared_ptr<MsgSendRootViewController> composeRoot;
};

struct Sent : MsgSendViewControllerDelate {
    void sendMsgSuccess(const Json& msgId, const std::string& msg) override
    {
        got.push_back(pf::json::scalarText(msgId).value_or("") + ":" + msg);
    }
    std::vector<std::string> got;
};

TEST_F(ComposeTest, SendsTheRawTextOnceAndClosesWhenTaken)
{
    QNAppSetting::standardSetting().setLatitude(30.25);
    QNAppSetting::standardSetting().setLongitude(120.5);
    QNAppSetting::standardSetting().setAddress("西湖边");
    FixtureReply answer = FixtureReply::json({{"ret", 1}, {"msg_id", 77}});
    answer.delay = 0.3;
    server.onAction("sns/send_msg", answer);
    auto compose = open(" 你好[微笑]\n");
    ASSERT_TRUE(compose);
    auto sent = std::make_shared<Sent>();
    compose->delegate = sent;
    EXPECT_EQ(compose->title(), "私信小青");
    EXPECT_EQ(compose->fastTextView->text(), " 你好[微笑]\n");
    pf::renderViewToPNG(*composeRoot->view(), ::testing::TempDir() + "compose.png");

    ASSERT_TRUE(pf::test::tap(compose->sendBtn));
    EXPECT_FALSE(compose->sendBtn->isEnabled());
    compose->sendMsg();  // a second tap while the first is on its way
    ASSERT_TRUE(closed());
    drain();
    const auto requests = server.requestsForAction("sns/send_msg");
    ASSERT_EQ(requests.size(), 1u);
    const Json expected = {{"uid", kMe}, {"to_uid", "20002"}, {"msg", " 你好[微笑]\n"}, {"xid", ""}, {"xkind", ""},
                           {"xlen", ""}, {"gps_lng", "120.500000"}, {"gps_lat", "30.250000"}, {"addr", "西湖边"}};
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(requests[0].param(key), value.get<std::string>()) << key;
    EXPECT_EQ(sent->got, std::vector<std::string>{"77: 你好[微笑]\n"});
}

TEST_F(ComposeTest, RefusalKeepsTheTextAndEmptyOrCancelSendsNothing)
{
    auto compose = open("周末见");
    const struct {
        std::function<void()> serve;
        const char* message;
    } failures[] = {
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", "对方不接收私信"}})); }, "原因:对方不接收私信"},
        {[&] { server.refuseConnections(); }, "原因:网络连接失败"},
    };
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
    const std::size_t asked = server.requestsForAction("sns/send_msg").size();

    compose->fastTextView->setText("");
    ASSERT_TRUE(pf::test::tap(compose->sendBtn));
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->message(), "输入内容为空!");
    pf::test::chooseAlertButton(0);

    ASSERT_TRUE(pf::test::tap(compose->cancelBtn));
    ASSERT_TRUE(closed());
    drain();
    EXPECT_EQ(server.requestsForAction("sns/send_msg").size(), asked);
}

}  // namespace
}  // namespace socialtest
