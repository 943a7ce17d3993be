#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pf {

using Json = nlohmann::json;

// Lenient reading of reply dictionaries. A server may send a number as text, a text as a
// number, null, or leave a key out; none of these may throw. Every helper that takes a key
// also accepts a value that is not an object (then the key is missing).
namespace json {

// The value under `key`, or nullptr when `object` is not an object or lacks the key.
const Json* find(const Json& object, std::string_view key);
bool has(const Json& object, std::string_view key);
// Present and JSON null.
bool isNull(const Json& object, std::string_view key);

// Integer value: a number drops its fraction (saturating); a text gives the number spelled by
// its leading decimal digits after optional blanks and sign (0 when none, saturating); true 1;
// anything else (null, missing, containers, false) 0.
std::int64_t intValue(const Json& value);
std::int64_t intValue(const Json& object, std::string_view key);
// Like intValue, saturating to 32 bits (the "intValue" of a text).
std::int32_t int32Value(const Json& value);
std::int32_t int32Value(const Json& object, std::string_view key);
// Floating value: a number as is; a text's leading decimal number (0 when none).
double doubleValue(const Json& value);
double doubleValue(const Json& object, std::string_view key);
float floatValue(const Json& object, std::string_view key);
// Truth of a value: a number is true when non-zero; a text when it starts (after blanks) with
// 'Y', 'y', 'T', 't' or a digit 1-9 (after an optional sign and zeros).
bool boolValue(const Json& value);
bool boolValue(const Json& object, std::string_view key);

// The form a value takes when written with "%@": a text unchanged, a number in its shortest
// decimal form, true/false as 1/0, JSON null as "<null>", containers as compact JSON.
std::string describe(const Json& value);
// As describe, with a missing key (or a non-object) written "(null)".
std::string describe(const Json& object, std::string_view key);

// A text value: the text itself when the value is a text, nullopt otherwise (missing, null,
// number, container).
std::optional<std::string> text(const Json& object, std::string_view key);

// A text as it is, a number or boolean as describe writes it; nullopt for null and containers.
std::optional<std::string> scalarText(const Json& value);

// Shortest decimal text that reads back as the same double ("1.5", "3", "0.1").
std::string shortestDecimal(double value);

// Containers nested deeper than this are refused: writing such a value back out as text, and
// every other walk over it, recurses once per level. Archives allow as many levels.
inline constexpr int kMaxDepth = 256;

// Parses `text`; nullopt when it is not JSON or nests containers deeper than `maxDepth`.
std::optional<Json> parse(std::string_view text, int maxDepth = kMaxDepth);
// The same, asking `keepGoing` at every value, key and bracket: nullopt as soon as it answers
// false. Takes time in proportion to the text, however it is shaped.
std::optional<Json> parse(std::string_view text, const std::function<bool()>& keepGoing, int maxDepth = kMaxDepth);

// The deepest nesting of arrays and objects in `text`, read as JSON (texts inside strings do not
// count), stopping early once it passes `limit`.
int nestingDepth(std::string_view text, int limit);

}  // namespace json
}  // namespace pf
