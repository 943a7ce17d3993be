// Screens of friends and messages left while their request was on its way: each answer still
// takes the steps that need no screen (alerts on the window, follow-up requests, the reply
// cache, the settings), and the screen goes once it has been answered.
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/ScreenKeys.h"
#include "platform/foundation/Crypto.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "social/AddFriendView.h"
#include "social/FindPwdViewController.h"
#include "social/FriendReqsViewController.h"
#include "social/MsgSendViewController.h"
#include "social/MyMsgViewController.h"
#include "social/NearbyUsersViewController.h"
#include "social/RecommendFriendTableVC.h"
#include "users/PersonageSlideVC.h"
#include "users/PersonageTopicTableVC.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

// The fixture answers the request list with one request (mf_id 701), nearby users and messages
// with empty lists and the geocoder with a fixed address, so each row needs to hold only its own
// action.
class LeftBeforeTheAnswerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // The location provider is reset and given a simulated position, and the map service
        // points at the fixture server, so the nearby screen's lookups reach the handlers below.
        pf::LocationProvider::reset();
        pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        server.onPath("/map/geocoder", FixtureReply::json({{"status", "OK"},
                                                           {"result", {{"formatted_address", "拉萨市城关区北京中路"}}}}));
        server.onAction("sns/get_mkf_reqs", FixtureReply::json({{"ret", 1},
                                                                {"list", Json::array({{{"mf_id", 701},
                                                                                       {"user_name", "人1"},
                                                                                       {"tx_id", 9101},
                                                                                       {"time", 1781496000},
                                                                                       {"flag", 1}}})}}));
        server.onAction("c/nearby_users", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        server.onAction("sns/get_msgs", FixtureReply::json({{"ret", 1}, {"list", Json::array()}, {"not_have", 1}}));
    }
    // The position conversion answered once `gate` opens, with the numbers of a fix near 91.1366, 29.6561.
    void holdPosition(const pf::test::FixtureGate& gate)
    {
        // gate.hold makes the conversion reply wait until the gate opens; x and y go out
        // base64-encoded and are the numbers the nearby row later expects in the settings.
        server.onPath("/map/ag/coord/convert", gate.hold([](const FixtureRequest&) {
            return FixtureReply::json(
                {{"error", 0}, {"x", pf::Crypto::base64Encode("91.1366")}, {"y", pf::Crypto::base64Encode("29.6561")}});
        }));
    }
    // Returns false when there is no back button to tap, otherwise whether root is on top after
    // the pop.
    bool back()
    {
        if (!pf::test::tap(nav->navigationBar()->backButton()))
            return false;
        pf::test::settle();
        return nav->topViewController() == root;
    }
    // A personal page whose relation bar shows `flag`; its bar asks with the answer held at `gate`.
    std::shared_ptr<PersonageSlideVC> personalPage(int flag, std::shared_ptr<AddFriendView>& bar)
    {
        // The flag in the user info decides what the relation bar offers: the rows pass 0 to ask
        // for a friend and 1 to delete one.
        server.onAction("sns/get_user_info_dv", FixtureReply::json({{"ret", 1}, {"flag", flag}, {"name", "小青"}}));
        auto page = pushed<PersonageSlideVC>("PersonageSlideVC", {keys::userId("20002")});
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        // The relation bar sits on the page's first child controller; when that is not a
        // PersonageTopicTableVC, bar stays null and the caller returns early.
        auto topics = std::dynamic_pointer_cast<PersonageTopicTableVC>(page->viewControllers().at(0));
        bar = topics ? topics->relationBar : nullptr;
        // A bar height of 100 is what this waits for before the bar is tapped.
        EXPECT_TRUE(bar && waitFor([&] { return bar->frame().height() == 100; }));
        pf::test::settle();
        return page;
    }
    template <class Screen>
    std::shared_ptr<Screen> pushed(const std::string& name, const ScreenArgs& args = {})
    {
        // Pushes by name on top of root without animation; the cast gives null when the pushed
        // screen is not a Screen.
        auto screen = std::dynamic_pointer_cast<Screen>(Screens::push(name, args, root, false));
        pf::test::settle();
        return screen;
    }
};

// What a row does: open the screen as its opener does, send, wait until the answer is held, leave.
// It hands back the screen it opened, so the test can see that it goes once it has been answered.
using Act = std::function<std::shared_ptr<pf::ViewController>(pf::test::FixtureGate&)>;

