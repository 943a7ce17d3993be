// Like, favourite, report and the liked-state query as the server receives them, the report
// dialog, the toast and the count badge.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/QNCollection.h"
#include "core/QNPraise.h"
#include "core/QNReport.h"
#include "core/ReportPost.h"
#include "core/SQLDataBase.h"
#include "core/TipLabel.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using Params = std::map<std::string, std::string>;

// Holds what the last completion callback reported. record() replaces every field on each call but
// carries calls forward, so calls is the total number of times the callback ran.
struct Answer {
    bool success = false;
    std::string message;
    std::optional<TopicActionError> error;
    int calls = 0;
};

class TopicActionsTest : public pf::test::UITest {
protected:
    // Points the API at the fixture server and gives both actions a successful reply by default.
    // The stored phone_uid 900001 is the same uid the tests pass as the acting user.
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "点赞成功"}}));
        server.onAction("lbbs/bbs_act_add", FixtureReply::json({{"ret", 1}, {"msg", "操作成功"}}));
        SQLDataBase().updateValue("900001", "phone_uid");
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // Storing a phone number is what favourite, report and the report dialog take as being logged
    // in; the tests that call this start out logged out.
    static void logIn() { SQLDataBase().updateValue("13800138000", "phone"); }

    // ASSERT_TRUE stops the test if the run loop never goes idle, that is if a request or its
    // callback is left pending.
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // The callback holds answer by reference, so answer must outlive every request started with
    // it. Each call replaces the whole struct but adds one to calls, so after one call a second
    // leaves calls at 2.
    TopicActionCompleted record(Answer& answer)
    {
        return [&answer](bool success, const std::string& message, const std::optional<TopicActionError>& error) {
            answer = {success, message, error, answer.calls + 1};
        };
    }
    // The action's own parameters of the one request to `action`.
    Params sent(const std::string& action, const std::vector<std::string>& keys)
    {
        // Exactly one request per action is expected, so callers must clearLog() between two
        // requests to the same action. Only the listed keys are compared, and any other parameters
        // the request carries are left out.
        auto requests = server.requestsForAction(action);
        EXPECT_EQ(requests.size(), 1u) << action;
        Params out;
        if (requests.empty())
            return out;
        // A key missing from the request is left out of the map rather than mapped to an empty
        // string, so an expected {"reason", ""} shows the key was sent with empty text.
        for (const auto& key : keys)
            if (auto value = requests[0].findParam(key))
                out[key] = *value;
        return out;
    }

    pf::test::FixtureServer server;
};

TEST_F(TopicActionsTest, ALikeSendsItsParametersAndAnswersOnce)
{
    auto& setting = QNAppSetting::standardSetting();
    setting.setAddress("青海省西宁市");
    setting.setLatitude(36.617144);
    setting.setLongitude(101.778228);
    Answer answer;
    // kReply must go out as praise_kind 2. The position is compared with QNAppSetting's own
    // longitudeStr and latitudeStr rather than fixed decimals, so the test holds however those are
    // formatted.
    QNPraise::praiseWithKindId("5501", "700200", "900001", QNPraise::kReply, record(answer));
    waitForReplies();
    EXPECT_EQ(sent("lbbs/bbs_praise_add", {"support_id", "be_praised_uid", "praise_uid", "praise_kind", "addr",
                                           "gps_lng", "gps_lat"}),
              (Params{{"support_id", "5501"}, {"be_praised_uid", "700200"}, {"praise_uid", "900001"},
                      {"praise_kind", "2"}, {"addr", "青海省西宁市"}, {"gps_lng", setting.longitudeStr()},
                      {"gps_lat", setting.latitudeStr()}}));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.message, "点赞成功");
    EXPECT_FALSE(answer.error);

    // The server says no: the caller gets its message to show.
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", "0"}, {"msg", "已经赞过了"}}));
    // ret comes back as the string "0" here, so a refusal must be recognised whether ret arrives
    // as text or as a number.
    QNPraise::praiseWithKindId("5501", "700200", "900001", QNPraise::kTopic, record(answer));
    waitForReplies();
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "已经赞过了");

    // No log-in needed for a like; a failed transfer answers once with the empty text.
    server.refuseConnections();
    // Resetting answer makes calls count only this request's callbacks.
    answer = {};
    QNPraise::praiseWithKindId("5501", "700200", "900001", QNPraise::kTopic, record(answer));
    waitForReplies();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "");
    ASSERT_TRUE(answer.error);
    // The code only has to be non-zero, so the check does not depend on which transport error the
    // platform reports.
    EXPECT_NE(answer.error->code, 0);
}

