// The chat against a fixture conversation served newest first: pages, order, the two bubble
// cells, sends, unread notices, and a message whose send fails and is never lost.
#include "core/ScreenKeys.h"
#include "social/MyMsgViewController.h"

#include <atomic>

#include "core/CoreNotifications.h"
#include "core/RefreshHeaderView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "social/MyMsgCells.h"
#include "social/MyMsgTableVC.h"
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
            std::unique_lock lock(mutex);
            const auto begin = static_cast<std::size_t>(std::stoul(request.param("begin")));
            Json rows = Json::array();
            // Newest first.
            for (std::size_t i = begin; i < conversation.size() && rows.size() < 10; ++i)
                rows.push_back(conversation[conversation.size() - 1 - i]);
            FixtureReply reply = FixtureReply::json(
                answer.is_null() ? Json{{"ret", 1}, {"list", rows}, {"not_have", begin + 10 >= conversation.size() ? 1 : 0}}
                                 : answer);
            pf::test::FixtureGate* gate = pageGate;
            lock.unlock();
            return gate ? gate->hold(reply)(request) : reply;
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
    // When set, the pages asked are held there until the test opens it.
    pf::test::FixtureGate* pageGate = nullptr;
    // When set, every page is answered with it instead of the conversation.
    Json answer;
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

// The chat as a person reaches it: the own-profile tab's chat entry in the tab frame, the
// conversation list, a tap on a conversation. Its message bar stays wholly in the window whatever
// the keyboard does, so a second message can be written and sent.
TEST_F(ChatTest, MessageBarStaysInTheWindowThroughFocusSendAndDrag)
{
    server.onAction("sns/user_msgs",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20002}, {"name", "小青"}, {"tx_id", 9101},
                                                               {"msg", "在吗"}, {"time", 1781496000}, {"msg_new", 0}}})}}));
    std::atomic<int> nextId{1026};
    server.onAction("sns/send_msg", [&nextId](const FixtureRequest&) {
        return FixtureReply::json({{"ret", 1}, {"msg_id", nextId++}});
    });
    auto frame = pf::TabBarController::create();
    frame->setViewControllers({pf::NavigationController::create(pf::ViewController::create()), nav});
    frame->setSelectedIndex(1);
    show(frame);
    ASSERT_TRUE(Screens::perform("pushChatContainer", {}, root));
    pf::test::settle();
    auto container = std::dynamic_pointer_cast<pf::SlideSegmentController>(nav->topViewController());
    ASSERT_TRUE(container);
    auto conversations = std::dynamic_pointer_cast<MyMsgTableVC>(container->viewControllers()[0]);
    ASSERT_TRUE(conversations);
    ASSERT_TRUE(waitFor([&] { return conversations->list.size() == 1; }));
    pf::test::settle();
    conversations->tableView()->layoutIfNeeded();
    ASSERT_TRUE(pf::test::tap(conversations->tableView()->cellForRowAtIndexPath({0, 0})));
    pf::test::settle();
    auto chat = std::dynamic_pointer_cast<MyMsgViewController>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), "私信小青");
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 10; }));
    pf::test::settle();
    auto bar = chat->boxView;

    auto barInWindow = [&](const char* when) {
        pf::test::settle();
        const pf::Point top = bar->convertPointToWindow({0, 0});
        const pf::Point bottom = bar->convertPointToWindow({bar->bounds().width(), bar->bounds().height()});
        EXPECT_GE(top.y, 0) << when;
        EXPECT_LE(bottom.y, window->bounds().height() + 1e-6) << when;
        EXPECT_GE(top.x, 0) << when;
        EXPECT_LE(bottom.x, window->bounds().width() + 1e-6) << when;
        EXPECT_FALSE(bar->isHidden()) << when;
    };
    barInWindow("opened");
    // Down, it sits on the screen's bottom edge.
    EXPECT_NEAR(bar->convertPointToWindow({0, bar->bounds().height()}).y, window->bounds().height(), 1e-6);

    const std::vector<std::string> messages{"第一句", "第二句"};
    for (const auto& text : messages) {
        ASSERT_TRUE(pf::test::tap(bar->inputTV)) << text;
        pf::test::settle();
        ASSERT_TRUE(bar->inputTV->isFirstResponder()) << text;
        barInWindow("focused");
        pf::test::typeText(text);
        const std::size_t rows = chat->dataList.size();
        ASSERT_TRUE(pf::test::tap(bar->sendBtn)) << text;
        barInWindow("sending");
        ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == rows + 1; })) << text;
        EXPECT_EQ(chat->dataList.back().msg, std::optional<std::string>(text));
        barInWindow("sent");
    }
    ASSERT_EQ(server.requestsForAction("sns/send_msg").size(), 2u);
    EXPECT_EQ(server.requestsForAction("sns/send_msg")[1].param("msg"), "第二句");

    // A drag on the messages puts the keyboard away; the bar stays.
    ASSERT_TRUE(pf::test::tap(bar->inputTV));
    pf::test::settle();
    barInWindow("focused again");
    pf::test::drag({{160, 200}, {160, 260}, {160, 320}});
    EXPECT_FALSE(bar->inputTV->isFirstResponder());
    barInWindow("dragged");
    EXPECT_TRUE(pf::test::tap(bar->inputTV));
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

