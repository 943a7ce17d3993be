#include "web/CSPortalParser.h"

#include "platform/foundation/Log.h"

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits (at most ten) right after the first occurrence of `marker` that has any.
std::optional<std::string> referenceId(const std::string& text, const std::string& marker)
{
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::size_t start = at + marker.size(), end = start;
        while (end < text.size() && end - start < 10 && isDigit(text[end]))
            ++end;
        if (end > start)
            return text.substr(start, end - start);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> CSPortalParser::getPostIdFromCSStr(const std::string& text)
{
    return getIdByCSKey(text, "Tavimbo");
}

std::optional<std::string> CSPortalParser::getIdByCSKey(const std::string& text, const std::string& key)
{
    // The text is a feed item's public reference to a topic: it holds nothing secret, and with
    // the answer beside it a tap that opens no topic (or the wrong one) can be traced.
    const std::optional<std::string> id = referenceId(text, key + ".");
    pf::Log::info("portal reference text:%s id:%s", text.c_str(), id ? id->c_str() : "(null)");
    return id;
}