// The server's "msg" reaches the caller as the toast shows it: a number in its digits, a
// missing or null one as nothing, the text "null" as that text.
TEST_F(TopicActionsTest, TheServersMessageIsHandedOnAsItWouldShow)
{
    struct Case {
        Json reply;
        const char* message;
    };
    // Cases: 404 gives "404", 2.5 gives "2.5", an absent or null msg gives "", and the string
    // "null" stays "null". Both ret 0 and ret 1 appear, so the message is passed on whether or not
    // the like succeeded.
    for (const Case& c : {Case{{{"ret", 0}, {"msg", 404}}, "404"}, Case{{{"ret", 0}}, ""},
                          Case{{{"ret", 0}, {"msg", nullptr}}, ""}, Case{{{"ret", 1}, {"msg", "null"}}, "null"},
                          Case{{{"ret", 1}, {"msg", 2.5}}, "2.5"}}) {
        SCOPED_TRACE(c.reply.dump());
        server.onAction("lbbs/bbs_praise_add", FixtureReply::json(c.reply));
        // Starting from a non-empty message shows that the empty cases were written by the
        // callback and not left over from the start value.
        Answer answer{true, "not answered", std::nullopt, 0};
        QNPraise::praiseWithKindId("5501", "700200", "900001", QNPraise::kTopic, record(answer));
        waitForReplies();
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.message, c.message);
    }
}

TEST_F(TopicActionsTest, FavouriteAndReportSendTheirParametersOnlyWhenLoggedIn)
{
    Answer favourite, report;
    // The fourth argument is sent as act_kind: 2 for this favourite. The request marks a favourite
    // with op 0 and a report with op 1.
    QNCollection::collectionWithKindId("8801", "700200", "900001", 2, record(favourite));
    QNReport::reportWithKindId("8802", "700200", "900001", 1, "广告", record(report));
    // Logged out: answered at once, nothing sent.
    EXPECT_EQ(server.requestCount(), 0u);
    // calls is already 1 with no waitForReplies, so the logged-out answer arrives before the call
    // returns.
    EXPECT_EQ(favourite.calls, 1);
    EXPECT_FALSE(favourite.success);
    EXPECT_EQ(favourite.message, "请登录后再收藏！");
    ASSERT_TRUE(favourite.error);
    // Favourite and report share code 10001, and the favourite's domain carries the not-logged-in
    // text.
    EXPECT_EQ(favourite.error->code, 10001);
    EXPECT_EQ(favourite.error->domain, "您还未登录");
    EXPECT_EQ(report.message, "请登录后再举报！");
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->code, 10001);

    logIn();
    QNCollection::collectionWithKindId("8801", "700200", "900001", 2, record(favourite));
    waitForReplies();
    const std::vector<std::string> keys = {"post_id", "owner_uid", "uid", "op", "reason", "act_kind"};
    EXPECT_EQ(sent("lbbs/bbs_act_add", keys), (Params{{"post_id", "8801"}, {"owner_uid", "700200"}, {"uid", "900001"},
                                                      {"op", "0"}, {"reason", ""}, {"act_kind", "2"}}));
    EXPECT_TRUE(favourite.success);
    EXPECT_EQ(favourite.message, "操作成功");

    // sent() expects exactly one request to bbs_act_add, and the favourite above already made one,
    // so the log is cleared first.
    server.clearLog();
    QNReport::reportWithKindId("8802", "700200", "900001", 1, "广告", record(report));
    waitForReplies();
    EXPECT_EQ(sent("lbbs/bbs_act_add", keys), (Params{{"post_id", "8802"}, {"owner_uid", "700200"}, {"uid", "900001"},
                                                      {"op", "1"}, {"reason", "广告"}, {"act_kind", "1"}}));
    EXPECT_TRUE(report.success);

    // With connections refused, each action answers with its own failure text and an error, unlike
    // a like, whose message stays empty.
    server.refuseConnections();
    QNCollection::collectionWithKindId("8801", "700200", "900001", 1, record(favourite));
    QNReport::reportWithKindId("8802", "700200", "900001", 1, "广告", record(report));
    waitForReplies();
    EXPECT_EQ(favourite.message, "收藏失败！");
    EXPECT_EQ(report.message, "举报失败！");
    EXPECT_TRUE(favourite.error && report.error);
}

