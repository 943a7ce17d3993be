#include "core/RecordText.h"

#include <cstdio>
#include <ctime>

#include "platform/foundation/RunLoop.h"

namespace RecordText {

std::optional<std::string> value(const pf::Json& object, std::string_view key)
{
    const pf::Json* v = pf::json::find(object, key);
    if (!v || v->is_null() || v->is_structured() || v->is_binary() || v->is_discarded())
        return std::nullopt;
    return pf::json::describe(*v);
}

std::string integerText(const pf::Json& object, std::string_view key)
{
    return std::to_string(pf::json::intValue(object, key));
}

bool hasTimestamp(const pf::Json& object, std::string_view key)
{
    const pf::Json* v = pf::json::find(object, key);
    if (!v)
        return false;
    if (v->is_number())
        return true;
    if (!v->is_string())
        return false;
    const auto& s = v->get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::string friendlyTime(const pf::Json& object, std::string_view key)
{
    if (!hasTimestamp(object, key))
        return {};
    return friendlyTime(pf::json::intValue(object, key));
}

// The language bundle of the request layer takes this over once it is in the tree; until then
// every text is its own translation, which is what a missing translation shows anyway.
std::string localized(const std::string& text)
{
    return text;
}

namespace {

bool localTime(std::int64_t seconds, std::tm& out)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

std::string format(const char* pattern, const std::tm& tm)
{
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

}  // namespace

// The time utility of the request layer takes this over once it is in the tree; until then the
// rule is written out here: another year gives the date, under a minute "刚刚", under an hour
// minutes ago, under a day hours ago, else month, day and time.
std::string friendlyTime(std::int64_t timestamp)
{
    const auto now = static_cast<std::int64_t>(pf::RunLoop::main().now());
    std::tm then{}, today{};
    if (!localTime(timestamp, then) || !localTime(now, today))
        return {};
    if (then.tm_year != today.tm_year)
        return format("%Y-%m-%d", then);
    // Saturating: a timestamp far in the past must not overflow the difference.
    std::int64_t d = 0;
    if (__builtin_sub_overflow(now, timestamp, &d))
        d = timestamp < 0 ? INT64_MAX : INT64_MIN;
    if (d <= 59)
        return "刚刚";
    if (d < 3600)
        return std::to_string(d / 60) + "分钟前";
    if (d < 86400)
        return std::to_string(d / 3600) + "小时前";
    return format("%m-%d %H:%M", then);
}

}  // namespace RecordText
