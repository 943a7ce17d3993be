#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace pf {

// Small preferences that survive restarts (the chosen language, switches, counters): one JSON
// object in Library/Preferences/UserDefaults.json under the home folder. Every change is
// written out at once, atomically. The values are re-read when the home folder changes.
//
// A file that does not parse as a JSON object loads as empty defaults; before anything is
// written, that file is moved aside to "UserDefaults.json.damaged" (never overwritten).
class UserDefaults {
public:
    static UserDefaults& standard();

    // Readers. A missing key, or a value of another type, gives nullopt / 0 / false / 0.0;
    // numbers and booleans convert into each other, texts are read leniently as numbers.
    std::optional<std::string> string(std::string_view key);
    std::int64_t integer(std::string_view key);
    bool boolean(std::string_view key);
    double doubleValue(std::string_view key);
    // Any value; nullopt when the key is missing.
    std::optional<Json> object(std::string_view key);
    bool has(std::string_view key);

    void setString(std::string_view key, std::string_view value);
    void setInteger(std::string_view key, std::int64_t value);
    void setBool(std::string_view key, bool value);
    void setDouble(std::string_view key, double value);
    // Setting JSON null removes the key.
    void setObject(std::string_view key, const Json& value);
    void remove(std::string_view key);

    // Writes the values when something is not yet on disk; true when the file holds them.
    bool synchronize();
    // Drops what is in memory and reads the file again.
    void reload();

    // Where the file lives under the current home.
    static std::string filePath();

private:
    UserDefaults() = default;
    void ensureLoaded();
    void store();

    Json values_ = Json::object();
    std::uint64_t loadedGeneration_ = 0;
    bool loaded_ = false;
    bool damaged_ = false;
    bool dirty_ = false;
};

}  // namespace pf