TEST_F(TopicActionsTest, TheLikedStateComesFromIsSupportAlone)
{
    struct Case {
        Json reply;
        bool liked;
    };
    // isSupport alone decides. ret 0 with isSupport "1" counts as liked; isCollect 1 does not;
    // isSupport 0 does not; a null isSupport without any ret answers not liked.
    for (const Case& c : {Case{{{"ret", 0}, {"isSupport", "1"}}, true}, Case{{{"ret", 1}, {"isCollect", 1}}, false},
                          Case{{{"ret", 1}, {"isSupport", 0}}, false}, Case{{{"isSupport", nullptr}}, false}}) {
        SCOPED_TRACE(c.reply.dump());
        server.clearLog();
        server.onAction("lbbs/get_user_acts", FixtureReply::json(c.reply));
        Answer answer;
        QNPraise::isPraiseWithKindId("5501", "900001", QNPraise::kTopic, record(answer));
        waitForReplies();
        EXPECT_EQ(answer.success, c.liked);
        // kTopic goes out as act_kind 1.
        EXPECT_EQ(sent("lbbs/get_user_acts", {"post_id", "uid", "act_kind"}),
                  (Params{{"post_id", "5501"}, {"uid", "900001"}, {"act_kind", "1"}}));
    }
    // A failed transfer gives the query's own failure text, not an empty message.
    server.refuseConnections();
    Answer answer;
    QNPraise::isPraiseWithKindId("5501", "900001", QNPraise::kTopic, record(answer));
    waitForReplies();
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "查询失败！");
}

// Shows a view controller inside a navigation controller, because toasts appear only for a screen
// inside one. toasts() collects the progress HUDs under the navigation view.
class ToastTest : public TopicActionsTest {
protected:
    void SetUp() override
    {
        TopicActionsTest::SetUp();
        screen = pf::ViewController::create();
        navigation = pf::NavigationController::create(screen);
        show(navigation);
    }
    std::vector<std::shared_ptr<pf::ProgressHUD>> toasts() const
    {
        return pf::test::findViews<pf::ProgressHUD>(navigation->view());
    }

    std::shared_ptr<pf::ViewController> screen;
    std::shared_ptr<pf::NavigationController> navigation;
};

TEST_F(ToastTest, AToastIsTextOnlyAndGoesAfterOneAndAHalfSeconds)
{
    Praise::hudShowTextOnly("收藏成功", screen);
    // Half a second between the toasts lets the test see the first one hide while the second,
    // shown later, is still up.
    pf::test::advance(0.5);
    Praise::hudShowTextOnly("举报成功", screen);
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 2u) << "each call adds its own toast";
    EXPECT_EQ(shown[0]->mode(), pf::ProgressHUDMode::Text);
    EXPECT_EQ(shown[0]->labelText(), "收藏成功");
    EXPECT_EQ(shown[0]->margin, 10);
    EXPECT_EQ(pf::test::visibleTexts(navigation->view()).back(), "举报成功");

    // The first toast was shown at 0 s: 0.5 + 0.99 reaches 1.49 s, and 0.02 more reaches 1.51 s,
    // on either side of its 1.5 s life. The second, shown at 0.5 s, lasts until 2.0 s.
    pf::test::advance(0.99);
    EXPECT_TRUE(shown[0]->isShowing());
    pf::test::advance(0.02);
    EXPECT_FALSE(shown[0]->isShowing());
    EXPECT_TRUE(shown[1]->isShowing());
    // settle lets the second toast expire and every hide finish, after which no HUD is left in the
    // view tree.
    pf::test::settle();
    EXPECT_TRUE(toasts().empty()) << "hidden toasts leave the tree";

    // Outside a navigation controller there is nowhere to show it.
    Praise::hudShowTextOnly("无处显示", pf::ViewController::create());
    Praise::hudShowTextOnly("无处显示", nullptr);
    // window is searched rather than the navigation view, so a toast placed anywhere at all would
    // be caught.
    EXPECT_TRUE(pf::test::findViews<pf::ProgressHUD>(window).empty());
}

