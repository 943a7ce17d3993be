/*
 * Tests for the platform's service wrappers: the sharing kit, the usage analytics, the location
 * provider, the map web service, the store version lookup, and the ServiceRecorder behind them.
 * Each test starts on a manual run-loop clock with the shared kit, usage service and location
 * provider reset. Network calls go to a local FixtureServer, and results are awaited by running
 * the main run loop until a condition holds. Across the tests, recorders keep calls unmasked in
 * memory while their record files show credentials as "<secret: N chars>".
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "platform/services/SharingKit.h"
#include "platform/services/StoreVersionLookup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "tests/support/TempHome.h"

using pf::Json;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    // The manual clock lets advance() move time in exact steps, which the one-minute timeout test
    // depends on. The shared singletons are reset so one test's connections, answers or simulated
    // position never reach the next. MapWebService is not reset here, so its tests set the base
    // URL or clear its recorder themselves.
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        pf::SharingKit::shared().reset();
        pf::AnalyticsService::usage().reset();
        pf::LocationProvider::reset();
    }
    // Each test gets this home; the first test checks that Home::root() never appears in a record
    // file.
    pf::test::TempHome home;
};

// Reads a record file as one JSON document per line. A missing file gives an empty vector, and
// blank lines, such as the one after a trailing newline, are skipped so they never count as
// entries.
std::vector<Json> readLines(const std::string& path)
{
    std::vector<Json> lines;
    auto text = pf::file::read(path);
    if (!text)
        return lines;
    for (const auto& line : pf::split(*text, "\n"))
        if (!line.empty())
            lines.push_back(Json::parse(line));
    return lines;
}

// Three kit calls are written to the kit's record file: registerApp, then SinaWeibo, then QQ, so
// lines[1] is the SinaWeibo connection. Only the two connect calls count as connections.
TEST_F(ServicesTest, KeysStayInMemoryAndAreMaskedInTheRecordFile)
{
    auto& kit = pf::SharingKit::shared();
    kit.registerApp("0123456789ab");
    kit.connectSinaWeibo("123456789", "secretsecret", "http://127.0.0.1/callback");
    kit.connectQQ("1000000001");
    auto& usage = pf::AnalyticsService::usage();
    usage.startWithAppKey("USAGEKEY", 1, "demo");

    ASSERT_EQ(kit.connections().size(), 2u);
    EXPECT_EQ(kit.connections()[0].values.at("appSecret"), "secretsecret");
    EXPECT_EQ(kit.appKey(), "0123456789ab");

    for (const auto* recorder : {&kit.recorder(), &usage.recorder()}) {
        auto text = pf::file::read(recorder->filePath());
        ASSERT_TRUE(text) << recorder->filePath();
        // The trailing quote matches only a JSON string ending in the Weibo key, so other digit
        // runs in the file cannot set off the check. The kit's own key "0123456789ab" also
        // contains those digits.
        for (const char* secret : {"0123456789ab", "123456789\"", "secretsecret", "1000000001", "USAGEKEY"})
            EXPECT_EQ(text->find(secret), std::string::npos) << secret << " in " << *text;
        // Both the kit's and the usage service's files are checked, and neither may hold the
        // home's path.
        EXPECT_EQ(text->find(pf::Home::root()), std::string::npos);
    }
    auto lines = readLines(kit.recorder().filePath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["platform"], "SinaWeibo");
    EXPECT_EQ(lines[1]["values"]["redirectUri"], "http://127.0.0.1/callback");
    // Only the key is masked, by length: "123456789" is 9 characters. redirectUri is shown above
    // unmasked.
    EXPECT_EQ(lines[1]["values"]["appKey"], "<secret: 9 chars>");
}

TEST_F(ServicesTest, SharingKitAnswersOpenedAddressesAsConfigured)
{
    auto& kit = pf::SharingKit::shared();
    // By default an opened address is not handled. The first address is masked in the file as
    // "<secret: 6 chars>", the length of "code=1".
    EXPECT_FALSE(kit.handleOpenURL("wx123://oauth?code=1", "com.example.chat"));
    kit.setOpenURLAnswer(true);
    EXPECT_TRUE(kit.handleOpenURL("wx123://oauth?code=2"));
    auto asked = kit.recorder().entries("handleOpenURL");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]["sourceApplication"], "com.example.chat");
    EXPECT_EQ(asked[1]["url"], "wx123://oauth?code=2");

    // The file masks what follows the address itself: codes and tokens travel there.
    kit.handleOpenURL("tencent99://auth#access_token=T0KEN&expires_in=7200");
    // An address with no query or fragment has nothing after it to mask, so it is written as it
    // is.
    kit.handleOpenURL("sinaweibo://open");
    const auto file = pf::file::read(kit.recorder().filePath()).value_or("");
    for (const char* secret : {"code=1", "code=2", "T0KEN"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    // The fragment "access_token=T0KEN&expires_in=7200" is 13 + 5 + 1 + 11 + 4 = 34 characters, so
    // it becomes "<secret: 34 chars>".
    for (const char* kept : {"wx123://oauth?<secret: 6 chars>", "tencent99://auth#<secret: 34 chars>", "sinaweibo://open"})
        EXPECT_NE(file.find(kept), std::string::npos) << kept;
}

// An item handed over with a picture's address: the sheet is up before the picture comes, a
// target chosen meanwhile is shared once it has come, and the record file keeps the address's
// query masked. An item handed over with its bytes fetches nothing.
TEST_F(ServicesTest, TheKitsPictureFromAnAddressComesAfterTheSheetAndBeforeTheShare)
{
    auto window = pf::test::showInWindow(pf::ViewController::create());
    pf::test::FixtureServer server;
    // The gate holds the picture's reply until open(), so the test can act while the download is
    // still pending.
    pf::test::FixtureGate pictureGate;
    // These PNG bytes are later compared by size with "imageBytes", which shows that the fetched
    // picture reached the share.
    const std::string picture = pf::Image::withColor(pf::Color::rgb255(33, 193, 161), {10, 20})->pngData();
    server.onPath("/logo", pictureGate.hold(pf::test::FixtureReply::text(picture, "image/png")));
    auto& kit = pf::SharingKit::shared();
    pf::SharingKit::ShareContent item;
    item.title = "湖畔";
    item.imageUrl = server.url("/logo?id=7&secret_key=K3Y5ECRET");
    std::vector<pf::SharingKit::ShareState> heard;
    kit.showShareActionSheet(item, {pf::SharingKit::Platform::QZone, pf::SharingKit::Platform::QQ}, {},
                             [&heard](const pf::SharingKit::ShareResult& r) { heard.push_back(r.state); });
    ASSERT_TRUE(kit.isSharing());
    // One held request means the picture fetch has started. imageData is still empty, which shows
    // the sheet did not wait for it.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return pictureGate.waiting() == 1; }));
    EXPECT_EQ(kit.sharingContent()->imageData, "");

    // Choosing closes the sheet, so the later QQ choice returns false, but no Begin is heard until
    // the picture arrives.
    ASSERT_TRUE(kit.chooseShareTarget(pf::SharingKit::Platform::QZone));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(heard.empty()) << "the share waits for its picture";
    EXPECT_TRUE(kit.isSharing());
    EXPECT_FALSE(kit.chooseShareTarget(pf::SharingKit::Platform::QQ)) << "the sheet is closed";

    pictureGate.open();
    // Begin and then Success are both delivered only after the gate opens.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector{pf::SharingKit::ShareState::Begin, pf::SharingKit::ShareState::Success}));
    const auto shared = kit.recorder().entries("shared");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0]["platform"], "QZone");
    EXPECT_EQ(shared[0]["imageBytes"], picture.size());
    const std::string file = pf::file::read(kit.recorder().filePath()).value_or("");
    EXPECT_EQ(file.find("K3Y5ECRET"), std::string::npos);
    // The address stays readable up to its query, and "id=7&secret_key=K3Y5ECRET" is replaced by a
    // length mark.
    EXPECT_NE(file.find(server.url("/logo?<secret: ")), std::string::npos) << file;

    item.imageData = picture;
    // This item already carries its bytes. The server count staying at 1 shows no second fetch was
    // made, and chooseShareTarget(std::nullopt) is given no platform.
    kit.showShareActionSheet(item, {pf::SharingKit::Platform::QQ}, {}, nullptr);
    EXPECT_EQ(kit.sharingContent()->imageData, picture);
    kit.chooseShareTarget(std::nullopt);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1u);
}

// A delegate that records each delivered fix and counts failures.
struct ProviderProbe : pf::LocationProviderDelegate {
    std::vector<pf::Coordinate> fixes;
    int failures = 0;
    void locationProviderDidUpdate(pf::LocationProvider&, pf::Coordinate c) override { fixes.push_back(c); }
    void locationProviderDidFail(pf::LocationProvider&, const std::string&) override { ++failures; }
};

TEST_F(ServicesTest, LocationProviderDeliversTheConfiguredFixWhileUpdating)
{
    auto probe = std::make_shared<ProviderProbe>();
    auto provider = pf::LocationProvider::create();
    provider->setDelegate(probe);

    // No position configured: the fix fails.
    provider->startUpdatingLocation();
    // Delivery happens only when the run loop runs. With no simulated position after reset, this
    // start ends in one failure.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(probe->failures, 1);

    pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
    provider->startUpdatingLocation();
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(probe->fixes.size(), 1u);
    EXPECT_EQ(probe->fixes[0], (pf::Coordinate{29.65, 91.13}));

    // Stopped before the fix arrives: nothing is delivered.
    provider->startUpdatingLocation();
    // Stopping before the loop runs drops the pending fix, so the count stays at 1.
    provider->stopUpdatingLocation();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(probe->fixes.size(), 1u);

    // A provider that went away delivers nothing either.
    provider->startUpdatingLocation();
    // Releasing the provider while a fix is pending must deliver nothing. The probe is kept alive
    // by its own shared_ptr, so a delivery would show up in fixes.
    provider.reset();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(probe->fixes.size(), 1u);
}

TEST_F(ServicesTest, MapServiceSendsItsPathsAndParsesAnyContentType)
{
    pf::test::FixtureServer server;
    // The convert reply is JSON sent as text/plain and is still parsed. "x" is returned as the
    // same string, not decoded.
    server.onPath("/map/ag/coord/convert", pf::test::FixtureReply::text(R"({"error":0,"x":"MTIw","y":"MzA="})", "text/plain"));
    server.onPath("/map/geocoder", pf::test::FixtureReply::text("not json", "text/plain"));
    auto& map = pf::MapWebService::shared();
    // The paths the service asks for are appended to this base, giving "/map/ag/coord/convert" and
    // "/map/geocoder".
    map.setBaseUrl(server.url("/map/"));

    std::optional<Json> converted;
    bool convertedDone = false, geocodeDone = false, geocodeFailed = false;
    map.convertCoordinate("0", "2", "91.130000", "29.650000", [&](const std::optional<Json>& r, const std::string&) {
        converted = r;
        convertedDone = true;
    });
    // A reply that is not JSON is a failure with a message.
    map.reverseGeocode("mapkey", "29.650000,91.130000", [&](const std::optional<Json>& r, const std::string& e) {
        geocodeFailed = !r && !e.empty();
        geocodeDone = true;
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return convertedDone && geocodeDone; }));
    ASSERT_TRUE(converted);
    EXPECT_EQ((*converted)["x"], "MTIw");
    EXPECT_TRUE(geocodeFailed);

    // The two requests may arrive in either order, so each one is checked by its path.
    ASSERT_EQ(server.requestCount(), 2u);
    for (const auto& r : server.requests()) {
        if (r.path == "/map/geocoder") {
            EXPECT_EQ(r.param("key"), "mapkey");
            EXPECT_EQ(r.param("output"), "json");
            EXPECT_EQ(r.param("location"), "29.650000,91.130000");
        } else {
            EXPECT_EQ(r.path, "/map/ag/coord/convert");
            EXPECT_EQ(r.param("from"), "0");
            EXPECT_EQ(r.param("to"), "2");
            EXPECT_EQ(r.param("x"), "91.130000");
        }
    }
}

// The map service's keys, the place search's "ak" as well as the geocoder's "key", go to the
// service and stay in memory; its record file masks them, and nothing is logged with them.
TEST_F(ServicesTest, TheMapServiceRecordsItsKeysMaskedAndLogsNone)
{
    std::vector<std::string> logLines;
    // Every log line is captured, so the test can check that no key was written to the log.
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { logLines.push_back(line); });
    pf::test::FixtureServer server;
    // A 403 from the place search still calls its callback; done counts both answers.
    server.onPath("/map/place/v2/search", pf::test::FixtureReply::text("refused", "text/plain", 403));
    server.onPath("/map/geocoder", pf::test::FixtureReply::json({{"status", "OK"}}));
    auto& map = pf::MapWebService::shared();
    map.setBaseUrl(server.url("/map/"));
    // The shared map service keeps its recorder across tests, so it is cleared to make the file
    // hold exactly these two calls.
    map.recorder().clear();
    int done = 0;
    map.get("place/v2/search", {{"ak", "AKSECRET0001"}, {"query", "西湖区"}, {"sn", "SIGNATURE01"}},
            [&](const std::optional<Json>&, const std::string&) { ++done; });
    map.reverseGeocode("GEOKEY00002", "29.650000,91.130000", [&](const std::optional<Json>&, const std::string&) { ++done; });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done == 2; }));
    // The sink captures logLines by reference and is removed before the vector goes out of scope.
    pf::Log::setSink(nullptr);

    ASSERT_EQ(server.requestCount(), 2u);
    for (const auto& r : server.requests())
        EXPECT_EQ(r.path == "/map/geocoder" ? r.param("key") : r.param("ak"), r.path == "/map/geocoder" ? "GEOKEY00002" : "AKSECRET0001");
    auto asked = map.recorder().entries("get");
    ASSERT_EQ(asked.size(), 2u);
    // The reverse geocode is recorded as a "get" too, second in call order. Memory keeps the raw
    // keys.
    EXPECT_EQ(asked[0]["params"]["ak"], "AKSECRET0001");
    EXPECT_EQ(asked[1]["params"]["key"], "GEOKEY00002");

    auto lines = readLines(map.recorder().filePath());
    ASSERT_EQ(lines.size(), 2u);
    // The masked lengths are 12 for "AKSECRET0001" and 11 for both "SIGNATURE01" and
    // "GEOKEY00002". The query and the location stay readable.
    EXPECT_EQ(lines[0]["params"]["ak"], "<secret: 12 chars>");
    EXPECT_EQ(lines[0]["params"]["sn"], "<secret: 11 chars>");
    EXPECT_EQ(lines[0]["params"]["query"], "西湖区");
    EXPECT_EQ(lines[1]["params"]["key"], "<secret: 11 chars>");
    EXPECT_EQ(lines[1]["params"]["location"], "29.650000,91.130000");
    const auto file = pf::file::read(map.recorder().filePath()).value_or("");
    for (const char* secret : {"AKSECRET0001", "SIGNATURE01", "GEOKEY00002"}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
        for (const auto& line : logLines)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// Whatever a service records, a member named as a credential reaches the file masked, at any
// depth, and one its service masked already keeps its mark.
TEST_F(ServicesTest, TheRecordFileMasksEveryCredentialMember)
{
    pf::ServiceRecorder recorder("probe");
    // The credential names differ in case and depth: "Password", and "apiKey" inside an array
    // element, are masked too. "keyboard" and "monkeys" contain "key" but are kept, so matching is
    // not a plain substring test. The second argument also names appKey.
    recorder.record({{"call", "probe"},
                     {"config", {{"appSecret", "S1"}, {"access_token", "T22"}, {"Password", "P333"}, {"keyboard", "kb"}}},
                     {"list", Json::array({{{"apiKey", "K4444"}}})},
                     {"appKey", "A55555"},
                     {"monkeys", 3}},
                    {"appKey"});
    const auto text = pf::file::read(recorder.filePath()).value_or("");
    for (const std::string secret : {"S1", "T22", "P333", "K4444", "A55555"})
        EXPECT_EQ(text.find('"' + secret + '"'), std::string::npos) << secret << " in " << text;
    auto lines = readLines(recorder.filePath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["appKey"], "<secret: 6 chars>");
    EXPECT_EQ(lines[0]["config"]["access_token"], "<secret: 3 chars>");
    EXPECT_EQ(lines[0]["config"]["keyboard"], "kb");
    EXPECT_EQ(lines[0]["monkeys"], 3);
    // The in-memory entry keeps the unmasked value.
    EXPECT_EQ(recorder.entries()[0]["config"]["appSecret"], "S1");
}

// A long session records a call at every page and every map request: memory keeps the latest
// calls, in order, while the file keeps every one of them.
TEST_F(ServicesTest, MemoryKeepsTheLatestCallsAndTheFileAll)
{
    pf::ServiceRecorder recorder("many");
    // With N entries kept, N + 44 calls push out n = 0 to 43. The oldest kept entry is then n = 44
    // and the newest is n = N + 43.
    const int calls = int(pf::ServiceRecorder::kKeptEntries) + 44;
    for (int i = 0; i < calls; ++i)
        recorder.record({{"call", "page"}, {"n", i}});
    ASSERT_EQ(recorder.entries().size(), pf::ServiceRecorder::kKeptEntries);
    EXPECT_EQ(recorder.entries().front()["n"], 44);
    EXPECT_EQ(recorder.entries().back()["n"], calls - 1);
    EXPECT_EQ(recorder.entries("page").size(), pf::ServiceRecorder::kKeptEntries);
    EXPECT_EQ(readLines(recorder.filePath()).size(), std::size_t(calls));
}

TEST_F(ServicesTest, StoreLookupPostsTheIdAndAcceptsOnlyScriptReplies)
{
    pf::test::FixtureServer server;
    int calls = 0;
    // The first reply has a javascript content type and is accepted; every later one is text/html
    // and is refused.
    server.onPath("/store/lookup", [&](const pf::test::FixtureRequest& r) {
        ++calls;
        if (calls == 1)
            return pf::test::FixtureReply::text(R"({"results":[{"version":"2.0"}]})", "text/javascript; charset=utf-8");
        return pf::test::FixtureReply::text(R"({"results":[]})", "text/html");
    });
    auto& store = pf::StoreVersionLookup::shared();
    store.setBaseUrl(server.url("/store/"));

    std::vector<pf::StoreVersionLookup::Result> results;
    store.lookup("123456", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return results.size() == 1; }));
    store.lookup("123456", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return results.size() == 2; }));

    ASSERT_TRUE(results[0].reply);
    EXPECT_EQ((*results[0].reply)["results"][0]["version"], "2.0");
    EXPECT_FALSE(results[1].reply);
    EXPECT_FALSE(results[1].error.empty());
    // A refused reply still has its text available, next to the error.
    EXPECT_EQ(results[1].responseText, R"({"results":[]})");
    // Without an answer there is no text either, not an empty one.
    server.refuseConnections();
    store.lookup("123456", [&](const auto& r) { results.push_back(r); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return results.size() == 3; }));
    EXPECT_FALSE(results[2].reply);
    EXPECT_EQ(results[2].responseText, std::nullopt);

    // The refused connection sent nothing, so the first recorded request belongs to the first
    // lookup.
    auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.param("id"), "123456");
}

// A map or store service that stops answering ends in a failure after a minute, by the run
// loop's clock, so the place picker and the version check are never left waiting for ever; an
// answer that comes after all is not told a second time.
TEST_F(ServicesTest, AServiceThatNeverAnswersFailsAfterAMinute)
{
    pf::test::FixtureServer server;
    pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
    pf::StoreVersionLookup::shared().setBaseUrl(server.url("/store/"));
    struct Outcome {
        int calls = 0;
        bool failed = false;
    };
    // Each entry pairs the path to hold with a call that starts that service and records how its
    // callback ended.
    const std::pair<const char*, std::function<void(Outcome&)>> services[] = {
        {"/map/ag/coord/convert",
         [](Outcome& outcome) {
             pf::MapWebService::shared().convertCoordinate("0", "2", "120.1", "30.2", [&outcome](const std::optional<Json>& r, const std::string& e) {
                 ++outcome.calls;
                 outcome.failed = !r && !e.empty();
             });
         }},
        {"/store/lookup",
         [](Outcome& outcome) {
             pf::StoreVersionLookup::shared().lookup("123456", [&outcome](const pf::StoreVersionLookup::Result& r) {
                 ++outcome.calls;
                 outcome.failed = !r.reply && !r.error.empty();
             });
         }},
    };
    for (const auto& [path, start] : services) {
        SCOPED_TRACE(path);
        pf::test::FixtureGate gate;
        // The held reply would succeed, carrying error 0, so a failure can only come from the
        // timeout.
        server.onPath(path, gate.hold(pf::test::FixtureReply::text(R"({"error":0})", "text/javascript")));
        Outcome outcome;
        start(outcome);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 30));
        // 59.9 plus 0.1 makes exactly 60 seconds on the manual clock. The callback must not fire
        // before that and must fire at it.
        pf::RunLoop::main().advance(59.9);
        EXPECT_EQ(outcome.calls, 0);
        pf::RunLoop::main().advance(0.1);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.failed);
        gate.open();
        // Opening the gate lets the late reply arrive; it must not reach the callback a second
        // time.
        pf::test::waitUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
    }
}

}  // namespace
