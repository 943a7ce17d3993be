// The relation header of a personal page against the fixture server: when it asks, what each
// relation shows, and the ask, card, delete and chat paths.
#include "social/AddFriendView.h"
#include "social/MyMsgViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class RelationHeaderTest : public SocialTest {
protected:
    // Creates a zero-height header for userId, sets its userId and delegate, and installs it as
    // the root table's header. Creating it is enough to start the relation read when one is due.
    std::shared_ptr<AddFriendView> makeHeader(const std::string& userId)
    {
        auto header = AddFriendView::create({0, 0, pf::kScreenWidth, 0}, userId);
        header->userId = userId;
        header->delegate = root;
        root->tableView()->setTableHeaderView(header);
        return header;
    }
    std::shared_ptr<AddFriendView> shownHeader(const Json& info)
    {
        // The reply is registered before the header exists, because creating the header already
        // sends the read.
        server.onAction("sns/get_user_info_dv", FixtureReply::json(info));
        auto header = makeHeader("20002");
        // Reaching 100 points is how a successful read shows: the header only takes room once a
        // reply has filled it.
        EXPECT_TRUE(waitFor([&] { return header->frame().height() == 100; }));
        return header;
    }
};

TEST_F(RelationHeaderTest, SignedOutOrOwnPageAsksNothingAndTakesNoRoom)
{
    // The own-page header is built while still signed in. Both it and the signed-out one must stay
    // at zero height without sending anything.
    auto own = makeHeader(kMe);
    signOut();
    auto signedOut = makeHeader("20002");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // requestCount covers every action, so this also proves no other request went out.
    EXPECT_EQ(server.requestCount(), 0u);
    for (auto& header : {own, signedOut}) {
        EXPECT_EQ(header->frame().height(), 0);
        // No add button is created when no read is made.
        EXPECT_FALSE(header->addBtn);
    }
}

TEST_F(RelationHeaderTest, RelationValueGivesButtonAndLine)
{
    struct Case {
        // The relation value the reply carries; null means the key is left out of the reply.
        Json flag;
        const char* button;
        const char* line;
    };
    // Only 1 and 2 name a relation. A 0, a missing key and a non-number all fall back to the
    // not-friends button and line.
    const Case cases[] = {
        {1, "已是网友", "你们已为网友，与Ta一起互动吧～"},
        {2, "已是朋友", "你们已为朋友，与Ta一起互动吧～"},
        {0, "加为好友", "你们还不是好友，快加为好友一起聊天吧～"},
        {nullptr, "加为好友", "你们还不是好友，快加为好友一起聊天吧～"},
        {"x", "加为好友", "你们还不是好友，快加为好友一起聊天吧～"},
    };
    for (const auto& c : cases) {
        Json info = {{"ret", 1}, {"name", "小青"}};
        if (!c.flag.is_null())
            info["flag"] = c.flag;
        auto header = shownHeader(info);
        EXPECT_EQ(header->addBtn->currentTitle(), c.button) << c.flag.dump();
        EXPECT_EQ(header->msgLabel->text(), c.line) << c.flag.dump();
        // Each new header replaces the previous one as the table header.
        EXPECT_EQ(root->tableView()->tableHeaderView(), header);
    }
    // The first request stands for all of them. It names the signed-in user as uid and the page's
    // user as to_uid, and it sends addr even though it is empty.
    auto request = server.requestsForAction("sns/get_user_info_dv").front();
    EXPECT_EQ(request.param("uid"), kMe);
    EXPECT_EQ(request.param("to_uid"), "20002");
    EXPECT_EQ(request.findParam("addr"), std::optional<std::string>(""));
}

