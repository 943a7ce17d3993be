// The chat against a fixture conversation served newest first: pages, order, the two bubble
// cells, sends, unread notices, and a message whose send fails and is never lost.
#include "core/ScreenKeys.h"
#include "social/MyMsgViewController.h"

#include <atomic>

#include "core/CoreNotifications.h"
#include "core/RefreshHeaderView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "social/MyMsgCells.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class ChatTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        for (int i = 1; i <= 25; ++i)
            conversation.push_back(message(i));
        server.onAction("sns/get_msgs", [this](const FixtureRequest& request) {
            std::lock_guard lock(mutex);
            const auto begin = static_cast<std::size_t>(std::stoul(request.param("begin")));
            Json rows = Json::array();
            // Newest first.
            for (std::size_t i = begin; i < conversation.size() && rows.size() < 10; ++i)
                rows.push_back(conversation[conversation.size() - 1 - i]);
            FixtureReply reply = FixtureReply::json(
                {{"ret", 1}, {"list", rows}, {"not_have", begin + 10 >= conversation.size() ? 1 : 0}});
            reply.delay = pageDelay;
            return reply;
        });
    }
    static Json message(int n)
    {
        return {{"msg_id", 1000 + n}, {"uid", n % 2 ? 10001 : 20002}, {"tx_id", 9101}, {"msg", "第" + std::to_string(n) + "条[f001]"},
                {"time", 1781496000 - 3600 + n * 60}, {"img_id", 0}};
    }
    std::shared_ptr<MyMsgViewController> open(std::size_t expectRows = 10)
    {
        auto chat = std::static_pointer_cast<MyMsgViewController>(
            Screens::make("MyMsgViewController", ScreenArgs{keys::userId("20002"), keys::userName("小青"), keys::title("私信小青")}));
        nav->pushViewController(chat, false);
        pf::test::settle();
        EXPECT_TRUE(waitFor([&] { return chat->dataList.size() == expectRows; }));
        return chat;
    }
    std::vector<std::int64_t> ids(const MyMsgViewController& chat)
    {
        std::vector<std::int64_t> out;
        for (const auto& c : chat.dataList)
            out.push_back(c.msgID);
        return out;
    }
    static std::vector<std::int64_t> range(int from, int to)
    {
        std::vector<std::int64_t> out;
        for (int n = from; n <= to; ++n)
            out.push_back(1000 + n);
        return out;
    }
    void addMessage(int n)
    {
        std::lock_guard lock(mutex);
        conversation.push_back(message(n));
    }

    std::mutex mutex;
    std::vector<Json> conversation;
    double pageDelay = 0;
};

TEST_F(ChatTest, PagesReadOldestToNewestInTheirCells)
{
    auto chat = open();
    EXPECT_EQ(ids(*chat), range(16, 25));
    auto request = server.requestsForAction("sns/get_msgs")[0];
    EXPECT_EQ(request.param("uid"), kMe);
    EXPECT_EQ(request.param("to_uid"), "20002");
    EXPECT_EQ(request.param("begin"), "0");
    EXPECT_EQ(request.param("plen"), "10");

    // 1.0 s after the reply the newest is at the bottom.
    pf::test::advance(1.0);
    chat->tableView->layoutIfNeeded();
    auto visible = chat->tableView->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().row, 9);

    // Own messages in the left cell, the other user's in the right one, laid out as drawn.
    for (const auto& path : visible) {
        auto cell = chat->tableView->cellForRowAtIndexPath(path);
        const bool own = chat->dataList[path.row].uid == 10001;
        EXPECT_EQ(typeid(*cell) == typeid(MyMsgLeftCell), own) << path.row;
        auto head = std::static_pointer_cast<MyMsgLeftCell>(cell)->headButton.lock();
        EXPECT_EQ(head->frame().x(), own ? 11 : cell->bounds().width() - 46) << path.row;
    }

    // A pull-down asks for the older page, which appears above without a scroll.
    pf::test::settle();
    chat->header->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 20; }));
    EXPECT_EQ(server.requestsForAction("sns/get_msgs").back().param("begin"), "10");
    EXPECT_EQ(ids(*chat), range(6, 25));
    pf::test::settle();
    chat->tableView->layoutIfNeeded();
    EXPECT_LT(chat->tableView->indexPathsForVisibleRows().back().row, 19);
}

