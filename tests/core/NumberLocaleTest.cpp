// Numbers under a desktop locale that writes decimals with a comma: every number the client
// sends, stores, reads or shows must be what the C locale gives.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <pango/pango.h>

#include "app/desktop/DesktopOptions.h"
#include "core/ApiUrl.h"
#include "core/HVLocationManager.h"
#include "core/QNAppSetting.h"
#include "core/QNNumberUtil.h"
#include "home/WeatherView.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/Strings.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

// The locale has to be installed on the machine; the test stops at its first assertion when
// setlocale cannot switch to it.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The process's locale set to one that writes "1,5", for as long as the object lives.
class CommaLocale {
public:
    // before_ is declared before set_, so it is initialised first and copies the current LC_ALL
    // name before the switch; the copy is needed because setlocale's returned text may be
    // overwritten by the next call.
    CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)), set_(std::setlocale(LC_ALL, kCommaLocale) != nullptr) {}
    // Restores the saved name whether or not the switch succeeded, so later tests run under the
    // locale the process had before.
    ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    // False when setlocale returned null, which means the process locale is unchanged.
    bool set() const { return set_; }

private:
    std::string before_;
    bool set_;
};

// Built once and kept for the life of the process, so every reference conversion uses the same C
// locale no matter what the process locale is.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// What printf writes in the C locale: the reference.
std::string printfInC(const char* format, double value)
{
    // uselocale changes only the calling thread's locale; the old one is put back right after
    // printing, so no other code in the test sees the C locale.
    const locale_t was = uselocale(cLocale());
    // 400 bytes holds the longest reference below: "%.17f" of 1e300 is 301 integer digits, a point
    // and 17 decimals, 319 characters in all.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    uselocale(was);
    return text;
}

// A double to the last bit, to compare as text.
std::string exactly(double value)
{
    // "%a" prints the exact binary value in hex, so two texts match only when the doubles have the
    // same bits; it also tells -0.0 ("-0x0p+0") apart from 0.
    return printfInC("%a", value);
}

// A number read from the start of a text, and how many characters it took.
template <typename Number>
std::string readWith(const std::string& text)
{
    // The reader reports how many characters it consumed through this out-parameter.
    std::size_t length = 0;
    const auto value = pf::readDecimal<Number>(text, &length);
    // An empty optional, meaning the reader refused the text, becomes "none", which no strtod
    // reference ever produces.
    return value ? exactly(*value) + " in " + std::to_string(length) : "none";
}

// strtod and strtof in the C locale: the reference.
std::string strtodInC(const std::string& text)
{
    char* end = nullptr;
    // end - text.c_str() is the consumed length; for text with no number strtod leaves end at the
    // start, giving "0x0p+0 in 0".
    const double value = strtod_l(text.c_str(), &end, cLocale());
    return exactly(value) + " in " + std::to_string(end - text.c_str());
}
std::string strtofInC(const std::string& text)
{
    char* end = nullptr;
    // The float is widened to double for "%a" without any change of value, so the text shows the
    // exact float result.
    const float value = strtof_l(text.c_str(), &end, cLocale());
    return exactly(value) + " in " + std::to_string(end - text.c_str());
}

// Each test gets a fixture server that stands in for the map service and the API root, with the
// replies set up in SetUp.
class NumberLocaleTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Every API action and every map request in this test goes to the fixture server.
        ApiUrl::setServerRoot(server.baseUrl());
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        // The conversion answers two different requests: the one with from "0" gets 120.161600 and
        // 30.256000, any other gets 120.1551 and 30.2801, all base64-encoded as the client
        // expects.
        server.onPath("/map/ag/coord/convert", [](const FixtureRequest& r) {
            const bool first = r.param("from") == "0";
            return FixtureReply::json({{"error", 0},
                                       {"x", pf::Crypto::base64Encode(first ? "120.161600" : "120.1551")},
                                       {"y", pf::Crypto::base64Encode(first ? "30.256000" : "30.2801")}});
        });
        // Any geocoding request gets one fixed address; the test only checks the location the
        // client sends.
        server.onPath("/map/geocoder", FixtureReply::json({{"status", "OK"}, {"result", {{"formatted_address", "西湖"}}}}));
        // The weather reply carries only ret 0; the test checks the request's gps parameters, not
        // what is shown.
        server.onAction("comm/get_weather_info2", FixtureReply::json({{"ret", 0}}));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // Returns the first logged request on the path; an empty `from` matches any from parameter.
    FixtureRequest onlyRequest(const std::string& path, const std::string& from = "")
    {
        for (const auto& r : server.requests())
            if (r.path == path && (from.empty() || r.param("from") == from))
                return r;
        // A non-fatal failure, so the test goes on with a default request and reports every case
        // that follows.
        ADD_FAILURE() << "no request to " << path;
        return {};
    }
    pf::test::FixtureServer server;
};

