// Lists that drop their rows while a reply is on its way and keep the table's rows until it comes
// (a new user search, a pull-down of the friend requests): a drag and a tap in that gap read rows
// the list no longer holds. They read as empty cells; the reply's rows then show as usual.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/FriendReqsViewController.h"
#include "social/SearchUserViewController.h"

#include "core/RefreshHeaderView.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class DroppedRowsTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        Screens::addPlaceholder("PersonageSlideVC");
        pf::Log::setSink([this](pf::Log::Level level, const std::string& line) {
            if (level >= pf::Log::Level::Error)
                faults.push_back(line);
        });
    }
    void TearDown() override
    {
        pf::Log::setSink(nullptr);
        SocialTest::TearDown();
    }

    // The first request of `action` answers `first` rows named `before`; every later one waits at
    // `gate` and then answers `later` rows named `after`.
    void serve(const std::string& action, const std::string& nameKey, int first, int later)
    {
        server.onAction(action, [this, nameKey, first, later](const FixtureRequest& request) {
            const bool firstOne = ++asked == 1;
            Json rows = Json::array();
            for (int i = 0; i < (firstOne ? first : later); ++i)
                rows.push_back({{"uid", 20000 + i}, {"mf_id", 700 + i}, {nameKey, (firstOne ? "前" : "后") + std::to_string(i)},
                                {"tx_id", 9101}, {"flag", 1}, {"time", 1781496000}, {"save_time", 1781496000}});
            const FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", rows}});
            return firstOne ? reply : gate->hold(reply)(request);
        });
    }

    // The names the table draws, top to bottom.
    template <class Cell>
    static std::vector<std::string> shownNames(pf::TableView& table)
    {
        std::vector<std::string> names;
        table.layoutIfNeeded();
        for (const auto& path : table.indexPathsForVisibleRows())
            if (auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(path)))
                names.push_back(cell->nameLabel->text());
        return names;
    }

    std::unique_ptr<pf::test::FixtureGate> gate;
    int asked = 0;
    std::vector<std::string> faults;
};

TEST_F(DroppedRowsTest, ADragAndATapWhileTheRowsAreDroppedReadEmptyRowsThenTheReplyShows)
{
    struct Case {
        const char* name;
        const char* action;
        const char* nameKey;
        int first;
        int later;
        // Opens the list and brings the first reply's rows to the table.
        std::function<std::shared_ptr<pf::TableViewController>()> open;
        // Drops the rows and asks again, as the user does.
        std::function<void(pf::TableViewController&)> dropRows;
        std::function<std::size_t(pf::TableViewController&)> held;
        std::function<std::vector<std::string>(pf::TableView&)> names;
    };
    const Case cases[] = {
        {"user search, searched again", "sns/search_users", "name", 20, 20,
         [this] {
             auto screen = std::static_pointer_cast<SearchUserViewController>(Screens::make("SearchUserViewController"));
             nav->pushViewController(screen, false);
             pf::test::settle();
             pf::test::tap(screen->searchBar);
             pf::test::pressReturn();  // the empty key: everyone
             return std::static_pointer_cast<pf::TableViewController>(screen);
         },
         [](pf::TableViewController& screen) {
             pf::test::tap(static_cast<SearchUserViewController&>(screen).searchBar);
             pf::test::pressReturn();
         },
         [](pf::TableViewController& screen) {
             const auto& rows = static_cast<SearchUserViewController&>(screen).dataList;
             return rows.is_array() ? rows.size() : 0;
         },
         shownNames<SearchUserCell>},
        {"friend requests, pulled down", "sns/get_mkf_reqs", "user_name", 14, 14,
         [this] {
             auto screen = FriendReqsViewController::create();
             nav->pushViewController(screen, false);
             pf::test::settle();
             return std::static_pointer_cast<pf::TableViewController>(screen);
         },
         [](pf::TableViewController&) {
             pf::test::drag({{160, 120}, {160, 160}, {160, 200}, {160, 240}, {160, 280}, {160, 320}});
             pf::test::advance(0.5);  // the list springs back to its band, which then starts
         },
         [](pf::TableViewController& screen) { return static_cast<FriendReqsViewController&>(screen).dataList.size(); },
         shownNames<FriendReqCell>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        gate = std::make_unique<pf::test::FixtureGate>();
        serve(c.action, c.nameKey, c.first, c.later);
        auto screen = c.open();
        ASSERT_TRUE(waitFor([&] { return c.held(*screen) == static_cast<std::size_t>(c.first); }));
        pf::test::advance(2.5);  // the first load's band ends
        auto table = screen->tableView();
        table->layoutIfNeeded();

        c.dropRows(*screen);
        ASSERT_TRUE(waitFor([&] { return gate->waiting() == 1; }));
        ASSERT_EQ(c.held(*screen), 0u);
        // The table still holds the earlier rows: a drag brings rows in that the list lost.
        pf::test::drag({{160, 500}, {160, 420}, {160, 340}, {160, 260}, {160, 180}, {160, 100}});
        pf::test::tapAt({160, 300});
        pf::test::settle();
        nav->popToViewController(screen, false);  // wherever the tap went
        pf::test::settle();

        gate->open();
        ASSERT_TRUE(waitFor([&] { return c.held(*screen) == static_cast<std::size_t>(c.later); }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::advance(2.5);  // the bands end and reload
        EXPECT_EQ(table->numberOfRowsInSection(0), c.later);
        table->scrollToRowAtIndexPath({0, 0}, pf::TableViewScrollPosition::Top, false);
        const auto names = c.names(*table);
        ASSERT_FALSE(names.empty());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], "后" + std::to_string(i));
        EXPECT_TRUE(faults.empty()) << faults.front();
        faults.clear();

        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
        server.clearLog();
    }
}

}  // namespace
}  // namespace socialtest
