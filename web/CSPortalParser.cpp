#include "web/CSPortalParser.h"

#include "platform/foundation/Log.h"

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
}  // namespace

std::optional<std::string> CSPortalParser::getPostIdFromCSStr(const std::string& text)
{
    return getIdByCSKey(text, "Tavimbo");
}

std::optional<std::string> CSPortalParser::getIdByCSKey(const std::string& text, const std::string& key)
{
    const std::string marker = key + ".";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::size_t start = at + marker.size(), end = start;
        while (end < text.size() && end - start < 10 && isDigit(text[end]))
            ++end;
        if (end > start) {
            std::string id = text.substr(start, end - start);
            pf::Log::debug("portal reference id: %s", id.c_str());
            return id;
        }
    }
    return std::nullopt;
}
