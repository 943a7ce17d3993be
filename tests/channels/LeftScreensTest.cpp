// Replies that come after the user left the channel screen that asked: what a reply does
// besides drawing (the reply cache, the reading history, the follow-up request, an alert on
// the window) happens all the same; what would act on the screen's place does nothing.
#include "tests/channels/ChannelTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channels/CreatePindaoTableVC.h"
#include "channels/PlateTableViewController.h"
#include "core/ScreenKeys.h"
#include "core/QNVUrlCacher.h"
#include "core/Screens.h"
#include "platform/foundation/Home.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "web/CSHistory.h"

using namespace channeltest;

namespace {

// Builds one topic row whose post_id is the given id and whose subject ends with that id. The
// other fields are fixed, so leftTopic(800) differs from leftTopic(100) only in id and subject.
Json leftTopic(int id)
{
    return {{"post_id", id}, {"subject", "话题" + std::to_string(id)}, {"kind", "湖畔"}, {"uid", 10003}, {"create_time", 1700000000}};
}

// Builds a successful page of count topics with consecutive ids starting at first. For example,
// leftPage(100, 15) holds post_ids 100 to 114. SetUp answers the newest sort with that page, while
// the stored-page case answers with leftPage(300, 15), so a stored first id of 300 can only come
// from the held reply.
Json leftPage(int first, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(leftTopic(first + i));
    return {{"ret", 1}, {"list", list}};
}

// Runs each case from the tab screen. tab and nav keep the tab and its navigation stack so a case
// can check which screen is on top after the user left.
class LeftScreensTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        // SetUp gives every action the tab and the channel page send on opening a fixed reply.
        // Only the action a case holds behind its gate is left waiting.
        server.onAction("pindao/user_pindaolist", FixtureReply::json({{"ret", 0}, {"msg", "已是最新"}}));
        server.onAction("comm/user_status_all", FixtureReply::json({{"ret", 0}}));
        server.onAction("pindao/user_pindaolist2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        server.onAction("pindao/qnv_app_tjpd",
                        FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"id", "201"}, {"kind", "骑行"}}})}}));
        server.onAction("lbbs/bbs_info", FixtureReply::json(info));
        server.onAction("lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        server.onAction("lbbs/new_bbs_posts2", FixtureReply::json(leftPage(100, 15)));
        server.onAction("lbbs/bbs_kinds_new2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        server.onAction("lbbs/bbs_kind_nearby2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        // Stores one followed channel, id 101, for kUserA. It is row 0 that openChannel taps, and
        // the id the cache keys in the checks end with ("#id:101").
        PindaoFocusSQL::sharedManager()->insertUid(kUserA, {{"ret", "1"}, {"list", Json::array({item(101, "湖畔")})}});
    }
    void showTab()
    {
        // Each call makes a new tab and replaces tab and nav, so every case starts from a
        // one-screen stack. The dynamic cast leaves tab null if the made screen is of another
        // type.
        tab = std::dynamic_pointer_cast<PlateTableViewController>(Screens::make("PlateTableViewController"));
        nav = pf::NavigationController::create(tab);
        show(nav);
        pf::test::settle();
    }
    // The channel home page, as the community tab opens it: a tap on the followed channel.
    void openChannel()
    {
        showTab();
        tab->tableView()->layoutIfNeeded();
        // An ASSERT here returns only from this helper, not from the test, which is why the case
        // loops check HasFatalFailure after calling it.
        ASSERT_TRUE(pf::test::tap(tab->tableView()->cellForRowAtIndexPath({0, 0})));
        pf::test::settle();
        ASSERT_NE(nav->topViewController(), tab);
    }
    // The channel square's form page, as the tab's header button and the square's bar open it.
    void openForm()
    {
        showTab();
        ASSERT_TRUE(pf::test::tapText("点击关注更多频道"));
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapText("创建频道"));
        pf::test::settle();
    }
    void back()
    {
        // The check below holds only when exactly one screen sits above the tab, which is what
        // every case using backOut leaves.
        ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
        pf::test::settle();
        ASSERT_EQ(nav->topViewController(), tab);
    }
    bool tapBarButton(const std::string& image)
    {
        // Finds the bar button by comparing its normal-state image with the named image. The
        // helper returns false when no button matches, so a caller's ASSERT reports the missing
        // button.
        for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named(image))
                return pf::test::tap(button);
        return false;
    }
    std::string pictureFile()
    {
        // Writes a 240 by 240 single-colour PNG to the documents folder and returns its path. It
        // uses EXPECT, so the path is returned even if the write failed, and the later steps
        // report what went wrong.
        const std::string path = pf::Home::documents() + "/channel.png";
        EXPECT_TRUE(pf::file::write(path, pf::Image::withColor(pf::Color::rgb255(90, 140, 200), {240, 240})->pngData()));
        return path;
    }

    // info is the default channel-details reply. renamed differs from it in kind, so the first
    // case's check can tell whether the held reply, not the default, reached the cache and the
    // history.
    Json info = {{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "湖边的日常"}, {"img_id", 9001}, {"post_num", 12}, {"today_num", 3}, {"user_num", 88}};
    Json renamed = {{"ret", 1}, {"kind", "湖畔新名"}, {"desc", "湖边的日常"}, {"img_id", 9001}};
    std::shared_ptr<PlateTableViewController> tab;
    std::shared_ptr<pf::NavigationController> nav;
};

