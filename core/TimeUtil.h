#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Json.h"

// How server timestamps are shown. A timestamp is seconds since 1970, given as a number or a
// numeric text (its 64-bit integer value counts); dates are written in the local time zone.
class TimeUtil {
public:
    // "刚刚", minutes or hours ago, or a date when it is a day old or from another year.
    static std::string getFriendlySimpleTime(const pf::Json& timestamp);
    // "yyyy-MM-dd" for another calendar year than now, else "MM-dd HH:mm".
    static std::string getFriendlyTime(const pf::Json& timestamp);
    // Less than a day old (a timestamp in the future counts too).
    static bool is24Inner(const pf::Json& timestamp);
    // Now, in whole seconds since 1970, by the main run loop's clock.
    static std::int64_t getCurrentTimestamp();
    // The year of a date (seconds since 1970) as "yyyy".
    static std::string getDateYearStr(double date);
    // Seconds since 1970 of a local "yyyy-MM-dd HH:mm:ss.SSS" text; 0 when the text has another form.
    static double getTimeIntervalFromString(const std::string& text);
};