TEST_F(LeftBeforeTheAnswerTest, EachAnswerTakesItsStepsAfterTheScreenWasLeft)
{
    struct Row {
        const char* name;
        Act act;
        std::function<void()> check;
    };
    // Each check made here waits for one alert, compares title and message and dismisses it with
    // button 0, so the next row starts with no alert showing.
    auto alertSays = [this](const std::string& title, const std::string& message) {
        return [this, title, message] {
            auto alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), title);
            EXPECT_EQ(alert->message(), message);
            pf::test::chooseAlertButton(0);
        };
    };
    // A friend request answered from the list, which is left before the server answers.
    auto answerRequest = [this](Json answer) {
        // The row waits until the answer is parked at the gate before going back, so the reply
        // always comes after the list has been left.
        return [this, answer](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
            server.onAction("sns/rsp_mkf_req", gate.hold(FixtureReply::json(answer)));
            auto list = pushed<FriendReqsViewController>("FriendReqsViewController");
            EXPECT_TRUE(waitFor([&] { return list->dataList.size() == 1; }));
            // The delegate method is called directly to open the answer alert for the only row.
            list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
            EXPECT_TRUE(pf::test::chooseAlertButton("接受请求"));
            EXPECT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
            EXPECT_TRUE(back());
            return list;
        };
    };
    // The relation bar of a personal page asks, and the page is left before the server answers.
    auto relationChange = [this](const char* action, Json answer, int flag, const char* choice) {
        return [this, action, answer, flag, choice](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
            server.onAction(action, gate.hold(FixtureReply::json(answer)));
            std::shared_ptr<AddFriendView> bar;
            auto page = personalPage(flag, bar);
            // Without a bar the page is handed back untouched; personalPage has already recorded
            // the failure.
            if (!bar)
                return page;
            EXPECT_TRUE(pf::test::tap(bar->addBtn));
            EXPECT_TRUE(pf::test::chooseAlertButton(choice));
            EXPECT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
            EXPECT_TRUE(back());
            return page;
        };
    };
    // Shared by both request rows: the list's push made the first load, so the answer must cause a
    // second one, from begin 0.
    auto reloadsTheRequests = [this] {
        // The list is loaded from the start again, also with nobody looking at it.
        ASSERT_TRUE(waitForRequests("sns/get_mkf_reqs", 2));
        EXPECT_EQ(server.requestsForAction("sns/get_mkf_reqs").back().param("begin"), "0");
    };
    const Row rows[] = {
        {"a private message refused after 取消",
         [this](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
             server.onAction("sns/send_msg", gate.hold(FixtureReply::json({{"ret", 0}, {"msg", "对方拒收"}})));
             auto opener = FindPwdViewController::create();
             opener->uid = "20002";
             opener->name = "小青";
             opener->msg = "在吗";
             nav->pushViewController(opener, false);
             pf::test::settle();
             // intoSendView presents the compose screen inside a navigation controller on nav,
             // which is where it is looked up below.
             opener->intoSendView();
             pf::test::settle();
             auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
             auto compose = presented ? std::dynamic_pointer_cast<MsgSendViewController>(presented->topViewController()) : nullptr;
             EXPECT_TRUE(compose);
             if (!compose)
                 return nullptr;
             EXPECT_TRUE(pf::test::tap(compose->sendBtn));
             EXPECT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
             // Cancel dismisses the compose screen while its send is held, and the row then pops
             // to root so only the held reply is left.
             EXPECT_TRUE(pf::test::tap(compose->cancelBtn));
             pf::test::settle();
             EXPECT_FALSE(nav->presentedViewController());
             nav->popToRootViewControllerAnimated(false);
             pf::test::settle();
             return compose;
         },
         alertSays("发送私信失败", "原因:对方拒收")},
        {"a chat's message refused after back",
         [this](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
             server.onAction("sns/send_msg", gate.hold(FixtureReply::json({{"ret", 0}, {"msg", "对方拒收"}})));
             auto chat = pushed<MyMsgViewController>("MyMsgViewController", {keys::userId("20002"), keys::userName("小青")});
             chat->boxView->inputTV->setText("在吗");
             EXPECT_TRUE(pf::test::tap(chat->boxView->sendBtn));
             EXPECT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
             EXPECT_TRUE(back());
             return chat;
         },
         alertSays("发送私信失败", "原因:对方拒收")},
        {"a friend request accepted after back", answerRequest({{"ret", 1}}),
         [=] {
             // The [=] capture copies both lambdas; the alert check runs first, then the reload
             // check.
             alertSays("处理好友请求成功", "")();
             reloadsTheRequests();
         }},
        {"a friend request refused after back", answerRequest({{"ret", 0}, {"msg", "请求已过期"}}),
         [=] {
             alertSays("处理好友请求失败", "原因:请求已过期")();
             reloadsTheRequests();
         }},
        {"a friend asked for after back", relationChange("sns/make_friend_req", {{"ret", 1}}, 0, "加为网友"),
         alertSays("好友请求发送成功", "请等待对方回应您的好友请求")},
        {"a friend asked for without a card after back",
         relationChange("sns/make_friend_req", {{"ret", 1}, {"have_no_card", 1}}, 0, "加为朋友"),
         [this] {
             auto alert = waitForAlert();
             ASSERT_TRUE(alert);
             EXPECT_EQ(alert->title(), "无法加他/她为朋友");
             // The card editor would be opened from the page, which is gone.
             EXPECT_TRUE(pf::test::chooseAlertButton("设置名片"));
             pf::test::settle();
             // With the page gone, choosing the card button leaves root on top with nothing
             // presented.
             EXPECT_EQ(nav->topViewController(), root);
             EXPECT_FALSE(nav->presentedViewController());
         }},
        {"a friend deleted after back", relationChange("sns/del_friend", {{"ret", 1}}, 1, "确定删除"),
         alertSays("删除好友成功", "")},
        {"the recommended first page after back",
         [this](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
             server.onAction("sns/recommend_friends",
                               gate.hold(FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 20007}, {"name", "推荐的人"}}})}})));
             auto list = pushed<RecommendFriendTableVC>("RecommendFriendTableVC");
             EXPECT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
             EXPECT_TRUE(back());
             return list;
         },
         [this] {
             // The next visit paints this page at once.
             const std::string key = std::string("sns/recommend_friends#uid:") + kMe;
             // The reply cache is keyed by the action and the user's uid; the wait allows the
             // cache write to land after the gate opens.
             ASSERT_TRUE(waitFor([&] { return QNVUrlCacher().queryByUrlStr(key).has_value(); }));
             const auto cached = QNVUrlCacher().queryByUrlStr(key);
             EXPECT_NE(cached->dump().find("推荐的人"), std::string::npos);
         }},
        {"a position fix for people nearby after back",
         [this](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
             holdPosition(gate);
             auto nearby = pushed<NearbyUsersViewController>("NearbyUsersViewController");
             // Waits for at least one parked conversion rather than exactly one, as the other rows
             // do.
             EXPECT_TRUE(waitFor([&] { return gate.waiting() >= 1; }));
             EXPECT_TRUE(back());
             return nearby;
         },
         [this] {
             // Later pages and other screens send the position and the address of this fix.
             ASSERT_TRUE(waitFor([] { return QNAppSetting::standardSetting().address() == "拉萨市城关区北京中路"; }));
             // A tolerance of 1e-4 compares the stored fix with the decoded conversion numbers.
             EXPECT_NEAR(QNAppSetting::standardSetting().latitude(), 29.6561, 1e-4);
             EXPECT_NEAR(QNAppSetting::standardSetting().longitude(), 91.1366, 1e-4);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the address per row makes the nearby check wait for the value this row's reply
        // writes, not one left from before.
        QNAppSetting::standardSetting().setAddress("");
        pf::test::FixtureGate gate;
        // Only a weak_ptr is kept, and the shared_ptr returned by act is dropped at the end of
        // this statement, so the test itself holds nothing that keeps the screen alive.
        std::weak_ptr<pf::ViewController> left = row.act(gate);
        // No alert may show while the reply is held, so every alert checked afterwards comes from
        // the answer itself.
        ASSERT_FALSE(pf::test::visibleAlert());
        gate.open();
        row.check();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        // Once the reply is handled and the UI has settled, nothing may still own the screen that
        // was left.
        EXPECT_TRUE(left.expired()) << "kept after it was answered";
        // Clearing the log per row keeps reloadsTheRequests' count of 2 right: one load on push
        // and one after the answer.
        server.clearLog();
    }
}

}  // namespace
}  // namespace socialtest
