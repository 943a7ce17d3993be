#include "core/SQLDataBase.h"

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sqlite.h"

namespace {

constexpr const char* kSessionFileName = "userSqliteDv.db";
constexpr const char* kSessionCreateTable = "create table if not exists user (key text PRIMARY KEY NOT NULL, value text)";

// Insert first; the primary key refuses an existing key, and then the row is updated. An
// insert refused for another reason leaves no row to update, which is a failure too. A damaged
// key index lets the insert in beside the old row, which is then what the key reads: a write is
// only done when it reads back, and a store that does not hold its writes is checked in full
// at its next use.
bool upsert(pf::Sqlite& db, const std::string& value, const std::string& key)
{
    if (!db.run("insert into user (key, value) values(?,?)", {key, value}) &&
        !(db.run("update user set value = ? where key = ?", {value, key}) && db.changes() > 0))
        return false;
    auto row = db.prepare("select value from user where key = ?");
    if (row && row.bindText(1, key) && row.step() == pf::SqlStatement::Step::Row && row.text(0) == value)
        return true;
    pf::Log::error("the session store does not hold what was written to it");
    db.distrust();
    return false;
}

}  // namespace

std::unique_ptr<pf::Sqlite> SQLDataBase::openStore(const std::string& fileName, const char* createTable,
                                                   std::string* pathOut)
{
    const std::string path = pf::Home::documentPath(fileName);
    if (pathOut)
        *pathOut = path;
    // A damaged file is kept aside and replaced by a fresh store: otherwise every later save
    // would fail, on this start and every later one.
    std::string error;
    std::unique_ptr<pf::Sqlite> db = pf::Sqlite::openStore(path, createTable, &error);
    if (!db) {
        pf::Log::error("database open failed! (%s: %s)", fileName.c_str(), error.c_str());
        return nullptr;
    }
    return db;
}

std::unique_ptr<pf::Sqlite> SQLDataBase::open()
{
    return openStore(kSessionFileName, kSessionCreateTable, &sqlPath);
}

bool SQLDataBase::save(const pf::Json& reply)
{
    if (!reply.is_object())
        return false;
    auto db = open();
    if (!db)
        return false;
    // A session is only worth keeping whole: a failure part way rolls back to the old rows.
    auto transaction = db->transaction();
    if (!transaction.active() || !db->run("delete from user"))
        return false;
    for (const auto& [key, value] : reply.items()) {
        if (!upsert(*db, pf::json::describe(value), key))
            return false;
    }
    return transaction.commit();
}

void SQLDataBase::deleteData()
{
    if (auto db = open())
        db->run("delete from user");
}

std::optional<std::map<std::string, std::string>> SQLDataBase::query()
{
    auto db = open();
    if (!db)
        return std::nullopt;
    std::map<std::string, std::string> rows;
    auto statement = db->prepare("select * from user");
    while (statement && statement.step() == pf::SqlStatement::Step::Row) {
        const std::string key = statement.text("key").value_or("");
        rows[key] = key == "update" ? std::string() : statement.text("value").value_or("");
    }
    return rows;
}

std::optional<std::string> SQLDataBase::queryWithCondition(const std::string& key)
{
    auto db = open();
    if (!db)
        return std::nullopt;
    auto statement = db->prepare("select * from user where key = ?");
    if (!statement || !statement.bindText(1, key) || statement.step() != pf::SqlStatement::Step::Row)
        return std::nullopt;
    return statement.text("value");
}

bool SQLDataBase::updateValue(const std::string& value, const std::string& key)
{
    auto db = open();
    return db && upsert(*db, value, key);
}

void SQLDataBase::change(const std::string& newValue, const std::string& oldValue)
{
    if (auto db = open())
        db->run("update user set value = ? where value = ?", {newValue, oldValue});
}
