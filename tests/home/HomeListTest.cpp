// The home tab's five topic lists against the fixture server: what each asks, how it pages,
// what it keeps in the reply cache, and what the menus and the topic page's reports act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/ScreenKeys.h"
#include "core/PostLockedSQL.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "core/UIScrollViewTouch.h"
#include "home/HomeTopicListVC.h"
#include "home/HotDotPindaoTableVC.h"
#include "home/HotNavigationController.h"
#include "home/QNVSlideSegmentController.h"
#include "home/HotPhotoPindaoTableVC.h"
#include "home/PindaoHomeNewsCell.h"
#include "home/QNSarvoPostCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "reading/PostViewController.h"
#include "reading/ReplyManagerView.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"
#include "tests/support/ListTest.h"

namespace {

using namespace hometest;

// A topic row shaped as the list actions return it. Picture ids are id*10+i, so topic(20, 2) lists
// "200" and "201", each 400 by 300 under the keys "w"/"h" plus the id.
Json topic(int id, int pictures = 0, const std::string& channel = "湖畔闲话")
{
    Json list = Json::array(), sizes = Json::object();
    for (int i = 0; i < pictures; ++i) {
        const std::string picture = std::to_string(id * 10 + i);
        list.push_back(picture);
        sizes["w" + picture] = 400;
        sizes["h" + picture] = 300;
    }
    // Fixed counts. read_num 40 is what the menu test expects on any row the topic page does not
    // update.
    return {{"post_id", id},   {"subject", "话题 " + std::to_string(id)}, {"uid", 10001},       {"user_name", "小满"},
            {"kind", channel}, {"img_list", list},                        {"img_wh", sizes},    {"praise_num", 3},
            {"reply_num", 2},  {"read_num", 40},                          {"create_time", 1700000000}};
}

// Topic ids run from `from` through from+count-1, so topics(100, 40, 1) gives ids 100 to 139, with
// one picture each.
Json topics(int from, int count, int pictures = 0)
{
    Json list = Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back(topic(i, pictures));
    return list;
}

// The bundle's app_kind, or empty when there is none. The lists send it as ulm_kind or app_kind,
// and it ends their cache keys.
std::string appKind() { return pf::Bundle::main().string("app_kind").value_or(""); }

class HomeListTest : public HomeTest {
protected:
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
    }
    // Makes the screen through the registry, casts it to T (the topic list base by default) and
    // shows it. A failed cast is recorded as a failure and null is returned, so callers ASSERT on
    // the result.
    template <class T = HomeTopicListVC>
    std::shared_ptr<T> open(const std::string& screen, const ScreenArgs& values = {keys::title("热点")})
    {
        auto list = std::dynamic_pointer_cast<T>(Screens::make(screen, values));
        EXPECT_TRUE(list) << screen;
        show(list);
        return list;
    }
    // The action answers pages of `rows` under `key`, paged by `offsetKey` and `sizeKey`.
    void serve(const std::string& action, const Json& rows, const std::string& key = "list",
               const std::string& offsetKey = "begin", const std::string& sizeKey = "plen")
    {
        // The handler captures rows by copy, so it outlives this call. Tests later replace it with
        // a fixed reply by calling onAction again for the same action.
        server.onAction(action, [=](const FixtureRequest& request) {
            // The leading "0" turns a missing parameter into 0 and not a stoul exception. "15"
            // becomes "015", which is still 15.
            const auto from = std::size_t(std::stoul("0" + request.param(offsetKey)));
            const auto size = std::size_t(std::stoul("0" + request.param(sizeKey)));
            // Past the last row the reply is ret 0 with not_have 1, which the footer must show as
            // the end of the list.
            if (from >= rows.size())
                return FixtureReply::json({{"ret", 0}, {"not_have", 1}});
            Json page = Json::array();
            // The page is rows[from, min(size, from+size)). For example, 40 rows with from 30 and
            // size 15 yield rows 30 to 39.
            for (std::size_t i = from; i < std::min(rows.size(), from + size); ++i)
                page.push_back(rows[i]);
            return FixtureReply::json({{"ret", 1}, {key, page}});
        });
    }
    // The value of `key` in each logged request for the action, in the order the requests were
    // sent. clearLog resets this per case.
    std::vector<std::string> sent(const std::string& action, const std::string& key) const
    {
        std::vector<std::string> out;
        for (const auto& request : server.requestsForAction(action))
            out.push_back(request.param(key));
        return out;
    }
    // Post ids of the rows in order, with "" for a row that has none. dataList must be non-null.
    static std::vector<std::string> ids(const HomeTopicListVC& list)
    {
        std::vector<std::string> out;
        for (const auto& post : *list.dataList)
            out.push_back(post->postId.value_or(""));
        return out;
    }
};

