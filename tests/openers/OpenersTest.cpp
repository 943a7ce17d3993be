// Openers between the subsystems, through the real registry: the control's own handler opens
// the screen, and the opened screen shows what it was handed and asks the server for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "channels/PindaoIndexViewController.h"
#include "channels/PlateTableViewController.h"
#include "core/ApiUrl.h"
#include "core/QNAdVC.h"
#include "core/QNAdView.h"
#include "core/QNAppSetting.h"
#include "core/SQLDataBase.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/HomeTopicListVC.h"
#include "home/HotNavigationController.h"
#include "home/PindaoHomeNewsCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/web/WebView.h"
#include "reading/PostViewController.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNPostView.h"
#include "core/ArchiverAndUnarchiver.h"
#include "platform/foundation/Home.h"
#include "users/LoginViewController.h"
#include "platform/ui/TableViewController.h"
#include "social/AddFriendView.h"
#include "social/FriendViewController.h"
#include "social/MyMsgTableVC.h"
#include "social/SearchUserViewController.h"
#include "platform/ui/SearchBar.h"
#include "social/MyMsgViewController.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "users/PersonageSlideVC.h"
#include "users/RecentlyVisitTableVC.h"
#include "web/QNVWebVC.h"
#include "writing/NewPostViewController.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// Each test talks to a fixture server whose base URL is the API root. A signed-in user row is
// saved, and canned replies cover channel info, topic info and both visitor lists. Tests add or
// replace replies per action.
class OpenersTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        // This row is the signed-in user; the home and community test saves other rows to switch
        // between users.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-10001"}, {"phone", "13900000001"}}));
        server.onAction("lbbs/bbs_info", FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "湖边的日常"}}));
        server.onAction("lbbs/post_info2",
                        FixtureReply::json({{"ret", 1}, {"post_id", 123}, {"subject", "春游"}, {"content", "去湖边"}, {"uid", 10003},
                                            {"kind_id", 101}, {"kind", "湖畔闲话"}, {"create_time", 1700000000}}));
        for (const char* visitors : {"lbbs/post_visitors", "lbbs/bbs_index_visitors"})
            server.onAction(visitors, FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        // Clearing the root keeps later suites from sending to a stopped server.
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // Runs the main loop until `done` holds, passing 20 as runUntil's limit; it returns false if
    // the limit comes first.
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    // `name` opened with `args` as the root of a shown navigation controller.
    template <class T>
    std::shared_ptr<T> open(const std::string& name, const ScreenArgs& args)
    {
        // The cast gives null when the screen made under `name` is not a T; the navigation
        // controller is built and shown around it regardless.
        auto screen = std::dynamic_pointer_cast<T>(Screens::make(name, args));
        nav = pf::NavigationController::create(screen);
        // settle lets the show's transitions finish before callers inspect the screen.
        show(nav);
        pf::test::settle();
        return screen;
    }
    // The screen on top of whatever `from` presented last (or of `nav` itself).
    static std::shared_ptr<pf::ViewController> presentedTop(const std::shared_ptr<pf::ViewController>& from)
    {
        // If a navigation controller was presented, its top screen is returned. Otherwise the
        // presented screen itself is returned, which is null when nothing is presented.
        auto presented = from->presentedViewController();
        if (auto presentedNav = std::dynamic_pointer_cast<pf::NavigationController>(presented))
            return presentedNav->topViewController();
        return presented;
    }
    // Taps the navigation bar's button showing the picture `image`.
    static bool tapBarButton(const std::shared_ptr<pf::NavigationController>& in, const std::string& image)
    {
        // Buttons are matched by their normal-state image, and the first match is tapped. It
        // returns false when no button in the bar shows that image.
        for (const auto& button : pf::test::findViews<pf::Button>(in->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named(image))
                return pf::test::tap(button);
        return false;
    }
    bool sentWith(const std::string& action, const std::string& param, const std::string& value)
    {
        // Polls the log until some request for `action` carried `param` equal to `value`. Any
        // logged match counts, so callers clear the log beforehand.
        return waitFor([&] {
            for (const auto& request : server.requestsForAction(action))
                if (request.param(param) == value)
                    return true;
            return false;
        });
    }
    // `name` opened with `args` and, once its table shows `rows` rows, the cell of `row`.
    std::shared_ptr<pf::View> rowOfList(const std::string& name, const ScreenArgs& args, int rows, int row)
    {
        // Only the first table in the screen's view is used. The row-count wait is a non-fatal
        // check, so a cell is still returned after a timeout.
        auto screen = open<pf::ViewController>(name, args);
        auto tables = pf::test::findViews<pf::TableView>(screen->view());
        if (tables.empty())
            return nullptr;
        auto table = tables.front();
        EXPECT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == rows; })) << name;
        pf::test::settle();
        // Layout is forced so the cell at `row` exists with its frame before it is returned.
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath({0, row});
    }
    // The conversation list opened, and the row of the conversation with 小青 (the second).
    std::shared_ptr<MyMsgTableCell> conversationWithXiaoqing()
    {
        // The wait relies on the test having installed the two-conversation reply; 小青's row is
        // index 1 because that reply lists her second.
        auto list = open<MyMsgTableVC>("MyMsgTableVC", {});
        EXPECT_TRUE(waitFor([&] { return list->list.size() == 2; }));
        pf::test::settle();
        list->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MyMsgTableCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    }
    // Brings up the control and taps it as a finger would, with a fresh request log.
    bool tapMade(const std::function<std::shared_ptr<pf::View>()>& control)
    {
        // The log is cleared before the control is built, so only requests from building, tapping
        // and what the tap opens are seen.
        server.clearLog();
        auto view = control();
        // A view in no window cannot be hit by position, so this counts as a failed tap.
        if (!view || !view->window())
            return false;
        // The bounds are converted to window coordinates and the tap lands at their centre, so
        // whatever view is on top there receives it.
        const auto frame = view->convertRectToView(view->bounds(), nullptr);
        const bool tapped = pf::test::tapAt({frame.midX(), frame.midY()});
        pf::test::settle();
        return tapped;
    }
    std::shared_ptr<pf::ViewController> top() const
    {
        // A presented navigation controller's top screen takes precedence over nav's own stack, so
        // openers that present and openers that push are both found.
        auto presented = nav->presentedViewController();
        if (auto presentedNav = std::dynamic_pointer_cast<pf::NavigationController>(presented))
            return presentedNav->topViewController();
        return nav->topViewController();
    }
    pf::test::FixtureServer server;
    std::shared_ptr<pf::NavigationController> nav;
};

