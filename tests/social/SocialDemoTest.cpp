// The friends-and-messages screens against the demo server's own actions over real HTTP, signed
// in as the first demo account: relations, contacts, a friend request answered, conversations
// and a message sent.
#include "app/demo-server/DemoServer.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Home.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "social/AddFriendView.h"
#include "social/FriendReqsViewController.h"
#include "social/FriendViewController.h"
#include "social/MyMsgTableVC.h"
#include "social/MyMsgViewController.h"
#include "social/NearbyUsersViewController.h"
#include "social/RecommendFriendTableVC.h"
#include "social/SearchTableViewController.h"
#include "social/SearchUserViewController.h"
#include "social/SocialScreens.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/SlideSegmentController.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

// Points the client away from the inherited fixture server, to a demo server that serves its own
// actions and data.
class SocialDemoTest : public SocialTest {
protected:
    void SetUp() override
    {
        // The base SetUp signs in with a made-up session; the steps below replace both the server
        // root and the session.
        SocialTest::SetUp();
        // The community's words (follow, channel), as the application applies them at launch.
        QNAppSetting::standardSetting().updateData();
        // In the order the demo server registers them: the friends' side builds on the news
        // poll of the start-up's actions.
        registerCoreActions(demo);
        registerShellActions(demo);
        registerUserActions(demo);
        registerSocialActions(demo);
        // Overrides the root set by SocialTest::SetUp, so every request below goes to the demo
        // server.
        ApiUrl::setServerRoot(demo.baseUrl());
        // Opens a real session for account 10001 with the proof the demo server accepts for it; no
        // session fails SetUp.
        const auto session = demo.openSession("10001", demo.proofFor("10001"));
        ASSERT_TRUE(session);
        // Overwrites the stored account with the demo session, so requests carry a session the
        // demo server knows.
        ASSERT_TRUE(SQLDataBase().save(Json{{"phone", "13900000001"}, {"phone_uid", "10001"}, {"session_id", *session}}));
    }
    // Port 0 lets the demo server take a free port; its data comes from the demo resource folder.
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(SocialDemoTest, RelationsRequestsAndMessagesOfTheDemoAccount)
{
    // A friend's personal page says so.
    auto header = AddFriendView::create({0, 0, pf::kScreenWidth, 0}, "10002");
    header->delegate = root;
    // Reaching 100 points means the demo server answered the relation read successfully.
    ASSERT_TRUE(waitFor([&] { return header->frame().height() == 100; }));
    EXPECT_EQ(header->addBtn->currentTitle(), "已是朋友");

    // Two requests wait; accepting the friend request makes a friend.
    auto requests = FriendReqsViewController::create();
    nav->pushViewController(requests, false);
    pf::test::settle();
    ASSERT_TRUE(waitFor([&] { return requests->dataList.size() == 2; }));
    // The first request's user_name is kept, so the new friend can be found among the contacts
    // below.
    const std::string asker = pf::json::describe(requests->dataList[0], "user_name");
    // Selecting a request row offers the answers in an alert; the accept choice is sent to the
    // demo server.
    requests->tableView()->userSelectRowAtIndexPath({0, 0});
    ASSERT_TRUE(pf::test::chooseAlertButton("接受请求"));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "处理好友请求成功");
    pf::test::chooseAlertButton(0);
    // The answered request leaves the list, so one of the two remains.
    ASSERT_TRUE(waitFor([&] { return requests->dataList.size() == 1; }));

    auto contacts = FriendViewController::create();
    nav->pushViewController(contacts, false);
    pf::test::settle();
    // Row 1 of section 0 opens the friends group. dataArray mixes row kinds, so only kPerson rows
    // are collected below.
    contacts->tableView()->userSelectRowAtIndexPath({0, 1});  // "朋友"
    ASSERT_TRUE(waitFor([&] { return contacts->dataArray.size() == 6; }));
    std::set<std::string> friends;
    for (const auto& row : contacts->dataArray)
        if (row.flag == FriendDataItem::kPerson)
            friends.insert(pf::json::describe(row.data, "name"));
    // The accepted asker now appears next to the friend the account already had.
    EXPECT_EQ(friends, (std::set<std::string>{"老街吃货", asker}));

