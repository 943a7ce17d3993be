// The place picker against a fixture map service: what a search asks, the rows and their
// marks, the choice handed back, a failed search and the next page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/ScreenKeys.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/ListTest.h"
#include "tests/writing/WritingFixture.h"
#include "writing/SelectLocationTVC.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// Builds one full page of fixture places, named "地点<page>-<i>" with the index in the address. For
// example, page 1 and index 3 give "地点1-3", which the first test opens with as its chosen place.
Json places(int page)
{
    Json list = Json::array();
    // Every reply fills a whole page, so each page adds 20 rows to the list: 21 rows after the
    // first page and 41 after the second, with the no-place row on top.
    for (int i = 0; i < SelectLocationTVC::kPageSize; ++i)
        list.push_back({{"name", "地点" + std::to_string(page) + "-" + std::to_string(i)}, {"address", "城关区" + std::to_string(i) + "号"}});
    return list;
}

// What an opener is told, call by call: "short <name>" and "long <name> <latitude>,<longitude>".
struct PlaceChoices : SelectLocationDelegate {
    // Each delegate call is recorded in the order it comes, and an empty optional shows as "-".
    std::vector<std::string> calls;
    void selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>& name) override
    {
        calls.push_back("short " + name.value_or("-"));
    }
    // The four-argument call adds the picker's latitude and longitude as they stand when the row
    // is chosen.
    void selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>& name,
                                           const std::optional<std::string>& latitude,
                                           const std::optional<std::string>& longitude) override
    {
        calls.push_back("long " + name.value_or("-") + " " + latitude.value_or("-") + "," + longitude.value_or("-"));
    }
};

// Points the map service at the fixture server. It answers every search with the page named by its
// page_num, fixes the device at 29.65, 91.13 with the district "城关区", and puts an empty root
// screen in a navigation stack for the picker to be pushed onto.
class PlacePickerTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        server.onPath("/map/place/v2/search", [](const FixtureRequest& r) {
            auto reply = FixtureReply::json({{"status", 0}, {"message", "ok"}, {"results", places(std::stoi(r.param("page_num")))}});
            // Each reply waits 0.2 s, so a search stays in flight for a while before its places
            // arrive.
            reply.delay = 0.2;
            return reply;
        });
        auto& setting = QNAppSetting::standardSetting();
        // These two values come back in the search as "29.650000,91.130000", printed to six
        // decimals.
        setting.setLatitude(29.65);
        setting.setLongitude(91.13);
        auto here = std::make_shared<QNLocation>();
        // The district becomes the search's query. NoAddressYetSendsNothing clears it to show that
        // no search goes out without it.
        here->district = "城关区";
        setting.setLoca(here);
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
    }
    // Pushes the picker through the screen registry without animation and settles, so the returned
    // picker is already on screen. The chosen place is set only when one is given.
    std::shared_ptr<SelectLocationTVC> open(const std::optional<std::string>& selected)
    {
        // The picker gets only a weak reference; the fixture's chosen member keeps the delegate
        // alive for the whole test.
        ScreenArgs args{keys::selectLocationDelegate(std::weak_ptr<SelectLocationDelegate>(chosen))};
        if (selected)
            args.set(keys::selectedLocation, *selected);
        auto picker = std::dynamic_pointer_cast<SelectLocationTVC>(Screens::push("SelectLocationTVC", args, root, false));
        pf::test::settle();
        return picker;
    }
    // The recorded requests to the search path, in the order the server saw them.
    std::vector<FixtureRequest> searches() const
    {
        std::vector<FixtureRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/map/place/v2/search")
                out.push_back(r);
        return out;
    }
    // Asks the data source for a fresh cell built from the current data, so the check does not
    // depend on the row being visible.
    static bool checked(SelectLocationTVC& picker, int row)
    {
        auto cell = picker.cellForRowAtIndexPath(*picker.tableView(), pf::IndexPath::forRow(row, 0));
        return cell->accessoryType() == pf::TableViewCellAccessoryType::Checkmark;
    }

    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<PlaceChoices> chosen = std::make_shared<PlaceChoices>();
};