// What an opened screen holds of the person, topic or channel it was opened for.
std::string heldId(const std::shared_ptr<pf::ViewController>& screen)
{
    // Tries the known screen types in order and returns what each holds of its subject. A chat
    // gives uid and name joined by a slash, the composer a fixed word, and anything else "?".
    if (auto page = std::dynamic_pointer_cast<PostViewController>(screen))
        return page->postID.value_or("");
    if (auto page = std::dynamic_pointer_cast<PindaoIndexViewController>(screen))
        return page->kind_id;
    if (auto page = std::dynamic_pointer_cast<PersonageSlideVC>(screen))
        return page->userId;
    if (auto chat = std::dynamic_pointer_cast<MyMsgViewController>(screen))
        return chat->to_uid + "/" + chat->to_name;
    if (std::dynamic_pointer_cast<NewPostViewController>(screen))
        return "composer";
    if (auto web = std::dynamic_pointer_cast<QNVWebVC>(screen))
        return web->urlStr;
    return "?";
}

TEST_F(OpenersTest, RecentVisitorsAskForTheTopicOrTheChannelTheyWereOpenedFor)
{
    struct Case {
        const char* from;
        const char* action;
        const char* param;
    };
    // Both routes use the same more-actions bar button and the 最近访客 item. Only the request
    // differs: lbbs/post_visitors with post_id for a topic, and lbbs/bbs_index_visitors with id
    // for a channel.
    for (const Case& c : {Case{"topic", "lbbs/post_visitors", "post_id"}, Case{"channel", "lbbs/bbs_index_visitors", "id"}}) {
        SCOPED_TRACE(c.from);
        server.clearLog();
        std::string expected;
        if (std::string(c.from) == "topic") {
            auto page = open<PostViewController>("PostViewController", {keys::postId("123")});
            // The test waits for the topic to load before using the bar.
            ASSERT_TRUE(waitFor([&] { return page->post != nullptr; }));
            ASSERT_TRUE(tapBarButton(nav, "更多操作_帖子_查看话题.png"));
            pf::test::settle();
            ASSERT_TRUE(pf::test::tapText("最近访客"));
            expected = "123";
        } else {
            auto page = open<PindaoIndexViewController>("PindaoIndexViewController", {keys::pindaoId("101")});
            ASSERT_TRUE(waitFor([&] { return page->pindaoInfo.has_value(); }));
            ASSERT_TRUE(tapBarButton(nav, "更多操作_帖子_查看话题.png"));
            pf::test::settle();
            ASSERT_TRUE(pf::test::tapText("最近访客"));
            expected = "101";
        }
        pf::test::settle();
        // top() finds the visitors screen whether it was pushed or presented.
        auto visitors = std::dynamic_pointer_cast<RecentlyVisitTableVC>(top());
        ASSERT_TRUE(visitors);
        EXPECT_EQ(visitors->title(), "最近访客");
        ASSERT_TRUE(waitFor([&] { return !server.requestsForAction(c.action).empty(); }));
        // The first logged request for the action carries the id the page was opened with.
        EXPECT_EQ(server.requestsForAction(c.action)[0].param(c.param), expected);
    }
}

