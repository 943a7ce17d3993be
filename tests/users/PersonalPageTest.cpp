/*
 * Tests the personal page and the lists it hosts against the fixture server: the header and topic
 * tabs, the visitors tab, activity, the card, the feed and collection lists, and recent visitors.
 * SetUp stores signed-in user 10001 and registers replies for user info and topic posts. openPage
 * pushes a page and waits until both replies are on screen. Scrolling a topic list posts up or
 * down notifications with no sender, which slide the header of every open page. The tests check
 * the request parameters via own(), the URL cache (keyed as action#param:value), the row counts
 * and the frames. They also check CSPortalParser's id extraction directly.
 */
#include <optional>
#include <atomic>
#include <limits>

#include "core/ScreenKeys.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/users/UserTestSupport.h"
#include "users/MyCollectionTableVC.h"
#include "users/PersonageCardTableVC.h"
#include "users/PersonageDynamicTableVC.h"
#include "users/PersonageSlideBackgroundView.h"
#include "users/PersonageSlideVC.h"
#include "home/PindaoHomeNewsCell.h"
#include "users/PersonageTopicTableVC.h"
#include "users/PersonageVisitorTableVC.h"
#include "users/QNVMyFeedTableVC.h"
#include "users/RecentlyVisitTableCell.h"
#include "users/RecentlyVisitTableVC.h"
#include "users/UncachedPagedList.h"
#include "users/UserNotifications.h"
#include "web/CSPortalParser.h"

namespace usertest {
namespace {

// A topic row whose post id, subject suffix and list position line up, so a test can map a row
// back to the id it should send.
Json topic(int id)
{
    return {{"post_id", id}, {"subject", "话题" + std::to_string(id)}, {"uid", 10002}, {"create_time", 1700000000}};
}

class PersonalPageTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The saved user is why every request expects uid 10001.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"phone", "13900000001"},
                                        {"user_name", "湖边散步的猫"}, {"img_id", "9101"}}));
        server.onAction("sns/get_user_info_dv",
                        FixtureReply::json({{"ret", 1}, {"name", "周明"}, {"tx_id", 9102}, {"last_time", 1700000000}}));
        server.onAction("lbbs/user_posts", FixtureReply::json({{"ret", 1}, {"list", Json::array({topic(1), topic(2)})}}));
    }
    // Pushes a page for userId without animation. The wait's result is not checked, so a page that
    // never fills is still returned and the caller's own asserts report it.
    std::shared_ptr<PersonageSlideVC> openPage(const std::string& userId)
    {
        auto page = std::dynamic_pointer_cast<PersonageSlideVC>(
            Screens::push("PersonageSlideVC", {keys::userId(userId)}, root, false));
        pf::test::settle();
        // Both replies applied: the header's name and the first page of topics.
        if (page) {
            // Tab 0 is taken to be the topic list; the wait also requires its pull-down band to
            // have stopped refreshing.
            auto topics = std::dynamic_pointer_cast<PersonageTopicTableVC>(page->viewControllers()[0]);
            waitFor([&] {
                return !page->header->name->text().empty() && topics->dataList && !topics->dataList->empty() &&
                       !topics->header->isRefreshing();
            });
        }
        pf::test::settle();
        return page;
    }
    // The actions the page sent, pictures left out.
    std::vector<std::string> pageActions() const
    {
        std::vector<std::string> out;
        // Picture requests are left out and the rest sorted, so the comparison does not depend on
        // the order in which replies arrived.
        for (const auto& a : actions())
            if (a != "comm/comm_img")
                out.push_back(a);
        std::sort(out.begin(), out.end());
        return out;
    }
    bool waitForAction(const std::string& action, std::size_t count = 1)
    {
        return waitFor([&] { return server.requestsForAction(action).size() >= count; });
    }
    // Returns null when the tab at index is not a T, which callers assert against.
    template <class T>
    std::shared_ptr<T> tabOf(PersonageSlideVC& page, int index)
    {
        return std::dynamic_pointer_cast<T>(page.viewControllers()[index]);
    }
};

