/*
 * Keeps a JSON object of preferences in one file under the current home's preferences folder,
 * loading it lazily and writing it back after every change. Each reader and writer first calls
 * ensureLoaded, which reloads whenever Home::generation differs from the generation recorded at
 * the last load. Setters go through setObject or remove, then store marks the object dirty and
 * synchronize writes it. A file that cannot be read or parsed leaves damaged_ set, so the next
 * write first moves that file aside.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

const char* kFileName = "UserDefaults.json";

}  // namespace

UserDefaults& UserDefaults::standard()
{
    // A function-local static, built on the first call and shared by every caller for the rest of
    // the process.
    static UserDefaults defaults;
    return defaults;
}

std::string UserDefaults::filePath()
{
    // Computed on each call, since the preferences folder follows whichever home is current.
    return file::join(Home::preferences(), kFileName);
}

void UserDefaults::ensureLoaded()
{
    // A reload on a new generation also drops values changed but not yet written under the
    // previous home, because reload clears dirty_.
    if (loaded_ && loadedGeneration_ == Home::generation())
        return;
    reload();
}

void UserDefaults::reload()
{
    // All state is reset before the file is read, so each early return below leaves empty values
    // with nothing marked dirty.
    loaded_ = true;
    loadedGeneration_ = Home::generation();
    values_ = Json::object();
    damaged_ = false;
    dirty_ = false;
    std::string path = filePath();
    file::removeWriteLeftovers(path);
    auto bytes = file::read(path);
    if (!bytes) {
        // A file that is there but cannot be read is kept aside like a damaged one, rather
        // than replaced by whatever is set next.
        if (file::exists(path)) {
            damaged_ = true;
            Log::warning("user defaults file cannot be read; starting from empty defaults");
        }
        return;
    }
    // A value kept here may be a whole reply, as deep as a reply may be, one level down.
    auto parsed = json::parse(*bytes, json::kMaxDepth + 1);
    // A value that parses but is not an object, such as an array or a number, counts as damaged
    // just like text that does not parse.
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
    }
    damaged_ = true;
    Log::warning("user defaults file is damaged; starting from empty defaults");
}

void UserDefaults::store()
{
    dirty_ = true;
    synchronize();
}

bool UserDefaults::synchronize()
{
    ensureLoaded();
    // With nothing changed since the last load or write there is nothing to write, and success is
    // reported.
    if (!dirty_)
        return true;
    std::string path = filePath();
    if (damaged_) {
        // Keep what was there for whoever wants to look at it; never write over it.
        if (file::exists(path) && !file::keepAside(path)) {
            Log::error("cannot move the damaged user defaults aside; not writing");
            return false;
        }
        // Cleared only after the move succeeds; on failure both flags stay set, so the next
        // synchronize tries the move again.
        damaged_ = false;
    }
    // Indented by two spaces; invalid UTF-8 inside strings is replaced instead of making dump
    // throw.
    if (!file::write(path, values_.dump(2, ' ', false, Json::error_handler_t::replace))) {
        Log::error("cannot write the user defaults");
        return false;
    }
    dirty_ = false;
    return true;
}

std::optional<std::string> UserDefaults::string(std::string_view key)
{
    ensureLoaded();
    const Json* v = json::find(values_, key);
    return v ? json::scalarText(*v) : std::nullopt;
}

std::int64_t UserDefaults::integer(std::string_view key)
{
    ensureLoaded();
    return json::intValue(values_, key);
}

bool UserDefaults::boolean(std::string_view key)
{
    ensureLoaded();
    return json::boolValue(values_, key);
}

double UserDefaults::doubleValue(std::string_view key)
{
    ensureLoaded();
    return json::doubleValue(values_, key);
}

std::optional<Json> UserDefaults::object(std::string_view key)
{
    ensureLoaded();
    const Json* v = json::find(values_, key);
    if (!v)
        return std::nullopt;
    // Returned as a copy, so later changes to the defaults do not reach it.
    return *v;
}

bool UserDefaults::has(std::string_view key)
{
    ensureLoaded();
    return json::has(values_, key);
}

void UserDefaults::setString(std::string_view key, std::string_view value)
{
    setObject(key, Json(std::string(value)));
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value)
{
    setObject(key, Json(value));
}

void UserDefaults::setBool(std::string_view key, bool value)
{
    setObject(key, Json(value));
}

void UserDefaults::setDouble(std::string_view key, double value)
{
    setObject(key, Json(value));
}

void UserDefaults::setObject(std::string_view key, const Json& value)
{
    ensureLoaded();
    // JSON null is never stored: it removes the key, and removing a key that is missing writes
    // nothing.
    if (value.is_null()) {
        remove(key);
        return;
    }
    values_[std::string(key)] = value;
    store();
}

void UserDefaults::remove(std::string_view key)
{
    ensureLoaded();
    auto it = values_.find(std::string(key));
    if (it == values_.end())
        return;
    values_.erase(it);
    store();
}

}  // namespace pf
