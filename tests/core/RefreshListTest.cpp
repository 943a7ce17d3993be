// The paged list base with its pull-down header and pull-up footer, driven by real drags on the
// manual clock against the fixture server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channels/PindaoIndexViewController.h"
#include "core/ApiUrl.h"
#include "core/Post.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/QNVRefreshTableVC.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "home/HomeTopicListVC.h"
#include "home/QNWaterfallVC.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "reading/PraisePersonTableVC.h"
#include "social/FriendReqsViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/ListTest.h"
#include "tests/support/UITest.h"
#include "users/MyCollectionTableVC.h"
#include "users/PersonageTopicTableVC.h"
#include "users/QNVMyFeedTableVC.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// The action every PageList request uses; the fixture server answers it with 15 rows starting at
// "begin".
constexpr const char* kAction = "lbbs/test_list";
// The key the base stores the first page under, built from the action and the id parameter.
constexpr const char* kCacheKey = "lbbs/test_list#id:7";

// A list as the home lists write theirs: a data source, a cell and a request.
class PageList : public QNVRefreshTableVC {
public:
    // The constructor is protected, so instances are only made here, owned by a shared_ptr.
    static std::shared_ptr<PageList> create() { return std::shared_ptr<PageList>(new PageList()); }
    std::vector<std::string> rows;
    // Read in viewDidLoad, so it has to be set before the list is shown.
    bool withFooter = true;

    void viewDidLoad() override
    {
        QNVRefreshTableVC::viewDidLoad();
        addHeader();
        if (withFooter)
            addFooter();
    }
    // Both bands call this; begin comes from pageBegin of the rows held, and these tests expect
    // "0" for a pull-down and the row count, such as "15", for a pull-up.
    void beginRefreshing(RefreshBaseView& view) override
    {
        requestPage(view, kAction, Json{{"id", "7"}, {"begin", pageBegin(rows.size())}, {"plen", "15"}}, "list",
                    kCacheKey, [this](const Json& page, bool replace) {
                        // replace is set for a first page, which takes the place of every row; a
                        // later page is appended.
                        if (replace)
                            rows.clear();
                        for (const auto& item : page)
                            rows.push_back(pf::json::text(item, "title").value_or(""));
                    });
    }
    // One row per title, so the table grows as each page lands.
    int numberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, const pf::IndexPath& path) override
    {
        // Reuses a cell when the table has one to give back, otherwise makes one with the same
        // identifier.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(rows.at(path.row));
        return cell;
    }

protected:
    PageList() = default;
};

// Titles count up from `from`, so a test can tell which page its rows came from; ret 1 marks
// success.
Json page(int from, int count)
{
    Json list = Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back({{"title", "话题 " + std::to_string(i)}});
    return {{"ret", 1}, {"list", list}};
}

class RefreshListTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        // The default reply: 15 rows from the requested begin; std::stoi throws if begin is not a
        // number.
        server.onAction(kAction, [](const FixtureRequest& request) {
            return FixtureReply::json(page(std::stoi(request.param("begin")), 15));
        });
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    // Lets the replies in flight arrive, without moving the clock.
    void waitForReplies()
    {
        // ASSERT inside a void helper only leaves the helper; the calling test carries on after a
        // timeout.
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Waits for the first page and for any animation, so every test starts on an idle, loaded
    // list.
    std::shared_ptr<PageList> showList(bool withFooter = true)
    {
        auto list = PageList::create();
        list->withFooter = withFooter;
        show(list);
        waitForReplies();
        pf::test::settle();
        return list;
    }
    // The begin of every logged request for kAction, in the order sent; clearLog empties it.
    std::vector<std::string> begins() const
    {
        std::vector<std::string> out;
        for (const auto& request : server.requestsForAction(kAction))
            out.push_back(request.param("begin"));
        return out;
    }
    // A finger that pulls the list down until its top is `distance` points below where it rests,
    // rests and lets go.
    void pullDown(double distance)
    {
        // The list's root view is its table view.
        auto table = std::dynamic_pointer_cast<pf::TableView>(window->rootViewController()->view());
        // The finger moves by the distance plus what the table is already scrolled and inset; from
        // a rest at offset 0 with no inset, 64.5 means a 64.5-point drag.
        const double travel = distance + table->contentOffset().y + table->contentInset().top;
        pf::test::dragAlong(*window, pf::test::linePath({160, 100}, {160, 100 + travel}, 20), 1.0 / 60, 0.2);
        letGo();
    }
    // One frame after the finger left: the list starts springing back, and a band that was
    // pulled far enough starts loading.
    static void letGo() { pf::test::advance(1.0 / 60); }
    // Pulls the list up until its end is `distance` points above the bottom of the screen.
    void pullUp(const PageList& list, double distance)
    {
        // tableView() needs a non-const list, hence the cast.
        auto table = const_cast<PageList&>(list).tableView();
        // How far the content reaches below the screen, never negative; with content 900 high, a
        // 480-point screen and no inset that is 420, and from offset 420 a distance of 80 means an
        // 80-point drag up.
        const double overflow = std::max(0.0, table->contentSize().height - table->bounds().size.height +
                                                  table->contentInset().bottom);
        const double travel = overflow - table->contentOffset().y + distance;
        pf::test::dragAlong(*window, pf::test::linePath({160, 520}, {160, 520 - travel}, 20), 1.0 / 60, 0.2);
        letGo();
    }
    // The band's status label text.
    static std::string status(const RefreshBaseView& band) { return band.statusLabel()->text(); }

    // From now on the pages of `action` are held: a first page (`offsetKey` "0") at the
    // pull-down's gate, to be answered with `firstPage`, any other at the pull-up's gate, to be
    // answered with `nextPage`.
    void holdPages(const std::string& action, const std::string& offsetKey, const Json& nextPage, const Json& firstPage)
    {
        // Earlier requests leave the log, so only the held pages count below.
        server.clearLog();
        // Fresh gates for each call, so no waiting request is carried over.
        pullUpGate = std::make_unique<pf::test::FixtureGate>();
        pullDownGate = std::make_unique<pf::test::FixtureGate>();
        // Each hold gives a handler that waits at its gate; the route depends only on whether the
        // offset parameter is "0".
        server.onAction(action, [up = pullUpGate->hold(FixtureReply::json(nextPage)),
                                 down = pullDownGate->hold(FixtureReply::json(firstPage)),
                                 offsetKey](const FixtureRequest& request) {
            return request.param(offsetKey) == "0" ? down(request) : up(request);
        });
    }
    // The user pulls up, and pulls down while the pull-up's page is held: the pull-down starts
    // and asks for its page too.
    void pullDownDuringPullUp(const std::function<void()>& pullUp, const std::function<void()>& pullDown,
                              const RefreshBaseView& header)
    {
        // The pull-up goes first, and the pull-down starts only once its page is waiting at the
        // gate.
        pullUp();
        // 30 is the time limit for the wait.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return pullUpGate->waiting() == 1; }, 30));
        pullDown();
        // The header starts at once even though a page is in flight.
        EXPECT_EQ(header.state(), RefreshBaseView::Refreshing);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return pullDownGate->waiting() == 1; }, 30));
    }
    // Lets the two held pages go, the second once the first has been taken.
    void answerHeldPages(bool pullUpFirst)
    {
        (pullUpFirst ? *pullUpGate : *pullDownGate).open();
        // Waits until only one request is still in flight, which means the first reply has
        // arrived, and lets it be handled before the second gate opens; this fixes the order of
        // arrival.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return pf::HttpClient::shared().activeCount() == 1; }, 30));
        pf::RunLoop::main().runUntilIdle();
        (pullUpFirst ? *pullDownGate : *pullUpGate).open();
        waitForReplies();
    }

    // The gates are reset by holdPages and read by the later steps of the same test.
    pf::test::FixtureServer server;
    std::unique_ptr<pf::test::FixtureGate> pullUpGate;
    std::unique_ptr<pf::test::FixtureGate> pullDownGate;
};