TEST_F(RelationHeaderTest, OnlyAPageThatNamesNobodyAsksAboutUserZero)
{
    const struct {
        std::optional<std::string> userId;
        const char* asked;
    } cases[] = {{std::nullopt, "0"}, {"", ""}, {"20002", "20002"}};
    // ret 0 keeps every header hidden; only the request matters in this test.
    server.onAction("sns/get_user_info_dv", FixtureReply::json({{"ret", 0}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Clearing the log makes index 0 this iteration's own request.
        server.clearLog();
        // There is no delegate and no table header here: creating the header alone sends the read.
        auto header = AddFriendView::create({0, 0, pf::kScreenWidth, 0}, c.userId);
        ASSERT_TRUE(waitForRequests("sns/get_user_info_dv", 1));
        EXPECT_EQ(server.requestsForAction("sns/get_user_info_dv")[0].findParam("to_uid"), std::optional<std::string>(c.asked));
    }
}

TEST_F(RelationHeaderTest, FailedReadKeepsHeaderHidden)
{
    server.onAction("sns/get_user_info_dv", FixtureReply::json({{"ret", 0}, {"msg", "no"}}));
    auto header = makeHeader("20002");
    ASSERT_TRUE(waitForRequests("sns/get_user_info_dv", 1));
    // Waiting for idle after the request lets the reply be handled before the height is checked.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(header->frame().height(), 0);
}

TEST_F(RelationHeaderTest, AskingForRelation)
{
    auto header = shownHeader({{"ret", 1}, {"flag", 0}, {"name", "小青"}});

    // A missing card wins over a successful "ret": only the card alert, which opens the editor.
    server.onAction("sns/make_friend_req", FixtureReply::json({{"ret", 1}, {"have_no_card", 1}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    // The friend choice sends flag 2, while the net-friend choice used below sends flag 1. The
    // reply's card flag then replaces the success alert.
    ASSERT_TRUE(pf::test::chooseAlertButton("加为朋友"));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法加他/她为朋友");
    // The card alert's button pushes the card editor, so the navigation stack grows to two
    // controllers.
    ASSERT_TRUE(pf::test::chooseAlertButton("设置名片"));
    pf::test::settle();
    EXPECT_FALSE(pf::test::visibleAlert());
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->title(), "个人名片");
    auto sent = server.requestsForAction("sns/make_friend_req");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("flag"), "2");
    EXPECT_EQ(sent[0].param("to_uid"), "20002");
    // Returns to the header for the next path.
    nav->popViewControllerAnimated(false);

    // An accepted ask for a net friend: the header stays as it was.
    server.onAction("sns/make_friend_req", FixtureReply::json({{"ret", 1}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("加为网友"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "好友请求发送成功");
    EXPECT_EQ(server.requestsForAction("sns/make_friend_req").back().param("flag"), "1");
    // Choosing button 0 dismisses the alert, so the next tap starts from a screen with no alert.
    pf::test::chooseAlertButton(0);
    EXPECT_EQ(header->addBtn->currentTitle(), "加为好友");

    // Refused, and a dropped connection: the reason is the server's words or the network's.
    server.onAction("sns/make_friend_req", FixtureReply::json({{"ret", 0}, {"msg", "对方拒绝"}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("加为网友"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "添加好友失败");
    // The message is the fixed prefix followed by the server's msg text.
    EXPECT_EQ(alert->message(), "原因:对方拒绝");
    pf::test::chooseAlertButton(0);
    // A null message is the server's too, written as a format writes it.
    server.onAction("sns/make_friend_req", FixtureReply::json({{"ret", 0}, {"msg", nullptr}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("加为网友"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    // A JSON null msg appears as <null> in the message.
    EXPECT_EQ(alert->message(), "原因:<null>");
    pf::test::chooseAlertButton(0);
    // A refusal without a message writes the missing one as a format does.
    server.onAction("sns/make_friend_req", FixtureReply::json({{"ret", 0}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("加为网友"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "原因:(null)");
    pf::test::chooseAlertButton(0);
    // From here on, every request fails at the connection.
    server.refuseConnections();
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("加为网友"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "原因:");  // no server text to give
}

TEST_F(RelationHeaderTest, DeletingShowsNoneAtOnceAndNextTapOffersLevels)
{
    auto header = shownHeader({{"ret", 1}, {"flag", 2}, {"name", "小青"}});
    server.onAction("sns/del_friend", FixtureReply::json({{"ret", 0}, {"msg", "忙"}}));
    // A friend's button asks for confirmation before any delete request goes out.
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_EQ(pf::test::visibleAlert()->title(), "确定删除好友吗?");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定删除"));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "删除好友失败");
    EXPECT_EQ(alert->message(), "原因:忙");
    pf::test::chooseAlertButton(0);
    // A failed delete leaves the relation shown as friend.
    EXPECT_EQ(header->addBtn->currentTitle(), "已是朋友");

    server.onAction("sns/del_friend", FixtureReply::json({{"ret", 1}}));
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::chooseAlertButton("确定删除"));
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "删除好友成功");
    pf::test::chooseAlertButton(0);
    // A successful delete shows the not-friends button and line as soon as its alert is dismissed.
    EXPECT_EQ(header->addBtn->currentTitle(), "加为好友");
    EXPECT_EQ(header->msgLabel->text(), "你们还不是好友，快加为好友一起聊天吧～");
    ASSERT_TRUE(pf::test::tap(header->addBtn));
    ASSERT_TRUE(pf::test::visibleAlert());
    // The next tap no longer offers deletion. It opens an untitled alert with three buttons
    // instead.
    EXPECT_EQ(pf::test::visibleAlert()->title(), "");
    EXPECT_EQ(pf::test::visibleAlert()->numberOfButtons(), 3);
    // Every delete request names the page's user.
    EXPECT_EQ(server.requestsForAction("sns/del_friend").back().param("to_uid"), "20002");
}

// The chat is titled "私信" and the reply's name as "%@" writes it; it goes to the header's user.
TEST_F(RelationHeaderTest, TalkPushesChatWithNameAndUserId)
{
    // Each case gives the reply's name, the expected chat title and the to_name the chat receives.
    const struct {
        Json name;  // discarded: the reply has no "name"
        const char* title;
        const char* toName;
    } cases[] = {{"小青", "私信小青", "小青"}, {Json::value_t::discarded, "私信(null)", ""}, {"", "私信", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Json info = {{"ret", 1}, {"flag", 1}};
        if (!c.name.is_discarded())
            info["name"] = c.name;
        auto header = shownHeader(info);
        // Tapping talk pushes the chat onto nav.
        ASSERT_TRUE(pf::test::tap(header->talkBtn));
        pf::test::settle();
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        auto chat = std::dynamic_pointer_cast<MyMsgViewController>(nav->topViewController());
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->title(), c.title);
        EXPECT_EQ(chat->to_name, c.toName);
        EXPECT_EQ(chat->to_uid, "20002");
        // Popping and settling returns the stack to the root, so the next case again sees exactly
        // two controllers.
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

}  // namespace
}  // namespace socialtest