TEST_F(PersonalPageTest, OpeningAsksForTheHeaderAndTheTopicsOnlyAndTheHeaderSlidesForAnyList)
{
    auto page = openPage("10002");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "个人主页");
    // The header's user and the topics; the relation bar over the topics asks for the same user
    // on its own.
    EXPECT_EQ(pageActions(), (std::vector<std::string>{"lbbs/user_posts", "sns/get_user_info_dv", "sns/get_user_info_dv"}));
    const auto info = server.requestsForAction("sns/get_user_info_dv").front();
    // The header's request leaves the location fields empty, unlike the visitors request further
    // down, which sends 0.000000 for each.
    EXPECT_EQ(own(info, {"uid", "to_uid", "gps_lng", "gps_lat", "addr"}),
              (std::map<std::string, std::string>{{"uid", "10001"}, {"to_uid", "10002"}, {"gps_lng", ""},
                                                  {"gps_lat", ""}, {"addr", ""}}));
    EXPECT_EQ(page->header->name->text(), "周明");
    EXPECT_EQ(own(server.requestsForAction("lbbs/user_posts").front(),
                  {"uid", "begin", "plen", "need_flag", "need_img", "need_imgs", "need_whs"}),
              (std::map<std::string, std::string>{{"uid", "10002"}, {"begin", "0"}, {"plen", "15"}, {"need_flag", "true"},
                                                  {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}}));
    // The header takes 200 points and the segment bar 34, so the sliding view starts at 234; when
    // slid up they sit at 0 and 34.
    EXPECT_EQ(page->segmentBar->frame().y(), 200);
    EXPECT_EQ(page->slideView->frame().y(), 234);

    auto topics = tabOf<PersonageTopicTableVC>(*page, 0);
    ASSERT_TRUE(topics);
    EXPECT_EQ(topics->tableView()->numberOfRowsInSection(0), 2);
    keepPicture(*window, "personal-page");
    // The lists post without a sender: a page pushed above this one scrolls its list up and
    // both pages slide their bars up, once however many posts follow.
    auto above = openPage("10003");
    ASSERT_TRUE(above && above != page);
    auto aboveTopics = tabOf<PersonageTopicTableVC>(*above, 0);
    auto list = aboveTopics->tableView();
    list->setContentOffset({0, 0});
    // The drag starts at offset 0 and scrolls through 20, 30 and 40, which posts up. Advancing 0.3
    // s lets the slide animation finish.
    aboveTopics->scrollViewWillBeginDragging(*list);
    for (double y : {20.0, 30.0, 40.0}) {
        list->setContentOffset({0, y});
        aboveTopics->scrollViewDidScroll(*list);
    }
    pf::test::advance(0.3);
    for (const auto& p : {page, above}) {
        EXPECT_EQ(p->segmentBar->frame().y(), 0);
        EXPECT_EQ(p->slideView->frame().y(), 34);
    }
    // Posting down directly brings both headers back to 200, the same as a list scrolled back
    // down.
    pf::NotificationCenter::defaultCenter().post(usernotify::kPersonageDown);
    pf::test::advance(0.3);
    EXPECT_EQ(page->segmentBar->frame().y(), 200);
    EXPECT_EQ(above->segmentBar->frame().y(), 200);
    above->navigationController()->popViewControllerAnimated(false);
    pf::test::settle();

    // The visitors are asked for at their first selection only.
    server.onAction("sns/get_visitors", FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 10003}, {"name", "陈一"}}})}}));
    // Index 3 is the visitors tab; switching away and back does not send a second request.
    page->setSelectedIndex(3);
    pf::test::settle();
    ASSERT_TRUE(waitForAction("sns/get_visitors"));
    const auto visitors = server.requestsForAction("sns/get_visitors").front();
    EXPECT_EQ(own(visitors, {"to_uid", "gps_lng", "gps_lat", "begin", "plen"}),
              (std::map<std::string, std::string>{{"to_uid", "10002"}, {"gps_lng", "0.000000"}, {"gps_lat", "0.000000"},
                                                  {"begin", "0"}, {"plen", "15"}}));
    page->setSelectedIndex(0);
    page->setSelectedIndex(3);
    pf::test::settle();
    EXPECT_EQ(server.requestsForAction("sns/get_visitors").size(), 1u);
}