TEST_F(ChatTest, ReusedCellKeepsNoSegmentViewOfItsLastMessage)
{
    auto chat = open();
    auto cell = MyMsgLeftCell::create(pf::TableViewCellStyle::Default, "MyMsgLeftCell");
    cell->setFrame({0, 0, 320, 200});
    cell->chat = chat->dataList[0];
    cell->updateUI();
    cell->layoutIfNeeded();
    auto text = cell->contentTextView.lock();
    ASSERT_FALSE(text->subviews().empty());
    QNChat empty = QNChat::chatFromJson({{"msg", nullptr}, {"uid", 10001}});
    empty.measure(320);
    cell->chat = empty;
    cell->updateUI();
    cell->layoutIfNeeded();
    EXPECT_TRUE(text->subviews().empty());
}

TEST_F(ChatTest, SendAddsLocalRowOnceAndFirstSendReloads)
{
    server.onAction("sns/send_msg", FixtureReply::json({{"ret", 1}, {"msg_id", 1026}}));
    auto chat = open();
    chat->boxView->inputTV->setText("你好[f002]");
    ASSERT_TRUE(pf::test::tap(chat->boxView->sendBtn));
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 11; }));
    const QNChat& added = chat->dataList.back();
    EXPECT_EQ(added.msgID, 1026);
    EXPECT_EQ(added.userImageID, 9001);
    EXPECT_EQ(added.uid, 10001);
    EXPECT_EQ(chat->boxView->inputTV->text(), "");
    auto sent = server.requestsForAction("sns/send_msg")[0];
    EXPECT_EQ(sent.param("to_uid"), "20002");
    EXPECT_EQ(sent.param("msg"), "你好[f002]");

    // The server lists it too, with another message meanwhile: each shows once.
    addMessage(26);
    addMessage(27);
    chat->requestMessage({{"umsg_new", 1}});
    ASSERT_TRUE(waitFor([&] { return !chat->isLoading && chat->dataList.size() == 10; }));
    EXPECT_EQ(ids(*chat), range(18, 27));

    // The first message of an empty conversation: the page is asked again from 0.
    {
        std::lock_guard lock(mutex);
        conversation.clear();
    }
    nav->popViewControllerAnimated(false);
    std::size_t pages = server.requestsForAction("sns/get_msgs").size();
    auto empty = open(0);
    ASSERT_TRUE(waitForRequests("sns/get_msgs", ++pages));
    ASSERT_TRUE(waitFor([&] { return !empty->isLoading; }));
    addMessage(1);
    empty->boxView->inputTV->setText("在吗");
    ASSERT_TRUE(pf::test::tap(empty->boxView->sendBtn));
    ASSERT_TRUE(waitFor([&] { return empty->dataList.size() == 1; }));
    EXPECT_EQ(server.requestsForAction("sns/get_msgs").size(), pages + 1);
    EXPECT_EQ(server.requestsForAction("sns/get_msgs").back().param("begin"), "0");
}

TEST_F(ChatTest, UnreadNoticeDuringAPageSendsNothingAndThatPageBecomesTheList)
{
    auto chat = open();
    pf::test::settle();
    pageDelay = 0.4;
    chat->header->beginRefreshing();  // the older page, slow
    ASSERT_TRUE(waitForRequests("sns/get_msgs", 2));
    pageDelay = 0;
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 2}});
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 0}});
    EXPECT_TRUE(chat->isRestart);
    ASSERT_TRUE(waitFor([&] { return !chat->isLoading && !chat->isRestart; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(ids(*chat), range(6, 15));
    EXPECT_EQ(server.requestsForAction("sns/get_msgs").size(), 2u);
}

TEST_F(ChatTest, ShortConversationStaysPutAlsoWhenReloadedByANotice)
{
    {
        // Seven long messages: more than one screen.
        std::lock_guard lock(mutex);
        conversation.resize(7);
        for (auto& m : conversation)
            m["msg"] = std::string("湖边的晚霞很好看，") + "明天一起去散步吧，顺便拍几张照片。" + "带上相机和三脚架。";
    }
    auto chat = open(7);
    pf::test::advance(1.0);
    chat->tableView->layoutIfNeeded();
    EXPECT_EQ(chat->tableView->indexPathsForVisibleRows().front().row, 0);  // "not_have" 1: no scroll
    // The first message shows below the navigation bar, not under it.
    const pf::Rect first = chat->tableView->rectForRowAtIndexPath({0, 0});
    EXPECT_GE(chat->tableView->convertPointToWindow(first.origin).y, 64);

    // The newest page after a notice scrolls by the same rule: "not_have" 1, no scroll.
    addMessage(8);
    pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 1}});
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 8; }));
    pf::test::advance(1.0);
    chat->tableView->layoutIfNeeded();
    EXPECT_EQ(chat->tableView->indexPathsForVisibleRows().front().row, 0);
}