TEST_F(RefreshListTest, SetUpLoadsTheFirstPageAndTheHeaderReturnsToIdle)
{
    auto list = showList();
    EXPECT_EQ(begins(), std::vector<std::string>{"0"});
    ASSERT_EQ(list->rows.size(), 15u);
    EXPECT_EQ(list->rows.front(), "话题 0");
    EXPECT_FALSE(list->isPullDownRefreshing);
    // After the first page the header has returned to idle and shows the pull-down prompt.
    EXPECT_EQ(list->header->state(), RefreshBaseView::Normal);
    EXPECT_EQ(status(*list->header), "下拉刷新");
    EXPECT_EQ(status(*list->footer), "上拉加载更多");
    // Back on the first row, with the band's room given back.
    auto table = list->tableView();
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    // The band hangs above the content, the footer right below it.
    EXPECT_EQ(list->header->frame(), (pf::Rect{0, -64, 320, 64}));
    EXPECT_EQ(list->footer->frame(), (pf::Rect{0, table->contentSize().height, 320, 64}));
    EXPECT_TRUE(pf::test::isOnScreen(*table->cellForRowAtIndexPath({0, 0})));
}

TEST_F(RefreshListTest, APullDownCountsOnlyPastSixtyFourPoints)
{
    struct Case {
        double distance;
        bool loads;
    };
    // The band needs strictly more than 64 points: exactly 64 sends nothing, 64.5 asks for the
    // first page again.
    for (const Case& c : {Case{64.0, false}, Case{64.5, true}}) {
        SCOPED_TRACE(c.distance);
        // The first clearLog drops the previous case's requests and the second drops this list's
        // first-page load, so begins() holds only what the pull sent.
        server.clearLog();
        auto list = showList();
        server.clearLog();
        std::vector<int> states;
        list->header->setRefreshStateChangeBlock([&](RefreshBaseView&, int state) { states.push_back(state); });
        pullDown(c.distance);
        waitForReplies();
        pf::test::settle();
        EXPECT_EQ(begins(), c.loads ? std::vector<std::string>{"0"} : std::vector<std::string>{});
        // A loading pull records the state values 1 and then 3; a short one records none.
        EXPECT_EQ(states, c.loads ? (std::vector<int>{1, 3}) : std::vector<int>{});
        EXPECT_EQ(list->rows.size(), 15u) << "a pull-down replaces the rows";
        EXPECT_EQ(list->header->state(), RefreshBaseView::Normal);
        EXPECT_EQ(list->tableView()->contentOffset().y, 0);
    }
}

TEST_F(RefreshListTest, DraggingBackAndForthAcrossTheThresholdFlipsTheState)
{
    auto list = showList();
    std::vector<int> states;
    std::vector<std::string> texts;
    list->header->setRefreshStateChangeBlock([&](RefreshBaseView& band, int state) {
        states.push_back(state);
        texts.push_back(status(band));
    });
    // Down 80, back to 50 and down to 90 crosses the 64-point threshold three times without
    // lifting, so the state flips each time.
    pf::test::drag({{160, 100}, {160, 180}, {160, 150}, {160, 190}}, false);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(texts, (std::vector<std::string>{"释放更新", "下拉刷新", "释放更新"}));
    // Lifting above the threshold starts loading, the last recorded state.
    pf::test::release();
    pf::test::settle();
    EXPECT_EQ(states.back(), 3);
    waitForReplies();
    pf::test::settle();
}

