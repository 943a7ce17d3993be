/*
 * Shortens counts to units of 万 and 亿 in tiers.
 */
#include "core/QNNumberUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"

std::string QNNumberUtil::shortStringByInteger(std::int64_t n)
{
    // Below 10000 the number is written in full, negatives included.
    if (n < 10000)
        return std::to_string(n);
    const double value = static_cast<double>(n);
    // For example, 12345 gives "1.2万", 123456 gives "12万" and 250000000 gives "2.5亿".
    if (n < 100000)
        return pf::decimalText(value / 10000.0, 1) + "万";
    if (n < 10000000)
        return pf::decimalText(value / 10000.0, 0) + "万";
    if (n < 1000000000)
        return pf::decimalText(value / 100000000.0, 1) + "亿";
    return pf::decimalText(value / 100000000.0, 0) + "亿";
}

std::string QNNumberUtil::shortStringByString(const std::string& text)
{
    // The text is wrapped as a JSON value so that intValue can read its number.
    return shortStringByInteger(pf::json::intValue(pf::Json(text)));
}
