// The friend-request list against the fixture server: paging, answering the tapped request,
// the card alert, and an answer that stays with its request while the list reloads.
#include "social/FriendReqsViewController.h"

#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

// Builds `count` request rows from index `from`, with mf_id 700 plus the index and a time 60 lower
// per row, so requestRows(0, 25) gives mf_id 700 to 724 and the tests can read a row's mf_id as
// 700 plus its position.
Json requestRows(int from, int count)
{
    Json rows = Json::array();
    // Even indices get flag 2 and odd ones flag 1, so row 0 is expected to ask 加为朋友 and row 1
    // 加为网友.
    for (int i = from; i < from + count; ++i)
        rows.push_back({{"mf_id", 700 + i}, {"user_name", "人" + std::to_string(i)}, {"tx_id", 9101},
                        {"time", 1781496000 - 60 * i}, {"flag", i % 2 == 0 ? 2 : 1}});
    return rows;
}

class FriendRequestsTest : public SocialTest {
protected:
    void open()
    {
        page = FriendReqsViewController::create();
        nav->pushViewController(page, false);
        pf::test::settle();
        // Waits for the first page only: a page holds at most 20 rows, so 25 listed rows wait for
        // 20 and 3 listed rows wait for 3.
        ASSERT_TRUE(waitFor([&] { return page->dataList.size() == std::min<std::size_t>(listed.size(), 20); }));
    }
    // Pages after the first are held at `later` when one is given.
    void serveList(const pf::test::FixtureGate* later = nullptr)
    {
        server.onAction("sns/get_mkf_reqs", [this, later](const FixtureRequest& request) {
            // The handler pages by the begin parameter and answers up to 20 entries of `listed`
            // from that index, so begin 20 over 25 rows gives the last 5; a begin that is not a
            // number makes std::stoul throw.
            const auto begin = static_cast<std::size_t>(std::stoul(request.param("begin")));
            Json rows = Json::array();
            for (std::size_t i = begin; i < listed.size() && rows.size() < 20; ++i)
                rows.push_back(listed[i]);
            FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", rows}});
            // Only pages after the first are held, so open() still gets its first page at once
            // while a pull-up can be kept waiting at the gate.
            if (later && begin > 0)
                return later->hold(reply)(request);
            return reply;
        });
    }
    std::shared_ptr<FriendReqsViewController> page;
    // Twenty-five requests by default, one full page and one page of 5; tests replace or erase
    // entries to change what the next load returns.
    Json listed = requestRows(0, 25);
};

TEST_F(FriendRequestsTest, PagesAndRows)
{
    serveList();
    open();
    EXPECT_EQ(page->dataList.size(), 20u);
    auto first = server.requestsForAction("sns/get_mkf_reqs");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].param("begin"), "0");
    EXPECT_EQ(first[0].param("plen"), "20");
    EXPECT_EQ(first[0].param("uid"), kMe);

    // A pull-up asks for the page from begin 20, which adds the remaining 5 rows for 25 in all.
    page->beginRefreshing(*page->footer);
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 25; }));
    EXPECT_EQ(server.requestsForAction("sns/get_mkf_reqs").back().param("begin"), "20");

    page->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<FriendReqCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel->text(), "人1");
    EXPECT_EQ(cell->msgLabel->text(), "请求加您为网友");
}

TEST_F(FriendRequestsTest, AnswersGoToTheTappedRequest)
{
    serveList();
    open();
    server.onAction("sns/rsp_mkf_req", FixtureReply::json({{"ret", 1}}));
    struct Case {
        int row;
        const char* button;
        const char* check;
        const char* title;
    };
    // Each answer must reach the server with the tapped row's mf_id (700 plus the row) and the
    // check value of the chosen button, and must then reload the list from begin 0.
    for (const Case c : {Case{0, "接受请求", "1", "加为朋友"}, Case{1, "忽略请求", "2", "加为网友"}}) {
        // The load count before the tap lets the wait below see exactly the one reload this answer
        // causes.
        const std::size_t loads = server.requestsForAction("sns/get_mkf_reqs").size();
        page->tableView()->userSelectRowAtIndexPath({0, c.row});
        ASSERT_TRUE(pf::test::visibleAlert());
        EXPECT_EQ(pf::test::visibleAlert()->title(), c.title);
        ASSERT_TRUE(pf::test::chooseAlertButton(c.button));
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "处理好友请求成功");
        pf::test::chooseAlertButton(0);
        const auto answer = server.requestsForAction("sns/rsp_mkf_req").back();
        EXPECT_EQ(answer.param("mf_id"), std::to_string(700 + c.row));
        EXPECT_EQ(answer.param("check"), c.check);
        ASSERT_TRUE(waitForRequests("sns/get_mkf_reqs", loads + 1));
        EXPECT_EQ(server.requestsForAction("sns/get_mkf_reqs").back().param("begin"), "0");
        ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20; }));
    }

    // A missing card: the card alert, no reload.
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20; }));
    // With not_have_card in the reply, the card alert is expected and its button opens the card
    // screen, while the load count stays where it was.
    server.onAction("sns/rsp_mkf_req", FixtureReply::json({{"ret", 1}, {"not_have_card", 1}}));
    const std::size_t loads = server.requestsForAction("sns/get_mkf_reqs").size();
    page->tableView()->userSelectRowAtIndexPath({0, 2});
    ASSERT_TRUE(pf::test::chooseAlertButton("接受请求"));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法加他/她为朋友");
    ASSERT_TRUE(pf::test::chooseAlertButton("设置名片"));
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "个人名片");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("sns/get_mkf_reqs").size(), loads);
}

