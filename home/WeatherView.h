#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"

namespace pf {
class ImageView;
class Label;
class Timer;
}

// The weather at the device's place in the home's bar: an icon, the day's mean temperature and
// "℃". It shows the last good reply kept in "weaher.txt", fetches when made, once more 5 s
// later and on every tap. Before any good reply it shows nothing.
class WeatherView : public pf::Button {
public:
    static std::shared_ptr<WeatherView> create(const pf::Rect& frame);

    std::shared_ptr<pf::ImageView> weatherImageView;
    std::shared_ptr<pf::Label> weather;
    std::shared_ptr<pf::Label> weatherC;

    void weatherHandleSingleFingerEvent();
    void weatherShowSetup();
    void layoutSubviews() override;

    // The icon for a weather text ("weather01" .. "weather32"; "weather02" for any other).
    static std::string iconNameForWeather(const std::string& text);
    // The mean of "temp1" and "temp2", rounded toward zero.
    static std::string temperatureText(const pf::Json& weatherinfo);
    static std::string cachePath();

protected:
    explicit WeatherView(const pf::Rect& frame);

private:
    void initUI();
    void placeUnit();
    std::shared_ptr<pf::Timer> secondFetch_;
};
