/*
 * Converts between UTF-8 and UTF-16 and slices text by UTF-16 unit ranges. Every conversion puts
 * U+FFFD in place of ill-formed input instead of failing. substring and replace convert to UTF-16,
 * edit and convert back, so they repair bad input too. composedCharacterRanges uses ICU's
 * character break iterator when loadIcu provides it, otherwise single units. byteOffsets follows
 * toUtf8's encoding rules exactly, so its offsets index that output.
 */
#include "platform/text/Utf16.h"

#include "platform/text/IcuLibrary.h"

#include <algorithm>
#include <cstdint>

namespace pf::utf16 {

std::u16string fromUtf8(std::string_view utf8)
{
    // Decoded as the encoding standard's UTF-8 decoder does (and ICU since version 60): each
    // maximal part of an ill-formed sequence becomes one U+FFFD, and the byte that broke a
    // sequence is read again as the start of the next.
    std::u16string out;
    // At most one unit per byte: characters of 1 to 4 bytes give 1 or 2 units.
    out.reserve(utf8.size());
    auto emit = [&out](char32_t c) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // E.g. U+1F600 leaves 0xF600, giving the high unit 0xD83D and the low unit 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    };
    char32_t code = 0;
    int needed = 0, seen = 0;
    // lower and upper bound the next continuation byte; only the first one after a lead byte is
    // narrowed, and they are reset once it is taken.
    unsigned char lower = 0x80, upper = 0xBF;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (needed == 0) {
            ++i;
            if (b < 0x80) {
                out.push_back(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                // Lead bytes C0 and C1 are never accepted, since they could only give overlong
                // forms of ASCII.
                needed = 1;
                code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                // After E0 the next byte must be A0 or above to rule out overlong forms; after ED
                // it must be 9F or below to rule out surrogates.
                lower = b == 0xE0 ? 0xA0 : 0x80;
                upper = b == 0xED ? 0x9F : 0xBF;
                needed = 2;
                code = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                // After F0 the next byte must be 90 or above (no overlong form); after F4 it must
                // be 8F or below, keeping the result at or under U+10FFFF.
                lower = b == 0xF0 ? 0x90 : 0x80;
                upper = b == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                code = b & 0x07;
            } else {
                // Bytes 80 to C1 and F5 to FF cannot start a sequence, so each gives one U+FFFD.
                out.push_back(u'\uFFFD');
            }
            continue;
        }
        if (b < lower || b > upper) {
            // Not taken: the sequence so far is one replacement, and b starts afresh.
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            out.push_back(u'\uFFFD');
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        code = (code << 6) | (b & 0x3F);
        if (++seen == needed) {
            emit(code);
            needed = seen = 0;
        }
    }
    // Input that ends mid-sequence adds one U+FFFD; e.g. a lone trailing E2 becomes U+FFFD.
    if (needed)
        out.push_back(u'\uFFFD');
    return out;
}

std::string toUtf8(std::u16string_view units)
{
    std::string out;
    // At most 3 bytes per unit, since a pair takes 2 units and 4 bytes.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // E.g. D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // An unpaired surrogate becomes U+FFFD, encoded in 3 bytes.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t length(std::string_view utf8)
{
    // Converts the whole text, so this costs as much as fromUtf8.
    return fromUtf8(utf8).size();
}

std::u16string substring(std::u16string_view units, TextRange range)
{
    // A start at or past the end gives an empty result; substr itself cuts a length running past
    // the end.
    if (range.location >= units.size())
        return {};
    return std::u16string(units.substr(range.location, range.length));
}

std::string substring(std::string_view utf8, TextRange range)
{
    return toUtf8(substring(fromUtf8(utf8), range));
}

std::string replace(std::string_view utf8, TextRange range, std::string_view replacement)
{
    std::u16string units = fromUtf8(utf8);
    // Both the start and the count are clamped, so a range past the end inserts at the end or
    // replaces what is there.
    std::size_t at = std::min(range.location, units.size());
    std::size_t count = std::min(range.length, units.size() - at);
    units.replace(at, count, fromUtf8(replacement));
    return toUtf8(units);
}

std::vector<TextRange> composedCharacterRanges(std::u16string_view units)
{
    std::vector<TextRange> ranges;
    if (units.empty())
        return ranges;
    const IcuFunctions* icu = loadIcu();
    UErrorCode status = U_ZERO_ERROR;
    // The length is capped at INT32_MAX, as ICU takes an int32_t.
    UBreakIterator* it = icu ? icu->ubrk_open(UBRK_CHARACTER, "", units.data(),
                                              static_cast<int32_t>(std::min<std::size_t>(units.size(), INT32_MAX)), &status)
                             : nullptr;
    // A failed open, or ICU not loaded, gives one range per unit, so callers always get ranges
    // covering the whole text.
    if (U_FAILURE(status) || !it) {
        // Without the break iterator every unit stands alone; still a walk over the whole text.
        for (std::size_t i = 0; i < units.size(); ++i)
            ranges.push_back({i, 1});
        return ranges;
    }
    int32_t start = icu->ubrk_first(it);
    // Each boundary pairs with the one after it, giving ranges in order that cover the text with
    // no gaps.
    for (int32_t end = icu->ubrk_next(it); end != UBRK_DONE; start = end, end = icu->ubrk_next(it))
        ranges.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    icu->ubrk_close(it);
    return ranges;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::vector<std::size_t> byteOffsets(std::u16string_view units)
{
    // Mirrors toUtf8: a valid pair gives 4 bytes, every other unit 1 to 3 (an unpaired
    // surrogate becomes U+FFFD, 3 bytes). The second unit of a pair maps inside the character,
    // which we place at its end so that no caller cuts a code point apart.
    std::vector<std::size_t> offsets(units.size() + 1, 0);
    // The loop mirrors toUtf8 step by step, so the offsets agree with its output byte for byte.
    std::size_t byte = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        offsets[i] = byte;
        char16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            byte += 4;
            offsets[i + 1] = byte;
            ++i;
            continue;
        }
        if (u < 0x80)
            byte += 1;
        else if (u < 0x800)
            byte += 2;
        else
            byte += 3;
    }
    // The last entry is the total byte length of toUtf8's output.
    offsets[units.size()] = byte;
    return offsets;
}

}  // namespace pf::utf16
