#include "web/CSPortalParser.h"

#include "platform/foundation/Log.h"
#include "platform/text/Regex.h"
#include "platform/text/Utf16.h"

namespace {

std::optional<std::string> idAfterMarker(const std::string& csStr, const std::string& pattern, std::size_t markerUnits)
{
    auto regex = pf::Regex::compile(pattern);
    if (!regex)
        return std::nullopt;
    const std::u16string text = pf::utf16::fromUtf8(csStr);
    auto found = regex->matches(std::u16string_view(text));
    if (found.empty())
        return std::nullopt;
    const pf::TextRange whole = found.front().range;
    if (whole.length <= markerUnits)
        return std::nullopt;
    return pf::utf16::toUtf8(std::u16string_view(text).substr(whole.location + markerUnits, whole.length - markerUnits));
}

}  // namespace

std::optional<std::string> CSPortalParser::getPostIdFromCSStr(const std::string& csStr)
{
    // "Tavimbo." is eight units long.
    auto id = idAfterMarker(csStr, "(Tavimbo\\.[0-9]{1,10})", 8);
    pf::Log::debug("cs %s -> %s", csStr.c_str(), id ? id->c_str() : "-");
    return id;
}

std::optional<std::string> CSPortalParser::getIdByCSKey(const std::string& csStr, const std::string& key)
{
    // The key is a word the client chooses, but it goes into a pattern: its own characters
    // must not act as pattern syntax.
    std::string quoted;
    for (char c : key) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return idAfterMarker(csStr, "(" + quoted + "\\.[0-9]{1,10})", pf::utf16::length(key) + 1);
}