TEST_F(OpenersTest, TheChannelPagesNewTopicStartsInThatChannelAndBackStillAsks)
{
    auto page = open<PindaoIndexViewController>("PindaoIndexViewController", {keys::pindaoId("101")});
    ASSERT_TRUE(waitFor([&] { return page->pindaoInfo.has_value(); }));
    // From a channel page, this button opens the composer with channel 101 preset and its name in
    // pindaoLabel.
    ASSERT_TRUE(tapBarButton(nav, "编辑_频道主页.png"));
    pf::test::settle();
    auto composer = std::dynamic_pointer_cast<NewPostViewController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "发帖");
    ASSERT_TRUE(composer->selectedPindao);
    EXPECT_EQ(composer->selectedPindao->pindaoId.value_or(""), "101");
    ASSERT_TRUE(composer->pindaoLabel);
    EXPECT_EQ(composer->pindaoLabel->text(), "湖畔闲话");
    // Nothing typed, but a channel shown: the draft question comes up.
    ASSERT_TRUE(tapBarButton(composer->navigationController(), "返回箭头.png"));
    // The alert is checked right after the back tap, without settling first.
    EXPECT_TRUE(pf::test::visibleAlert());
}

// Two conversations: the second, with 小青, lies below the navigation bar where a finger reaches it.
const Json conversations = Json::array({{{"uid", 20009}, {"name", "阿满"}, {"tx_id", 9101}, {"msg", "好"}, {"time", 1700000000}, {"msg_new", 0}},
                                        {{"uid", 20002}, {"name", "小青"}, {"tx_id", 9101}, {"msg", "在吗"}, {"time", 1700000000}, {"msg_new", 0}}});

// Taps the words of the link `text` in the page the web view shows.
bool tapLink(const std::shared_ptr<pf::WebView>& web, const std::string& text)
{
    // Lays out the web view so its content label is sized. It then scans the label on a 3-point
    // grid from (2, 2) and taps, in window coordinates, the first point whose link has `text`. It
    // returns false when no point hits.
    web->layoutSubviews();
    auto label = web->contentLabel();
    for (double y = 2; y < label->bounds().height(); y += 3)
        for (double x = 2; x < label->bounds().width(); x += 3)
            if (auto link = web->linkAt({x, y}); link && link->text == text)
                return pf::test::tapAt(label->convertPointToWindow({x, y}));
    return false;
}