// Only a page opened for nobody asks for user "0"; an empty id is asked for, and its answer
// kept, as it is.
TEST_F(PersonalPageTest, APageForNobodyAsksForUserZeroAndAnEmptyIdAsItIs)
{
    // Each pair is the id given to the page and the to_uid expected: none gives "0", "" stays "",
    // and 10002 stays 10002.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "0"}, {"", ""}, {"10002", "10002"}};
    for (const auto& [given, asked] : cases) {
        SCOPED_TRACE(given.value_or("(none)"));
        server.clearLog();
        ScreenArgs args;
        if (given)
            args.set(keys::userId, *given);
        auto page = std::dynamic_pointer_cast<PersonageSlideVC>(Screens::push("PersonageSlideVC", args, root, false));
        ASSERT_TRUE(page);
        // The cache key is built from the action and each parameter as name:value, joined by "#".
        const std::string key = "sns/get_user_info_dv#uid:10001#to_uid:" + asked;
        // Waiting on the cache, not the log, shows the answer was stored even for the empty id.
        ASSERT_TRUE(waitFor([&] { return QNVUrlCacher().queryByUrlStr(key).has_value(); }));
        const auto infos = server.requestsForAction("sns/get_user_info_dv");
        EXPECT_TRUE(std::ranges::any_of(infos, [&](const auto& r) { return r.param("to_uid") == asked; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// A visitor's row opens the visitor's page titled with the name as it came, an empty one too;
// only the openers that name no one title it "个人主页".
TEST_F(PersonalPageTest, AVisitorsPageIsTitledWithTheVisitorsNameAsItCame)
{
    // Three visitors: one with a name, one with an empty name and one with no name at all.
    server.onAction("sns/get_visitors",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"uid", 10003}, {"name", "陈一"}, {"title", "看过"}},
                                                              {{"uid", 10004}, {"name", ""}, {"title", "看过"}},
                                                              {{"uid", 10005}, {"title", "看过"}}})}}));
    auto page = openPage("10002");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pf::test::tapText("访客"));
    auto visitors = tabOf<PersonageVisitorTableVC>(*page, 3);
    ASSERT_TRUE(visitors);
    auto table = visitors->tableView();
    ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == 3; }));
    pf::test::settle();
    // A missing name titles the page with an empty string, the same as an empty one, rather than
    // with the default title.
    const std::pair<std::string, std::string> opened[] = {{"10003", "陈一"}, {"10004", ""}, {"10005", ""}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        // Tapping the row's message label is what opens the visitor's page.
        ASSERT_TRUE(pf::test::tap(cell->msgLabel));
        pf::test::settle();
        auto person = std::dynamic_pointer_cast<PersonageSlideVC>(nav->topViewController());
        ASSERT_TRUE(person && person != page);
        EXPECT_EQ(person->userId, opened[row].first);
        EXPECT_EQ(person->title(), opened[row].second);
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(PersonalPageTest, AListPostsUpAndDownMeasuredFromWhereTheDragBegan)
{
    // A topic tab built on its own, outside any page, so only its scroll handling is exercised.
    auto tab = PersonageTopicTableVC::create();
    std::vector<std::string> posted;
    auto token = std::make_shared<int>(0);
    // Both observers are registered against token and append the name of each post to posted.
    for (const char* name : {usernotify::kPersonageUp, usernotify::kPersonageDown})
        pf::NotificationCenter::defaultCenter().addObserver(token, name, nullptr, [&posted](const pf::Notification& n) {
            // No sender: every personal page follows every list.
            EXPECT_EQ(n.sender, nullptr);
            posted.push_back(n.name);
        });
    auto scroll = pf::ScrollView::create({0, 0, 320, 400});
    struct Case {
        double from;
        std::vector<double> path;
        std::vector<std::string> expected;
    };
    const std::string up = usernotify::kPersonageUp, down = usernotify::kPersonageDown;
    // Each case starts a drag at from and then scrolls along path. From 5 through 8, 10 and 12
    // posts up twice; from 300 through 100, 10 and 8 posts down twice; from 300 through 250 and
    // 200 posts nothing.
    const Case cases[] = {{5, {8, 10, 12}, {up, up}}, {300, {100, 10, 8}, {down, down}}, {300, {250, 200}, {}}};
    for (const auto& c : cases) {
        posted.clear();
        scroll->setContentOffset({0, c.from});
        tab->scrollViewWillBeginDragging(*scroll);
        for (double y : c.path) {
            scroll->setContentOffset({0, y});
            tab->scrollViewDidScroll(*scroll);
        }
        EXPECT_EQ(posted, c.expected) << c.from;
    }
}

// A finger on the list itself: the list moves while the finger moves it, so a drag that slides
// the header away must neither bounce it back nor jump the list by the header's height.
TEST_F(PersonalPageTest, AFingerDragSlidesTheHeaderAwayAndBackWithTheList)
{
    // Fifteen topics give the list enough height to scroll 100 points.
    Json many = Json::array();
    for (int i = 1; i <= 15; ++i)
        many.push_back(topic(i));
    server.onAction("lbbs/user_posts", FixtureReply::json({{"ret", 1}, {"list", many}}));
    auto page = openPage("10002");
    ASSERT_TRUE(page);
    auto topics = tabOf<PersonageTopicTableVC>(*page, 0);
    ASSERT_TRUE(topics);
    auto list = topics->tableView();
    // The list's top edge in window coordinates, used to place the finger.
    const pf::Point top = list->convertPointToWindow({160, list->contentOffset().y});
    ASSERT_EQ(list->contentOffset().y, 0);

    // Up by 100 points: the header slides away and the list has followed the finger.
    std::vector<pf::Point> path;
    // Eleven points, 10 apart, from 200 below the top up to 100 below it: a 100-point upward drag.
    for (int step = 0; step <= 10; ++step)
        path.push_back({160, top.y + 200 - 10.0 * step});
    pf::test::drag(path);
    pf::test::advance(0.3);
    EXPECT_EQ(page->segmentBar->frame().y(), 0);
    EXPECT_EQ(page->slideView->frame().y(), 34);
    // At least 90 of the 100 points show the list kept following the finger while the header slid
    // away.
    EXPECT_GE(list->contentOffset().y, 90);

    // Down past the top: the header comes back.
    const pf::Point now = list->convertPointToWindow({160, list->contentOffset().y});
    path.clear();
    // Twenty-one points, 15 apart: a 300-point downward drag from 50 below the current top, far
    // enough to pass the list's top.
    for (int step = 0; step <= 20; ++step)
        path.push_back({160, now.y + 50 + 15.0 * step});
    pf::test::drag(path);
    pf::test::settle();
    EXPECT_EQ(page->segmentBar->frame().y(), 200);
    EXPECT_EQ(page->slideView->frame().y(), 234);
    EXPECT_LE(list->contentOffset().y, 0);
}

TEST_F(PersonalPageTest, TheTopicMenuActsOnTheTopicItWasOpenedOn)
{
    std::atomic<int> calls{0};
    // The first reply has topics 1 and 2; every later one puts topic 3 in front, which moves topic
    // 2 from row 1 to row 2.
    server.onAction("lbbs/user_posts", [&calls](const FixtureRequest&) {
        // The second page of the same person starts with a topic the first did not have.
        return FixtureReply::json({{"ret", 1}, {"list", ++calls == 1 ? Json::array({topic(1), topic(2)})
                                                                       : Json::array({topic(3), topic(1), topic(2)})}});
    });
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "点赞成功"}}));
    auto page = openPage("10002");
    auto topics = tabOf<PersonageTopicTableVC>(*page, 0);
    ASSERT_TRUE(topics);
    auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(topics->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    // Opening the menu on row 1 records the topic id, so the id stays "2" however the rows move
    // afterwards.
    topics->clickedManagerBtn(*cell->managerBtn);
    EXPECT_EQ(topics->selectedPostId, "2");
    // The refresh reorders the rows before the menu entry is chosen; the like still names topic 2.
    topics->header->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return topics->dataList && topics->dataList->size() == 3; }));
    topics->replyManagerView(*ReplyManagerView::initWithButtonTitles({}, {}, {}), "赞");
    ASSERT_TRUE(waitFor([&] { return !server.requestsForAction("lbbs/bbs_praise_add").empty(); }));
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_praise_add").front().param("support_id"), "2");
}

