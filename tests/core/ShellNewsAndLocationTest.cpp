/*
 * Tests the shell's user-news polling through NotifyCenter and its location chain through
 * HVLocationManager, both against a fixture server while the main run loop runs on a manual clock.
 * Listener records the userInfo of every notification posted under one name. ShellNewsTest routes
 * the API root to the server and clears the badge; its tests cover the poll schedule and running
 * total, a table of single replies and their effects, and login-status posting. ShellLocationTest
 * simulates a device position and sends the map service to the server, where a coordinate-convert
 * path and a geocoder path answer from fixture members. Its tests check which stored callbacks
 * each later fix reaches and where the chain stops.
 */
#include <gtest/gtest.h>

#include "core/ApiUrl.h"
#include "core/HVLocationManager.h"
#include "core/NotifyCenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AppBadge.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/TempHome.h"

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

// Collects the notifications of one name.
struct Listener {
    // A private token the observer is registered under; the block captures this, so a Listener
    // must stay where it was constructed.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<Json> received;
    explicit Listener(const std::string& name)
    {
        pf::NotificationCenter::defaultCenter().addObserver(owner, name, nullptr,
                                                            [this](const pf::Notification& n) { received.push_back(n.userInfo); });
    }
};

class ShellNewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the manual clock, time moves only through advance(), so the sixty-second timer
        // fires exactly when the test says.
        pf::RunLoop::main().useManualClock();
        pf::AppBadge::shared().reset();
        ApiUrl::setServerRoot(server.baseUrl());
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
    }
    pf::test::TempHome home;
    pf::test::FixtureServer server;
};

TEST_F(ShellNewsTest, PollsAtOnceThenEverySixtySecondsAndKeepsTheRunningTotal)
{
    // First reply: a running total of 3 is posted, and the badge is 3 + 1 + 2 = 6, with umsg_new
    // counting although it is a string. Second reply: the total becomes 3 + 2 = 5, and the badge
    // is 5 because no other counts come with it.
    std::vector<Json> replies = {{{"ret", 1}, {"feed_cnt", 3}, {"freq_cnt", 1}, {"umsg_new", "2"}},
                                 {{"ret", 1}, {"feed_cnt", 2}}};
    std::atomic<int> polls{0};
    server.onAction("comm/user_status_all", [&](const FixtureRequest&) {
        // polls counts replies already sent; once the list runs out, the last reply is repeated.
        int n = polls++;
        return FixtureReply::json(replies[std::min<std::size_t>(n, replies.size() - 1)]);
    });
    Listener news(NotifyCenter::userNotifyKey());

    NotifyCenter::create()->startUserNewsNotify();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return news.received.size() == 1; }));
    EXPECT_EQ(news.received[0]["feed_cnt"], 3);
    EXPECT_EQ(news.received[0]["umsg_new"], "2");  // the rest of the reply as it came
    EXPECT_EQ(pf::AppBadge::shared().number(), 6);

    // Fifty-nine seconds bring no new poll; the one second after that does.
    pf::RunLoop::main().advance(59);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(polls, 1);
    pf::RunLoop::main().advance(1);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return news.received.size() == 2; }));
    EXPECT_EQ(news.received[1]["feed_cnt"], 5);
    EXPECT_EQ(pf::UserDefaults::standard().integer("feed_cnt"), 5);
    EXPECT_EQ(pf::AppBadge::shared().number(), 5);

    // The first poll's request, which must carry the app kind from the bundle and a uid parameter.
    auto request = server.requestsForAction("comm/user_status_all").front();
    EXPECT_EQ(request.param("app"), pf::Bundle::main().string("app_kind"));
    EXPECT_TRUE(request.findParam("uid"));
}

