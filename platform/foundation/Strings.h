#pragma once

#include <charconv>
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte-level text helpers. Texts are UTF-8 in std::string; counting in UTF-16 units lives in
// platform/text.
namespace pf {

// printf-style formatting into a std::string ("%lld", "%s" ...). Not for numbers with a
// fraction: printf writes them in the process's locale, which the desktop sets ("1,5" in
// German); decimalText writes them the same everywhere.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// `value` as printf writes it with "%.*f" (fixed) or "%.*g" (general) in the C locale, in
// whatever locale the process runs: decimalText(v) is "%f", decimalText(v, 1) "%.1f". Every
// number with a fraction that the client sends, stores or shows is written by it.
std::string decimalText(double value, int precision = 6, std::chars_format style = std::chars_format::fixed);

// The decimal number at the start of `text` as strtod reads it in the C locale (blanks, a sign,
// digits with one '.', an exponent), in whatever locale the process runs, but never hex, "inf"
// or "nan"; `length` gets how many characters it took. nullopt when the text does not start
// with a number or the number lies outside the type's range. For float and double.
template <typename Number>
std::optional<Number> readDecimal(std::string_view text, std::size_t* length = nullptr);

// Without leading and trailing ASCII blanks (space, tab, line feed, carriage return, vertical
// tab, form feed).
std::string trim(std::string_view text);

bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// Pieces between every occurrence of `separator`, empty pieces kept: "a||b" by "|" gives
// {"a", "", "b"}; "" gives {""}; an empty separator gives {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Every non-overlapping occurrence of `from`, left to right, replaced by `to` (nothing when
// `from` is empty).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Decodes %XX escapes ('+' stays as it is). nullopt when an escape is malformed or the result
// is not valid UTF-8.
std::optional<std::string> percentUnescape(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

}  // namespace pf