TEST_F(ChatTest, MessageArrivedBetweenPagesShowsOnce)
{
    auto chat = open();
    pf::test::settle();
    addMessage(26);  // shifts the server's pages by one
    chat->header->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 19; }));
    EXPECT_EQ(ids(*chat), range(7, 25));
}

TEST_F(ChatTest, FailedSendIsKeptMarkedAndRetryable)
{
    auto chat = open();
    auto bar = chat->boxView;
    struct Case {
        std::function<void()> serve;
        const char* message;
    };
    const Case failures[] = {
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", "对方不接收私信"}})); },
         "原因:对方不接收私信"},
        {[&] { server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}})); }, "原因:网络连接失败"},
        {[&] { server.refuseConnections(); }, "原因:网络连接失败"},
    };
    bar->inputTV->setText("周末见");
    for (const auto& failure : failures) {
        failure.serve();
        ASSERT_TRUE(pf::test::tap(bar->sendBtn));
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "发送私信失败");
        EXPECT_EQ(alert->message(), failure.message);
        pf::test::chooseAlertButton(0);
        EXPECT_EQ(bar->inputTV->text(), "周末见");
        EXPECT_TRUE(bar->hasFailed());
        EXPECT_TRUE(bar->sendBtn->isEnabled());
        EXPECT_EQ(chat->dataList.size(), 10u);
    }
    server.acceptConnections();

    // A second tap while the send is on its way sends the message again; a success clears the
    // failure.
    std::atomic<int> nextId{1030};
    server.onAction("sns/send_msg", [&nextId](const FixtureRequest&) {
        FixtureReply reply = FixtureReply::json({{"ret", 1}, {"msg_id", nextId++}});
        reply.delay = 0.3;
        return reply;
    });
    const std::size_t before = server.requestsForAction("sns/send_msg").size();
    ASSERT_TRUE(pf::test::tap(bar->sendBtn));
    EXPECT_TRUE(bar->sendBtn->isEnabled());
    bar->sendMessage();
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("sns/send_msg").size() == before + 2 && !bar->isSending(); }));
    EXPECT_EQ(server.requestsForAction("sns/send_msg").back().param("msg"), "周末见");
    EXPECT_FALSE(bar->hasFailed());
    EXPECT_EQ(bar->inputTV->text(), "");
}

TEST_F(ChatTest, UnsentMessageOutlivesItsChat)
{
    auto chat = open();
    server.onAction("sns/send_msg", [](const FixtureRequest&) {
        FixtureReply reply = FixtureReply::json({{"ret", 0}, {"msg", "服务器忙"}});
        reply.delay = 0.3;
        return reply;
    });
    chat->boxView->inputTV->setText("别忘了带伞");
    ASSERT_TRUE(pf::test::tap(chat->boxView->sendBtn));
    // The chat goes while its message is on the way, and the send then fails.
    nav->popViewControllerAnimated(false);
    chat.reset();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "原因:服务器忙");
    pf::test::chooseAlertButton(0);

    auto again = open();
    EXPECT_EQ(again->boxView->inputTV->text(), "别忘了带伞");
    EXPECT_TRUE(again->boxView->hasFailed());
}

}  // namespace
}  // namespace socialtest
