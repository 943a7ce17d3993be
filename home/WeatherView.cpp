/*
 * Shows the weather inside a button. initUI builds an icon, a temperature label and a unit label,
 * then fetches at once, again from a 5-second timer and on every tap. Each fetch sends the app
 * kind and the setting's position and address. A reply with ret 1 is archived to the cache file
 * under kArchiveKey. weatherShowSetup always reads back from that file, never from the reply
 * itself, so the view shows the last good reply or nothing. placeUnit keeps the unit label just
 * after the temperature's measured width.
 */
#include "home/WeatherView.h"

#include <cmath>
#include <cstdio>

#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// The same key is used to write the archive and to read it back, so both must stay equal.
constexpr const char* kArchiveKey = "weaher";

// The position decides the icon: the entry at index i maps to weather plus the two-digit number
// i+1. The 32 entries give weather01 to weather32, so reordering them changes the icons.
constexpr const char* kIconTexts[] = {
    "晴", "多云", "阴", "阵雨", "雷阵雨", "雷阵雨并伴有冰雹", "雨加雪", "小雨", "中雨", "大雨", "暴雨",
    "大暴雨", "特大暴雨", "阵雪", "小雪", "中雪", "大雪", "暴雪", "雾", "冻雨", "沙尘暴", "小雨-中雨",
    "中雨-大雨", "大雨-暴雨", "暴雨-大暴雨", "大暴雨-特大暴雨", "小雪-中雪", "中雪-大雪", "大雪-暴雪",
    "浮尘", "扬沙", "强沙尘暴"};

struct Reuse {
    const char* text;
    const char* icon;
};
// Texts outside kIconTexts that borrow an existing icon; they are tried only after kIconTexts and
// must match exactly.
constexpr Reuse kReused[] = {{"多云转阴", "weather02"}, {"阴转多云", "weather02"},   {"晴转小雨", "weather08"},
                             {"多云转晴", "weather02"}, {"多云转阵雨", "weather04"}, {"晴转多云", "weather01"},
                             {"阴转小雨", "weather03"}};

}  // namespace

WeatherView::WeatherView(const pf::Rect& frame) : pf::Button(frame, pf::ButtonType::Custom) {}

std::shared_ptr<WeatherView> WeatherView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<WeatherView>(new WeatherView(frame));
    view->initUI();
    return view;
}

std::string WeatherView::cachePath() { return pf::Home::documentPath("weaher.txt"); }

std::string WeatherView::iconNameForWeather(const std::string& text)
{
    for (std::size_t i = 0; i < std::size(kIconTexts); ++i) {
        if (text == kIconTexts[i]) {
            char name[32];
            // Zero-padded to two digits: index 0 gives "weather01" and index 9 gives "weather10".
            std::snprintf(name, sizeof name, "weather%02zu", i + 1);
            return name;
        }
    }
    for (const Reuse& reuse : kReused)
        if (text == reuse.text)
            return reuse.icon;
    // Any text found in neither table, the empty text included, gets this icon.
    return "weather02";
}

std::string WeatherView::temperatureText(const pf::Json& weatherinfo)
{
    // Summed in long double (exact for any two 64-bit values) so that no value can overflow.
    const long double sum = static_cast<long double>(pf::json::intValue(weatherinfo, "temp1")) +
                            static_cast<long double>(pf::json::intValue(weatherinfo, "temp2"));
    // Rounded toward zero by trunc: 25 and 18 give 21.5, shown as "21"; -3 and -4 give -3.5, shown
    // as "-3".
    return std::to_string(static_cast<std::int64_t>(std::trunc(sum / 2)));
}