// One topic list: its screen and action, the first request's expected parameters, the reply key
// holding rows, the cache key, the paging parameter names, and the offset expected for the second
// page.
struct ListCase {
    std::string screen;
    std::string action;
    std::map<std::string, std::string> firstPage;  // the list's own parameters
    std::string rowsKey;
    std::string cacheKey;
    std::string offsetKey, sizeKey, nextOffset;
};

TEST_F(HomeListTest, EachListAsksPagesAndKeepsTheFirstInTheCache)
{
    const std::string kind = appKind();
    const std::vector<ListCase> cases = {
        {"HotDotPindaoTableVC", "lbbs/get_hots",
         {{"ulm_kind", kind}, {"index", "0"}, {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
         "list", "lbbs/get_hots#ulm_kind:" + kind, "index", "size", "15"},
        {"HotNewInteractionTableVC", "lbbs/new_posts_action2",
         {{"app_kind", kind}, {"day", "30"}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", "0"}, {"plen", "15"},
          {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
         "list", "lbbs/new_posts_action2#app_kind:" + kind, "begin", "plen", "15"},
        {"HotActivityPindaoTableVC2", "lbbs/get_acts",
         {{"ulm_kind", kind}, {"index", "0"}, {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
         "plist", "lbbs/get_acts#ulm_kind:" + kind, "index", "size", "15"},
        {"HotPhotoPindaoTableVC", "lbbs/new_posts_imgs",
         {{"app_kind", kind}, {"day", "30"}, {"flag", ""}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", "0"}, {"plen", "10"},
          {"need_flag", "true"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
         "list", "lbbs/new_posts_imgs#app_kind:" + kind, "begin", "plen", "10"},
        {"HotGeneralPindaoTableVC", "lbbs/new_bbs_posts2",
         {{"id", "250"}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", "0"}, {"plen", "15"}, {"need_flag", "true"},
          {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
         "list", "lbbs/new_bbs_posts2#id:250", "begin", "plen", "15"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.screen);
        server.clearLog();
        // Seeds the cache with a one-row page (topic 7) under the list's key. The cached page can
        // then be told apart from the server's first page, whose first row is 100.
        QNVUrlCacher().insertUrlStr(c.cacheKey, {{"ret", 1}, {c.rowsKey, Json::array({topic(7, 1)})}});
        // Forty topics from id 100, enough for two full pages of 15 (or 10 for the photo list) and
        // a third partial one.
        serve(c.action, topics(100, 40, 1), c.rowsKey, c.offsetKey, c.sizeKey);

        // Only a channel's list is opened for a channel.
        ScreenArgs args{keys::title("页")};
        // Only the channel list gets pindaoId 250, which matches its id parameter and its cache
        // key.
        if (c.screen == std::string("HotGeneralPindaoTableVC"))
            args.set(keys::pindaoId, std::string("250"));
        auto list = open(c.screen, args);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), "页");
        ASSERT_TRUE(list->dataList);
        // Checked before any waiting: the cached row must be in place as soon as the screen is
        // shown.
        EXPECT_EQ(ids(*list), std::vector<std::string>{"7"}) << "the cached page paints first";
        waitForReplies();
        auto requests = server.requestsForAction(c.action);
        ASSERT_EQ(requests.size(), 1u) << "coming on screen asks nothing more";
        for (const auto& [key, value] : c.firstPage)
            EXPECT_EQ(requests[0].param(key), value) << key;
        // The page size comes from the case's own expected size parameter: 15, or 10 for the photo
        // list.
        const std::size_t pageSize = std::size_t(std::stoi(c.firstPage.at(c.sizeKey)));
        ASSERT_EQ(list->dataList->size(), pageSize) << "the first page replaced the cached rows";
        EXPECT_EQ(list->dataList->front()->postId, "100");
        auto stored = QNVUrlCacher().queryByUrlStr(c.cacheKey);
        ASSERT_TRUE(stored);
        // The stored reply is now the server's first page, replacing the seeded one-row page.
        EXPECT_EQ((*stored)[c.rowsKey].size(), pageSize);

        list->footer->beginRefreshing();
        waitForReplies();
        // The second page's offset equals the first page's size, 15 or 10.
        EXPECT_EQ(sent(c.action, c.offsetKey).back(), c.nextOffset);
        EXPECT_EQ(list->dataList->size(), 2 * pageSize);

        // A refused page changes no row; the band tells the end of the list from a failure.
        for (const auto& [reply, text] : std::vector<std::pair<Json, std::string>>{
                 {{{"ret", 0}}, "加载失败,请检查网络"}, {{{"ret", 0}, {"not_have", 1}}, "没有更多"}}) {
            server.onAction(c.action, FixtureReply::json(reply));
            list->footer->beginRefreshing();
            waitForReplies();
            EXPECT_EQ(list->footer->statusLabel()->text(), text) << reply.dump();
            EXPECT_EQ(list->dataList->size(), 2 * pageSize);
            // After two pages the next offset is twice nextOffset, e.g. 30. Both refused attempts
            // ask that same offset, because a refusal does not move it.
            EXPECT_EQ(sent(c.action, c.offsetKey).back(), std::to_string(2 * std::stoi(c.nextOffset)));
            // Moves the clock on by 2 between attempts, before the next pull-up.
            pf::test::advance(2);
        }

        // A pull-down whose page is empty empties the rows and keeps the stored page.
        server.onAction(c.action, FixtureReply::json({{"ret", 1}, {c.rowsKey, Json::array()}}));
        list->header->beginRefreshing();
        waitForReplies();
        // A pull-down restarts paging at offset 0.
        EXPECT_EQ(sent(c.action, c.offsetKey).back(), "0");
        EXPECT_TRUE(list->dataList->empty());
        // The empty page is not stored: the cache still equals what the first page left there.
        EXPECT_EQ(QNVUrlCacher().queryByUrlStr(c.cacheKey), stored);
        EXPECT_FALSE(list->isPullDownRefreshing);

        // Coming back to the page sends nothing.
        list->viewWillAppear(false);
        waitForReplies();
        // Five requests in all: the first page, the second page, two refused pull-ups and the
        // pull-down.
        EXPECT_EQ(server.requestsForAction(c.action).size(), 5u);
    }
}

TEST_F(HomeListTest, TheAvatarOfAStyleOneRowTakesTheTouchAndTheTitleOpensTheTopic)
{
    // Style 1 makes the hot-spot rows QNSarvoPostCell, which the cast below checks.
    settings(navi({{1, "热点"}}), 1);
    std::vector<std::string> opened;
    // Replaces the topic page's factory with one that records the requested post id, so opening a
    // topic can be observed without a real page.
    Screens::add("PostViewController", [&opened](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        opened.push_back(args.get(keys::postId));
        args.markAllRead();
        return pf::ViewController::create();
    });
    server.onAction("lbbs/get_hots", FixtureReply::json({{"ret", 1}, {"list", Json::array({topic(5)})}}));
    auto list = std::dynamic_pointer_cast<HomeTopicListVC>(Screens::make("HotDotPindaoTableVC", {keys::title("热点")}));
    show(pf::NavigationController::create(list));
    waitForReplies();
    auto cell = std::dynamic_pointer_cast<QNSarvoPostCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(pf::test::tap(cell->headBtn));
    pf::test::settle();
    EXPECT_TRUE(opened.empty()) << "the avatar is a button without an action";
    ASSERT_TRUE(pf::test::tap(cell->postTitleLab));
    pf::test::settle();
    EXPECT_EQ(opened, std::vector<std::string>{"5"});
}

// Two pull-ups after the first page must send index 0, 15 and 30 with size 15, ending with 45
// rows.
TEST_F(HomeListTest, HotSpotPullUpAfterThirtyRowsAsksFromThirty)
{
    serve("lbbs/get_hots", topics(1, 60), "list", "index", "size");
    auto list = open("HotDotPindaoTableVC");
    waitForReplies();
    list->footer->beginRefreshing();
    waitForReplies();
    list->footer->beginRefreshing();
    waitForReplies();
    EXPECT_EQ(sent("lbbs/get_hots", "index"), (std::vector<std::string>{"0", "15", "30"}));
    EXPECT_EQ(sent("lbbs/get_hots", "size").back(), "15");
    EXPECT_EQ(list->dataList->size(), 45u);
}

TEST_F(HomeListTest, FingerDragsOnTheNewestTabScrollItAndPullUpItsNextPage)
{
    // The home as the application has it: the rule that leaves drags on content views to the
    // views, the tabs in the own container, the newest page chosen by its title. A mouse in the
    // window rests on a row a moment before it moves, which must still scroll the list.
    UIScrollViewTouch::install();
    // Clears the scroll views' content touch rule when the test leaves, even on an early ASSERT
    // return. Otherwise the rule that install put in place would outlive this test.
    struct RuleReset {
        ~RuleReset() { pf::ScrollView::setContentTouchRule(nullptr); }
    } ruleReset;
    settings(navi({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}}));
    serve("lbbs/new_posts_action2", topics(100, 40, 1));
    auto home = std::dynamic_pointer_cast<HotNavigationController>(Screens::make("HotNavigationController"));
    show(home);
    waitForReplies();
    // The newest page is chosen by tapping its visible title.
    ASSERT_TRUE(pf::test::tapText("最新"));
    waitForReplies();
    auto list = std::dynamic_pointer_cast<HomeTopicListVC>(home->slideSegmentController->selectedViewController());
    ASSERT_TRUE(list && list->dataList);
    ASSERT_EQ(list->dataList->size(), 15u);
    auto table = list->tableView();
    // A window point in the middle of the table's visible part, 160 across.
    const pf::Point middle = table->convertPointToWindow({160, table->contentOffset().y + table->bounds().height() / 2});

    const double before = table->contentOffset().y;
    pf::test::dragAlong(*window, pf::test::linePath(middle, {middle.x, middle.y - 100}), 1.0 / 60, 0.2, 0.3);
    pf::test::settle();
    // The finger moved 100 up, so the offset must grow by 100, within one point.
    EXPECT_NEAR(table->contentOffset().y, before + 100, 1) << "a drag that rested on a row first scrolls";

    // At most 30 drags of 150 points, stopping once a second begin has been sent. The bound ends
    // the loop if no pull-up ever fires.
    for (int drag = 0; drag < 30 && sent("lbbs/new_posts_action2", "begin").size() < 2; ++drag) {
        pf::test::dragAlong(*window, pf::test::linePath(middle, {middle.x, middle.y - 150}), 1.0 / 60, 0.2, 0.3);
        pf::test::settle();
        waitForReplies();
    }
    EXPECT_EQ(sent("lbbs/new_posts_action2", "begin"), (std::vector<std::string>{"0", "15"}))
        << "pulled up past the last row, the list asks the next page";
    EXPECT_EQ(list->dataList->size(), 30u);
}

// Ten items: the first six have 1 + i % 3 pictures (1, 2, 3, 1, 2, 3) and the last four have none.
// Only the six become rows, while beginCount counts all ten received.
TEST_F(HomeListTest, PhotoListPagesByItemsNotRows)
{
    Json items = Json::array();
    for (int i = 0; i < 10; ++i)
        items.push_back(topic(200 + i, i < 6 ? 1 + i % 3 : 0));
    server.onAction("lbbs/new_posts_imgs", FixtureReply::json({{"ret", 1}, {"list", items}}));
    auto list = open<HotPhotoPindaoTableVC>("HotPhotoPindaoTableVC");
    waitForReplies();
    EXPECT_EQ(list->dataList->size(), 6u);
    EXPECT_EQ(list->beginCount, 10);

    // The picture rows keep the list base's lines, which run from the left edge.
    auto table = list->tableView();
    EXPECT_EQ(table->separatorStyle(), pf::TableViewCellSeparatorStyle::SingleLine);
    {
        auto pixels = pf::test::render(*table, 2);
        // Row 0's bottom edge in visible coordinates, times the render scale of 2, minus one
        // pixel, which is the last pixel line of that row. For example, maxY 198 with offset 0
        // gives y 395.
        const int y = static_cast<int>(std::lround((table->rectForRowAtIndexPath({0, 0}).maxY() - table->contentOffset().y) * 2)) - 1;
        // The left edge, the middle and the right edge of the 640-pixel-wide render.
        for (int x : {0, 320, 639})
            EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(pixels.get(), x, y), table->separatorColor(), 0.05)) << x;
    }

    struct Failure {
        Json reply;
        std::string text;
    };
    std::vector<std::string> lines;
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    // A bare refusal and not_have 0 both read as failures; only not_have 1 reads as the end of the
    // list.
    for (const Failure& f : {Failure{{{"ret", 0}}, "加载失败,请检查网络"}, Failure{{{"ret", 0}, {"not_have", 0}}, "加载失败,请检查网络"},
                             Failure{{{"ret", 0}, {"not_have", 1}}, "没有更多"}}) {
        server.onAction("lbbs/new_posts_imgs", FixtureReply::json(f.reply));
        lines.clear();
        list->footer->beginRefreshing();
        waitForReplies();
        // Each refused pull-up must log the failure line exactly once.
        EXPECT_EQ(std::ranges::count(lines, "load failed,msg:(null)"), 1);
        // begin stays 10 because a refusal leaves beginCount where it was.
        EXPECT_EQ(sent("lbbs/new_posts_imgs", "begin").back(), "10") << "a failed pull-up asks the same page again";
        EXPECT_EQ(list->footer->statusLabel()->text(), f.text);
        EXPECT_EQ(list->dataList->size(), 6u);
        EXPECT_EQ(list->beginCount, 10);
        pf::test::advance(2);
    }
    // Cell of the photo rows: 198 high.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).size.height, 198);
}

TEST_F(HomeListTest, ReadTopicsAreGreyAndTheHotSpotRowsNameTheirChannel)
{
    // Post 3 is marked read in the store before the list loads, so its row must come up grey.
    PostLockedSQL().insertPostId("3");
    server.onAction("lbbs/get_hots", FixtureReply::json({{"ret", 1}, {"list", Json::array({topic(2), topic(3, 0, "摄影")})}}));
    auto list = open("HotDotPindaoTableVC");
    waitForReplies();
    auto table = list->tableView();
    auto unread = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath({0, 0}));
    auto read = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(unread && read);
    EXPECT_TRUE(pf::test::colorNear(unread->postTitleLabel->textColor(), pf::Color::black()));
    EXPECT_TRUE(pf::test::colorNear(read->postTitleLabel->textColor(), pf::Color::rgb255(137, 137, 137)));
    EXPECT_EQ(read->userNameLabel->text(), "摄影") << "style 0 names the channel in the author's place";

    // Selecting a row marks it read for good: grey again after a reload.
    table->selectRowAtIndexPath({0, 0}, false, pf::TableViewScrollPosition::None);
    // Drives both the table's selection and the cell's setSelected. Afterwards post 2 must be
    // stored as read.
    unread->setSelected(true);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("2"));
    // The same two-row reply comes back on the pull-down. The redrawn first row must now be grey
    // too.
    list->header->beginRefreshing();
    waitForReplies();
    auto again = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(pf::test::colorNear(again->postTitleLabel->textColor(), pf::Color::rgb255(137, 137, 137)));
}

TEST_F(HomeListTest, TheMenuAndTheTopicPageActOnTheirOwnTopic)
{
    SQLDataBase().updateValue("13800138000", "phone");
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "赞成功"}}));
    server.onAction("lbbs/bbs_act_add", FixtureReply::json({{"ret", 1}, {"msg", "收藏成功"}}));
    server.onAction("lbbs/new_posts_action2", FixtureReply::json({{"ret", 1}, {"list", topics(1, 5)}}));
    auto list = open("HotNewInteractionTableVC");
    waitForReplies();
    // Row 2 holds topic 3, the row the menu is opened on.
    auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(list->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(cell);
    cell->managerBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    auto menus = pf::test::findViews<ReplyManagerView>(window);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->titles, (std::vector<std::string>{"赞", "收藏", "举报"}));
    EXPECT_EQ(list->selectedRow, 2);

    // A pull-down puts topic 3 on another row; the menu still acts on topic 3.
    Json reordered = Json::array({topic(9), topic(8), topic(1), topic(2), topic(3)});
    server.onAction("lbbs/new_posts_action2", FixtureReply::json({{"ret", 1}, {"list", reordered}}));
    list->header->beginRefreshing();
    waitForReplies();
    // The menu acts on its topic's id and not on selectedRow. Praise must send support_id 3 and
    // favourite post_id 3, although row 2 now holds topic 1.
    list->replyManagerView(*menus[0], "赞");
    list->replyManagerView(*menus[0], "收藏");
    waitForReplies();
    ASSERT_EQ(server.requestsForAction("lbbs/bbs_praise_add").size(), 1u);
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_praise_add")[0].param("support_id"), "3");
    ASSERT_EQ(server.requestsForAction("lbbs/bbs_act_add").size(), 1u);
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_act_add")[0].param("post_id"), "3");
    list->replyManagerView(*menus[0], "举报");
    EXPECT_TRUE(list->report);
    pf::test::advance(3);

    // The topic page reports for topic 3, opened at row 2: it is found at row 4 now.
    auto page = PostViewController::create();
    page->postID = "3";
    Post counts;
    counts.readNum = 99;
    counts.zan = 7;
    counts.replyNum = 5;
    // Index 2 is stale: the counts must land on row 4, where topic 3 now is, and leave row 2 at
    // its own 40.
    list->postViewControllerWithIndex(*page, 2, &counts);
    EXPECT_EQ((*list->dataList)[4]->readNum, 99);
    EXPECT_EQ((*list->dataList)[2]->readNum, 40) << "another row is never touched";
    // The delete also looks up topic 3 by id, removing row 4 and leaving 9, 8, 1, 2.
    list->postViewControllerDeleteWithIndex(*page, 2);
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"9", "8", "1", "2"}));

    // Once topic 3 has left the list, nothing happens to any row.
    list->postViewControllerDeleteWithIndex(*page, 2);
    list->postViewControllerDeleteWithIndex(*page, 40);
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"9", "8", "1", "2"}));
    // Praise through the old menu sends no new request once its topic has left the list.
    list->replyManagerView(*menus[0], "赞");
    waitForReplies();
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_praise_add").size(), 1u);
}

}  // namespace