TEST_F(OpenersTest, TheHomeAndCommunityTabsNewTopicAsksForLogInThenOpensAnEmptyComposer)
{
    // The home tab builds its bar once the settings name its tabs.
    const Json settings = {{"ret", 1},
                           {"list", Json::array({{{"key", "navigation"},
                                                  {"setting", Json::array({{{"kind_id", 1}, {"kind", "热点"}}}).dump()}}})}};
    // The settings are archived under their own file name in the documents folder. updateData then
    // reloads them, so the home tab reads a navigation setting with one tab.
    const std::string name = QNAppSetting::appSettingFileName();
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), settings, name));
    QNAppSetting::standardSetting().updateData();
    struct Case {
        const char* tab;
        bool signedIn;
    };
    // Four runs: each tab signed out, then signed in. Each run saves its user row before building
    // its tab, so the tab is built fresh for that user.
    for (const Case& c : {Case{"home", false}, Case{"home", true}, Case{"community", false}, Case{"community", true}}) {
        SCOPED_TRACE(std::string(c.tab) + (c.signedIn ? " signed in" : " signed out"));
        // The test treats the row with phone "0" and uid 600 as signed out.
        ASSERT_TRUE(SQLDataBase().save(c.signedIn ? Json{{"phone", "13900000001"}, {"phone_uid", "10001"}}
                                                  : Json{{"phone", "0"}, {"phone_uid", "600"}}));
        std::shared_ptr<pf::NavigationController> tab;
        if (std::string(c.tab) == "home") {
            // The home tab is its own navigation controller type; the community tab wraps the
            // plate table screen in a plain one.
            tab = std::dynamic_pointer_cast<HotNavigationController>(Screens::make("HotNavigationController"));
        } else {
            tab = pf::NavigationController::create(Screens::make("PlateTableViewController"));
        }
        ASSERT_TRUE(tab);
        show(tab);
        pf::test::settle();
        ASSERT_TRUE(tapBarButton(tab, "编辑_频道主页.png"));
        pf::test::settle();
        auto opened = presentedTop(tab);
        // Signed out, the button presents the login screen instead. It is dismissed so the next
        // run starts with nothing presented.
        if (!c.signedIn) {
            ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(opened));
            EXPECT_EQ(opened->title(), "登录");
            tab->presentedViewController()->dismissViewControllerAnimated(false);
            pf::test::settle();
            continue;
        }
        auto composer = std::dynamic_pointer_cast<NewPostViewController>(opened);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->title(), "发帖");
        ASSERT_TRUE(composer->pindaoLabel);
        // With nothing typed and no channel, back dismisses the composer without an alert.
        EXPECT_EQ(composer->pindaoLabel->text(), "") << "no channel preset";
        // Nothing typed and no channel: back closes without the draft question.
        ASSERT_TRUE(tapBarButton(composer->navigationController(), "返回箭头.png"));
        pf::test::settle();
        EXPECT_FALSE(pf::test::visibleAlert());
        EXPECT_FALSE(tab->presentedViewController());
    }
}