TEST_F(PersonalPageTest, ATopicMenuOpensBesideItsButtonInsideTheWindowForRowsHighAndLow)
{
    Json five = Json::array();
    for (int id = 1; id <= 5; ++id)
        five.push_back(topic(id));
    server.onAction("lbbs/user_posts", FixtureReply::json({{"ret", 1}, {"list", five}}));
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "点赞成功"}}));
    // Another person's page, its rows below the sliding header, and the own topics as the
    // own-profile tab pushes them, its first rows high on screen.
    std::vector<std::shared_ptr<PersonageTopicTableVC>> lists;
    auto page = openPage("10002");
    ASSERT_TRUE(page);
    lists.push_back(tabOf<PersonageTopicTableVC>(*page, 0));
    // Start at opposite extremes so the first opened row sets both; the checks at the end need one
    // row above 195 and one below 400.
    double highest = 568, lowest = 0;
    for (std::size_t n = 0; n < 2; ++n) {
        if (n == 1) {
            nav->popToRootViewControllerAnimated(false);
            // The second list is the user's own topics, pushed directly rather than inside a page,
            // so its first rows sit high on screen.
            lists.push_back(std::dynamic_pointer_cast<PersonageTopicTableVC>(
                Screens::push("PersonageTopicTableVC", {keys::userId("10001")}, root, false)));
            ASSERT_TRUE(lists.back());
            pf::test::settle();
            ASSERT_TRUE(waitFor([&] { return lists.back()->dataList && lists.back()->dataList->size() == 5; }));
            pf::test::settle();
        }
        auto list = lists.back();
        ASSERT_TRUE(list && list->dataList && list->dataList->size() == 5);
        int opened = 0;
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE("list " + std::to_string(n) + ", row " + std::to_string(row));
            auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;  // not on screen
            // Converting to a null view gives window coordinates, the same space as the menu bar
            // measured below.
            const pf::Rect button = cell->managerBtn->convertRectToView(cell->managerBtn->bounds(), nullptr);
            const double centreY = button.midY();
            // A tap that does not land on the button, for example because it is under a bar or
            // below the window, skips the row rather than failing.
            if (!pf::test::tap(cell->managerBtn))
                continue;  // under a bar, or past the window's foot
            ++opened;
            highest = std::min(highest, centreY);
            lowest = std::max(lowest, centreY);
            auto menus = pf::test::findViews<ReplyManagerView>(window);
            ASSERT_EQ(menus.size(), 1u);
            pf::test::advance(ReplyManagerView::kSlideSeconds);
            const pf::Rect bar = menus[0]->bgView->convertRectToView(menus[0]->bgView->bounds(), nullptr);
            EXPECT_GE(bar.minY(), 0);
            EXPECT_LE(bar.maxY(), window->bounds().height());
            EXPECT_GE(bar.minX(), 0);
            EXPECT_LE(bar.maxX(), window->bounds().width());
            // Beside its button: level with the button's centre, ending just right of it.
            EXPECT_LE(bar.minY(), centreY);
            EXPECT_GE(bar.maxY(), centreY);
            // The bar ends exactly 10 points right of the button's centre.
            EXPECT_DOUBLE_EQ(bar.maxX(), button.midX() + 10);
            // Its entries take the finger: 赞 likes the topic of that row.
            server.clearLog();
            auto like = std::dynamic_pointer_cast<pf::Button>(pf::test::findViewWithText(menus[0]->view, "赞"));
            ASSERT_TRUE(like);
            ASSERT_TRUE(pf::test::tap(like));
            ASSERT_TRUE(waitForAction("lbbs/bbs_praise_add"));
            // Topics are numbered 1 to 5 in row order, so row r must like post r + 1.
            EXPECT_EQ(server.requestsForAction("lbbs/bbs_praise_add").front().param("support_id"), std::to_string(row + 1));
            ASSERT_TRUE(pf::test::waitUntilIdle());
            // Three seconds lets the menu close and the toast leave, so the next row starts with
            // no menu on screen.
            pf::test::advance(3);  // the menu closes, the toast goes
            EXPECT_TRUE(pf::test::findViews<ReplyManagerView>(window).empty());
        }
        EXPECT_GE(opened, 2);
    }
    EXPECT_LT(highest, 195);
    EXPECT_GT(lowest, 400);
}

