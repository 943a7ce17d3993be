/*
 * Converts between face texts and face keys through the bundle's JSON table, which maps keys to
 * texts. wordToFace finds bracketed words in the text and swaps each known one for its key. It
 * looks each word up one at a time, so the table is read once per word. stringContainsEmoji drops
 * every composed character that falls in fixed system-emoji code point ranges.
 */
#include "reading/QNVFaceImage.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"
#include "platform/text/Regex.h"
#include "platform/text/Utf16.h"

namespace {

// The face table, read afresh at every lookup: it is a bundle file that a build may change,
// and the lookups happen once per bracketed word when a text is sent.
pf::Json faceTable()
{
    auto path = pf::Bundle::main().pathForResource("emotion", "json");
    // A missing or unreadable table gives an empty object, so lookups find nothing instead of
    // failing.
    if (!path)
        return pf::Json::object();
    std::ifstream in(*path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto table = pf::json::parse(buffer.str());
    if (!table || !table->is_object())
        return pf::Json::object();
    return *table;
}

}  // namespace

std::optional<std::string> QNVFaceImage::wordToFace(const std::optional<std::string>& string)
{
    std::vector<std::string> keys;
    return wordToFace(string, keys);
}

std::optional<std::string> QNVFaceImage::wordToFace(const std::optional<std::string>& string,
                                                    std::vector<std::string>& runsArray)
{
    if (!string)
        return std::nullopt;
    // The lazy count takes the shortest bracket: "[a][b]" yields "[a]" and "[b]", not the single
    // "[a][b]".
    static const auto regex = pf::Regex::compile(R"((\[\S{1,8}?\]))", pf::Regex::CaseInsensitive);
    std::string result = *string;
    // If the pattern fails to compile, the text comes back unchanged.
    if (!regex)
        return result;
    // Match ranges count UTF-16 units, so each word is cut from the units and not from the UTF-8
    // text.
    const std::u16string units = pf::utf16::fromUtf8(*string);
    for (const auto& match : regex->matches(std::u16string_view(units))) {
        const std::string word = pf::utf16::toUtf8(pf::utf16::substring(units, match.range));
        if (auto key = faceIdByFaceText(word)) {
            // Every occurrence is replaced at the first match of a word. Each later match of that
            // word replaces nothing, yet still appends its key, so runsArray gets one key per
            // occurrence.
            result = pf::replaceAll(result, word, *key);
            runsArray.push_back(*key);
        }
    }
    return result;
}

std::optional<std::string> QNVFaceImage::faceIdByFaceText(const std::string& faceText)
{
    std::optional<std::string> found;
    const pf::Json table = faceTable();
    // The whole table is scanned. When several keys share a text, the one visited last is
    // returned.
    for (const auto& [key, value] : table.items())
        if (value.is_string() && value.get_ref<const std::string&>() == faceText)
            found = key;
    return found;
}

std::optional<std::string> QNVFaceImage::faceTextByFaceId(const std::optional<std::string>& faceId)
{
    if (!faceId)
        return std::nullopt;
    const pf::Json table = faceTable();
    const pf::Json* value = pf::json::find(table, *faceId);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

namespace {

bool isSystemEmoji(std::u16string_view c)
{
    if (c.empty())
        return false;
    const char16_t first = c[0];
    if (pf::utf16::isHighSurrogate(first)) {
        if (c.size() < 2 || !pf::utf16::isLowSurrogate(c[1]))
            return false;
        // Decodes the surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which is
        // inside the range.
        const char32_t cp = 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(c[1]) - 0xDC00);
        return cp >= 0x1D000 && cp <= 0x1F77F;
    }
    if (c.size() == 1) {
        const char16_t u = first;
        return (u >= 0x2100 && u <= 0x27FF) || (u >= 0x2B05 && u <= 0x2B07) || (u >= 0x2934 && u <= 0x2935) ||
               (u >= 0x3297 && u <= 0x3299) || u == 0x00A9 || u == 0x00AE || u == 0x303D || u == 0x3030 ||
               u == 0x2B55 || u == 0x2B1C || u == 0x2B1B || u == 0x2B50;
    }
    // A longer character that doesn't start with a surrogate counts only when its second unit is
    // the combining keycap, as in a digit followed by U+20E3.
    return c[1] == 0x20E3;
}

}  // namespace

std::string QNVFaceImage::stringContainsEmoji(const std::string& string)
{
    const std::u16string units = pf::utf16::fromUtf8(string);
    std::u16string kept;
    kept.reserve(units.size());
    // Works on composed characters, so an emoji of several units is dropped whole or kept whole.
    for (const auto& range : pf::utf16::composedCharacterRanges(units)) {
        std::u16string_view c(units.data() + range.location, range.length);
        if (!isSystemEmoji(c))
            kept.append(c);
    }
    return pf::utf16::toUtf8(kept);
}