TEST_F(OpenersTest, PortalLinksInAWebScreenOpenTheScreensTheyNameWithTheirIds)
{
    std::string host = server.url("").substr(7);
    if (!host.empty() && host.back() == '/')
        host.pop_back();
    // Links on this host are routed to screens instead of being loaded as pages, so the web page
    // stays put.
    QNCoreTextRegularMatch::setPortalHost(host);
    const std::string route = "http://" + host + "/bbs/ketralo";
    server.onAction("sns/get_msgs", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    struct Case {
        const char* link;
        const char* path;
        const char* held;  // what the opened screen holds (see heldId)
        const char* title;
        const char* action;  // what it asks the server, with one parameter
        const char* param;
        const char* value;
    };
    // Each case gives a route path, what the opened screen must hold, its title (null when
    // unchecked) and one request it must send (null for the composer). The chat path carries the
    // name percent-encoded, while the held value shows it plain.
    const Case cases[] = {
        {"话题", "/post/123", "123", "查看话题", "lbbs/post_info2", "post_id", "123"},
        {"频道", "/channel/101", "101", nullptr, "lbbs/bbs_info", "id", "101"},
        {"私信", "/chat/20002/%E5%B0%8F%E9%9D%92", "20002/小青", "私信小青", "sns/get_msgs", "to_uid", "20002"},
        {"主页", "/personalpage/20003", "20003", "个人主页", "sns/get_user_info_dv", "to_uid", "20003"},
        {"写", "/newpost", "composer", "发帖", nullptr, nullptr, nullptr},
    };
    std::string html;
    // All the links go into one HTML page, one paragraph each.
    for (const Case& c : cases)
        html += "<p><a href=\"" + route + c.path + "\">" + c.link + "</a></p>";
    server.onPath("/portal/routes", FixtureReply::text(html));
    const std::string pageUrl = server.url("/portal/routes");
    // The screen made under QNSuperCSTabJumpVC is expected to be a QNVWebVC showing the given URL.
    auto web = open<QNVWebVC>("QNSuperCSTabJumpVC", {keys::urlStr(pageUrl)});
    ASSERT_TRUE(web);
    // The wait ends only when loading has finished on this page's own address.
    ASSERT_TRUE(waitFor([&] { return !web->webView()->isLoading() && web->webView()->currentUrl() == pageUrl; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.clearLog();
        ASSERT_TRUE(tapLink(web->webView(), c.link));
        // A tap has taken effect once the top screen is no longer the web screen.
        ASSERT_TRUE(waitFor([&] { return top() != web; }));
        pf::test::settle();
        auto opened = top();
        EXPECT_EQ(heldId(opened), c.held);
        if (c.title) {
            EXPECT_EQ(opened->title(), c.title);
        }
        if (c.action) {
            EXPECT_TRUE(sentWith(c.action, c.param, c.value));
        }
        // The page stays where it was.
        EXPECT_EQ(web->webView()->currentUrl(), pageUrl);
        // Dismissing the opened screen's navigation controller leaves the web screen on top for
        // the next link.
        opened->navigationController()->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
    // Clears the portal host again, so the route rule does not reach later tests.
    QNCoreTextRegularMatch::setPortalHost("");
}

TEST_F(OpenersTest, TheChatOpensForThePersonFromTheRelationHeaderAndTheConversationList)
{
    // The user info for 20002 lets the relation header load; the chat it opens is titled with the
    // returned name.
    server.onAction("sns/get_user_info_dv", FixtureReply::json({{"ret", 1}, {"flag", 1}, {"name", "小青"}}));
    server.onAction("sns/user_msgs",
                    FixtureReply::json({{"ret", 1},
                                        {"list", conversations}}));
    server.onAction("sns/get_msgs", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    struct Case {
        const char* from;
        std::function<std::shared_ptr<pf::View>()> control;
    };
    const Case cases[] = {
        {"the personal page's relation header",
         [&]() -> std::shared_ptr<pf::View> {
             // A bare table controller hosts the header and acts as its delegate. The header is
             // made for user 20002 with zero height.
             auto page = pf::TableViewController::create();
             nav = pf::NavigationController::create(page);
             show(nav);
             auto header = AddFriendView::create({0, 0, pf::kScreenWidth, 0}, "20002");
             header->delegate = page;
             page->tableView()->setTableHeaderView(header);
             // Waits for the header to grow to 100 points, so its talk button is laid out before
             // the tap.
             EXPECT_TRUE(waitFor([&] { return header->frame().height() == 100; }));
             pf::test::settle();
             return header->talkBtn;
         }},
        {"a conversation's row",
         [&]() -> std::shared_ptr<pf::View> {
             return conversationWithXiaoqing();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(tapMade(c.control));
        // Both controls push the chat onto nav, so it is read from nav's stack rather than from a
        // presented screen.
        auto chat = std::dynamic_pointer_cast<MyMsgViewController>(nav->topViewController());
        ASSERT_TRUE(chat);
        EXPECT_EQ(heldId(chat), "20002/小青");
        EXPECT_EQ(chat->title(), "私信小青");
        EXPECT_TRUE(sentWith("sns/get_msgs", "to_uid", "20002"));
    }
}

TEST_F(OpenersTest, ThePersonalPageOpensForThePersonTappedInEachList)
{
    server.onAction("lbbs/post_visitors",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20003}, {"name", "阿满"}, {"title", "湖边"},
                                                               {"praise_time", 1700000000}, {"img_id", 0}}})}}));
    server.onAction("sns/user_msgs",
                    FixtureReply::json({{"ret", 1},
                                        {"list", conversations}}));
    server.onAction("c/nearby_users",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20004}, {"name", "邻居"}, {"tx_id", 9101}, {"distance", 100}},
                                                              {{"uid", 20005}, {"name", "老周"}, {"tx_id", 9101}, {"distance", 300}}})}}));
    server.onAction("sns/search_users",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20006}, {"name", "青一"}, {"tx_id", 9101}},
                                                              {{"uid", 20007}, {"name", "青二"}, {"tx_id", 9101}}})}}));
    server.onAction("lbbs/bbs_praise_topN",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20008}, {"name", "赞一"}, {"img_id", 0}},
                                                              {{"uid", 20009}, {"name", "赞二"}, {"img_id", 0}}})}}));
    server.onAction("sns/recommend_friends",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 20010}, {"name", "荐一"}, {"tx_id", 9101}},
                                                              {{"uid", 20011}, {"name", "荐二"}, {"tx_id", 9101}}})}}));
    server.onAction("sns/good_friends",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 20002}, {"name", "小青"}, {"tx_id", 9101}}})}}));
    // Each case shows a screen, returns the view to tap and names the user whose page must open.
    // The title defaults to 个人主页, but the liker row expects the person's name, 赞二.
    struct Case {
        const char* from;
        std::function<std::shared_ptr<pf::View>()> control;
        const char* userId;
        const char* title = "个人主页";
    };
    const Case cases[] = {
        {"the topic page's avatar",
         [&]() -> std::shared_ptr<pf::View> {
             auto page = open<PostViewController>("PostViewController", {keys::postId("123")});
             EXPECT_TRUE(waitFor([&] { return page->post != nullptr; }));
             pf::test::settle();
             // The avatar is the post view's txView; when there is no post view, null is returned
             // and the tap fails.
             return page->postView() ? page->postView()->txView() : nullptr;
         },
         "10003"},
        {"a recent visitor's row",
         [&] { return rowOfList("RecentlyVisitTableVC", {keys::postId("123")}, 1, 0); },
         "20003"},
        {"a friend in the contacts",
         [&]() -> std::shared_ptr<pf::View> {
             auto contacts = open<FriendViewController>("FriendViewController", {keys::title("通讯录")});
             EXPECT_TRUE(pf::test::tapText("朋友"));
             // After the 朋友 tab is chosen, the list is expected to hold five entries, and row 2 is
             // expected to be user 20002.
             EXPECT_TRUE(waitFor([&] { return contacts->dataArray.size() == 5; }));
             pf::test::settle();
             contacts->tableView()->layoutIfNeeded();
             return contacts->tableView()->cellForRowAtIndexPath({0, 2});
         },
         "20002"},
        {"a person nearby",
         [&] { return rowOfList("NearbyUsersViewController", {keys::title("附近的人")}, 2, 1); },
         "20005"},
        {"a user found by the search",
         [&]() -> std::shared_ptr<pf::View> {
             auto search = open<SearchUserViewController>("SearchUserViewController", {keys::title("搜索")});
             // Tapping the bar focuses it, so the typed text and return go to it. The search reply
             // gives two users, and the second, 20007, is tapped.
             EXPECT_TRUE(pf::test::tap(search->searchBar));
             pf::test::typeText("青");
             pf::test::pressReturn();
             EXPECT_TRUE(waitFor([&] { return search->dataList.size() == 2; }));
             pf::test::settle();
             search->tableView()->layoutIfNeeded();
             return search->tableView()->cellForRowAtIndexPath({0, 1});
         },
         "20007"},
        {"a liker's row",
         [&] { return rowOfList("PraisePersonTableVC", {keys::postId("123")}, 2, 1); },
         "20009", "赞二"},
        {"a recommended friend",
         [&] { return rowOfList("RecommendFriendTableVC", {keys::title("推荐好友")}, 2, 1); },
         "20011"},
        {"a conversation's avatar",
         [&]() -> std::shared_ptr<pf::View> {
             auto cell = conversationWithXiaoqing();
             // The tap goes to the avatar of 小青's row, not to the row itself, and a personal page
             // is expected rather than a chat.
             return cell ? cell->head : nullptr;
         },
         "20002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(tapMade(c.control));
        // Every opener here pushes the page onto nav.
        auto person = std::dynamic_pointer_cast<PersonageSlideVC>(nav->topViewController());
        ASSERT_TRUE(person);
        EXPECT_EQ(heldId(person), c.userId);
        EXPECT_EQ(person->title(), c.title);
        // The page asks for the user's info with to_uid set to the tapped user.
        EXPECT_TRUE(sentWith("sns/get_user_info_dv", "to_uid", c.userId));
    }
}

