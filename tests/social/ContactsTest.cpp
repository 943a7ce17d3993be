// The contacts page against the fixture server: one fetch per section, rows shown or hidden
// with their section, the news marks and the tab badge, the rebuild after a log-in change and
// the progress strip on the clock.
#include "social/FriendViewController.h"

#include "core/CoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "social/FriendCells.h"
#include "social/ProgressStrip.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class ContactsTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        page = FriendViewController::create();
        nav->pushViewController(page, false);
        pf::test::settle();
    }
    // Taps the row at `row` and redraws.
    void tapRow(int row)
    {
        page->tableView()->userSelectRowAtIndexPath({0, row});
        page->tableView()->layoutIfNeeded();
    }
    int rowOf(const std::string& title)
    {
        for (std::size_t i = 0; i < page->dataArray.size(); ++i)
            if (pf::json::describe(page->dataArray[i].data, "title") == title)
                return static_cast<int>(i);
        return -1;
    }
    double height(int row) { return page->heightForRowAtIndexPath(*page->tableView(), {0, row}); }
    void postNews(const Json& counts)
    {
        pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, counts);
    }
    Json person(std::int64_t uid, const Json& nfNew, const Json& gfNew)
    {
        Json row = {{"name", "人" + std::to_string(uid)}, {"uid", uid}, {"tx_id", 9101}};
        if (!nfNew.is_discarded())
            row["nf_new"] = nfNew;
        if (!gfNew.is_discarded())
            row["gf_new"] = gfNew;
        return row;
    }

    std::shared_ptr<FriendViewController> page;
};

TEST_F(ContactsTest, SectionIsFetchedUntilItHoldsPeopleAndItsRowsFollowItsHeader)
{
    // The first opening is answered empty, so the next asks again.
    server.onAction("sns/good_friends", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    tapRow(rowOf("朋友"));
    ASSERT_TRUE(waitForRequests("sns/good_friends", 1));
    const auto first = server.requestsForAction("sns/good_friends")[0];
    EXPECT_EQ(first.param("uid"), kMe);
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("len"), "50");
    EXPECT_EQ(first.param("plen"), "50");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    tapRow(rowOf("朋友"));  // close
    EXPECT_EQ(server.requestsForAction("sns/good_friends").size(), 1u);

    // Open, close and open again before a slow reply: asked again, yet one copy, inserted shown.
    server.onAction("sns/good_friends", [&](const FixtureRequest&) {
        FixtureReply reply = FixtureReply::json(
            {{"ret", 1}, {"list", Json::array({person(20002, nullptr, nullptr), person(4294987299, Json::value_t::discarded, 1)})}});
        reply.delay = 0.3;
        return reply;
    });
    const int header = rowOf("朋友");
    tapRow(header);
    tapRow(header);
    tapRow(header);
    ASSERT_TRUE(waitFor([&] { return page->dataArray.size() == 6; }));
    ASSERT_TRUE(waitForRequests("sns/good_friends", 3));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(page->dataArray.size(), 6u);
    EXPECT_EQ(server.requestsForAction("sns/good_friends").size(), 3u);
    EXPECT_EQ(page->gfCnt, 2);
    EXPECT_EQ(height(header + 1), 70);

    // Both marks null: plain; a mark missing or set: "(new)" in red.
    page->tableView()->layoutIfNeeded();
    auto plain = std::dynamic_pointer_cast<FriendItemCell>(page->tableView()->cellForRowAtIndexPath({0, header + 1}));
    auto marked = std::dynamic_pointer_cast<FriendItemCell>(page->tableView()->cellForRowAtIndexPath({0, header + 2}));
    ASSERT_TRUE(plain && marked);
    EXPECT_FALSE(plain->titleLabel->attributedText());
    EXPECT_EQ(plain->titleLabel->text(), "人20002");
    ASSERT_TRUE(marked->titleLabel->attributedText());
    EXPECT_EQ(marked->titleLabel->attributedText()->string(), "人4294987299(new)");
    // An id past 32 bits shows whole, not as another user's.
    EXPECT_EQ(marked->descLabel->text(), "用户UID:4294987299");

    // Closing hides the rows and keeps them; reopening shows them without asking.
    tapRow(header);
    EXPECT_EQ(height(header + 1), 0);
    tapRow(header);
    EXPECT_EQ(height(header + 2), 70);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("sns/good_friends").size(), 3u);

    // A person row opens the personal page.
    tapRow(header + 1);
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "个人主页");
}

TEST_F(ContactsTest, RowsArrivingForClosedSectionAreHidden)
{
    server.onAction("sns/net_friends", [&](const FixtureRequest&) {
        FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", Json::array({person(20004, nullptr, nullptr)})}});
        reply.delay = 0.3;
        return reply;
    });
    const int header = rowOf("网友");
    tapRow(header);
    tapRow(header);
    ASSERT_TRUE(waitFor([&] { return page->dataArray.size() == 5; }));
    EXPECT_EQ(height(header + 1), 0);
}

