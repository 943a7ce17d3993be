#pragma once

#include <optional>
#include <string>

// Reads the portal references that feed items carry: a marker word, a point and the digits
// of a topic id ("Tavimbo.12345").
class CSPortalParser {
public:
    // The digits (at most ten) of the first "Tavimbo." reference; none without one.
    static std::optional<std::string> getPostIdFromCSStr(const std::string& text);
    // The same for another marker word, matched as written.
    static std::optional<std::string> getIdByCSKey(const std::string& text, const std::string& key);
};
