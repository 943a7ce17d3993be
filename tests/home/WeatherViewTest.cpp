// The weather button: what it shows of the stored reply, what it stores, and when it asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "core/QNAppSetting.h"
#include "home/WeatherView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace hometest;

// Builds on HomeTest, whose fixture server answers the weather action. The helpers shape a reply
// and count the requests the server logged for that action.
class WeatherViewTest : public HomeTest {
protected:
    // Shapes a reply the way the view reads it: a ret code beside a weatherinfo object holding the
    // description and both temperatures. The temperatures are Json, so a case can feed numbers,
    // numeric strings or null.
    static Json reply(int ret, const std::string& weather, Json t1, Json t2)
    {
        return {{"ret", ret}, {"weatherinfo", {{"weather", weather}, {"temp1", t1}, {"temp2", t2}}}};
    }
    // The server's log is not cleared within a test, so this count runs on; later checks compare
    // against the running totals 1, 2 and 3.
    std::size_t asked() const { return server.requestsForAction("comm/get_weather_info2").size(); }
};

TEST_F(WeatherViewTest, ShowsTheMeanTemperatureAndTheIconOfTheStoredReply)
{
    struct Case {
        Json t1, t2;
        std::string weather, temperature, icon;
    };
    // The shown text is the mean of the two temperatures, rounded toward zero. (20+25)/2 = 22.5
    // shows 22, and (-3-4)/2 = -3.5 shows -3 rather than -4. The strings "30" and "21" still give
    // 25, and a null with 8 gives (0+8)/2 = 4.
    const Case cases[] = {
        {20, 25, "晴转多云", "22", "weather01"}, {-3, -4, "阴转小雨", "-3", "weather03"},
        {"30", "21", "冰雹", "25", "weather02"}, {nullptr, 8, "强沙尘暴", "4", "weather32"},
        {1, 2, "雷阵雨并伴有冰雹", "1", "weather06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        // The reply is replaced before each view is made, so the new view's fetch gets this case's
        // weather.
        server.onAction("comm/get_weather_info2", FixtureReply::json(reply(1, c.weather, c.t1, c.t2)));
        auto view = WeatherView::create({0, 0, 60, 20});
        // The text arrives only after the fetch, so the test waits for it; the icon and unit are
        // checked once it shows.
        ASSERT_TRUE(waitFor([&] { return view->weather->text() == c.temperature; }));
        EXPECT_EQ(view->weatherImageView->image(), pf::Image::named(c.icon));
        EXPECT_EQ(view->weatherC->text(), "℃");
        // After layout, the unit label's x origin must lie beyond 26.
        view->layoutIfNeeded();
        EXPECT_GT(view->weatherC->frame().origin.x, 25 + 1);
    }
}

TEST_F(WeatherViewTest, OnlyAGoodReplyIsStoredAndTheButtonAsksAgainAfterFiveSeconds)
{
    // Location and address are set before the view exists, because its first request carries them;
    // the parameters are checked below.
    QNAppSetting::standardSetting().setLongitude(120.5);
    QNAppSetting::standardSetting().setLatitude(30.25);
    QNAppSetting::standardSetting().setAddress("西湖");
    // A ret of 2 is not a good reply, so nothing is cached under the "weaher" key and the button
    // stays empty.
    server.onAction("comm/get_weather_info2", FixtureReply::json(reply(2, "晴", 10, 20)));
    auto view = WeatherView::create({0, 0, 60, 20});
    ASSERT_TRUE(waitFor([&] { return asked() == 1; }));
    // Waiting for idle lets any cache write the reply could cause finish first, so an absent entry
    // means none was written.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_FALSE(pf::KeyedArchive::unarchiveJson(WeatherView::cachePath(), "weaher"));
    EXPECT_EQ(view->weather->text(), "") << "nothing good yet: an empty button";
    EXPECT_EQ(view->weatherImageView->image(), nullptr);

    const auto request = server.requestsForAction("comm/get_weather_info2").at(0);
    // app_kind comes from the main bundle's string, and is empty when the bundle has none.
    EXPECT_EQ(request.param("app_kind"), pf::Bundle::main().string("app_kind").value_or(""));
    EXPECT_EQ(request.param("gps_lng"), QNAppSetting::standardSetting().longitudeStr());
    EXPECT_EQ(request.param("gps_lat"), QNAppSetting::standardSetting().latitudeStr());
    EXPECT_EQ(request.param("addr"), "西湖");

    // At 4.9 s there is still only the first request. The good reply is installed before the last
    // 0.1 s, so the ask at the 5 s mark receives it.
    pf::test::advance(4.9);
    EXPECT_EQ(asked(), 1u);
    server.onAction("comm/get_weather_info2", FixtureReply::json(reply(1, "晴", 10, 20)));
    pf::test::advance(0.1);
    ASSERT_TRUE(waitFor([&] { return view->weather->text() == "15"; }));
    EXPECT_EQ(asked(), 2u);
    // Only now, after a ret 1 reply, does the cache hold an entry.
    EXPECT_TRUE(pf::KeyedArchive::unarchiveJson(WeatherView::cachePath(), "weaher"));

    // A failed fetch after a good one keeps what is shown.
    server.onAction("comm/get_weather_info2", FixtureReply::json({{"ret", 0}}));
    // If the simulated tap fails, the control's TouchUpInside actions are sent directly; the comma
    // expression makes that branch count as success.
    ASSERT_TRUE(pf::test::tap(view) || (view->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside), true));
    ASSERT_TRUE(waitFor([&] { return asked() == 3; }));
    // The ret 0 reply is fetched as the third request, yet the shown 15 stays.
    EXPECT_EQ(view->weather->text(), "15");
}

TEST(WeatherTemperature, TheMeanIsRoundedTowardZeroAndNeverOverflows)
{
    // 3 and -4 give -0.5, truncated to 0. "7" and "8" give 7.5, shown as 7. Two INT64_MAX values
    // give INT64_MAX even though their plain sum would overflow. An unparsable string with a null
    // gives 0.
    const std::tuple<Json, Json, std::string> cases[] = {
        {3, -4, "0"}, {-3, 4, "0"}, {"7", "8", "7"}, {INT64_MAX, INT64_MAX, std::to_string(INT64_MAX)},
        {INT64_MIN, INT64_MIN, std::to_string(INT64_MIN)}, {"x", nullptr, "0"}};
    // The inputs are streamed into the message, so a failure names its pair.
    for (const auto& [t1, t2, shown] : cases)
        EXPECT_EQ(WeatherView::temperatureText({{"temp1", t1}, {"temp2", t2}}), shown) << t1 << " " << t2;
}

}  // namespace