TEST_F(ChatTest, ASentMessageTheNewestPageBroughtBeforeTheSendsAnswerShowsOnce)
{
    pf::test::FixtureGate sendAnswer;
    server.onAction("sns/send_msg", sendAnswer.hold(FixtureReply::json({{"ret", 1}, {"msg_id", 1026}})));
    auto chat = open();
    chat->boxView->inputTV->setText("你好");
    ASSERT_TRUE(pf::test::tap(chat->boxView->sendBtn));
    ASSERT_TRUE(waitFor([&] { return sendAnswer.waiting() == 1; }));
    // The server holds the message already; an unread notice brings the newest page first.
    addMessage(26);
    chat->requestMessage({{"umsg_new", 1}});
    ASSERT_TRUE(waitFor([&] { return !chat->isLoading && ids(*chat) == range(17, 26); }));

    sendAnswer.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(ids(*chat), range(17, 26));
    // The next older page starts after the ten rows held, so none is skipped.
    const std::size_t asked = server.requestsForAction("sns/get_msgs").size();
    chat->header->beginRefreshing();
    ASSERT_TRUE(waitForRequests("sns/get_msgs", asked + 1));
    ASSERT_TRUE(waitFor([&] { return !chat->isLoading; }));
    EXPECT_EQ(server.requestsForAction("sns/get_msgs").back().param("begin"), "10");
    EXPECT_EQ(ids(*chat), range(7, 26));
}

TEST_F(ChatTest, UnreadNoticeDuringAPageSendsNothingAndTheChatEndsOnTheNewestPage)
{
    struct Case {
        const char* name;
        bool olderPage;  // the page on its way when the notice comes: an older one, or the first
        std::size_t pagesAsked;
    };
    const Case cases[] = {
        // The older page would hide the newest messages for good: the newest page is asked.
        {"older page in flight", true, 3},
        // The first page is the newest: it becomes the list, as it would anyway.
        {"first page in flight", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        pf::test::FixtureGate held;
        auto hold = [&](pf::test::FixtureGate* gate) {
            std::lock_guard lock(mutex);
            pageGate = gate;
        };
        std::shared_ptr<MyMsgViewController> chat;
        if (c.olderPage) {
            chat = open();
            pf::test::settle();
            hold(&held);
            chat->header->beginRefreshing();
        } else {
            hold(&held);
            chat = std::static_pointer_cast<MyMsgViewController>(Screens::make(
                "MyMsgViewController", ScreenArgs{keys::userId("20002"), keys::userName("小青"), keys::title("私信小青")}));
            nav->pushViewController(chat, false);
            pf::test::settle();
        }
        ASSERT_TRUE(waitFor([&] { return held.waiting() == 1; }));
        hold(nullptr);
        pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 2}});
        pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 0}});
        EXPECT_TRUE(chat->isRestart);
        EXPECT_EQ(server.requestsForAction("sns/get_msgs").size(), c.olderPage ? 2u : 1u) << "nothing sent for the notice";
        held.open();
        ASSERT_TRUE(waitFor([&] { return !chat->isLoading && !chat->isRestart; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(ids(*chat), range(16, 25));
        const auto asked = server.requestsForAction("sns/get_msgs");
        ASSERT_EQ(asked.size(), c.pagesAsked);
        EXPECT_EQ(asked.back().param("begin"), "0");
        // The next pull-down goes on from the newest page.
        chat->header->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 20; }));
        EXPECT_EQ(ids(*chat), range(6, 25));
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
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