// Every channel sender whose reply does something beyond its screen: the reply is held, the
// user leaves the way a person does, and what the reply does happens once it comes.
TEST_F(LeftScreensTest, WhatARepliesDoesBeyondItsScreenHappensAfterTheUserLeft)
{
    // openAndAsk drives the screens until the held action has been sent, leave takes the user
    // away, and check runs only after the held reply was released and handled.
    struct Case {
        const char* name;
        const char* action;
        FixtureReply reply;
        std::function<void()> openAndAsk;
        std::function<void()> leave;
        std::function<void()> check;
    };
    // backOut is used by every case except the rebuilt-tab one, which drops the stack instead.
    const auto backOut = [this] { back(); };
    const std::vector<Case> cases = {
        {"the channel's details are stored and read", "lbbs/bbs_info", FixtureReply::json(renamed),
         [this] { openChannel(); }, backOut,
         [] {
             // The cache key joins the action name, the user id and the channel id.
             auto stored = QNVUrlCacher().queryByUrlStr(std::string("lbbs/bbs_info#uid:") + kUserA + "#id:101");
             ASSERT_TRUE(stored);
             EXPECT_EQ(pf::json::text(*stored, "kind"), "湖畔新名");
             const auto history = CSHistory::getCSHistors();
             ASSERT_FALSE(history.empty());
             // The first history entry must carry the renamed kind, showing that the held reply,
             // not the default reply from SetUp, reached the history.
             EXPECT_NE(history[0].dump().find("湖畔新名"), std::string::npos) << history[0].dump();
         }},
        {"the newest sort's first page is stored", "lbbs/new_bbs_posts2", FixtureReply::json(leftPage(300, 15)),
         [this] { openChannel(); }, backOut,
         [] {
             auto stored = QNVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:101");
             ASSERT_TRUE(stored);
             ASSERT_EQ((*stored)["list"].size(), 15u);
             // A first post_id of 300 rather than 100 proves that the reply released after leaving
             // overwrote the stored page.
             EXPECT_EQ(pf::json::intValue((*stored)["list"][0], "post_id"), 300);
         }},
        {"the form the menu asked for is not pushed from a page that has gone", "lbbs/get_bbs_info",
         FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}}),
         [this] {
             openChannel();
             // The channel page's own requests must have replied before the menu is used.
             // Otherwise the bar button may not be there yet.
             ASSERT_TRUE(pf::test::waitUntilIdle());
             ASSERT_TRUE(tapBarButton("更多操作_帖子_查看话题.png"));
             pf::test::settle();
             // Choosing the entry sends get_bbs_info, which the gate holds, so the form has not
             // been pushed when the user goes back.
             ASSERT_TRUE(pf::test::tapText("编辑频道"));
             pf::test::settle();
         },
         backOut,
         [this] {
             // After the held reply is released, the stack must still be the tab alone, with no
             // form pushed onto it.
             EXPECT_EQ(nav->topViewController(), tab);
             EXPECT_EQ(nav->viewControllers().size(), 1u);
         }},
        {"a refused channel picture is reported on the window", "comm/comm_up_img", FixtureReply::json({{"ret", 0}}),
         [this] {
             openForm();
             auto square = std::dynamic_pointer_cast<pf::SlideSegmentController>(nav->topViewController());
             ASSERT_TRUE(square);
             // The form is the last page of the square. Row 0 of its table opens the image picker,
             // and finishing the pick starts the upload that the gate holds.
             auto form = std::dynamic_pointer_cast<pf::TableViewController>(square->viewControllers().back());
             ASSERT_TRUE(form);
             form->tableView()->layoutIfNeeded();
             ASSERT_TRUE(pf::test::tap(form->tableView()->cellForRowAtIndexPath({0, 0})));
             ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
             pf::ImagePicker::presented()[0]->finishPicking({pictureFile()});
             pf::test::settle();
         },
         backOut,
         [] {
             auto alert = pf::test::visibleAlert();
             ASSERT_TRUE(alert);
             // The alert is found on the window even though the form it belongs to is gone. The
             // loop dismisses it at the end of the case.
             EXPECT_EQ(alert->title(), "图片上传失败");
         }},
        {"the chooser still asks for the followed channels", "pindao/get_tj_tavimbo_pd",
         FixtureReply::json({{"ret", 1}, {"list", Json::array()}}),
         [this] {
             showTab();
             // As the composer opens it.
             nav->pushViewController(Screens::make("SelectedPindaoTVC"), true);
             pf::test::settle();
         },
         backOut,
         [this] {
             // The chooser's own request names the application; the tab's counts do not.
             bool asked = false;
             // Any user_pindaolist2 request carrying an app_kind key counts. The tab's own
             // requests to this action do not carry that key, so they cannot satisfy the check.
             for (const auto& request : sent("pindao/user_pindaolist2"))
                 for (const auto& [key, value] : request.params)
                     asked = asked || key == "app_kind";
             EXPECT_TRUE(asked);
         }},
        {"the recommendations are stored when the tab frame was rebuilt", "pindao/qnv_app_tjpd",
         FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"id", "202"}, {"kind", "读书"}}})}}),
         [this] { showTab(); },
         // A language save puts a new tab frame in the window; the old tab goes with it.
         [this] {
             // Puts a bare screen in the window and drops both handles. After this, nav is null,
             // so this case must not use backOut or read nav in its check.
             show(pf::ViewController::create());
             tab.reset();
             nav.reset();
         },
         [] {
             // The reply to qnv_app_tjpd is checked under the cache key
             // "pindao/get_tj_tavimbo_pd", not under the held action's own name.
             auto stored = QNVUrlCacher().queryByUrlStr("pindao/get_tj_tavimbo_pd");
             ASSERT_TRUE(stored);
             EXPECT_EQ(pf::json::text((*stored)["list"][0], "kind"), "读书");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new gate. Registering gate.hold for the action replaces the reply SetUp
        // gave it, so the request waits until open() is called.
        pf::test::FixtureGate gate;
        server.onAction(c.action, gate.hold(c.reply));
        c.openAndAsk();
        // ASSERTs inside the case lambdas return only from the lambda. This check stops the whole
        // test once one of them has failed.
        if (HasFatalFailure())
            return;
        // Waits until at least one request is held, so the user leaves while the reply is still
        // pending.
        ASSERT_TRUE(waitFor([&] { return gate.waiting() >= 1; }));
        c.leave();
        if (HasFatalFailure())
            return;
        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        c.check();
        // The refused-picture case leaves an alert up. Dismissing it keeps the next case's tap
        // helpers and alert checks from seeing it.
        if (pf::test::visibleAlert())
            pf::test::chooseAlertButton(0);
    }
}

