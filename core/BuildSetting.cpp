/*
 * Looks up build settings. A non-empty bundle property wins; otherwise the key is read as text
 * from a services.json resource in the bundle, which is parsed again on each call, and a missing
 * file, unparsable file or missing key gives nullopt. address passes a setting through
 * ApiUrl::onServerInUse so that build addresses follow the server in use.
 */
#include "core/BuildSetting.h"

#include "core/ApiUrl.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"

std::optional<std::string> BuildSetting::string(const std::string& key)
{
    if (auto value = pf::Bundle::main().string(key); value && !value->empty())
        return value;
    // Read anew each time: the bundle's folder may change (tests), and these are read rarely.
    auto path = pf::Bundle::main().pathForResource("services", "json");
    if (!path)
        return std::nullopt;
    auto text = pf::file::read(*path);
    auto document = text ? pf::json::parse(*text) : std::nullopt;
    if (!document)
        return std::nullopt;
    if (auto value = pf::json::text(*document, key))
        return value;
    return std::nullopt;
}

std::string BuildSetting::address(const std::string& key)
{
    return ApiUrl::onServerInUse(text(key));
}