TEST_F(OpenersTest, AHomeListTopicOpensItsPageOrItsWebAddressThroughTheJumpTool)
{
    const std::string act = server.url("/act");
    server.onPath("/act", FixtureReply::text("<title>活动</title><p>活动</p>"));
    // An empty url makes the topic open its own page; the act address makes it open a web screen
    // on that address.
    auto topic = [](int id, const std::string& url) {
        return Json{{"post_id", id}, {"subject", "春游" + std::to_string(id)}, {"content", "去湖边"}, {"uid", 10003},
                    {"kind_id", 101}, {"kind", "湖畔闲话"}, {"create_time", 1700000000}, {"url", url}};
    };
    // The first row lies under the navigation bar; the next two are tapped.
    server.onAction("lbbs/new_posts_action2",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({topic(100, ""), topic(123, ""), topic(124, act)})}}));
    struct Case {
        int row;
        std::string held;
        const char* action;
    };
    // Row 1, topic 123, must send post_info2 with post_id 123. Row 2 holds the act URL and must
    // finish loading that address.
    for (const Case& c : {Case{1, "123", "lbbs/post_info2"}, Case{2, act, nullptr}}) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(tapMade([&]() -> std::shared_ptr<pf::View> {
            // The list is reopened for each case, so each tap starts from a fresh screen and a
            // cleared log.
            auto list = open<HomeTopicListVC>("HotNewInteractionTableVC", {keys::title("最新")});
            EXPECT_TRUE(waitFor([&] { return list->tableView()->numberOfRowsInSection(0) == 3; }));
            pf::test::settle();
            list->tableView()->layoutIfNeeded();
            return list->tableView()->cellForRowAtIndexPath({0, c.row});
        }));
        auto opened = nav->topViewController();
        EXPECT_EQ(heldId(opened), c.held);
        if (c.action)
            EXPECT_TRUE(sentWith(c.action, "post_id", c.held));
        else
            EXPECT_TRUE(waitFor([&] {
                // Waits for the opened screen to be a web screen whose view has loaded the act
                // address.
                auto web = std::dynamic_pointer_cast<QNVWebVC>(opened);
                return web && web->webView() && !web->webView()->isLoading() && web->webView()->currentUrl() == act;
            }));
    }
}