TEST_F(RefreshListTest, APullUpAsksForTheRowsAfterThoseHeldAndKeepsTheListStill)
{
    auto list = showList();
    auto table = list->tableView();
    // 64.5 points past the end, just over the threshold.
    pullUp(*list, 64.5);
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Refreshing);
    EXPECT_EQ(status(*list->footer), "加载中...");
    // While loading, the bottom inset keeps the 64-point band visible.
    EXPECT_EQ(table->contentInset().bottom, 64) << "the band stays in sight while loading";
    waitForReplies();
    EXPECT_EQ(begins(), (std::vector<std::string>{"0", "15"}));
    ASSERT_EQ(list->rows.size(), 30u);
    EXPECT_EQ(list->rows[15], "话题 15");
    const double offset = table->contentOffset().y;
    // The footer ends 0.3 s after the reply: still loading at 0.29 s, idle at 0.31 s.
    pf::test::advance(0.29);
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Refreshing);
    pf::test::advance(0.02);
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Normal);
    EXPECT_EQ(status(*list->footer), "上拉加载更多");
    EXPECT_EQ(table->contentInset().bottom, 0);
    // With new rows below, the content offset stays where it was.
    EXPECT_EQ(table->contentOffset().y, offset) << "new rows came: the list does not move";
    EXPECT_EQ(list->footer->frame().origin.y, table->contentSize().height);

    // Exactly 64 points past the end does not load.
    pf::test::settle();
    server.clearLog();
    pullUp(*list, 64.0);
    pf::test::settle();
    EXPECT_TRUE(begins().empty());
}

TEST_F(RefreshListTest, NoMoreRowsShowsItsTextForItsTimeThenReturnsToIdle)
{
    auto list = showList();
    // ret 0 with not_have set means there are no more rows.
    server.onAction(kAction, FixtureReply::json({{"ret", 0}, {"not_have", 1}, {"msg", ""}}));
    pullUp(*list, 80);
    waitForReplies();
    EXPECT_EQ(status(*list->footer), "没有更多");
    EXPECT_FALSE(pf::test::isOnScreen(*list->footer->activityView()));
    // The "no more" text stays for 1.3 s after the reply, with the band still loading, then the
    // band returns to idle.
    pf::test::advance(1.29);
    EXPECT_EQ(status(*list->footer), "没有更多");
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Refreshing);
    pf::test::advance(0.02);
    EXPECT_EQ(status(*list->footer), "上拉加载更多");
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Normal);
    EXPECT_EQ(list->rows.size(), 15u);
    pf::test::settle();
    // With no new rows the list scrolls back so its end meets the screen's bottom.
    EXPECT_EQ(list->tableView()->contentOffset().y,
              list->tableView()->contentSize().height - list->tableView()->bounds().size.height)
        << "no rows came: the list slides back to its end";
}

TEST_F(RefreshListTest, AFailedLoadShowsTheFailureTextAndKeepsRowsAndMark)
{
    struct Case {
        const char* name;
        std::function<void(pf::test::FixtureServer&)> arrange;
    };
    // Each case breaks the next reply a different way; all four must end the same way.
    const std::vector<Case> cases = {
        {"empty reply", [](auto& s) { s.onAction(kAction, FixtureReply::json(Json::object())); }},
        {"ret 0, not_have 0", [](auto& s) { s.onAction(kAction, FixtureReply::json({{"ret", 0}, {"not_have", 0}})); }},
        {"not JSON", [](auto& s) { s.onAction(kAction, FixtureReply::text("<html>busy</html>")); }},
        {"server gone", [](auto& s) { s.refuseConnections(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have refused connections, so each case reopens them and puts back
        // the normal handler before showing a new list.
        server.acceptConnections();
        server.onAction(kAction, [](const FixtureRequest& r) { return FixtureReply::json(page(std::stoi(r.param("begin")), 15)); });
        auto list = showList();
        c.arrange(server);
        pullDown(80);
        waitForReplies();
        EXPECT_EQ(status(*list->header), "加载失败,请检查网络");
        EXPECT_TRUE(list->isPullDownRefreshing) << "the next request asks for the first page again";
        EXPECT_EQ(list->rows.size(), 15u);
        // The failure text stays one second; then the band returns to idle and its prompt.
        pf::test::advance(1.0);
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(list->header->state(), RefreshBaseView::Normal) << "never stuck loading";
        EXPECT_EQ(status(*list->header), "下拉刷新");
        pf::test::settle();
    }
}

TEST_F(RefreshListTest, AFailedPageLeavesItsMessageInTheLog)
{
    std::vector<std::string> lines;
    // The sink captures `lines` by reference; Restore is declared later and so destroyed first,
    // removing the sink before `lines` goes, even when an assertion ends the test early.
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    struct Case {
        Json reply;
        const char* line;
    };
    const Case cases[] = {{{{"ret", 0}, {"msg", "维护中"}}, "load failed,msg:维护中"},
                          {Json::object(), "load failed,msg:(null)"}};
    auto list = showList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.onAction(kAction, FixtureReply::json(c.reply));
        lines.clear();
        pullDown(80);
        // The line has to appear exactly once; a reply with no msg logs "(null)".
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return std::ranges::count(lines, c.line) == 1; }, 10));
        waitForReplies();
        pf::test::advance(1.0);
        pf::test::settle();
    }
}