TEST_F(PlacePickerTest, SearchesAroundTheDeviceAndListsUnderTheNoPlaceRow)
{
    auto picker = open(std::string("地点1-3"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 1);
    // The no-place row shows below the navigation bar, not under it.
    const pf::Rect noPlaceRow = picker->tableView()->rectForRowAtIndexPath({0, 0});
    EXPECT_GE(picker->tableView()->convertPointToWindow(noPlaceRow.origin).y, 64);
    picker->requestLocation();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(searches().size(), 1u);
    const auto first = searches()[0];
    // Each expected query parameter is checked by name, and a mismatch is reported with its key.
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{{"output", "json"},
                                                                                {"query", "城关区"},
                                                                                {"r", "500"},
                                                                                {"page_size", "20"},
                                                                                {"page_num", "1"},
                                                                                {"scope", "2"},
                                                                                {"location", "29.650000,91.130000"},
                                                                                {"filter", "sort_name:distance"}})
        EXPECT_EQ(first.param(key), value) << key;
    // Only the presence of the key is checked, not its value.
    EXPECT_TRUE(first.findParam("ak"));

    // The chosen "地点1-3" is place 3, shown at row 4 below the no-place row, so only row 4 is
    // marked.
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 21);
    EXPECT_FALSE(checked(*picker, 0));
    EXPECT_TRUE(checked(*picker, 4));
    EXPECT_FALSE(checked(*picker, 3));

    // A finger pulls the list's end 80 points above the bottom of the screen and lets go.
    auto table = picker->tableView();
    table->layoutIfNeeded();
    // How far the content reaches below the visible area, floored at zero. For example, content
    // 1000 high in bounds 500 with no inset gives 500. With offset 0 the travel is 580, so the
    // finger moves from 520 to -60.
    const double overflow = std::max(0.0, table->contentSize().height - table->bounds().size.height +
                                              table->contentInset().bottom);
    const double travel = overflow - table->contentOffset().y + 80;
    pf::test::dragAlong(*window, pf::test::linePath({160, 520}, {160, 520 - travel}, 30), 1.0 / 60, 0.2);
    // One more frame passes after the finger lifts, before the transfers are awaited.
    pf::test::advance(1.0 / 60);
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(searches().size(), 2u);
    EXPECT_EQ(searches()[1].param("page_num"), "2");
    // The second page is appended after the first: 1 + 20 + 20 rows.
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 41);

    // Both calls, the short one first; the four-argument one carries what the opener left.
    picker->latitude = "29.1";
    picker->didSelectRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(2, 0));
    EXPECT_EQ(chosen->calls, (std::vector<std::string>{"short 地点1-1", "long 地点1-1 29.1,-"}));
    pf::test::settle();
    // Choosing a row also pops the picker back to the root.
    EXPECT_EQ(nav->topViewController(), root);

    // The no-place row hands back no name.
    chosen->calls.clear();
    // The no-place row is chosen here, and both calls carry no name and no position.
    picker = open(std::string("地点1-1"));
    picker->didSelectRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(0, 0));
    EXPECT_EQ(chosen->calls, (std::vector<std::string>{"short -", "long - -,-"}));
}

// A place's name and address show as they came, a number as its digits, a missing or null one as
// nothing; the name marked and handed back is the one shown.
TEST_F(PlacePickerTest, APlacesValuesShowAsTheyCame)
{
    struct Case {
        const char* name;
        Json place;
        std::string shownName, shownAddress;
        bool marked;
        std::string chosen;
    };
    // A name present and equal to the chosen text is marked. The missing name shows empty and
    // stays unmarked even though the picker was opened with "".
    const Case cases[] = {
        {"numbers", {{"name", 12}, {"address", 7.5}}, "12", "7.5", true, "short 12"},
        {"missing and null", {{"address", nullptr}}, "", "", false, "short -"},
        {"the text null", {{"name", "null"}, {"address", "null"}}, "null", "null", true, "short null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This reply has no status field and no delay, and it holds a single place.
        server.onPath("/map/place/v2/search", FixtureReply::json({{"message", "ok"}, {"results", Json::array({c.place})}}));
        // Opened with the name the row shows as the current place.
        auto picker = open(c.shownName);
        picker->requestLocation();
        ASSERT_TRUE(finishTransfers());
        ASSERT_EQ(picker->tableView()->numberOfRowsInSection(0), 2);
        auto cell = picker->cellForRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(1, 0));
        EXPECT_EQ(cell->textLabel()->text(), c.shownName);
        EXPECT_EQ(cell->detailTextLabel()->text(), c.shownAddress);
        EXPECT_EQ(checked(*picker, 1), c.marked);
        chosen->calls.clear();
        picker->didSelectRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(1, 0));
        ASSERT_FALSE(chosen->calls.empty());
        EXPECT_EQ(chosen->calls.front(), c.chosen);
        // Lets the pop finish before the next case pushes a new picker.
        pf::test::settle();
    }
}