// A topic page left before its topic came has no counts to hand back: the row it was opened
// from keeps its own. One that loaded hands back what it showed.
TEST_F(OpenersTest, ARowKeepsItsCountsWhenItsTopicPageIsLeftBeforeTheTopicCame)
{
    // Both lists give each row 10000 likes and 321 replies, while the topic page's reply gives
    // 12345 and 400. The row's label therefore shows which counts it holds.
    auto topic = [](int id, int likes, int replies) {
        return Json{{"post_id", id},         {"subject", "【置顶】青湖摄影月赛开始投稿啦"},
                    {"content", "投稿"},      {"uid", 10003},
                    {"kind_id", 101},        {"kind", "湖畔闲话"},
                    {"praise_num", likes},   {"reply_num", replies},
                    {"read_num", 40},        {"create_time", 1700000000}};
    };
    // The same two rows answer both list actions, and tag posts are answered with none.
    const Json rows = {{"ret", 1}, {"list", Json::array({topic(100, 10000, 321), topic(123, 10000, 321)})}};
    server.onAction("lbbs/get_hots", FixtureReply::json(rows));
    server.onAction("lbbs/new_bbs_posts2", FixtureReply::json(rows));
    server.onAction("lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    struct List {
        const char* screen;
        ScreenArgs args;
        pf::IndexPath row;  // the first row may lie under the navigation bar
    };
    // The hot list's rows are in section 0 and the channel page's in section 2; row 1 of that
    // section is tapped each time.
    const List lists[] = {{"HotDotPindaoTableVC", {keys::title("热点")}, {0, 1}},
                          {"PindaoIndexViewController", {keys::pindaoId("101")}, {2, 1}}};
    for (const List& list : lists) {
        for (const bool loaded : {false, true}) {
            SCOPED_TRACE(std::string(list.screen) + (loaded ? ", the topic came" : ", left while loading"));
            // The gate holds the topic reply until opened, so the page can be left while its
            // request is still pending.
            pf::test::FixtureGate gate;
            Json loadedTopic = topic(123, 12345, 400);
            // ret 1 sits beside the topic fields, as in the other good replies.
            loadedTopic["ret"] = 1;
            server.onAction("lbbs/post_info2", gate.hold(FixtureReply::json(loadedTopic)));
            std::shared_ptr<pf::TableView> table;
            ASSERT_TRUE(tapMade([&]() -> std::shared_ptr<pf::View> {
                auto screen = open<pf::ViewController>(list.screen, list.args);
                table = pf::test::findViews<pf::TableView>(screen->view()).front();
                EXPECT_TRUE(waitFor([&] {
                    return table->numberOfSections() > list.row.section &&
                           table->numberOfRowsInSection(list.row.section) == 2;
                }));
                pf::test::settle();
                table->layoutIfNeeded();
                return table->cellForRowAtIndexPath(list.row);
            }));
            auto page = std::dynamic_pointer_cast<PostViewController>(nav->topViewController());
            ASSERT_TRUE(page);
            // Waits until the request has reached the gate, so the page has asked before the test
            // chooses a path.
            ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
            // In the loaded case, the reply is released and the page shows the topic before back
            // is tapped. Otherwise back is tapped while the request is still held.
            if (loaded) {
                gate.open();
                ASSERT_TRUE(waitFor([&] { return page->post != nullptr; }));
                ASSERT_TRUE(pf::test::waitUntilIdle());
            }
            pf::test::settle();
            ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
            pf::test::settle();
            ASSERT_NE(nav->topViewController(), page);
            // Releases any reply still held, so in the left-early case a late reply arrives after
            // the page is gone and must not change the row.
            gate.open();
            ASSERT_TRUE(pf::test::waitUntilIdle());
            pf::test::settle();

            table->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath(list.row));
            ASSERT_TRUE(cell);
            // 12345 shows as 1.2万 and 10000 as 1.0万. The row keeps 1.0万 and 321 when left early,
            // and takes 1.2万 and 400 when loaded.
            const std::string counts = loaded ? "赞1.2万  评论400" : "赞1.0万  评论321";
            // Only the start of the label is compared, since more text follows the counts.
            EXPECT_EQ(cell->postInfoLabel->text().substr(0, counts.size()), counts) << cell->postInfoLabel->text();
        }
    }
}

}  // namespace