TEST_F(NumberLocaleTest, EveryNumberIsWrittenAndReadAsInTheCLocale)
{
    CommaLocale comma;
    // Without the comma locale every comparison below would pass trivially, so the test stops here
    // instead of passing.
    ASSERT_TRUE(comma.set()) << "the locale " << kCommaLocale
                             << " is missing: scripts/setup makes it (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    // Checks that printf in the process locale really writes "1,5"; a locale that exists but still
    // writes a point would prove nothing.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5") << "the locale does not write decimals with a comma, so this test proves nothing";

    // The position chain: the device is at 30.25, 120.1551; the second conversion answers
    // "30.2801" and "120.1551".
    pf::LocationProvider::setSimulatedPosition(pf::Coordinate{30.25, 120.1551});
    // Collects every coordinate the success callback delivers; exactly one is expected.
    std::vector<std::pair<double, double>> positions;
    HVLocationManager::sharedHVLocationManager()->getLocationCoordinate(
        [&](double lat, double lng) { positions.emplace_back(lat, lng); }, [](const std::string&) {});
    // The weather button asks for the weather of the place the settings hold.
    QNAppSetting::standardSetting().setLatitude(30);
    QNAppSetting::standardSetting().setLongitude(120.1551);
    // Creating the view sends the weather request.
    const auto weather = WeatherView::create({0, 0, 60, 20});
    // Runs until no request or queued work is left, so both conversions, the geocoding and the
    // weather request are logged.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    ASSERT_EQ(positions.size(), 1u);
    // The first conversion, the one that carries the device's own coordinates.
    const FixtureRequest conversion = onlyRequest("/map/ag/coord/convert", "0");
    const FixtureRequest weatherRequest = server.requestsForAction("comm/get_weather_info2").at(0);

    // A double through a keyed archive (the stores' files) and through SQLite.
    const std::string archivePath = pf::Home::documentPath("numbers");
    // The archive is written under the comma locale; the cases below check both the file's text
    // and the value read back.
    ASSERT_TRUE(pf::KeyedArchive::archiveJson(archivePath, "numbers", {{"gps_lat", 30.2801}}));
    const auto archived = pf::KeyedArchive::unarchiveJson(archivePath, "numbers");
    auto db = pf::Sqlite::open(pf::Home::documentPath("numbers.db"));
    // The column r stores a real and s the same number as text, so the select tests SQLite's
    // conversion both ways and its own printf.
    ASSERT_TRUE(db && db->exec("create table t (r real, s text)"));
    ASSERT_TRUE(db->run("insert into t values (?, ?)", {30.2801, "30.2801"}));
    auto row = db->prepare("select r, cast(s as real), printf('%.1f', r) from t");
    ASSERT_EQ(row.step(), pf::SqlStatement::Step::Row);

    // Pango parses "12.5" from the text and keeps sizes in units of PANGO_SCALE (1024), so the
    // expected size is 12.5 × 1024 = 12800.
    PangoFontDescription* font = pango_font_description_from_string("Sans 12.5");
    const int pangoSize = pango_font_description_get_size(font);
    pango_font_description_free(font);
    // Five entries, matching the count passed to parseDesktopOptions.
    const char* position[] = {"community-client", "--position", "30.2801,120.1551", "--wait", "2.5"};
    const ParsedOptions options = parseDesktopOptions(5, position);
    // A position that fails to parse leaves the option empty, and the parser's error is shown.
    ASSERT_TRUE(options.options.position) << options.error;

    struct Case {
        std::string what, got, expected;
    };
    // The converted coordinates are expected at float precision: 30.2801f and 120.1551f, and
    // 120.1551f printed with "%f" gives the "120.155098" in the geocoding location.
    std::vector<Case> cases = {
        {"coordinate conversion x", conversion.param("x"), "120.155100"},
        {"coordinate conversion y", conversion.param("y"), "30.250000"},
        {"converted latitude read back", exactly(positions[0].first), exactly(30.2801f)},
        {"converted longitude read back", exactly(positions[0].second), exactly(120.1551f)},
        {"geocoding location", onlyRequest("/map/geocoder").param("location"), "30.280100,120.155098"},
        {"weather gps_lat", weatherRequest.param("gps_lat"), "30.000000"},
        {"weather gps_lng", weatherRequest.param("gps_lng"), "120.155100"},
        {"count 15000", QNNumberUtil::shortStringByInteger(15000), "1.5万"},
        {"count 99999", QNNumberUtil::shortStringByInteger(99999), "10.0万"},
        {"count 10000000", QNNumberUtil::shortStringByInteger(10000000), "0.1亿"},
        {"JSON written", Json(30.2801).dump(), "30.2801"},
        {"JSON read", exactly(Json::parse("[30.2801]").at(0).get<double>()), exactly(30.2801)},
        {"reply text as a number", exactly(pf::json::doubleValue(Json(" 30.2801 km"))), exactly(30.2801)},
        {"number as its text", pf::json::describe(Json(30.2801)), "30.2801"},
        {"archive file", std::to_string(pf::file::read(archivePath).value_or("").find("30.2801") != std::string::npos), "1"},
        {"archive read back", exactly(archived ? pf::json::doubleValue(*archived, "gps_lat") : 0), exactly(30.2801)},
        {"SQLite real as text", row.text(0).value_or(""), "30.2801"},
        {"SQLite text as real", exactly(row.real(1)), exactly(30.2801)},
        {"SQLite printf", row.text(2).value_or(""), "30.3"},
        {"Pango font size", std::to_string(pangoSize), std::to_string(int(12.5 * PANGO_SCALE))},
        {"--position", exactly(options.options.position->first), exactly(30.2801)},
        {"--wait", exactly(options.options.waitSeconds), exactly(2.5)},
        // What the helpers refuse or read differently from strtod.
        {"read hex", readWith<double>("0x1A"), exactly(0) + " in 1"},
        {"read inf", readWith<double>("-inf"), "none"},
        {"read nan", readWith<double>("nan"), "none"},
        {"read too large", readWith<double>("1e400"), "none"},
        {"read too small", readWith<double>("1e-400"), "none"},
        {"read too large for a float", readWith<float>("1e39"), "none"},
        {"read no digits", readWith<double>(" +.e1"), "none"},
        {"read empty", readWith<double>(""), "none"},
    };
    // The helpers against printf in the C locale, byte for byte.
    const double values[] = {0, -0.0, 0.15, 0.25, 2.5, 1.5, 99999 / 10000.0, -30.2801, 120.1551, 1e-7, 123456789.125,
                             1e300, 5e-324, 1.0 / 3, std::numeric_limits<double>::infinity(), std::nan("")};
    // 16 values × 5 precisions × 2 formats, plus one default "%f" per value, gives 176 cases;
    // infinity and NaN are included so the helper must print them as printf does.
    for (const double value : values) {
        for (const int precision : {0, 1, 2, 6, 17}) {
            const std::string fixed = "%." + std::to_string(precision) + "f";
            const std::string general = "%." + std::to_string(precision) + "g";
            // Each case is named by the value's "%a" text, which stays unambiguous where "%f"
            // would not, for 5e-324 for example.
            cases.push_back({fixed + " of " + printfInC("%a", value), pf::decimalText(value, precision),
                             printfInC(fixed.c_str(), value)});
            cases.push_back({general + " of " + printfInC("%a", value),
                             pf::decimalText(value, precision, std::chars_format::general),
                             printfInC(general.c_str(), value)});
        }
        // The helper's defaults must match plain "%f", that is, six decimals.
        cases.push_back({"%f of " + printfInC("%a", value), pf::decimalText(value), printfInC("%f", value)});
    }
    // The reader against strtod and strtof in the C locale, value and length.
    const std::string shared[] = {"30.2801", "-120.1551", "+1.5", " \t2.5x", "1,5", ".5", "-.5e1", "1.", "1e", "1e+",
                                  "7E-3", "00012.50", "30.28010000000000000000000001"};
    // Each text is checked as a double and as a float, value and length; "1,5" must stop at the
    // comma and " \t2.5x" must skip the leading blanks.
    for (const std::string& text : shared) {
        cases.push_back({"read " + text, readWith<double>(text), strtodInC(text)});
        cases.push_back({"read float " + text, readWith<float>(text), strtofInC(text)});
    }
    // The smallest positive double, the largest finite double and a value that becomes subnormal
    // as a float.
    for (const std::string text : {"4.9e-324", "1.7976931348623157e308", "1e-45"})
        cases.push_back({"read " + text, readWith<double>(text), strtodInC(text)});
    // Read straight into a float, not through a double: just above a midpoint between floats.
    cases.push_back({"read float 1+2^-24+", readWith<float>("1.00000005960464477539062500000001"),
                     strtofInC("1.00000005960464477539062500000001")});
    // EXPECT rather than ASSERT: every mismatch is reported under its label instead of stopping at
    // the first.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
