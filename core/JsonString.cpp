/*
 * Dumps the map indented two spaces; a dump exception becomes a logged warning and nullopt.
 */
#include "core/JsonString.h"

#include "platform/foundation/Log.h"

std::optional<std::string> JsonString(const pf::Json& map)
{
    try {
        return map.dump(2);
    } catch (const pf::Json::exception& error) {
        pf::Log::warning("Got an error: %s", error.what());
        return std::nullopt;
    }
}