// The channel senders whose replies only draw their screen: once the user left, the reply
// still comes to the screen that asked, which then goes, and nothing shows on the window.
TEST_F(LeftScreensTest, AReplyThatOnlyDrawsItsScreenLetsItGoOnceHandled)
{
    struct Case {
        const char* name;
        const char* action;
        FixtureReply reply;
        // Opens the screen, makes it ask and answers the screen that asked.
        std::function<std::shared_ptr<pf::ViewController>()> openAndAsk;
        // backs is the number of back taps that bring the stack down to the tab: 1 when the screen
        // that asked was pushed straight onto the tab, 2 when it sits above the channel page.
        int backs;
    };
    // Two managers, with pm 1 and pm 2, and no other members. The removal case long-presses row 1
    // of this list.
    const Json managers = {{"ret", 1},
                           {"pm", 1},
                           {"mlist", Json::array({{{"uid", "1"}, {"name", "甲"}, {"pm", 1}}, {{"uid", "2"}, {"name", "乙"}, {"pm", 2}}})},
                           {"list", Json::array()}};
    const auto top = [this] { return nav->topViewController(); };
    // Returns null instead of asserting, because it must return a page. A null result makes an
    // already-expired weak_ptr, which the loop's first ASSERT catches.
    const auto squarePage = [this](const char* title) -> std::shared_ptr<pf::ViewController> {
        showTab();
        if (!pf::test::tapText("点击关注更多频道"))
            return nullptr;
        pf::test::settle();
        auto square = std::dynamic_pointer_cast<pf::SlideSegmentController>(nav->topViewController());
        if (!square || !pf::test::tapText(title))
            return nullptr;
        pf::test::settle();
        // Picks the square's page whose title equals the text that was tapped.
        for (const auto& page : square->viewControllers())
            if (page->title() == title)
                return page;
        return nullptr;
    };
    const std::vector<Case> cases = {
        {"pinned topics", "lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", Json::array({leftTopic(800)})}}),
         [this, top] {
             openChannel();
             return top();
         },
         1},
        {"fans", "lbbs/bbs_index_mems2", FixtureReply::json(managers),
         [this, top] {
             openChannel();
             EXPECT_TRUE(pf::test::waitUntilIdle());
             auto page = std::dynamic_pointer_cast<pf::TableViewController>(top());
             page->tableView()->layoutIfNeeded();
             // Row 0 of the channel page opens the fans page, which is why this case needs two
             // backs.
             EXPECT_TRUE(pf::test::tap(page->tableView()->cellForRowAtIndexPath({0, 0})));
             pf::test::settle();
             return top();
         },
         2},
        {"a manager's removal", "pindao/pd_manager_del", FixtureReply::json({{"ret", 1}}),
         [this, top, managers] {
             // Replaces the gated reply the fans case left on this action, so the fans page loads
             // at once and only the removal request is held.
             server.onAction("lbbs/bbs_index_mems2", FixtureReply::json(managers));
             showTab();
             nav->pushViewController(Screens::make("PindaoFansViewController", {keys::pindaoId("101")}), true);
             pf::test::settle();
             EXPECT_TRUE(pf::test::waitUntilIdle());
             auto fans = std::dynamic_pointer_cast<pf::TableViewController>(top());
             fans->tableView()->layoutIfNeeded();
             // A long press on row 1 brings up an alert. Confirming it sends the removal request
             // that the gate holds.
             EXPECT_TRUE(pf::test::longPress(fans->tableView()->cellForRowAtIndexPath({0, 1})));
             EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
             return top();
         },
         1},
        {"newest channels", "lbbs/bbs_kinds_new2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}),
         [squarePage] { return squarePage("社区频道"); }, 1},
        {"nearby channels", "lbbs/bbs_kind_nearby2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}),
         [squarePage] { return squarePage("附近热点"); }, 1},
        {"channel kinds", "lbbs/class_api", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}),
         [squarePage] {
             // The kinds setting is on only while the page is made. It is turned off again so
             // later cases see it off.
             QNAppSetting::standardSetting().setOpenPindaoKind(true);
             auto page = squarePage("社区频道");
             QNAppSetting::standardSetting().setOpenPindaoKind(false);
             return page;
         },
         1},
        {"a refused channel", "pindao/create_tavimbo_pd", FixtureReply::json({{"ret", 0}, {"msg", "重名"}}),
         [this, squarePage] {
             auto form = std::dynamic_pointer_cast<CreatePindaoTableVC>(squarePage("创建频道"));
             if (!form)
                 return std::shared_ptr<pf::ViewController>();
             // Name, description and image id are filled in so tapping create sends the create
             // request instead of stopping at the form's own checks.
             form->pindaoName->setText("湖畔");
             form->pindaoDesc->setText("邻里");
             form->pindaoImageID = 77;
             form->tableView()->layoutIfNeeded();
             EXPECT_TRUE(pf::test::tap(form->createPindaoBtn));
             return std::static_pointer_cast<pf::ViewController>(form);
         },
         1},
        {"a channel saved from the menu's form", "pindao/edit_tavimbo_pd", FixtureReply::json({{"ret", 1}}),
         [this, top] {
             // Here get_bbs_info answers at once, so the form is pushed and its save button sends
             // the held edit request. That leaves the form above the channel page, hence two
             // backs.
             server.onAction("lbbs/get_bbs_info", FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "邻里"}, {"img_id", 7}}));
             openChannel();
             EXPECT_TRUE(pf::test::waitUntilIdle());
             EXPECT_TRUE(tapBarButton("更多操作_帖子_查看话题.png"));
             pf::test::settle();
             EXPECT_TRUE(pf::test::tapText("编辑频道"));
             EXPECT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<CreatePindaoTableVC>(top()) != nullptr; }));
             pf::test::settle();
             auto form = std::dynamic_pointer_cast<CreatePindaoTableVC>(top());
             form->tableView()->layoutIfNeeded();
             EXPECT_TRUE(pf::test::tap(form->createPindaoBtn));
             return top();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::FixtureGate gate;
        server.onAction(c.action, gate.hold(c.reply));
        // A weak_ptr lets the test see when the screen is released without keeping it alive
        // itself.
        std::weak_ptr<pf::ViewController> asker = c.openAndAsk();
        ASSERT_FALSE(asker.expired());
        ASSERT_TRUE(waitFor([&] { return gate.waiting() >= 1; }));
        for (int i = 0; i < c.backs; ++i) {
            ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
            pf::test::settle();
        }
        ASSERT_EQ(nav->topViewController(), tab);
        // After the backs the screen is off the stack, yet it is still alive while its reply is
        // pending.
        EXPECT_FALSE(asker.expired()) << "the screen that asked takes its reply";
        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        // Once the reply has been handled, nothing keeps the screen any longer.
        EXPECT_TRUE(asker.expired()) << "kept only until its reply was handled";
        EXPECT_FALSE(pf::test::visibleAlert());
        EXPECT_EQ(nav->topViewController(), tab);
    }
}

}  // namespace
