#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace pf {
class Sqlite;
}

// The session store: the device registration, the device session and the fields of the last
// log-in, as text key/value rows in "userSqliteDv.db" in the documents folder. Every operation
// opens the file, runs its statement and closes it again; callers make one object per use.
class SQLDataBase {
public:
    // The file the last operation used (set again by every operation).
    std::string sqlPath;

    // Replaces the whole store by the top-level keys of `reply`, each value written as text
    // ("%@" form), in one transaction: either the new keys are stored or the old ones remain.
    // A value that is not a map leaves the store as it was. True when the new keys are stored.
    bool save(const pf::Json& reply);
    void deleteData();
    // Every row; none when the file cannot be created or opened. A row keyed "update" reads as
    // the empty text.
    std::optional<std::map<std::string, std::string>> query();
    std::optional<std::string> queryWithCondition(const std::string& key);
    // Insert, or update the row of an existing key.
    // True when the value is stored.
    bool updateValue(const std::string& value, const std::string& key);
    // Every row holding `oldValue`, whatever its key, takes `newValue`.
    void change(const std::string& newValue, const std::string& oldValue);

    // Opens a store file of the documents folder, creating it and its table when missing and
    // keeping a damaged file aside for a fresh one (see pf::Sqlite::openStore);
    // nullptr (after logging) when that fails. The reply cache and the read marks share it.
    static std::unique_ptr<pf::Sqlite> openStore(const std::string& fileName, const char* createTable,
                                                 std::string* pathOut = nullptr);

private:
    std::unique_ptr<pf::Sqlite> open();
};