TEST_F(ToastTest, TheReportDialogAsksForAReasonOfTwoCharactersAtLeast)
{
    auto report = ReportPost::initWithWithPostId("8802", "700200", "2", screen);
    report->startReport();
    // Logged out, startReport opens no dialog and only shows a toast asking the user to log in.
    EXPECT_FALSE(pf::test::visibleAlert());
    EXPECT_EQ(pf::ProgressHUD::shownTexts().back(), "请登录后再举报");

    logIn();
    server.onAction("lbbs/bbs_act_add", FixtureReply::json({{"ret", 1}, {"msg", "举报成功"}}));
    struct Case {
        const char* reason;
        const char* button;
        bool sends;
        const char* toast;
    };
    // One character gets a toast and sends nothing, and cancel sends and shows nothing. A single
    // emoji passes, so the measure the minimum uses counts that emoji as at least two.
    for (const Case& c : {Case{"广", "确定", false, "不得少于2个文字"}, Case{"广告", "取消", false, nullptr},
                          Case{"😀", "确定", true, "举报成功"}, Case{"广告", "确定", true, "举报成功"}}) {
        SCOPED_TRACE(c.reason + std::string(" ") + c.button);
        server.clearLog();
        // Clearing the log and the shown texts for each case makes the request count and the toast
        // list reflect only that case.
        pf::ProgressHUD::clearShownTexts();
        report->startReport();
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "请输入举报原因");
        pf::test::typeText(c.reason);
        ASSERT_TRUE(pf::test::chooseAlertButton(c.button));
        waitForReplies();
        EXPECT_EQ(server.requestCount(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(sent("lbbs/bbs_act_add", {"post_id", "owner_uid", "uid", "op", "reason", "act_kind"}),
                      (Params{{"post_id", "8802"}, {"owner_uid", "700200"}, {"uid", "900001"}, {"op", "1"},
                              {"reason", c.reason}, {"act_kind", "1"}}))
                << "reports always go out as topic reports";
        }
        EXPECT_EQ(pf::ProgressHUD::shownTexts(),
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        // settle clears this case's toast, so the next dialog and toast list start empty.
        pf::test::settle();
    }
}

TEST(TipLabelTest, TheBadgeHidesBelowOneAndCapsAt99)
{
    struct Case {
        int num;
        bool shown;
        const char* text;
        int stored;
    };
    auto badge = TipLabel::create();
    EXPECT_TRUE(badge->isHidden());
    badge->setOrigin({200, 10});
    // 5 shows "5". 0 and -3 hide the badge with empty text, keep the number as given and keep a 14
    // by 14 frame. 250 shows "99" and also stores 99, so the cap applies to the stored value.
    for (const Case& c : {Case{5, true, "5", 5}, Case{0, false, "", 0}, Case{-3, false, "", -3},
                          Case{250, true, "99", 99}, Case{42, true, "42", 42}}) {
        SCOPED_TRACE(c.num);
        badge->setNum(c.num);
        EXPECT_EQ(badge->isHidden(), !c.shown);
        EXPECT_EQ(badge->text(), c.text);
        EXPECT_EQ(badge->num(), c.stored);
        EXPECT_EQ(badge->frame().origin, (pf::Point{200, 10})) << "it grows to the right";
        EXPECT_EQ(badge->frame().size.height, 14);
        if (!c.shown) {
            EXPECT_EQ(badge->frame().size.width, 14);
        }
    }
    // Two digits must make the badge wider than one digit, and one digit must still be wider than
    // 8 points.
    badge->setNum(5);
    const double one = badge->frame().size.width;
    badge->setNum(99);
    EXPECT_GT(badge->frame().size.width, one);
    EXPECT_GT(one, 8);
}

}  // namespace