TEST_F(RefreshListTest, APullDownReplacesTheRowsAndCachesOnlyARealFirstPage)
{
    // The first page loaded at show time is already cached.
    auto list = showList();
    ASSERT_TRUE(QNVUrlCacher().queryByUrlStr(kCacheKey));
    EXPECT_EQ(QNVRefreshTableVC::cachedRows(kCacheKey, "list").size(), 15u);
    pullUp(*list, 80);
    waitForReplies();
    pf::test::settle();
    ASSERT_EQ(list->rows.size(), 30u);
    // A pull-up page is appended to the rows, but the cache still starts at row 0.
    EXPECT_EQ(QNVRefreshTableVC::cachedRows(kCacheKey, "list").at(0)["title"], "话题 0") << "a later page is not cached";

    // A successful empty first page clears the rows but leaves the cached page.
    server.onAction(kAction, FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    pullDown(80);
    waitForReplies();
    pf::test::settle();
    EXPECT_TRUE(list->rows.empty()) << "a successful pull-down empties the list";
    EXPECT_EQ(QNVRefreshTableVC::cachedRows(kCacheKey, "list").size(), 15u) << "an empty page keeps the stored one";

    // A non-empty first page replaces both the rows and the cache.
    server.onAction(kAction, FixtureReply::json(page(100, 3)));
    pullDown(80);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(list->rows, (std::vector<std::string>{"话题 100", "话题 101", "话题 102"}));
    EXPECT_EQ(QNVRefreshTableVC::cachedRows(kCacheKey, "list").size(), 3u);
}

TEST_F(RefreshListTest, APullUpDuringAPullDownSendsNothingAndAddsNoSecondCopy)
{
    auto list = showList();
    // A one-second delay keeps the pull-down's request in flight while the pull-up is tried.
    server.setDefaultDelay(1.0);
    pullDown(80);
    ASSERT_EQ(list->header->state(), RefreshBaseView::Refreshing);
    // Two requests: the first page at show time and the pull-down's, both with begin "0".
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return begins().size() == 2; }));
    pullUp(*list, 80);
    EXPECT_EQ(begins().size(), 2u) << "one page request in flight per list";
    // The refused pull-up's band returns to idle within 0.31 s without sending anything.
    pf::test::advance(0.31);
    EXPECT_EQ(list->footer->state(), RefreshBaseView::Normal);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(begins(), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(list->rows.size(), 15u);
}