// A page the server did not answer changes nothing; one that says "ret" 0 without a list adds
// nothing, but still ends a reload from the newest page, which empties the list.
TEST_F(ChatTest, APageWithoutRetOrWithoutListAddsNoRows)
{
    struct Case {
        const char* name;
        Json answer;
        bool notice;  // an unread notice asks for the page, else a pull-down
        std::vector<std::int64_t> ids;
        const char* nextBegin;
    };
    const Case cases[] = {
        {"no ret, with a list", {{"list", Json::array({message(30)})}}, false, range(16, 25), "10"},
        {"ret 0 without a list", {{"ret", 0}, {"msg", "忙"}}, false, range(16, 25), "10"},
        // The reload is still owed: the next page asked is the newest.
        {"no ret after a notice", Json::object(), true, range(16, 25), "0"},
        {"ret 0 without a list after a notice", {{"ret", 0}}, true, {}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chat = open();
        pf::test::settle();
        {
            std::lock_guard lock(mutex);
            answer = c.answer;
        }
        const std::size_t asked = server.requestsForAction("sns/get_msgs").size();
        if (c.notice)
            pf::NotificationCenter::defaultCenter().post(notify::kUserNews, nullptr, Json{{"umsg_new", 1}});
        else
            chat->header->beginRefreshing();
        ASSERT_TRUE(waitForRequests("sns/get_msgs", asked + 1));
        ASSERT_TRUE(waitFor([&] { return !chat->isLoading; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(ids(*chat), c.ids);
        EXPECT_EQ(chat->isRestart, c.notice && !pf::json::has(c.answer, "ret"));
        // The pull's own timer ends the header in any case.
        pf::test::advance(2.0);
        pf::test::settle();
        EXPECT_EQ(chat->header->state(), RefreshBaseView::Normal);

        {
            std::lock_guard lock(mutex);
            answer = nullptr;
        }
        chat->header->beginRefreshing();
        ASSERT_TRUE(waitForRequests("sns/get_msgs", asked + 2));
        EXPECT_EQ(server.requestsForAction("sns/get_msgs").back().param("begin"), c.nextBegin);
        ASSERT_TRUE(waitFor([&] { return !chat->isLoading; }));
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

// Messages that arrive while the user pages back shift the server's pages: the repeated rows show
// once, and each pull-down still reaches older messages, however many arrived.
TEST_F(ChatTest, PagingBackGoesOnWhileMessagesArrive)
{
    struct Pull {
        const char* begin;
        std::vector<std::int64_t> ids;
    };
    struct Case {
        int arrived;
        Pull pulls[2];
    };
    const Case cases[] = {
        {1, {{"10", range(7, 25)}, {"20", range(1, 25)}}},
        // A whole page arrived: the first pull-down repeats the rows held, the next goes on.
        {10, {{"10", range(16, 25)}, {"20", range(6, 25)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrived);
        {
            std::lock_guard lock(mutex);
            conversation.resize(25);
        }
        auto chat = open();
        pf::test::settle();
        for (int n = 26; n < 26 + c.arrived; ++n)
            addMessage(n);
        for (const Pull& pull : c.pulls) {
            const std::size_t asked = server.requestsForAction("sns/get_msgs").size();
            chat->header->beginRefreshing();
            ASSERT_TRUE(waitForRequests("sns/get_msgs", asked + 1));
            ASSERT_TRUE(waitFor([&] { return !chat->isLoading; }));
            EXPECT_EQ(server.requestsForAction("sns/get_msgs").back().param("begin"), pull.begin);
            EXPECT_EQ(ids(*chat), pull.ids);
            pf::test::settle();
        }
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(ChatTest, FailedSendKeepsItsContentAndSendsAgain)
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
        EXPECT_TRUE(bar->sendBtn->isEnabled());
        EXPECT_EQ(chat->dataList.size(), 10u);
    }
    server.acceptConnections();

    // A second tap while the send is on its way sends the message again; each success adds its
    // row.
    std::atomic<int> nextId{1030};
    pf::test::FixtureGate sends;
    server.onAction("sns/send_msg", [&nextId, &sends](const FixtureRequest& request) {
        return sends.hold(FixtureReply::json({{"ret", 1}, {"msg_id", nextId++}}))(request);
    });
    const std::size_t before = server.requestsForAction("sns/send_msg").size();
    ASSERT_TRUE(pf::test::tap(bar->sendBtn));
    EXPECT_TRUE(bar->sendBtn->isEnabled());
    bar->sendMessage();
    ASSERT_TRUE(waitFor([&] { return sends.waiting() == 2; }));
    sends.open();
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 12; }));
    EXPECT_EQ(server.requestsForAction("sns/send_msg").size(), before + 2);
    EXPECT_EQ(server.requestsForAction("sns/send_msg").back().param("msg"), "周末见");
    EXPECT_EQ(bar->inputTV->text(), "");
}

// Each chat has a bar of its own. A bar whose chat closed while its message travelled still
// shows a refusal, but is not handed to the next chat with the same user, and its late success
// adds nothing there.
TEST_F(ChatTest, ABarGoesWithItsChat)
{
    struct Case {
        const char* name;
        Json answer;
        const char* alert;  // none: a success
    };
    const Case cases[] = {
        {"refused", {{"ret", 0}, {"msg", "服务器忙"}}, "原因:服务器忙"},
        {"accepted", {{"ret", 1}, {"msg_id", 1030}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chat = open();
        pf::test::FixtureGate sent;
        server.onAction("sns/send_msg", sent.hold(FixtureReply::json(c.answer)));
        chat->boxView->inputTV->setText("别忘了带伞");
        const std::size_t before = server.requestsForAction("sns/send_msg").size();
        ASSERT_TRUE(pf::test::tap(chat->boxView->sendBtn));
        std::weak_ptr<MsgBoxView> gone = chat->boxView;
        // The chat closes while its message is on the way; the next chat with the same user opens.
        nav->popViewControllerAnimated(false);
        chat.reset();
        auto again = open();
        ASSERT_TRUE(again->boxView);
        EXPECT_NE(again->boxView, gone.lock());
        EXPECT_EQ(again->boxView->inputTV->text(), "");
        EXPECT_EQ(again->boxView->superview(), again->view());
        ASSERT_TRUE(waitForRequests("sns/send_msg", before + 1));
        sent.open();
        ASSERT_TRUE(waitFor([&] { return gone.expired(); }));
        if (c.alert) {
            auto alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "发送私信失败");
            EXPECT_EQ(alert->message(), c.alert);
            pf::test::chooseAlertButton(0);
        } else {
            EXPECT_FALSE(pf::test::visibleAlert());
        }
        EXPECT_EQ(ids(*again), range(16, 25));
        EXPECT_EQ(again->boxView->inputTV->text(), "");
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

}  // namespace
}  // namespace socialtest
