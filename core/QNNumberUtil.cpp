#include "core/QNNumberUtil.h"

#include <cstdio>

#include "platform/foundation/Json.h"

namespace {

std::string formatUnit(const char* format, double value)
{
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string QNNumberUtil::shortStringByInteger(std::int64_t n)
{
    if (n < 10000)
        return std::to_string(n);
    const double value = static_cast<double>(n);
    if (n < 100000)
        return formatUnit("%.1f万", value / 10000.0);
    if (n < 10000000)
        return formatUnit("%.0f万", value / 10000.0);
    if (n < 1000000000)
        return formatUnit("%.1f亿", value / 100000000.0);
    return formatUnit("%.0f亿", value / 100000000.0);
}

std::string QNNumberUtil::shortStringByString(const std::string& text)
{
    return shortStringByInteger(pf::json::intValue(pf::Json(text)));
}