namespace {

// The launch advert, started by the real application delegate and tapped as a finger would.
class AdvertOpenerTest : public shelltest::ShellStartTest {};

TEST_F(AdvertOpenerTest, TheAdvertsWebAddressOpensWithBackAPageAndCloseAndClosingEndsTheAdvert)
{
    const std::string first = server.url("/ad");
    const std::string second = server.url("/ad/more");
    server.onPath("/ad", FixtureReply::text("<title>湖畔市集</title><p><a href=\"" + second + "\">更多</a></p>"));
    server.onPath("/ad/more", FixtureReply::text("<title>更多</title><p>更多</p>"));
    // The settings name four tabs and a launch advert, whose setting is JSON text holding an image
    // id and the first page's URL.
    storeSettings(shelltest::settingsWith(shelltest::kFourTabs,
                                          {{{"key", "app_start_ad"}, {"setting", Json{{"img_id", 5}, {"url", first}}.dump()}}}));
    launch();
    // Right after launch, the root is the advert screen, before the tab frame.
    auto advert = std::dynamic_pointer_cast<QNAdVC>(root());
    ASSERT_TRUE(advert);
    // Tapping the image button presents a navigation controller whose top screen is the web screen
    // on the advert's URL.
    ASSERT_TRUE(pf::test::tap(advert->adView->imageBtn()));
    pf::test::settle();
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(advert->presentedViewController());
    ASSERT_TRUE(nav);
    auto web = std::dynamic_pointer_cast<QNVWebVC>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlStr, first);
    ASSERT_TRUE(waitFor([&] { return !web->webView()->isLoading() && web->webView()->currentUrl() == first; }));

    // The bar's left side: back a page, then close, and nothing else.
    auto barButton = [&](const std::string& image) -> std::shared_ptr<pf::Button> {
        for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named(image) && pf::test::isOnScreen(*button))
                return button;
        return nullptr;
    };
    // Exactly two left items, back-a-page then close, and no ordinary back arrow is on screen.
    const auto& left = web->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->image(), pf::Image::named("tab_cs_返回上页.png"));
    EXPECT_EQ(left[1]->image(), pf::Image::named("tab_cs_关闭页面.png"));
    EXPECT_FALSE(barButton("返回箭头.png"));

    // Back a page goes back in the page's own history.
    ASSERT_TRUE(tapLink(web->webView(), "更多"));
    ASSERT_TRUE(waitFor([&] { return !web->webView()->isLoading() && web->webView()->currentUrl() == second; }));
    ASSERT_TRUE(pf::test::tap(barButton("tab_cs_返回上页.png")));
    ASSERT_TRUE(waitFor([&] { return !web->webView()->isLoading() && web->webView()->currentUrl() == first; }));
    // Going back within the page leaves the advert's presented controller in place.
    EXPECT_EQ(advert->presentedViewController(), nav);

    // Close ends the web screen, and with it the advert: the tab frame comes.
    ASSERT_TRUE(pf::test::tap(barButton("tab_cs_关闭页面.png")));
    // Advances 0.1 s at a time, at most 20 steps (2 s), until the tab frame shows.
    for (int frame = 0; frame < 20 && !tabFrameShown(); ++frame)
        pf::test::advance(0.1);
    EXPECT_TRUE(tabFrameShown());
    // Closing also removed the presented web screen from the advert.
    EXPECT_EQ(advert->presentedViewController(), nullptr);
}

}  // namespace
