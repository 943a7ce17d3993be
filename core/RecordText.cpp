/*
 * Reads reply values for display: a scalar as text, an integer as decimal text, and a timestamp as
 * friendly time only when the value plausibly holds a number, so that a missing time gives empty
 * text.
 */
#include "core/RecordText.h"

#include "core/TimeUtil.h"
#include "core/YTLocalizable.h"

namespace RecordText {

std::optional<std::string> value(const pf::Json& object, std::string_view key)
{
    const pf::Json* v = pf::json::find(object, key);
    // Containers, binary and discarded values have no single text to show, so they give none, just
    // as a missing key does.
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
    // Skips leading blanks and one sign, then needs a digit: " -12" and "+3" count, while "abc",
    // "" and "-" do not.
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

std::string localized(const std::string& text)
{
    return YTLocalizable::localized(text);
}

std::string friendlyTime(std::int64_t secondsSince1970)
{
    return TimeUtil::getFriendlySimpleTime(pf::Json(secondsSince1970));
}

}  // namespace RecordText