TEST_F(PersonalPageTest, AnActivityRowOpensItsTopicOrATopicPageWithNoId)
{
    server.onAction("c/user_feeds_src",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"user_name", "周明"}, {"cs", "http://cs/Tavimbo.50001"}},
                                                              {{"user_name", "周明"}, {"cs", "周末集市"}},
                                                              {{"user_name", "周明"}}})}}));
    // The placeholder stands in for the post screen, so each push can be read back with its
    // arguments.
    Screens::addPlaceholder("PostViewController");
    auto tab = std::dynamic_pointer_cast<PersonageDynamicTableVC>(
        Screens::make("PersonageDynamicTableVC", {keys::userId("10002")}));
    ASSERT_TRUE(tab);
    nav->pushViewController(tab, false);
    pf::test::settle();
    ASSERT_TRUE(waitForAction("c/user_feeds_src"));
    ASSERT_TRUE(waitFor([&] { return tab->tableView()->numberOfRowsInSection(0) == 3; }));
    pf::test::settle();
    // No topic reference: the page opens with no id at all (it then asks for "-1").
    const std::optional<std::string> expected[] = {"50001", std::nullopt, std::nullopt};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        tab->tableView()->userSelectRowAtIndexPath({0, row});
        pf::test::settle();
        auto top = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenClassName(), "PostViewController");
        EXPECT_EQ(top->args().has(keys::postId), expected[row].has_value());
        EXPECT_EQ(top->args().get(keys::postId), expected[row].value_or(""));
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(PersonalPageTest, TheTopicCacheIsPaintedFirstAndAnEmptyPullDownKeepsIt)
{
    // The cache is filled under the exact key the topic list reads, so one topic shows before any
    // request is sent.
    QNVUrlCacher().insertUrlStr("lbbs/user_posts#uid:10002", {{"ret", 1}, {"list", Json::array({topic(7)})}});
    server.onAction("lbbs/user_posts", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    auto tab = std::dynamic_pointer_cast<PersonageTopicTableVC>(
        Screens::make("PersonageTopicTableVC", {keys::userId("10002")}));
    // The cached topic is painted as soon as the tab is made, before it is pushed.
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 1);
    nav->pushViewController(tab, false);
    pf::test::settle();
    ASSERT_TRUE(waitForAction("lbbs/user_posts"));
    ASSERT_TRUE(waitFor([&] { return tab->dataList && tab->dataList->empty(); }));
    // The empty pull-down empties the shown list, but the cache keeps its one topic.
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 0);
    auto cached = QNVUrlCacher().queryByUrlStr("lbbs/user_posts#uid:10002");
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["list"].size(), 1u);
}

