#include "platform/text/Utf16.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace pf::utf16 {

std::u16string fromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    const auto inLength = static_cast<int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX));
    u_strFromUTF8WithSub(nullptr, 0, &needed, utf8.data(), inLength, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), needed, nullptr, utf8.data(), inLength, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    return out;
}

std::string toUtf8(std::u16string_view units)
{
    if (units.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    const auto inLength = static_cast<int32_t>(std::min<std::size_t>(units.size(), INT32_MAX));
    u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), inLength, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, nullptr, units.data(), inLength, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    return out;
}

std::size_t length(std::string_view utf8)
{
    return fromUtf8(utf8).size();
}

std::u16string substring(std::u16string_view units, TextRange range)
{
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
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without the break iterator every unit stands alone; still a walk over the whole text.
        for (std::size_t i = 0; i < units.size(); ++i)
            ranges.push_back({i, 1});
        return ranges;
    }
    icu::UnicodeString text(false, units.data(), static_cast<int32_t>(units.size()));
    it->setText(text);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        ranges.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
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
    offsets[units.size()] = byte;
    return offsets;
}

}  // namespace pf::utf16