// The reverse: the user's pull-down wins. It asks for the first page at once, and the pull-up's
// page, whenever it comes, neither replaces the rows (the pull-down's mark is up) nor follows
// the fresh first page.
TEST_F(RefreshListTest, APullDownDuringAPullUpAsksForTheFirstPageAndDropsTheOlderPage)
{
    // Both orders of arrival, on a new list each time.
    for (const bool pullUpAnswersFirst : {true, false}) {
        SCOPED_TRACE(pullUpAnswersFirst ? "the pull-up's page comes first" : "the pull-down's page comes first");
        // holdPages of the previous pass replaced the handler, so the normal one is put back
        // before showing.
        server.onAction(kAction, [](const FixtureRequest& request) {
            return FixtureReply::json(page(std::stoi(request.param("begin")), 15));
        });
        auto list = showList();
        // The held pull-up page would be rows 15 to 29 and the held first page rows 100 to 114, so
        // any stray row shows up.
        holdPages(kAction, "begin", page(15, 15), page(100, 15));
        ASSERT_NO_FATAL_FAILURE(pullDownDuringPullUp([&] { pullUp(*list, 80); }, [&] { pullDown(80); }, *list->header));
        ASSERT_NO_FATAL_FAILURE(answerHeldPages(pullUpAnswersFirst));
        pf::test::advance(0.31);
        pf::test::settle();

        // holdPages cleared the log, so only the pull-up's "15" and the pull-down's "0" remain.
        EXPECT_EQ(begins(), (std::vector<std::string>{"15", "0"}));
        ASSERT_EQ(list->rows.size(), 15u);
        EXPECT_EQ(list->rows.front(), "话题 100");
        EXPECT_EQ(list->rows.back(), "话题 114");
        EXPECT_FALSE(list->isPullDownRefreshing);
        EXPECT_EQ(list->header->state(), RefreshBaseView::Normal);
        EXPECT_EQ(list->footer->state(), RefreshBaseView::Normal);
        EXPECT_EQ(QNVRefreshTableVC::cachedRows(kCacheKey, "list").at(0)["title"], "话题 100");
    }
}