TEST_F(PersonalPageTest, TheCardTabShowsZeroForAMissingQQAndTheIntroductionInThreeLines)
{
    const std::string desc = "周末在湖边摆摊卖自己烤的面包和咖啡，欢迎路过的朋友来坐坐，顺便聊聊摄影和徒步的路线";
    server.onAction("circle/query_card", FixtureReply::json({{"ret", 1}, {"name", "周明"}, {"desc", desc}}));
    auto tab = std::dynamic_pointer_cast<PersonageCardTableVC>(Screens::make("PersonageCardTableVC", {keys::userId("10002")}));
    nav->pushViewController(tab, false);
    ASSERT_TRUE(waitFor([&] { return pf::json::has(tab->cardInfo, "name"); }));
    pf::test::settle();
    auto table = tab->tableView();
    // Rows are 45 points high except the introduction row (row 5), which is 90.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 45);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 5}).height(), 90);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "周明");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "QQ");
    // The reply has no QQ field, and the row shows "0" for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->detailTextLabel()->text(), "0");
    // The caption "介绍" keeps its width; the introduction wraps beside it, in up to 3 lines.
    auto intro = table->cellForRowAtIndexPath({0, 5});
    intro->layoutIfNeeded();
    auto caption = intro->textLabel();
    auto detail = intro->detailTextLabel();
    EXPECT_EQ(caption->text(), "介绍");
    // The caption is at least as wide as its text needs, so wrapping the introduction never
    // squeezes it.
    EXPECT_GE(caption->frame().width(), caption->sizeThatFits({1000, 90}).width);
    EXPECT_GE(detail->frame().minX(), caption->frame().maxX());
    EXPECT_EQ(detail->text(), desc);
    const double line = detail->font()->lineHeight();
    const double wrapped = detail->sizeThatFits({detail->frame().width(), 90}).height;
    // A measured height between 2.5 and 3.5 line heights means exactly three lines.
    EXPECT_GT(wrapped, 2.5 * line) << "three lines";
    EXPECT_LT(wrapped, 3.5 * line);
    keepPicture(*window, "card-tab");
    EXPECT_EQ(server.requestsForAction("circle/query_card").front().param("uid"), "10002");
}

