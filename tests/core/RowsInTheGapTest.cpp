// Lists whose data is dropped or replaced before their table is reloaded: while the next reply
// is held, a finger drags the rows the table still shows and taps one; then the reply comes.
// Nothing may throw or crash, nothing is logged as an error, a tap on a row the list no longer
// holds acts on nothing, and the rows are then the reply's, each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "channels/QNPindaoKindView.h"
#include "channels/QNPindaoListCell.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/QNLocation.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/Post.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/PindaoHomeNewsCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/ListTest.h"
#include "tests/support/UITest.h"
#include "reading/PostViewController.h"
#include "users/PersonageSlideVC.h"
#include "users/PersonageTopicTableVC.h"
#include "writing/SelectLocationTVC.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

std::vector<std::string> numbered(const std::string& stem, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

// What an opener of the place picker is told.
struct PlaceChoices : SelectLocationDelegate {
    int calls = 0;
    void selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>&) override { ++calls; }
};

class RowsInTheGapTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        // Places of page n are "地点n-i"; channels of kind k are "频道k-i". A request that
        // `held` says is to wait waits at `gate`.
        server.onPath("/map/place/v2/search", [this](const FixtureRequest& r) {
            const std::string page = r.param("page_num");
            Json list = Json::array();
            for (const auto& name : numbered("地点" + page + "-", SelectLocationTVC::kPageSize))
                list.push_back({{"name", name}, {"address", "城关区"}});
            return answer(r, FixtureReply::json({{"status", 0}, {"message", "ok"}, {"results", list}}));
        });
        server.onAction("lbbs/class_api", [this](const FixtureRequest& r) {
            if (r.param("op") == "class_list")
                return answer(r, FixtureReply::json({{"ret", 1},
                                                     {"list", Json::array({{{"class_id", 11}, {"class_name", "生活"}},
                                                                           {{"class_id", 12}, {"class_name", "美食"}}})}}));
            Json list = Json::array();
            for (const auto& name : numbered("频道" + r.param("class_id") + "-", 10))
                list.push_back({{"kind_id", name}, {"kind", name}, {"desc", "简介"}, {"img_id", 0}, {"user_num", "1"}, {"post_num", "1"}});
            return answer(r, FixtureReply::json({{"ret", 1}, {"list", list}}));
        });
        // A person's topics: the first page is "前i", every later one "后i".
        server.onAction("lbbs/user_posts", [this](const FixtureRequest& r) {
            const std::string stem = ++topicPagesAsked == 1 ? "前" : "后";
            Json list = Json::array();
            for (int i = 0; i < 8; ++i)
                list.push_back({{"post_id", 500 + i}, {"subject", stem + std::to_string(i)}, {"uid", 10002},
                                {"create_time", 1700000000}});
            return answer(r, FixtureReply::json({{"ret", 1}, {"list", list}}));
        });
        server.onAction("sns/get_user_info_dv",
                        FixtureReply::json({{"ret", 1}, {"name", "周明"}, {"tx_id", 9102}, {"last_time", 1700000000}}));
        pf::Log::setSink([this](pf::Log::Level level, const std::string& line) {
            if (level >= pf::Log::Level::Error)
                errors.push_back(line);
        });
    }
    void TearDown() override
    {
        pf::Log::setSink(nullptr);
        holdAt(nullptr);
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // The server's requests wait at `gate` from now on (none: they are answered at once).
    void holdAt(std::shared_ptr<pf::test::FixtureGate> gate)
    {
        std::shared_ptr<pf::test::FixtureGate> old;
        {
            std::lock_guard<std::mutex> lock(gateLock);
            old = std::exchange(heldAt, std::move(gate));
        }
        if (old)
            old->open();
    }
    FixtureReply answer(const FixtureRequest& request, FixtureReply reply)
    {
        std::shared_ptr<pf::test::FixtureGate> gate;
        {
            std::lock_guard<std::mutex> lock(gateLock);
            gate = heldAt;
        }
        return gate ? gate->hold(reply)(request) : reply;
    }
    // Opens the screen by its name in the registry, on a tab of a tab frame with a second tab.
    std::shared_ptr<pf::ViewController> openOnATab(const std::string& name, const ScreenArgs& args = {})
    {
        root = pf::ViewController::create();
        tabs = pf::TabBarController::create();
        tabs->setViewControllers({pf::NavigationController::create(root), pf::ViewController::create()});
        show(tabs);
        auto screen = Screens::push(name, args, root, false);
        EXPECT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        return screen;
    }
    // A finger drags the table's rows up across the window, rests and lets go (so that they do
    // not glide on), and then back down; the clock moves as little as a quick finger takes.
    void dragRows(const pf::TableView& table)
    {
        const pf::Rect frame = table.convertRectToView(table.bounds(), nullptr);
        const double x = frame.midX();
        const double bottom = std::min(frame.maxY(), 500.0) - 10;
        const double top = std::max(frame.minY(), 70.0) + 10;
        pf::test::dragAlong(*window, pf::test::linePath({x, bottom}, {x, top}, 8), 1.0 / 60, 0.05);
        pf::test::dragAlong(*window, pf::test::linePath({x, top}, {x, bottom}, 8), 1.0 / 60, 0.05);
    }
    // Taps the row the table shows at `row`, brought into view first.
    static void tapRow(pf::TableView& table, int row)
    {
        if (row >= table.numberOfRowsInSection(0))
            return;
        table.scrollToRowAtIndexPath(pf::IndexPath::forRow(row, 0), pf::TableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        const pf::Rect rect = table.rectForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
        pf::test::tapAt(table.convertPointToWindow({rect.midX(), rect.midY()}));
    }

    pf::test::FixtureServer server;
    std::mutex gateLock;
    std::shared_ptr<pf::test::FixtureGate> heldAt;
    std::vector<std::string> errors;
    int topicPagesAsked = 0;
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::TabBarController> tabs;
};

TEST_F(RowsInTheGapTest, ADragOrTapWhileTheNextReplyIsHeldReadsOnlyRowsTheListHolds)
{
    struct List {
        const char* name;
        // Opens the list with its first rows shown; gives its table and the texts of its rows
        // as its data source builds them.
        std::function<std::shared_ptr<pf::TableView>()> open;
        std::function<std::vector<std::string>()> rows;
        // Drops or replaces the list's data; the reply that refills it is then held.
        std::function<void()> startGap;
        int rowTappedInGap;
        // Whether that tap acted on anything but the row it was shown (a list that dropped its
        // data must not act at all); it leaves the list on top again.
        std::function<bool()> tapWentAstray;
        std::vector<std::string> expected;
    };
    std::shared_ptr<SelectLocationTVC> picker;
    auto choices = std::make_shared<PlaceChoices>();
    std::shared_ptr<QNPindaoKindView> kinds;
    std::shared_ptr<pf::ViewController> kindPage;
    std::shared_ptr<PersonageSlideVC> person;
    std::shared_ptr<PersonageTopicTableVC> topics;
    auto cellTexts = [](pf::TableView& table, const std::function<std::string(pf::TableViewCell&)>& text) {
        std::vector<std::string> out;
        for (int i = 0; i < table.dataSource()->numberOfRowsInSection(table, 0); ++i)
            out.push_back(text(*table.dataSource()->cellForRowAtIndexPath(table, pf::IndexPath::forRow(i, 0))));
        return out;
    };
    std::vector<std::string> places = {"不显示位置"};
    for (const auto& name : numbered("地点2-", SelectLocationTVC::kPageSize))
        places.push_back(name);

    const List lists[] = {
        {"place picker, emptied while off screen, then its next page",
         [&] {
             auto& setting = QNAppSetting::standardSetting();
             setting.setLatitude(29.65);
             setting.setLongitude(91.13);
             auto here = std::make_shared<QNLocation>();
             here->district = "城关区";
             setting.setLoca(here);
             picker = std::dynamic_pointer_cast<SelectLocationTVC>(openOnATab(
                 "SelectLocationTVC", {keys::selectLocationDelegate(std::weak_ptr<SelectLocationDelegate>(choices))}));
             if (!picker)
                 return std::shared_ptr<pf::TableView>();
             picker->requestLocation();
             EXPECT_TRUE(pf::test::waitUntilIdle());
             pf::test::settle();
             return picker->tableView();
         },
         [&] { return cellTexts(*picker->tableView(), [](pf::TableViewCell& c) { return c.textLabel()->text(); }); },
         [&] {
             // Another tab and back: the picker went off screen and let its places go.
             tabs->setSelectedIndex(1);
             pf::test::settle();
             tabs->setSelectedIndex(0);
             pf::test::settle();
             // A pull past the end: the next page is asked once the band is in place.
             picker->footer->beginRefreshing();
             pf::test::advance(0.3);
         },
         5, [&] { return choices->calls > 0 || root->navigationController()->topViewController() != picker; }, places},
        {"channel square, another kind chosen",
         [&] {
             kindPage = openOnATab("ShequPindaoKindVC");
             auto page = std::dynamic_pointer_cast<ShequPindaoKindVC>(kindPage);
             kinds = page ? page->pkView.lock() : nullptr;
             return kinds ? kinds->rightView() : nullptr;
         },
         [&] {
             return cellTexts(*kinds->rightView(), [](pf::TableViewCell& c) {
                 auto cell = dynamic_cast<QNPindaoListCell*>(&c);
                 return cell ? cell->nameLabel->text() : std::string();
             });
         },
         [&] { tapRow(*kinds->leftView(), 1); },
         3, [&] { return root->navigationController()->topViewController() != kindPage; }, numbered("频道12-", 10)},
        {"personal page, its topics pulled down",
         [&] {
             person = std::dynamic_pointer_cast<PersonageSlideVC>(openOnATab("PersonageSlideVC", {keys::userId("10002")}));
             topics = person ? std::dynamic_pointer_cast<PersonageTopicTableVC>(person->viewControllers()[0]) : nullptr;
             if (!topics)
                 return std::shared_ptr<pf::TableView>();
             // The band starts the first page once it is in place.
             EXPECT_TRUE(pf::RunLoop::main().runUntil(
                 [&] { return topics->dataList && !topics->dataList->empty() && !topics->header->isRefreshing(); }, 30));
             pf::test::settle();
             return topics->tableView();
         },
         [&] {
             return cellTexts(*topics->tableView(), [](pf::TableViewCell& c) {
                 auto cell = dynamic_cast<PindaoHomeNewsCell*>(&c);
                 if (!cell)
                     return std::string();
                 cell->layoutIfNeeded();  // the cell fills its labels as it lays itself out
                 return cell->postTitleLabel->text();
             });
         },
         [&] { topics->header->beginRefreshing(); },
         // The list keeps its topics until the reply: the tap opens the one it shows there.
         3,
         [&] {
             auto nav = root->navigationController();
             auto opened = std::dynamic_pointer_cast<PostViewController>(nav->topViewController());
             const bool astray = !opened || opened->postID != std::optional<std::string>("503");
             nav->popToViewController(person, false);
             pf::test::settle();
             return astray;
         },
         numbered("后", 8)},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        errors.clear();
        auto table = list.open();
        ASSERT_TRUE(table);
        auto gate = std::make_shared<pf::test::FixtureGate>();
        holdAt(gate);
        const std::size_t before = server.requests().size();
        list.startGap();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate->waiting() == 1; }, 30));
        ASSERT_EQ(server.requests().size(), before + 1);
        dragRows(*table);
        tapRow(*table, list.rowTappedInGap);
        pf::test::settle();
        EXPECT_FALSE(list.tapWentAstray());
        dragRows(*table);
        pf::test::settle();
        holdAt(nullptr);
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        table->layoutIfNeeded();
        EXPECT_EQ(list.rows(), list.expected);
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(list.expected.size()));
        EXPECT_EQ(errors, std::vector<std::string>{});
        window->setRootViewController(nullptr);
        pf::test::settle();
    }
}

}  // namespace