// Every list with the two bands, whether its pages go through the base's request or its own:
// a pull-down during a pull-up goes out, and the pull-up's page, answered before or after the
// pull-down's, never lands on the refreshed list. The lists are made through the registry and
// shown as their openers show them.
TEST_F(RefreshListTest, EveryListSendsAPullDownDuringAPullUpAndShowsOnlyTheRefreshedFirstPage)
{
    using Ids = std::vector<std::string>;
    // A post with no id contributes "".
    auto postIds = [](const std::vector<std::shared_ptr<Post>>& posts) {
        Ids out;
        for (const auto& post : posts)
            out.push_back(post->postId.value_or(""));
        return out;
    };
    // Feed, collection, request and praise lists keep raw items, read by their post_id.
    auto itemIds = [](const Json& items) {
        Ids out;
        for (const auto& item : items)
            out.push_back(pf::json::describe(item, "post_id"));
        return out;
    };
    struct ListCase {
        const char* screen;
        ScreenArgs args;
        const char* action;
        const char* offsetKey;
        int pageLength;
        std::function<Ids(pf::ViewController&)> rows;
    };
    // The waterfall has its own bands; every other screen must be a RefreshBandsTableVC, and the
    // reference cast throws std::bad_cast otherwise.
    auto band = [](pf::ViewController& screen, bool header) -> RefreshBaseView& {
        if (auto wall = dynamic_cast<QNWaterfallVC*>(&screen))
            return header ? static_cast<RefreshBaseView&>(*wall->header) : *wall->footer;
        auto& list = dynamic_cast<RefreshBandsTableVC&>(screen);
        return header ? static_cast<RefreshBaseView&>(*list.header) : *list.footer;
    };
    // Each entry gives the registry name, opening arguments, page action, offset parameter, page
    // length and a reader for the shown ids.
    const std::vector<ListCase> lists = {
        {"HotDotPindaoTableVC", {keys::title("热点")}, "lbbs/get_hots", "index", 15,
         [&](pf::ViewController& s) { return postIds(*dynamic_cast<HomeTopicListVC&>(s).dataList); }},
        {"HotPhotoPindaoTableVC", {keys::title("图片")}, "lbbs/new_posts_imgs", "begin", 10,
         [&](pf::ViewController& s) { return postIds(*dynamic_cast<HomeTopicListVC&>(s).dataList); }},
        {"PindaoIndexViewController", {keys::pindaoId("101")}, "lbbs/new_bbs_posts2", "begin", 15,
         [&](pf::ViewController& s) { return postIds(*dynamic_cast<PindaoIndexViewController&>(s).nePostList); }},
        {"QNVMyFeedTableVC", {keys::anyFeedStr("me")}, "c/user_feeds_all_me_sec", "begin", 20,
         [&](pf::ViewController& s) { return itemIds(dynamic_cast<QNVMyFeedTableVC&>(s).dataArray); }},
        {"MyCollectionTableVC", {}, "lbbs/bbs_acts", "index", 20,
         [&](pf::ViewController& s) { return itemIds(dynamic_cast<MyCollectionTableVC&>(s).dataArray); }},
        {"PersonageTopicTableVC", {keys::userId("10002")}, "lbbs/user_posts", "begin", 15,
         [&](pf::ViewController& s) { return postIds(dynamic_cast<PersonageTopicTableVC&>(s).dataList.value_or(std::vector<std::shared_ptr<Post>>{})); }},
        {"FriendReqsViewController", {}, "sns/get_mkf_reqs", "begin", 20,
         [&](pf::ViewController& s) { return itemIds(dynamic_cast<FriendReqsViewController&>(s).dataList); }},
        {"PraisePersonTableVC", {keys::postId("123")}, "lbbs/bbs_praise_topN", "index", 15,
         [&](pf::ViewController& s) { return itemIds(dynamic_cast<PraisePersonTableVC&>(s).dataList); }},
        {"QNWaterfallVC", {keys::pindaoId("103")}, "lbbs/bbs_img_posts", "begin", 10,
         [&](pf::ViewController& s) { return postIds(dynamic_cast<QNWaterfallVC&>(s).dataList); }},
    };
    // One item that every list reads: a picture topic, a feed, a collected topic, a request.
    auto items = [](int from, int count) {
        // Each item carries every field any of the lists reads, with id as post, feed and request
        // id, so one reply shape serves them all.
        Json list = Json::array();
        for (int id = from; id < from + count; ++id) {
            // Each item has one 400 × 300 picture whose id is 9000 + id, which passes the picture
            // lists' size filter.
            const std::string picture = std::to_string(9000 + id);
            list.push_back({{"post_id", id},
                            {"feed_id", id},
                            {"mf_id", id},
                            {"subject", "话题 " + std::to_string(id)},
                            {"title", "话题 " + std::to_string(id)},
                            {"user_name", "小满"},
                            {"img_list", {picture}},
                            {"img_wh", {{"w" + picture, 400}, {"h" + picture, 300}}},
                            {"create_time", 1700000000}});
        }
        return Json{{"ret", 1}, {"list", list}};
    };
    // The ids from `from` to from + count - 1, as texts.
    auto range = [](int from, int count) {
        Ids out;
        for (int id = from; id < from + count; ++id)
            out.push_back(std::to_string(id));
        return out;
    };
    // Replies for actions that some screens send when they open, so no request goes unanswered.
    server.onAction("lbbs/bbs_info", FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}}));
    server.onAction("lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    for (const ListCase& list : lists) {
        for (const bool pullUpAnswersFirst : {true, false}) {
            SCOPED_TRACE(std::string(list.screen) +
                         (pullUpAnswersFirst ? ": the pull-up's page comes first" : ": the pull-down's page comes first"));
            const int length = list.pageLength;
            // The first page holds ids 0 to length - 1.
            server.onAction(list.action, FixtureReply::json(items(0, length)));
            auto screen = Screens::make(list.screen, list.args);
            // Shown inside a navigation controller, as the screens are opened.
            show(pf::NavigationController::create(screen));
            waitForReplies();
            // 2.5 s lets bands that close on their own timer finish before the check.
            pf::test::advance(2.5);
            pf::test::settle();
            ASSERT_EQ(list.rows(*screen), range(0, length));

            // The held pull-up page would be ids length to 2 × length - 1 and the held first page
            // ids 100 onwards.
            holdPages(list.action, list.offsetKey, items(length, length), items(100, length));
            // The bands are started directly, since not every screen is a table that a drag
            // reaches the same way.
            ASSERT_NO_FATAL_FAILURE(pullDownDuringPullUp([&] { band(*screen, false).beginRefreshing(); },
                                                         [&] { band(*screen, true).beginRefreshing(); },
                                                         band(*screen, true)));
            ASSERT_NO_FATAL_FAILURE(answerHeldPages(pullUpAnswersFirst));
            // The bands that end on a clock of their own have ended.
            pf::test::advance(2.5);
            pf::test::settle();

            Ids offsets;
            for (const auto& request : server.requestsForAction(list.action))
                offsets.push_back(request.param(list.offsetKey));
            // holdPages cleared the log, so the pull-up's offset equal to one page and then "0"
            // are all that remain.
            EXPECT_EQ(offsets, (Ids{std::to_string(length), "0"}));
            EXPECT_EQ(list.rows(*screen), range(100, length)) << "the refreshed first page only, each row once";
            EXPECT_EQ(band(*screen, true).state(), RefreshBaseView::Normal);
            EXPECT_EQ(band(*screen, false).state(), RefreshBaseView::Normal);

            // The dropped page moved no offset: the next pull-up asks for the second page.
            server.clearLog();
            // The rows now hold one page, so the next pull-up must ask for the offset of one page
            // again.
            band(*screen, false).beginRefreshing();
            waitForReplies();
            pf::test::advance(2.5);
            pf::test::settle();
            offsets.clear();
            for (const auto& request : server.requestsForAction(list.action))
                offsets.push_back(request.param(list.offsetKey));
            EXPECT_EQ(offsets, Ids{std::to_string(length)});
        }
    }
}