    // The conversations, newest first, and the chat with the first of them.
    auto list = MyMsgTableVC::create();
    nav->pushViewController(list, false);
    pf::test::settle();
    ASSERT_TRUE(waitFor([&] { return list->list.size() == 2; }));
    EXPECT_EQ(list->list[0]["name"], "老街吃货");
    // msg_new of 1 on the newest conversation matches the umsg_new the news poll test expects.
    EXPECT_EQ(pf::json::intValue(list->list[0], "msg_new"), 1);
    list->tableView()->userSelectRowAtIndexPath({0, 0});
    pf::test::settle();
    auto chat = std::dynamic_pointer_cast<MyMsgViewController>(nav->topViewController());
    ASSERT_TRUE(chat);
    // Opening the conversation loads its six stored messages; a sent message is appended, so
    // back() is the newest.
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 6; }));
    EXPECT_EQ(chat->dataList.back().msg, std::optional<std::string>("收到，我叫上阿青[f003]"));
    chat->boxView->inputTV->setText("明天见");
    chat->boxView->sendMessage();
    ASSERT_TRUE(waitFor([&] { return chat->dataList.size() == 7; }));
    EXPECT_EQ(chat->dataList.back().msg, std::optional<std::string>("明天见"));
    EXPECT_NE(chat->dataList.back().msgID, 0);

    // The chat container: its three pages, people nearby from the demo position.
    auto container = makeChatContainer(ChatContainerSearch::userSearch);
    nav->pushViewController(container, false);
    pf::test::settle();
    ASSERT_EQ(container->viewControllers().size(), 3u);
    EXPECT_EQ(container->title(), "聊天");
    std::vector<std::string> titles;
    for (const auto& page : container->viewControllers())
        titles.push_back(page->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"私信", "通讯录", "附近的人"}));
    auto nearby = std::dynamic_pointer_cast<NearbyUsersViewController>(container->viewControllers()[2]);
    ASSERT_TRUE(nearby);
    // Selecting the third page starts its load; from the demo position it finds four people.
    container->setSelectedIndex(2);
    pf::test::settle();
    ASSERT_TRUE(waitFor([&] { return nearby->dataList.size() == 4; }));
    pf::test::settle();
    // The PNGs go to the test temp folder for inspection; nothing is compared against them.
    pf::renderViewToPNG(*nearby->view(), ::testing::TempDir() + "nearby.png");
    container->setSelectedIndex(1);
    pf::test::settle();
    pf::renderViewToPNG(*container->viewControllers()[1]->view(), ::testing::TempDir() + "contacts.png");
}

TEST_F(SocialDemoTest, NewsPollCarriesTheFeedNewsAndTheAccountsRealCounts)
{
    // Each poll sends one news request for uid 10001 and waits for it. On a timeout it returns an
    // empty Json, so the checks below fail instead of throwing.
    auto poll = [&] {
        std::optional<Json> reply;
        NetRequest().urlStr(ApiUrl::getUserNewsUrlStr(), {{"uid", "10001"}}, [&](const Json& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); }));
        return reply.value_or(Json());
    };
    // The first account has two friend requests waiting and one conversation whose newest
    // message it has not read; nobody has written since the server started: no feed news.
    const Json first = poll();
    EXPECT_EQ(pf::json::intValue(first, "ret"), 1);
    EXPECT_EQ(pf::json::intValue(first, "feed_cnt"), 0);
    EXPECT_EQ(pf::json::intValue(first, "freq_cnt"), 2);
    EXPECT_EQ(pf::json::intValue(first, "umsg_new"), 1);
    EXPECT_EQ(pf::json::intValue(first, "gf_new"), 0);
    // A second poll gives the same counts, so polling by itself marks nothing as seen.
    const Json second = poll();
    EXPECT_EQ(pf::json::intValue(second, "feed_cnt"), 0);
    EXPECT_EQ(pf::json::intValue(second, "umsg_new"), 1);

    // Without a session nothing is counted.
    SQLDataBase().updateValue("", "session_id");
    const Json refused = poll();
    EXPECT_EQ(pf::json::intValue(refused, "ret"), 0);
    EXPECT_FALSE(pf::json::has(refused, "freq_cnt"));
}

TEST_F(SocialDemoTest, FindsPeopleAndChannelsOfTheDemo)
{
    // Screens::make builds the screen by name; the static cast relies on that name matching the
    // type.
    auto people = std::static_pointer_cast<SearchUserViewController>(Screens::make("SearchUserViewController"));
    nav->pushViewController(people, false);
    pf::test::settle();
    people->searchBar->setText("阿青");
    // Calling the search delegate directly stands in for pressing search on the keyboard.
    people->searchBarSearchButtonClicked(*people->searchBar);
    ASSERT_TRUE(waitFor([&] { return people->dataList.size() == 1; }));
    EXPECT_EQ(pf::json::describe(people->dataList[0], "name"), "光影阿青");

    auto channels = std::static_pointer_cast<SearchTableViewController>(Screens::make("SearchTableViewController"));
    nav->pushViewController(channels, false);
    pf::test::settle();
    channels->oneSearchBar->setText("湖");
    channels->searchBarSearchButtonClicked(*channels->oneSearchBar);
    ASSERT_TRUE(waitFor([&] { return !channels->channelArr.empty(); }));
    // The first channel matching the term is checked by its kind and id.
    EXPECT_EQ(channels->channelArr[0].kind, "湖畔闲话");
    EXPECT_EQ(channels->channelArr[0].id, "101");

    auto recommended = RecommendFriendTableVC::create();
    nav->pushViewController(recommended, false);
    pf::test::settle();
    ASSERT_TRUE(waitFor([&] { return recommended->dataList.size() == 3; }));
    int titled = 0;
    for (const auto& row : recommended->dataList)
        titled += RecommendFriendTableCell::activityTitle(row).empty() ? 0 : 1;
    EXPECT_EQ(titled, 2);
    pf::test::settle();
    pf::renderViewToPNG(*recommended->view(), ::testing::TempDir() + "recommended.png");
    pf::renderViewToPNG(*channels->view(), ::testing::TempDir() + "channel-search.png");
    pf::renderViewToPNG(*people->view(), ::testing::TempDir() + "user-search.png");
}

}  // namespace
}  // namespace socialtest
