// The conversation list: the unread mark and the red time of the last day, reloads on unread
// notices (the newest request's reply wins), and the two ways out of a row.
#include "core/ScreenKeys.h"
#include "social/MyMsgTableVC.h"
#include "social/MyMsgViewController.h"

#include <functional>
#include <utility>

#include "core/CoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

constexpr double kNow = 1.7e9;

Json conversation(int uid, const char* name, int msgNew, double hoursAgo)
{
    return {{"uid", uid}, {"name", name}, {"tx_id", 9101}, {"msg", "最后一句"}, {"time", kNow - hoursAgo * 3600},
            {"msg_new", msgNew}};
}

class ConversationListTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        pf::RunLoop::main().useManualClock(kNow);
        server.onAction("sns/user_msgs", [this](const FixtureRequest& request) {
            std::unique_lock lock(mutex);
            FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", rows}});
            pf::test::FixtureGate* gate = std::exchange(holdNext, nullptr);
            lock.unlock();
            return gate ? gate->hold(reply)(request) : reply;
        });
    }
    std::shared_ptr<MyMsgTableCell> cell(int row)
    {
        page->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MyMsgTableCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
    }
    void open()
    {
        page = MyMsgTableVC::create();
        nav->pushViewController(page, false);
        pf::test::settle();
        ASSERT_TRUE(waitFor([&] { return page->list.size() == rows.size(); }));
    }

    std::mutex mutex;
    Json rows = Json::array({conversation(20002, "小青", 1, 23), conversation(20003, "阿满", 0, 25)});
    // When set, the next reply is held there until the test opens it.
    pf::test::FixtureGate* holdNext = nullptr;
    std::shared_ptr<MyMsgTableVC> page;
};

TEST_F(ConversationListTest, RowsShowUnreadMarkAndRecentTimeInRed)
{
    open();
    auto request = server.requestsForAction("sns/user_msgs")[0];
    EXPECT_EQ(request.param("uid"), kMe);
    EXPECT_EQ(request.param("begin"), "0");
    EXPECT_EQ(request.param("len"), "50");
    EXPECT_EQ(request.param("plen"), "50");
    auto unread = cell(0);
    ASSERT_TRUE(unread->name->attributedText());
    EXPECT_EQ(unread->name->attributedText()->string(), "小青(new)");
    EXPECT_EQ(unread->timeLabel->textColor(), pf::Color::rgb255(255, 0, 0));
    auto read = cell(1);
    EXPECT_FALSE(read->name->attributedText());
    EXPECT_EQ(read->timeLabel->textColor(), pf::Color::darkGray());

    // The same cell given a read conversation is plain again.
    rows[0]["msg_new"] = 0;
    page->list = rows;
    page->tableView()->reloadData();
    EXPECT_FALSE(cell(0)->name->attributedText());
    EXPECT_EQ(cell(0)->name->text(), "小青");

    // A conversation without a name: plain, it shows nothing; unread, the mark follows the name
    // as the format writes a missing one.
    rows[0].erase("name");
    page->list = rows;
    page->tableView()->reloadData();
    EXPECT_EQ(cell(0)->name->text(), "");
    rows[0]["msg_new"] = 1;
    page->list = rows;
    page->tableView()->reloadData();
    ASSERT_TRUE(cell(0)->name->attributedText());
    EXPECT_EQ(cell(0)->name->attributedText()->string(), "(null)(new)");
}

TEST_F(ConversationListTest, UnreadNoticesReloadAndNewestReplyWins)
{
    open();
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 0}});
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("sns/user_msgs").size(), 1u);

    // Two reloads answered in reverse order: the second's list stays.
    pf::test::FixtureGate first;
    {
        std::lock_guard lock(mutex);
        holdNext = &first;
        rows = Json::array({conversation(20004, "旧的", 0, 1)});
    }
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 2}});
    ASSERT_TRUE(waitForRequests("sns/user_msgs", 2));
    ASSERT_TRUE(waitFor([&] { return first.waiting() == 1; }));  // its list taken before the change
    {
        std::lock_guard lock(mutex);
        rows = Json::array({conversation(20005, "新的", 1, 0)});
    }
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 2}});
    ASSERT_TRUE(waitFor([&] { return page->list.size() == 1 && page->list[0]["name"] == "新的"; }));
    first.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(page->list[0]["name"], "新的");
}

TEST_F(ConversationListTest, AFailedReloadKeepsTheRows)
{
    open();
    struct Case {
        const char* name;
        std::function<void()> serve;
    };
    const Case cases[] = {
        {"ret 0 with a list",
         [&] {
             server.onAction("sns/user_msgs", FixtureReply::json({{"ret", 0}, {"list", Json::array({conversation(20009, "别人", 1, 0)})}}));
         }},
        {"ret 0", [&] { server.onAction("sns/user_msgs", FixtureReply::json({{"ret", 0}, {"msg", "忙"}})); }},
        {"no answer", [&] { server.refuseConnections(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 1}});
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(page->list, rows);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
        EXPECT_EQ(cell(1)->name->text(), "阿满");
        EXPECT_FALSE(pf::test::visibleAlert());
    }
    server.acceptConnections();
    EXPECT_EQ(server.requestsForAction("sns/user_msgs").size(), 3u);
}

TEST_F(ConversationListTest, AvatarOpensPersonalPageAndRowOpensChat)
{
    // The personal page as a placeholder, which shows what it was given.
    Screens::addPlaceholder("PersonageSlideVC", "个人主页");
    rows[0]["uid"] = 4294987298;  // past 32 bits: cut short it would be user 20002
    rows.push_back(conversation(20004, "", 0, 25));
    rows[2].erase("name");
    rows.push_back(conversation(0, "小空", 0, 25));
    rows[3]["uid"] = nullptr;
    open();
    cell(0)->head->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    auto top = nav->topViewController();
    EXPECT_EQ(top->title(), "个人主页");
    auto placeholder = std::dynamic_pointer_cast<PlaceholderViewController>(top);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->args().get(keys::userId), "4294987298");
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    page->tableView()->userSelectRowAtIndexPath({0, 1});
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "私信阿满");

    // A conversation without a name: the title is the "%@" of the missing name.
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    page->tableView()->userSelectRowAtIndexPath({0, 2});
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "私信(null)");

    // A null id goes to the chat, and on to the server, as the request layer writes it.
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    page->tableView()->userSelectRowAtIndexPath({0, 3});
    pf::test::settle();
    auto chat = std::dynamic_pointer_cast<MyMsgViewController>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->to_uid, "<null>");
}

}  // namespace
}  // namespace socialtest