TEST_F(RefreshListTest, AListWithOnlyAHeaderNeverPages)
{
    // showList(false) leaves out the footer.
    auto list = showList(false);
    EXPECT_FALSE(list->footer);
    // 120 points past the end, well over the threshold, still sends no request.
    pullUp(*list, 120);
    pf::test::settle();
    // Only the first page at show time.
    EXPECT_EQ(begins(), std::vector<std::string>{"0"});
}

TEST_F(RefreshListTest, AShortListPutsTheFooterAtTheBottomOfTheScreen)
{
    // A three-row page, shorter than the screen.
    server.onAction(kAction, FixtureReply::json(page(0, 3)));
    auto list = showList();
    auto table = list->tableView();
    // For a short list the footer sits at the screen's bottom, not at the content's end.
    EXPECT_EQ(list->footer->frame().origin.y, table->bounds().size.height);
    // The three rows' height: the next page's reply may land within the frame after letting go.
    const double shortContent = table->contentSize().height;
    server.clearLog();
    // A 70-point drag up, just over the 64-point threshold, measured from the screen's bottom.
    pf::test::dragAlong(*window, pf::test::linePath({160, 400}, {160, 330}), 1.0 / 60, 0.2);
    letGo();
    // The inset covers the band plus the gap under the short content; with a 480-point screen and
    // 132 points of rows it would be 64 + 348 = 412.
    EXPECT_EQ(table->contentInset().bottom, 64 + (table->bounds().size.height - shortContent));
    waitForReplies();
    // The next page starts after the three rows held.
    EXPECT_EQ(begins(), std::vector<std::string>{"3"});
    pf::test::settle();
    EXPECT_EQ(list->rows.size(), 6u);
}

TEST_F(RefreshListTest, TheBandIsAlways64PointsHighAndLetsGoOfItsListWhenRemoved)
{
    auto table = pf::TableView::create(pf::screenBounds());
    // The band alone, attached to a bare table view.
    auto footer = RefreshFooterView::footer();
    footer->setScrollView(table);
    footer->setFrame({0, 0, 320, 10});
    // The height is always 64, whatever frame is given.
    EXPECT_EQ(footer->frame().size.height, 64);
    // The label is centred in the 320 × 64 band.
    EXPECT_EQ(footer->statusLabel()->center(), (pf::Point{160, 32}));
    footer->removeFromSuperview();
    // Removal from the superview drops the band's scroll view.
    EXPECT_FALSE(footer->scrollView());
    footer->free();
    table->setContentOffset({0, 500});  // nobody listens any more
    // Moving the table no longer changes the band's state.
    EXPECT_EQ(footer->state(), RefreshBaseView::Normal);

    // An end text on an idle band stays until the next change.
    footer->loadingDataFail();
    // An idle band keeps the failure text after two seconds; no timer puts its prompt back.
    pf::test::advance(2);
    EXPECT_EQ(footer->statusLabel()->text(), "加载失败,请检查网络");
}

}  // namespace
