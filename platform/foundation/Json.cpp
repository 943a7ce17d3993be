/*
 * Reads values out of parsed JSON replies without throwing. Each keyed helper first goes through
 * find, which yields nullptr for a non-object or a missing key, and then converts the value by its
 * type: texts are read by their leading number, and numbers saturate to the target range. describe
 * and scalarText turn scalars into text, using shortestDecimal for floating numbers. Both parse
 * overloads measure nesting with nestingDepth before building anything. The second builds through
 * StoppableBuilder, so a caller's keepGoing check can stop the parse at any value, key or bracket.
 */
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pf::json {

namespace {

// Accepts the six characters isspace accepts in the C locale, tested directly so the current
// locale plays no part.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Converts without undefined behaviour: NaN gives 0, and anything at or beyond ±2^63 clamps, so
// 1e19 gives INT64_MAX and -3.7 gives -3.
std::int64_t saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);  // truncates toward zero
}

// Skips blanks, takes one optional sign, then reads digits up to the first non-digit, saturating
// instead of failing: "  -12abc" gives -12, while "abc" or "-" gives 0.
std::int64_t leadingInteger(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so the minimum is reachable, saturating on overflow.
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t acc = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        int digit = s[i] - '0';
        if (!overflow) {
            // Overflow is tested before multiplying. With acc = -922337203685477580, digit 8 gives
            // (min+8)/10 = -922337203685477580, which is not less, so acc becomes min exactly.
            // Digit 9 gives -922337203685477579 (division truncates toward zero), acc is less, and
            // overflow is set. Any later digits are still consumed but ignored.
            if (acc < (min + digit) / 10)
                overflow = true;
            else
                acc = acc * 10 - digit;
        }
    }
    if (overflow)
        return negative ? min : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return acc;
    // The positive text "9223372036854775808" accumulates to min, whose negation does not fit, so
    // it saturates to max.
    return acc == min ? std::numeric_limits<std::int64_t>::max() : -acc;
}

double leadingDouble(const std::string& s)
{
    // A reply's text only counts as decimal: no hex, "inf" or "nan".
    const auto d = readDecimal<double>(s);
    // A text readDecimal cannot read and an infinite result both give 0.
    return d && std::isfinite(*d) ? *d : 0;
}

}  // namespace

const Json* find(const Json& object, std::string_view key)
{
    // The type is checked first; the returned pointer stays valid only while object is unchanged.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool has(const Json& object, std::string_view key)
{
    return find(object, key) != nullptr;
}

// False for a missing key, so a caller can tell an explicit null from absence.
bool isNull(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    return v && v->is_null();
}

std::int64_t intValue(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    // Values above INT64_MAX arrive as number_unsigned; they clamp rather than wrap, so
    // 18446744073709551615 gives INT64_MAX.
    case Json::value_t::number_unsigned: {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float:
        return saturate(value.get<double>());
    // A text counts only by its leading digits: "42px" gives 42, "3.9" gives 3, and "1e3" gives 1.
    case Json::value_t::string:
        return leadingInteger(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        return 0;
    }
}

std::int64_t intValue(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    // A missing key and a non-object both give 0, as does a present null through the default case.
    return v ? intValue(*v) : 0;
}

std::int32_t int32Value(const Json& value)
{
    // The 64-bit result is clamped, so 3000000000, as a number or as text, gives 2147483647 rather
    // than a wrapped value.
    std::int64_t v = intValue(value);
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t int32Value(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    return v ? int32Value(*v) : 0;
}

double doubleValue(const Json& value)
{
    // is_number covers the integer, unsigned and floating kinds; get<double> converts the
    // integers, so values beyond 2^53 may round.
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return leadingDouble(value.get_ref<const std::string&>());
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return 0;
}

double doubleValue(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    return v ? doubleValue(*v) : 0;
}

float floatValue(const Json& object, std::string_view key)
{
    return static_cast<float>(doubleValue(object, key));
}

bool boolValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Compared as a double, so 0.0 and -0.0 are false and 0.5 is true.
    if (value.is_number())
        return value.get<double>() != 0;
    if (!value.is_string())
        return false;
    const auto& s = value.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    // For a letter answer, only the first non-blank character decides: "yes", "True" and "t" are
    // true, while "no" and "false" are false.
    if (i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't'))
        return true;
    // A sign and leading zeros are then skipped, and the next character must be 1-9: "-007" is
    // true, while "0", "+0.5" and "" are false.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && s[i] == '0')
        ++i;
    return i < s.size() && s[i] >= '1' && s[i] <= '9';
}

bool boolValue(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    return v && boolValue(*v);
}

std::string shortestDecimal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Integral values below 1e15 skip the search and are written with precision 0, so 3.0 comes
    // out as "3".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return decimalText(value, 0);
    // Tries 1 to 17 significant digits and keeps the first text that reads back as exactly value:
    // 0.1 stops at one digit with "0.1", while 1.0/3 needs 16. A failed read yields nullopt, which
    // never compares equal.
    for (int precision = 1; precision <= 17; ++precision) {
        std::string text = decimalText(value, precision, std::chars_format::general);
        if (readDecimal<double>(text) == value)
            return text;
    }
    return decimalText(value, 17, std::chars_format::general);
}

