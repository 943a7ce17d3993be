/*
 * Formats and parses times given in seconds, in the device's local time zone. Helpers convert to a
 * broken-down local time and run strftime on it. The friendly formatters compare calendar years
 * first, then, within one year, how many seconds ago the time was. getTimeIntervalFromString goes
 * the other way, from one fixed text layout to seconds.
 */
#include "core/TimeUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/YTLocalizable.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::tm localTime(std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // A time that localtime_r cannot convert is formatted from the zeroed struct instead of
    // failing.
    if (!localtime_r(&t, &tm))
        tm = std::tm{};
    return tm;
}

std::string formatTime(std::int64_t seconds, const char* pattern)
{
    std::tm tm = localTime(seconds);
    char buffer[64];
    // strftime returns 0 when the text does not fit in 64 bytes, which yields an empty string.
    std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, n);
}

std::string yearText(std::int64_t seconds)
{
    return formatTime(seconds, "%Y");
}

}  // namespace

std::int64_t TimeUtil::getCurrentTimestamp()
{
    return static_cast<std::int64_t>(std::floor(pf::RunLoop::main().now()));
}

std::string TimeUtil::getFriendlySimpleTime(const pf::Json& timestamp)
{
    const std::int64_t then = pf::json::intValue(timestamp);
    const std::int64_t now = getCurrentTimestamp();
    if (yearText(then) != yearText(now))
        return formatTime(then, "%Y-%m-%d");
    std::int64_t d = 0;
    // A time so far off that the difference overflows gets the full date.
    if (__builtin_sub_overflow(now, then, &d))
        return formatTime(then, "%Y-%m-%d");
    // Future times give a negative difference and also land here. For example, 150 seconds ago
    // gives "2" plus the minutes word, 7200 gives "2" plus the hours word, and a day or more gives
    // month-day hour:minute.
    if (d <= 59)
        return YTLocalizable::localized("刚刚");
    if (d < 3600)
        return std::to_string(d / 60) + YTLocalizable::localized("分钟前");
    if (d < 86400)
        return std::to_string(d / 3600) + YTLocalizable::localized("小时前");
    return formatTime(then, "%m-%d %H:%M");
}

std::string TimeUtil::getFriendlyTime(const pf::Json& timestamp)
{
    const std::int64_t then = pf::json::intValue(timestamp);
    if (yearText(then) != yearText(getCurrentTimestamp()))
        return formatTime(then, "%Y-%m-%d");
    return formatTime(then, "%m-%d %H:%M");
}

bool TimeUtil::is24Inner(const pf::Json& timestamp)
{
    // Compared this way round, a reply's far-off time cannot overflow the subtraction.
    return pf::json::intValue(timestamp) > getCurrentTimestamp() - 86400;
}

std::string TimeUtil::getDateYearStr(double date)
{
    // This is floor, not truncation: -0.5 becomes -1, a second before the epoch.
    return yearText(static_cast<std::int64_t>(std::floor(date)));
}

double TimeUtil::getTimeIntervalFromString(const std::string& text)
{
    // Exactly "yyyy-MM-dd HH:mm:ss.SSS": the digits where digits belong, the separators where
    // they belong, nothing before or after.
    static const char shape[] = "dddd-dd-dd dd:dd:dd.ddd";
    if (text.size() != sizeof shape - 1)
        return 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return 0;
    }
    auto number = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    std::tm tm{};
    tm.tm_year = number(0, 4) - 1900;
    tm.tm_mon = number(5, 2) - 1;
    tm.tm_mday = number(8, 2);
    tm.tm_hour = number(11, 2);
    tm.tm_min = number(14, 2);
    tm.tm_sec = number(17, 2);
    tm.tm_isdst = -1;
    const int millis = number(20, 3);
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return 0;
    const int wantedDay = tm.tm_mday;
    // mktime reads the fields as local time, with tm_isdst -1 letting it choose daylight saving,
    // and normalizes overflowing days. A 30th of February therefore comes back as a March day and
    // fails the day check; every rejection returns 0.
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != wantedDay)  // 02-30 and the like
        return 0;
    return static_cast<double>(t) + millis / 1000.0;
}