TEST_F(ContactsTest, NewsRaisesMarksAndSetsBadge)
{
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), "");
    struct Case {
        Json counts;
        std::int64_t requestMark, friendsMark, netMark;
        const char* badge;
    };
    const Case cases[] = {
        {{{"freq_cnt", 2}, {"gf_new", 1}, {"nf_new", 0}, {"umsg_new", 3}, {"feed_cnt", 4}}, 2, 1, 0, "10"},
        // A zero count keeps the marks already raised; a missing or odd count reads as 0.
        {{{"freq_cnt", 0}, {"nf_new", "5"}, {"umsg_new", "x"}}, 2, 1, 5, "5"},
        {Json::object(), 2, 1, 5, ""},
    };
    for (const auto& c : cases) {
        postNews(c.counts);
        EXPECT_EQ(pf::json::intValue(page->dataArray[rowOf("好友请求")].data, "news"), c.requestMark) << c.counts.dump();
        EXPECT_EQ(pf::json::intValue(page->dataArray[rowOf("朋友")].data, "news"), c.friendsMark) << c.counts.dump();
        EXPECT_EQ(pf::json::intValue(page->dataArray[rowOf("网友")].data, "news"), c.netMark) << c.counts.dump();
        EXPECT_EQ(nav->tabBarItem()->badgeValue(), c.badge) << c.counts.dump();
    }
    // Opening a section clears its mark; the request row's tap opens the list and clears its.
    server.onAction("sns/good_friends", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    tapRow(rowOf("朋友"));
    EXPECT_EQ(pf::json::intValue(page->dataArray[rowOf("朋友")].data, "news"), 0);
    tapRow(rowOf("好友请求"));
    EXPECT_EQ(pf::json::intValue(page->dataArray[rowOf("好友请求")].data, "news"), 0);
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "好友请求");
}

// The unread dot is a button of no action: a tap on it is taken, opens nothing and keeps the
// mark; the rest of the row still opens the requests or the section.
TEST_F(ContactsTest, TheUnreadDotTakesItsTapAndTheRestOfTheRowStillOpens)
{
    postNews({{"freq_cnt", 2}, {"gf_new", 1}});
    pf::test::settle();
    const int requests = rowOf("好友请求");
    const int friends = rowOf("朋友");
    auto requestCell = std::dynamic_pointer_cast<FriendFuncItemCell>(page->tableView()->cellForRowAtIndexPath({0, requests}));
    auto friendsCell = std::dynamic_pointer_cast<FriendTabCell>(page->tableView()->cellForRowAtIndexPath({0, friends}));
    ASSERT_TRUE(requestCell && friendsCell);
    ASSERT_FALSE(requestCell->newsTips->isHidden());
    ASSERT_FALSE(friendsCell->newsTips->isHidden());

    server.onAction("sns/good_friends", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    ASSERT_TRUE(pf::test::tap(friendsCell->newsTips));
    ASSERT_TRUE(pf::test::tap(requestCell->newsTips));
    pf::test::settle();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_FALSE(page->dataArray[friends].showFlag);
    EXPECT_EQ(pf::json::intValue(page->dataArray[requests].data, "news"), 2);
    EXPECT_EQ(pf::json::intValue(page->dataArray[friends].data, "news"), 1);

    ASSERT_TRUE(pf::test::tap(requestCell->tipsLabel));
    pf::test::settle();
    EXPECT_EQ(nav->topViewController()->title(), "好友请求");
}

TEST_F(ContactsTest, LoginChangeRebuildsAndFetchesAnew)
{
    server.onAction("sns/good_friends",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({person(20002, nullptr, nullptr)})}}));
    postNews({{"gf_new", 1}});
    tapRow(rowOf("朋友"));
    ASSERT_TRUE(waitFor([&] { return page->dataArray.size() == 5; }));
    pf::NotificationCenter::defaultCenter().post(notify::kUserLoginStatus);
    EXPECT_EQ(page->dataArray.size(), 4u);
    EXPECT_EQ(page->gfCnt, 0);
    EXPECT_FALSE(page->dataArray[rowOf("朋友")].showFlag);
    tapRow(rowOf("朋友"));
    ASSERT_TRUE(waitForRequests("sns/good_friends", 2));
}

TEST_F(ContactsTest, ProgressStripRunsOnTheClock)
{
    ProgressStrip& strip = page->progress();
    pf::test::advance(0.5);
    EXPECT_TRUE(strip.view()->isHidden());  // the start-up fill has ended
    strip.start();
    EXPECT_FALSE(strip.view()->isHidden());
    EXPECT_DOUBLE_EQ(strip.view()->alpha(), 0.6);
    pf::test::advance(0.1);
    EXPECT_NEAR(strip.view()->progress(), 0.01, 0.0015);
    strip.start();  // a second start restarts the slow fill with one timer
    pf::test::advance(0.05);
    EXPECT_NEAR(strip.view()->progress(), 0.005, 0.0015);
    strip.end();
    pf::test::advance(0.05);
    EXPECT_NEAR(strip.view()->progress(), 0.505, 0.01);
    EXPECT_FALSE(strip.view()->isHidden());
    pf::test::advance(0.06);
    EXPECT_TRUE(strip.view()->isHidden());
    EXPECT_FALSE(strip.isRunning());
}

}  // namespace
}  // namespace socialtest