std::string describe(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        // Texts come back unquoted, unlike the dump used for containers.
        return value.get<std::string>();
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return shortestDecimal(value.get<double>());
    case Json::value_t::boolean:
        // Booleans become "1"/"0" and null becomes "<null>", which differs from the "(null)" the
        // keyed overload gives a missing key.
        return value.get<bool>() ? "1" : "0";
    case Json::value_t::null:
        return "<null>";
    default:
        // The replace handler substitutes U+FFFD for invalid UTF-8 inside containers instead of
        // throwing, so describe never throws from dump.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string describe(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    return v ? describe(*v) : "(null)";
}

std::optional<std::string> text(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (v && v->is_string())
        return v->get<std::string>();
    return std::nullopt;
}

// Scans brackets without validating anything. A quote toggles string state, and inside a string a
// backslash skips the next character, so \" does not end the string. It takes one pass and no
// recursion, so it can run before the recursive parse.
int nestingDepth(std::string_view text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Records each new maximum and returns as soon as that maximum passes limit: with
            // limit 2, "[[[[1]]]]" returns 3 at the third "[" without reading further.
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<Json> parse(std::string_view text, int maxDepth)
{
    // The parser itself takes any depth; what would later walk the value could not.
    if (nestingDepth(text, maxDepth) > maxDepth)
        return std::nullopt;
    // With allow_exceptions false, malformed input yields a discarded value instead of an
    // exception, and that becomes nullopt.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

namespace {

// Builds the value as the plain parser does, stopping when asked to. (The library's callback
// parser could stop too, but at the end of every object it searches the enclosing container for
// a discarded element: quadratic in a long list of objects.)
class StoppableBuilder {
public:
    // The DOM builder is made with allow_exceptions false, so a syntax error reaches parse_error
    // and ends the parse with false. keepGoing_ is a reference, so the function passed in must
    // outlive the builder; parse keeps both within one call.
    StoppableBuilder(Json& result, const std::function<bool()>& keepGoing) : dom_(result, false), keepGoing_(keepGoing) {}
    // Every event asks keepGoing_ before building. A false answer makes the event return false, so
    // sax_parse stops at once and returns false.
    bool null() { return keepGoing_() && dom_.null(); }
    bool boolean(bool v) { return keepGoing_() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return keepGoing_() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return keepGoing_() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return keepGoing_() && dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return keepGoing_() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return keepGoing_() && dom_.binary(v); }
    bool start_object(std::size_t n) { return keepGoing_() && dom_.start_object(n); }
    bool key(Json::string_t& v) { return keepGoing_() && dom_.key(v); }
    bool end_object() { return keepGoing_() && dom_.end_object(); }
    bool start_array(std::size_t n) { return keepGoing_() && dom_.start_array(n); }
    bool end_array() { return keepGoing_() && dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e)
    {
        // Errors do not consult keepGoing_; the DOM builder's answer alone decides.
        return dom_.parse_error(position, token, e);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    const std::function<bool()>& keepGoing_;
};

}  // namespace

std::optional<Json> parse(std::string_view text, const std::function<bool()>& keepGoing, int maxDepth)
{
    // An empty function has nothing to ask, so the plain parse is used.
    if (!keepGoing)
        return parse(text, maxDepth);
    if (nestingDepth(text, maxDepth) > maxDepth)
        return std::nullopt;
    Json j;
    StoppableBuilder builder(j, keepGoing);
    // strict true rejects text left after the value, and ignore_comments false makes comments
    // errors.
    if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false))
        return std::nullopt;
    return j;
}

// Unlike describe, this gives nullopt for null and containers, and returns texts as they are.
std::optional<std::string> scalarText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return describe(value);
    return std::nullopt;
}

}  // namespace pf::json
