#pragma once

#include <optional>
#include <string>

// Settings of the build that the shell reads: the analytics and sharing keys, the sharing
// kit's fallback platform keys, and the addresses of the map service and the store lookup.
// They are looked up in the application property list first, then in the bundle's
// "services.json", which carries dummy values for every one of them. None is ever logged.
class BuildSetting {
public:
    static std::optional<std::string> string(const std::string& key);
    // "" when the build has no value.
    static std::string text(const std::string& key) { return string(key).value_or(""); }
    // An address of the build ("" when it has none): one on the build's own community server
    // follows the server in use (ApiUrl::onServerInUse), so a client pointed at another server
    // opens that server's download and agreement pages, store lookup and map service.
    static std::string address(const std::string& key);
};