TEST_F(PersonalPageTest, FeedCursorsFollowTheItemsHeld)
{
    auto list = QNVMyFeedTableVC::create();
    list->anyFeedStr = "me";
    // With nothing held, "last" is the largest 64-bit value.
    const std::string largest = std::to_string(std::numeric_limits<std::int64_t>::max());
    auto params = [&](bool pullDown) {
        list->isPullDownRefreshing = pullDown;
        // Only isPullDownRefreshing changes between calls; the dataArray held decides the cursor
        // values.
        Json p = list->feedParameters(true);
        return std::vector<std::string>{p["begin"], p["last"], p["news"], p["logined"], p["kind"]};
    };
    EXPECT_EQ(params(true), (std::vector<std::string>{"0", largest, "0", "yes", "last"}));
    list->dataArray = Json::array();
    // Thirty-seven feeds with ids 900 down to 864.
    for (int i = 0; i < 37; ++i)
        list->dataArray.push_back({{"feed_id", 900 - i}});
    // A pull-down sends the newest id held, 900, as "news" and still starts at 0.
    EXPECT_EQ(params(true), (std::vector<std::string>{"0", largest, "900", "yes", "last"}));
    // A pull-up begins at the count held, 37, and sends the oldest id, 900 - 36 = 864, as "last".
    EXPECT_EQ(params(false), (std::vector<std::string>{"37", "864", "0", "yes", "last"}));
    // Deleting the stored user turns "logined" into "no".
    SQLDataBase().deleteData();
    EXPECT_EQ(params(false)[3], "no");
}