void WeatherView::initUI()
{
    weatherImageView = pf::ImageView::create();
    weatherImageView->setFrame({0, 0, 24, 20});
    weatherImageView->setContentMode(pf::ContentMode::ScaleAspectFit);
    weatherImageView->setClipsToBounds(true);
    addSubview(weatherImageView);
    // Fixed frames: the unit label is 8 high at y 12, so it sits on the bottom of the 20-high row.
    // Its x is set later by placeUnit.
    weather = pf::Label::create({25, 0, 22, 20});
    weather->setFont(pf::Font::systemFontOfSize(20));
    weather->setTextColor(pf::Color::white());
    addSubview(weather);
    weatherC = pf::Label::create({0, 12, 20, 8});
    weatherC->setFont(pf::Font::systemFontOfSize(8));
    weatherC->setTextColor(pf::Color::white());
    addSubview(weatherC);
    // Bound weakly, so the button's own target does not keep the view alive.
    addTarget(pf::weakBind(self<WeatherView>(), &WeatherView::weatherHandleSingleFingerEvent),
              pf::ControlEvent::TouchUpInside);
    // The first fetch runs at once. It also shows any cached reply straight away.
    weatherHandleSingleFingerEvent();
    secondFetch_ = pf::Timer::scheduled(5.0, false, self<WeatherView>(), &WeatherView::weatherHandleSingleFingerEvent);
}

void WeatherView::weatherHandleSingleFingerEvent()
{
    QNAppSetting& setting = QNAppSetting::standardSetting();
    // app_kind comes from the property list and is sent empty when the key is missing.
    pf::Json parameters = {{"app_kind", pf::Bundle::main().string("app_kind").value_or("")},
                           {"gps_lng", setting.longitudeStr()},
                           {"gps_lat", setting.latitudeStr()},
                           {"addr", setting.address()}};
    NetRequest().urlStr(ApiUrl::weaherUrlStr(), parameters,
                        // A good reply is kept even when the bar that asked has been replaced.
                        pf::keepBind(self<WeatherView>(), [](WeatherView& view, const pf::Json& reply) {
                            // A reply whose ret is not 1 leaves both the cache and the display as
                            // they were.
                            if (pf::json::intValue(reply, "ret") != 1)
                                return;
                            // Written before the display is refreshed, because weatherShowSetup
                            // reads the file, not this reply.
                            ArchiverAndUnarchiver().archiverPath(cachePath(), reply, kArchiveKey);
                            view.weatherShowSetup();
                        }));
    // Shows the cached reply while the request is still pending; the reply handler calls it again
    // once a good answer arrives.
    weatherShowSetup();
    setNeedsLayout();
}

void WeatherView::weatherShowSetup()
{
    auto cached = pf::KeyedArchive::unarchiveJson(cachePath(), kArchiveKey);
    // A missing file, or an archive that is not an object, clears all three views.
    if (!cached || !cached->is_object()) {
        // Nothing good has come yet: an empty button rather than a made-up temperature.
        weather->setText("");
        weatherC->setText("");
        weatherImageView->setImage(nullptr);
        return;
    }
    const pf::Json* info = pf::json::find(*cached, "weatherinfo");
    const pf::Json empty = pf::Json::object();
    // A missing or non-object weatherinfo is treated as an empty object, so the weather text
    // becomes empty and its icon becomes weather02.
    const pf::Json& weatherinfo = info && info->is_object() ? *info : empty;
    weather->setText(temperatureText(weatherinfo));
    weatherImageView->setImage(
        pf::Image::named(iconNameForWeather(pf::json::text(weatherinfo, "weather").value_or(""))));
    weatherC->setText("℃");
    // Must follow setting the text, since the unit's position depends on the new text's width.
    placeUnit();
}

void WeatherView::placeUnit()
{
    const double width =
        pf::plaintext::boundingSize(weather->text(), weather->font(), {200, 1000}).width;
    pf::Rect frame = weatherC->frame();
    // The unit sits 1 point after the text: a label at x 25 whose text measures 22 wide puts the
    // unit at x 48.
    frame.origin.x = weather->frame().origin.x + width + 1;
    weatherC->setFrame(frame);
}

void WeatherView::layoutSubviews()
{
    pf::Button::layoutSubviews();
    // Runs again on every layout, so the unit follows any text change made without
    // weatherShowSetup.
    placeUnit();
}