TEST_F(FriendRequestsTest, PullDownBetweenTapAndAnswerKeepsTheAnswerOnItsRequest)
{
    serveList();
    open();
    server.onAction("sns/rsp_mkf_req", FixtureReply::json({{"ret", 0}, {"msg", "已过期"}}));
    // Row 3 holds mf_id 703 when tapped, and its alert stays open across the reload below.
    page->tableView()->userSelectRowAtIndexPath({0, 3});
    ASSERT_TRUE(pf::test::visibleAlert());
    // Meanwhile the list reloads with the first request gone: row 3 is now another request.
    listed.erase(0);
    page->beginRefreshing(*page->header);
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20; }));
    ASSERT_TRUE(pf::test::chooseAlertButton("忽略请求"));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "处理好友请求失败");
    EXPECT_EQ(alert->message(), "原因:已过期");
    EXPECT_EQ(server.requestsForAction("sns/rsp_mkf_req").back().param("mf_id"), "703");
    pf::test::chooseAlertButton(0);

    // A request that has left the list is not answered at all.
    ASSERT_TRUE(waitForRequests("sns/get_mkf_reqs", 3));
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20; }));
    // Row 0 is mf_id 701 after the first erase, and it is removed from the server's list before
    // its alert is answered.
    page->tableView()->userSelectRowAtIndexPath({0, 0});
    listed.erase(0);
    page->beginRefreshing(*page->header);
    // The wait requires row 0 to have become mf_id 702, so the tapped request has left the list
    // before the button is chosen.
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20 && pf::json::intValue(page->dataList[0], "mf_id") == 702; }));
    ASSERT_TRUE(pf::test::chooseAlertButton("接受请求"));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Only the first answer is logged, so accepting the request that left the list sent nothing.
    EXPECT_EQ(server.requestsForAction("sns/rsp_mkf_req").size(), 1u);
}

TEST_F(FriendRequestsTest, ARequestWithoutAnIdIsAskedAboutAndItsAnswerSendsNothing)
{
    listed = requestRows(0, 3);
    // Row 0 loses the mf_id key entirely while row 1 keeps it with a null value; the cases expect
    // no answer for the first and one answer sending "<null>" for the second.
    listed[0].erase("mf_id");      // a friend request (flag 2)
    listed[1]["mf_id"] = nullptr;  // a net-friend request, whose null id is an id all the same
    serveList();
    open();
    server.onAction("sns/rsp_mkf_req", FixtureReply::json({{"ret", 1}}));
    const struct {
        int row;
        const char* title;
        std::size_t answers;
        const char* sent;
    } cases[] = {{0, "加为朋友", 0, nullptr}, {1, "加为网友", 1, "<null>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Clearing the log per case makes the size check count only this case's answers.
        server.clearLog();
        page->tableView()->userSelectRowAtIndexPath({0, c.row});
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        ASSERT_TRUE(pf::test::chooseAlertButton("接受请求"));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        const auto answers = server.requestsForAction("sns/rsp_mkf_req");
        ASSERT_EQ(answers.size(), c.answers);
        if (c.sent) {
            EXPECT_EQ(answers[0].param("mf_id"), c.sent);
        }
        if (pf::test::visibleAlert())
            pf::test::chooseAlertButton(0);
        ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 3; }));
    }
}

TEST_F(FriendRequestsTest, PullDownDropsPendingPullUp)
{
    pf::test::FixtureGate later;
    serveList(&later);
    open();
    page->beginRefreshing(*page->footer);  // the page from 20, held
    page->beginRefreshing(*page->header);
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20 && later.waiting() == 1; }));
    // The held page is released only after the pull-down has loaded; the list is expected to stay
    // at 20 rows starting with mf_id 700, so the late page is not appended.
    later.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(page->dataList.size(), 20u);
    EXPECT_EQ(pf::json::intValue(page->dataList[0], "mf_id"), 700);
}

}  // namespace
}  // namespace socialtest
