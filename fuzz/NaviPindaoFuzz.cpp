// The home tab's readers of server text: the "navigation" items that name the home tabs, and
// the weather reply's "weatherinfo". Neither may throw or crash whatever the server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "home/NaviPindao.h"
#include "home/WeatherView.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto json = pf::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const auto tabs = NaviPindao::naviPindaoArrWithArr(*json);
    (void)NaviPindao::isArr(tabs, tabs);
    if (json->is_object()) {
        (void)WeatherView::temperatureText(*json);
        (void)WeatherView::iconNameForWeather(pf::json::text(*json, "weather").value_or(""));
    }
    return 0;
}
