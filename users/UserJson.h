#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace userjson {

// What a row shows for `key` of a reply item: a text as it is, a number in decimal, nothing
// for a missing, null or nested value (never "(null)").
inline std::string shown(const pf::Json& object, std::string_view key)
{
    const pf::Json* value = pf::json::find(object, key);
    return value ? pf::json::scalarText(*value).value_or("") : std::string();
}

// The value of `key`, or null when it is missing.
inline pf::Json valueOf(const pf::Json& object, std::string_view key)
{
    const pf::Json* value = pf::json::find(object, key);
    return value ? *value : pf::Json();
}

}  // namespace userjson