TEST_F(ShellNewsTest, WhatOnePollDoesWithItsReply)
{
    // One row per reply: the stored running total before it, the reply, the total expected in the
    // news notification, the stored total after it, the badge, and whether a version notification
    // is expected.
    struct Case {
        const char* name;
        std::int64_t totalBefore;
        Json reply;
        std::optional<std::int64_t> postedTotal;  // nullopt: no news notification
        std::int64_t totalAfter;
        int badge;  // -1: untouched
        bool updateAppVer;
    } cases[] = {
        {"capped badge", 90, {{"ret", 1}, {"freq_cnt", 5}, {"umsg_new", 10}}, 90, 90, 99, false},
        {"ret 0 still counts", 7, {{"ret", 0}}, 7, 7, 7, false},
        {"network failure", 4, Json::object(), std::nullopt, 4, -1, false},
        {"version news", 4, {{"app_ver", "330"}}, std::nullopt, 4, -1, true},
        {"counts as texts", 0, {{"ret", "1"}, {"feed_cnt", "2x"}, {"freq_cnt", nullptr}}, 2, 2, 2, false},
    };
    // Worked rows: a total of 90 with counts 5 and 10 gives a badge of 105, capped at 99; ret 0
    // still posts the unchanged total of 7. An empty object posts nothing and leaves the badge
    // alone, and app_ver alone posts only the version notice. Text counts read as numbers, with
    // "2x" as 2 and null as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::AppBadge::shared().reset();
        // Seeds the stored running total that the reply's feed_cnt is added to.
        pf::UserDefaults::standard().setInteger("feed_cnt", c.totalBefore);
        Listener news(NotifyCenter::userNotifyKey());
        Listener version("updateAppVer");
        NotifyCenter::handleUserNews(c.reply);
        ASSERT_EQ(news.received.size(), c.postedTotal ? 1u : 0u);
        if (c.postedTotal) {
            EXPECT_EQ(news.received[0]["feed_cnt"], *c.postedTotal);
        }
        EXPECT_EQ(pf::UserDefaults::standard().integer("feed_cnt"), c.totalAfter);
        // A badge recorder with no entries means the badge was never set, shown as -1 to match the
        // rows.
        EXPECT_EQ(pf::AppBadge::shared().recorder().entries().empty() ? -1 : pf::AppBadge::shared().number(), c.badge);
        ASSERT_EQ(version.received.size(), c.updateAppVer ? 1u : 0u);
        if (c.updateAppVer) {
            EXPECT_EQ(version.received[0], (Json{{"feed_cnt", 0}, {"app_ver", "330"}}));
        }
    }
}

TEST_F(ShellNewsTest, LoginStatusIsPostedWithWhatItWasGiven)
{
    Listener status(NotifyCenter::userLoginStatusKey());
    NotifyCenter::sendLoginStatus({{"ret", 1}, {"uid", "9"}});
    // Called with no argument, the notification is still posted, with a null userInfo.
    NotifyCenter::sendLoginStatus();
    ASSERT_EQ(status.received.size(), 2u);
    EXPECT_EQ(status.received[0]["uid"], "9");
    EXPECT_TRUE(status.received[1].is_null());
}

class ShellLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        pf::LocationProvider::reset();
        // Simulated device position: latitude 29.65, longitude 91.13.
        pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        // Requests with from=0 are answered with firstReply; any other from is answered with
        // secondX and secondY base64-encoded. Both are read at request time, so tests change them
        // between asks.
        server.onPath("/map/ag/coord/convert", [this](const FixtureRequest& r) {
            if (r.param("from") == "0")
                return FixtureReply::json(firstReply);
            return FixtureReply::json({{"error", 0},
                                       {"x", pf::Crypto::base64Encode(secondX)},
                                       {"y", pf::Crypto::base64Encode(secondY)}});
        });
        server.onPath("/map/geocoder", FixtureReply::json({{"status", "OK"},
                                                           {"result",
                                                            {{"formatted_address", "拉萨市城关区北京中路"},
                                                             {"addressComponent", {{"city", "拉萨市"}, {"street", nullptr}}}}}}));
    }
    void TearDown() override { server.stop(); }  // before the replies its handler reads go
    std::size_t requests(const std::string& path)
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == path;
        return n;
    }
    // Runs until the chain went quiet: no request in flight, no reply waiting.
    void settle() { ASSERT_TRUE(pf::test::waitUntilIdle()); }
    pf::test::FixtureServer server;
    // The x sent back here is expected to be sent on, as is, in the second convert request.
    Json firstReply = {{"error", 0}, {"x", pf::Crypto::base64Encode("91.136500")}, {"y", pf::Crypto::base64Encode("29.656000")}};
    std::string secondX = "91.1366123456", secondY = "29.6561";
    std::shared_ptr<HVLocationManager> manager = HVLocationManager::sharedHVLocationManager();
};

