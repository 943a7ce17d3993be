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

// Whether a member of this name holds a secret of the session: its id, the device proof, a
// password or a token.
inline bool isSecretName(std::string_view name)
{
    for (std::string_view secret : {"session_id", "s_id", "sid", "safe_md5", "pwd", "new_pwd"})
        if (name == secret)
            return true;
    for (std::string_view tail : {"token", "password", "secret"})
        if (name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail)
            return true;
    return false;
}

// Masks, in place, the value of every secret member of `value` and of what it holds.
inline void maskSecrets(pf::Json& value)
{
    if (value.is_array()) {
        for (auto& item : value)
            maskSecrets(item);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretName(it.key()))
                *it = "<secret>";
            else
                maskSecrets(*it);
        }
    }
}

// The "%@" form of a dictionary for the log: what it holds, its secrets masked.
inline std::string logged(pf::Json value)
{
    maskSecrets(value);
    return pf::json::describe(value);
}

}  // namespace userjson