TEST_F(PlacePickerTest, PullUpsAskTheNextPageAtOnceAndPlacesJoinAsTheyArrive)
{
    // The first page is held back until the test lets it go: the second, asked while the first
    // travels, arrives first.
    pf::test::FixtureGate firstPage;
    server.onPath("/map/place/v2/search", [&firstPage](const FixtureRequest& r) {
        const int page = std::stoi(r.param("page_num"));
        const FixtureReply reply = FixtureReply::json({{"status", 0}, {"message", "ok"}, {"results", places(page)}});
        // Only page 1 waits at the gate; later pages are answered at once.
        return page == 1 ? firstPage.hold(reply, 20)(r) : reply;
    });
    auto letFirstGo = [&] { firstPage.open(); };
    auto picker = open(std::nullopt);
    ASSERT_TRUE(searches().empty());
    picker->requestLocation();
    // The second call goes out while the first page is still held, so it asks for page 2 rather
    // than waiting.
    picker->requestLocation();
    // The result is kept and the gate opened before asserting, so a failure here does not leave
    // the first page held.
    const bool secondFirst = pf::RunLoop::main().runUntil([&] { return picker->locationArr.size() == 20; }, 10);
    letFirstGo();
    ASSERT_TRUE(secondFirst);
    // Page 2 arrived first, so its places lead the list, and page 1's follow from index 20.
    EXPECT_EQ(picker->locationArr[0]["name"], "地点2-0");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return picker->locationArr.size() == 40; }, 10));
    EXPECT_EQ(picker->locationArr[20]["name"], "地点1-0");
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 41);
    // Two pages asked, none twice (they may reach the service in either order).
    std::set<std::string> pages;
    for (const auto& search : searches())
        pages.insert(search.param("page_num"));
    // Two searches and a set of two distinct pages together mean no page was asked twice.
    EXPECT_EQ(searches().size(), 2u);
    EXPECT_EQ(pages, (std::set<std::string>{"1", "2"}));
}

// Each failed search puts its own text on the overlay while it is up; it goes five seconds after
// the first.
TEST_F(PlacePickerTest, FailedSearchesSayTheirOwnTextsForFiveSeconds)
{
    server.onPath("/map/place/v2/search", FixtureReply::json({{"status", 302}, {"message", "天配额超限"}}));
    auto picker = open(std::nullopt);
    picker->requestLocation();
    ASSERT_TRUE(finishTransfers());
    ASSERT_TRUE(picker->hud);
    EXPECT_EQ(picker->hud->mode(), pf::ProgressHUDMode::Text);
    auto shows = [&](const std::string& text) {
        const auto texts = pf::test::visibleTexts(picker->view());
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // A refusal from the service shows this fixed text, not the service's own message.
    EXPECT_TRUE(shows("请求超时..."));
    pf::test::advance(1);
    server.onPath("/map/place/v2/search", FixtureReply::text("{}", "text/html", 503));
    picker->requestLocation();
    ASSERT_TRUE(finishTransfers());
    // A transport failure shows its own text, which includes the HTTP status.
    const std::string transportError = picker->hud->labelText();
    EXPECT_NE(transportError.find("(503)"), std::string::npos) << transportError;
    EXPECT_TRUE(shows(transportError));
    EXPECT_FALSE(shows("请求超时..."));
    // Since the first failure, kFailureSeconds - 0.1 s have passed here: the overlay is still up.
    // One more second passes the deadline counted from the first failure, which the second failure
    // did not restart.
    pf::test::advance(SelectLocationTVC::kFailureSeconds - 1.1);
    EXPECT_NE(picker->hud->superview(), nullptr);
    pf::test::advance(1);
    EXPECT_EQ(picker->hud->superview(), nullptr);
    // Opened with no place, the no-place row is the marked one, and it is the only row left.
    EXPECT_TRUE(checked(*picker, 0));
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(PlacePickerTest, NoAddressYetSendsNothing)
{
    QNAppSetting::standardSetting().setLoca(nullptr);
    auto picker = open(std::nullopt);
    picker->requestLocation();
    ASSERT_TRUE(finishTransfers());
    EXPECT_TRUE(searches().empty());
    // No search went out, so the page counter never moved from 0.
    EXPECT_EQ(picker->page, 0);
}

}  // namespace
