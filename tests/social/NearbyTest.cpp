// People nearby: the distance words and where they sit, the position the first page carries, the
// separators, one page at a time, every reply in the log, and a failed page that keeps the rows.
#include "social/NearbyUsersViewController.h"

#include "core/QNAppSetting.h"
#include "core/RefreshFooterView.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class NearbyTest : public SocialTest {
protected:
    // Pushes without animation and settles, so the page is in the navigation stack and laid out
    // before the test starts waiting on it.
    std::shared_ptr<NearbyUsersViewController> open()
    {
        auto page = NearbyUsersViewController::create();
        nav->pushViewController(page, false);
        pf::test::settle();
        return page;
    }
    // Builds count rows numbered from `from`: row i has uid 20000+i and distance 100*i metres, so
    // people(20, 20) gives uids 20020 to 20039. The same arguments always give the same Json,
    // which lets the log check rebuild the expected reply.
    static Json people(int from, int count)
    {
        Json rows = Json::array();
        for (int i = from; i < from + count; ++i)
            rows.push_back({{"name", "邻居" + std::to_string(i)}, {"uid", 20000 + i}, {"tx_id", 9101},
                            {"distance", 100 * i}, {"update_time", 1.7e9 - 600}});
        return rows;
    }
};

TEST_F(NearbyTest, DistanceWordsSitRightAlignedWithTheirMarker)
{
    // The table shows the rounding. Below a kilometre the text is in whole hundreds and never
    // under 100m, so 199 gives 100m and 999 gives 900m. From 1000 on it is in whole kilometres, so
    // 1999 is still 1km.
    const struct {
        int metres;
        const char* text;
    } cases[] = {{0, "100m"},   {50, "100m"}, {100, "100m"}, {101, "100m"}, {199, "100m"},
                 {999, "900m"}, {1000, "1km"}, {1999, "1km"}, {25000, "25km"}};
    // One cell serves every case; placeDistance lays the label and marker out again for each text.
    auto cell = NearbyUserCell::create(pf::TableViewCellStyle::Default, "nearbyUserCell");
    for (const auto& c : cases) {
        const std::string text = VelmoUtil::getFriendlyDistance(c.metres);
        EXPECT_EQ(text, c.text) << c.metres;
        // Worked example: in a 320-point row with a label 30 points wide, the label's x is 320 - 8
        // - 30 = 282, and the 9x11 marker sits 13 points further left, at 269.
        cell->placeDistance(text, 320);
        const double w = cell->timeLabel->frame().width();
        EXPECT_GT(w, 0);
        EXPECT_DOUBLE_EQ(cell->timeLabel->frame().x(), 320 - 8 - w) << c.metres;
        EXPECT_DOUBLE_EQ(cell->addIco->frame().x(), cell->timeLabel->frame().x() - 13) << c.metres;
        EXPECT_EQ(cell->addIco->frame().size, (pf::Size{9, 11}));
    }
}

TEST_F(NearbyTest, PagesCarryThePositionOneAtATimeAndFailuresKeepRows)
{
    QNAppSetting::standardSetting().setLatitude(30.25);
    QNAppSetting::standardSetting().setLongitude(120.1234567);
    QNAppSetting::standardSetting().setAddress("西湖边");
    // Every reply goes to the log first, whole, whether it brought rows or not.
    std::vector<std::string> logged;
    std::optional<pf::Log::Level> failureLevel;
    // The sink keeps only the two kinds of line the page writes for this list, so other logging
    // cannot disturb the exact comparisons below.
    pf::Log::setSink([&](pf::Log::Level level, const std::string& line) {
        if (line.starts_with("nearby-users-list:") || line.starts_with("load failed"))
            logged.push_back(line);
        if (line.starts_with("load failed"))
            failureLevel = level;
    });
    // The destructor clears the sink even when an ASSERT returns early, so the lambda's references
    // to these locals never outlive them.
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    server.onAction("c/nearby_users", [](const FixtureRequest& request) {
        // Each reply serves the page that was asked for: begin 0 gives rows 0 to 19, and begin 20
        // gives rows 20 to 39.
        FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", people(std::stoi(request.param("begin")), 20)}});
        // The delay keeps a request outstanding long enough for the second pull-up below to arrive
        // while the first is still loading.
        reply.delay = 0.2;
        return reply;
    });
    auto page = open();
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 20; }));
    auto first = server.requestsForAction("c/nearby_users")[0];
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("plen"), "20");
    // Coordinates go out with six decimals: 120.1234567 rounds to 120.123457, and 30.25 is padded
    // to 30.250000.
    EXPECT_EQ(first.param("gps_lng"), "120.123457");
    EXPECT_EQ(first.param("gps_lat"), "30.250000");
    EXPECT_EQ(first.param("loc_addr"), "西湖边");
    // The logged text is the whole reply as pf::json::describe writes it, rebuilt here from
    // people(0, 20).
    EXPECT_EQ(logged, std::vector<std::string>{"nearby-users-list:" +
                                               pf::json::describe(Json{{"ret", 1}, {"list", people(0, 20)}})});

    // Every row's separator starts 73 points from the left, under the name, not at the edge.
    page->tableView()->layoutIfNeeded();
    const auto visible = page->tableView()->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    for (const auto& path : visible) {
        auto cell = page->tableView()->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->separatorInset().left, 73) << path.row;
    }

    // Two quick pull-ups, the first through the footer itself: one request.
    page->footer->beginRefreshing();
    // The second pull-up arrives while the first is still loading and must not send a request of
    // its own.
    page->beginRefreshing(*page->footer);
    ASSERT_TRUE(waitFor([&] { return page->dataList.size() == 40; }));
    // Waiting for idle lets any extra request go out before the count, so a duplicate page request
    // would show up as 3.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("c/nearby_users").size(), 2u);
    EXPECT_EQ(server.requestsForAction("c/nearby_users").back().param("begin"), "20");

    // A dropped connection: the rows stay, nothing is shown.
    server.refuseConnections();
    logged.clear();
    // This load is asked for directly, not through the footer. With connections refused, the
    // logged reply is an empty object.
    page->requestUsers();
    ASSERT_TRUE(waitFor([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->dataList.size(), 40u);
    EXPECT_EQ(logged, (std::vector<std::string>{"nearby-users-list:{}", "load failed,msg:"}));
    // The failure is logged at Warning level, and no alert is raised for it.
    EXPECT_EQ(failureLevel, pf::Log::Level::Warning);
    EXPECT_FALSE(pf::test::visibleAlert());
}

}  // namespace
}  // namespace socialtest
