#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// A range of UTF-16 code units: where the client counts or slices text, it counts these.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
    bool operator==(const TextRange&) const = default;
};

namespace utf16 {

// Conversions. Invalid UTF-8 bytes and unpaired surrogates become U+FFFD, so text from a
// server or a user can always be converted and handed on.
std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view units);

// Length of a UTF-8 text in UTF-16 code units.
std::size_t length(std::string_view utf8);

// The units of `range`, clamped to the text (a range past the end gives what is there).
std::string substring(std::string_view utf8, TextRange range);
std::u16string substring(std::u16string_view units, TextRange range);
// The text with the units of `range` (clamped) replaced by `replacement`.
std::string replace(std::string_view utf8, TextRange range, std::string_view replacement);

// The ranges of the user-perceived characters (grapheme clusters) of a text, in order.
std::vector<TextRange> composedCharacterRanges(std::u16string_view units);

bool isHighSurrogate(char16_t unit);
bool isLowSurrogate(char16_t unit);

// Index of every UTF-16 unit boundary (0 ... length) as a byte offset into the UTF-8 form of
// the text that toUtf8 makes of `units`.
std::vector<std::size_t> byteOffsets(std::u16string_view units);

}  // namespace utf16
}  // namespace pf