TEST_F(PersonalPageTest, UncachedListsKeepTheirRowsOnAFailureAndAnEmptyPullDownEmptiesThem)
{
    const Json two = {{"ret", 1}, {"list", Json::array({{{"feed_id", 902}, {"title", "一"}}, {{"feed_id", 901}, {"title", "二"}}})}};
    struct List {
        const char* name;
        const char* action;
        ScreenArgs args;
        const char* beginKey;
    };
    // Each list with the action it calls and the name of its paging parameter.
    const List lists[] = {{"QNVMyFeedTableVC", "c/user_feeds_all_me_sec", {keys::anyFeedStr("me")}, "begin"},
                          {"MyCollectionTableVC", "lbbs/bbs_acts", {}, "index"}};
    struct Case {
        const char* name;
        bool pullDown;
        FixtureReply reply;
        const char* begin;
        std::size_t rows;
        const char* shown;  // what the band says, when it says anything
    };
    // In this order: a failed pull-down leaves its mark, so the pull-up after it is a first page.
    const Case cases[] = {
        {"no more", false, FixtureReply::json({{"ret", 0}, {"not_have", 1}}), "2", 2, "没有更多"},
        {"refused pull-down", true, FixtureReply::json({{"ret", 0}, {"msg", "忙"}}), "0", 2, "加载失败,请检查网络"},
        {"failed pull-down", true, FixtureReply::text("", "text/html", 502), "0", 2, "加载失败,请检查网络"},
        {"pull-up after it", false, FixtureReply::json(two), "0", 2, nullptr},
        {"empty pull-down", true, FixtureReply::json({{"ret", 1}, {"list", Json::array()}}), "0", 0, nullptr},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        server.onAction(list.action, FixtureReply::json(two));
        auto screen = std::dynamic_pointer_cast<UncachedPagedList>(Screens::push(list.name, list.args, root, false));
        ASSERT_TRUE(screen);
        pf::test::settle();
        ASSERT_TRUE(waitFor([&] { return screen->itemCount() == 2; }));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The band that just ended needs 1.5 s before the next pull is accepted.
            pf::test::advance(1.5);  // the band that ended rests before the next pull
            pf::test::settle();
            server.clearLog();
            server.onAction(list.action, c.reply);
            // A pull-down case drives the header band and a pull-up case the footer band.
            RefreshBaseView& band = c.pullDown ? static_cast<RefreshBaseView&>(*screen->header)
                                               : static_cast<RefreshBaseView&>(*screen->footer);
            band.beginRefreshing();
            ASSERT_TRUE(waitFor([&] { return server.requestsForAction(list.action).size() == 1; }));
            ASSERT_TRUE(waitFor([&] {
                // A case that shows a status waits for that text; otherwise it waits for the row
                // count and the end of the pull-down.
                return c.shown ? band.statusLabel()->text() == c.shown : screen->itemCount() == c.rows && !screen->isPullDownRefreshing;
            }));
            EXPECT_EQ(screen->itemCount(), c.rows);
            EXPECT_EQ(server.requestsForAction(list.action)[0].param(list.beginKey), c.begin);
        }
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(PersonalPageTest, PortalReferencesNameTheirTopic)
{
    struct Case {
        const char* cs;
        std::optional<std::string> id;
    };
    // The digits after "Tavimbo." are read, up to ten of them, and only the first reference
    // counts. A reference with no digits, or an empty string, yields no id.
    const Case cases[] = {{"http://cs/Tavimbo.50001", "50001"},
                          {"Tavimbo.12345678901234", "1234567890"},
                          {"话题Tavimbo.7 和 Tavimbo.8", "7"},
                          {"Tavimbo.", std::nullopt},
                          {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CSPortalParser::getPostIdFromCSStr(c.cs), c.id) << c.cs;
    // The key is matched literally, so its dot does not match the "x" in "axb".
    EXPECT_EQ(CSPortalParser::getIdByCSKey("a.b.12", "a.b"), "12");
    EXPECT_EQ(CSPortalParser::getIdByCSKey("axb.12", "a.b"), std::nullopt);
}

TEST_F(PersonalPageTest, RecentVisitorsAskOnePageAtATime)
{
    // An id the opener gives is set, an empty one too; one it does not give goes as "".
    struct Case {
        std::optional<std::string> postId;
        std::optional<std::string> pindaoId;
        const char* action;
    };
    // Any given post id, even an empty one, selects the post visitors; without one the board
    // visitors are asked for.
    const Case cases[] = {{"50001", std::nullopt, "lbbs/post_visitors"},
                          {std::nullopt, "101", "lbbs/bbs_index_visitors"},
                          {"50001", "101", "lbbs/post_visitors"},
                          {std::nullopt, std::nullopt, "lbbs/bbs_index_visitors"},
                          {"", "101", "lbbs/post_visitors"}};
    server.onAction("lbbs/post_visitors", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    server.onAction("lbbs/bbs_index_visitors", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    for (const auto& c : cases) {
        server.clearLog();
        ScreenArgs args;
        if (c.postId)
            args.set(keys::postId, *c.postId);
        if (c.pindaoId)
            args.set(keys::pindaoId, *c.pindaoId);
        auto list = std::dynamic_pointer_cast<RecentlyVisitTableVC>(Screens::make("RecentlyVisitTableVC", args));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), "最近访客");
        // Loading the view sends the first page request.
        list->view();
        // A pull-up while the first page is out sends nothing.
        list->requestUsers();
        ASSERT_TRUE(waitForRequests(1));
        pf::test::settle();
        // Exactly one request means the pull-up sent while the first page was out sent nothing.
        ASSERT_EQ(server.requestCount(), 1u);
        const auto request = server.requests().front();
        EXPECT_EQ(request.action(), c.action);
        EXPECT_EQ(request.param("post_id"), c.postId.value_or(""));
        EXPECT_EQ(request.param("id"), c.pindaoId.value_or(""));
        EXPECT_EQ(request.param("begin"), "0");
    }
}

}  // namespace
}  // namespace usertest