TEST_F(ShellLocationTest, CallbacksStayStoredAndEachRequestReplacesOnlyItsOwnKind)
{
    // The place picker asks for the position and the place record.
    int pickerPositions = 0;
    std::vector<std::shared_ptr<QNLocation>> details;
    // The picker's form: a position callback and a callback taking the full place record.
    manager->getLocationCoordinate([&](double, double) { ++pickerPositions; },
                                   [&](const std::shared_ptr<QNLocation>& l) { details.push_back(l); });
    settle();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]->city, "拉萨市");
    // The geocoder reply gives street as null, so the record's street holds no value.
    EXPECT_FALSE(details[0]->street);
    EXPECT_EQ(pickerPositions, 1);

    // A later fix asked by the tab frame answers its position and address, and the picker's
    // stored place callback as well; the picker's position callback was replaced.
    std::vector<std::pair<double, double>> positions;
    std::vector<std::string> addresses;
    manager->getLocationCoordinate([&](double lat, double lng) { positions.emplace_back(lat, lng); },
                                   [&](const std::string& a) { addresses.push_back(a); });
    settle();
    ASSERT_EQ(positions.size(), 1u);
    // Single precision, as the service's numbers are read.
    EXPECT_EQ(positions[0].first, double(29.6561f));
    EXPECT_EQ(positions[0].second, double(91.1366123456f));
    EXPECT_EQ(addresses, std::vector<std::string>{"拉萨市城关区北京中路"});
    EXPECT_EQ(details.size(), 2u);
    EXPECT_EQ(pickerPositions, 1);

    auto geocode = server.requests().back();
    EXPECT_EQ(geocode.path, "/map/geocoder");
    // Asks the geocoder at latitude,longitude, each formatted with %f.
    EXPECT_EQ(geocode.param("location"), pf::format("%f,%f", double(29.6561f), double(91.1366123456f)));
    // The request just before the geocoder is the second convert, sent with from 2.
    auto second = server.requests()[server.requestCount() - 2];
    EXPECT_EQ(second.param("from"), "2");
    EXPECT_EQ(second.param("x"), "91.136500");

    // And on every later fix: the picker's place callback stays stored until another picker
    // asks, whether or not the picker is still open.
    manager->getLocationCoordinate([&](double lat, double lng) { positions.emplace_back(lat, lng); },
                                   [&](const std::string& a) { addresses.push_back(a); });
    settle();
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(addresses.size(), 2u);
    EXPECT_EQ(details.size(), 3u);

    // Two requests close together share one fix, answered to the later one's callbacks.
    int earlier = 0, later = 0;
    // Both asks are made before the loop runs, so one fix serves them and only the later callbacks
    // receive it; `later` is 2, position plus address.
    manager->getLocationCoordinate([&](double, double) { ++earlier; }, [&](const std::string&) { ++earlier; });
    manager->getLocationCoordinate([&](double, double) { ++later; }, [&](const std::string&) { ++later; });
    settle();
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(later, 2);
}

TEST_F(ShellLocationTest, WhereTheChainStops)
{
    int located = 0, addressed = 0;
    auto ask = [&] {
        manager->getLocationCoordinate([&](double, double) { ++located; }, [&](const std::string&) { ++addressed; });
        settle();
    };

    // An error in the first convert reply stops the chain: one convert request, no callback.
    firstReply = {{"error", 1}};
    ask();
    EXPECT_EQ(requests("/map/ag/coord/convert"), 1u);
    EXPECT_EQ(located + addressed, 0);

    // An x that does not decode stops the chain before any position is reported; only this round's
    // one convert request is added.
    firstReply = {{"error", 0}, {"x", "not base64!"}, {"y", "MQ=="}};
    ask();
    EXPECT_EQ(requests("/map/ag/coord/convert"), 2u);
    EXPECT_EQ(located, 0);

    // A latitude of 0 is reported but never geocoded.
    firstReply = {{"error", 0}, {"x", "MQ=="}, {"y", "MQ=="}};
    // A second-stage latitude of 0 is still passed to the position callback, but the geocoder is
    // never asked.
    secondY = "0";
    ask();
    EXPECT_EQ(located, 1);
    EXPECT_EQ(requests("/map/geocoder"), 0u);

    secondY = "29.6561";
    ask();
    EXPECT_EQ(requests("/map/geocoder"), 1u);
    EXPECT_EQ(located, 2);
    EXPECT_EQ(addressed, 1);

    // Location services off: nothing is asked at all.
    pf::LocationProvider::setServicesEnabled(false);
    std::size_t before = server.requestCount();
    ask();
    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(located, 2);
}

}  // namespace
