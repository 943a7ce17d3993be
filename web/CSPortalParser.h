#pragma once

#include <optional>
#include <string>

// Reads the portal reference texts the server puts into feed items ("cs"): a marker word, a
// point and the id of what the item is about.
class CSPortalParser {
public:
    // The digits after the first "Tavimbo." (1 to 10 of them), or nothing.
    static std::optional<std::string> getPostIdFromCSStr(const std::string& csStr);
    // The same for another marker word; nothing when the word makes no valid pattern.
    static std::optional<std::string> getIdByCSKey(const std::string& csStr, const std::string& key);
};
