/*
 * Stores topic read marks in a SQLite table with the time of first marking, answers whether a
 * topic is marked, and deletes marks past their lifetime. Each call opens the store itself,
 * creating the table when missing, and returns quietly when opening fails.
 */
#include "core/PostLockedSQL.h"

#include "core/SQLDataBase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sqlite.h"

namespace {

constexpr const char* kFileName = "PostLockedSqlite.db";
constexpr const char* kCreateTable =
    "create table if not exists POST (id integer PRIMARY KEY AUTOINCREMENT, post_id text NOT NULL UNIQUE, time integer)";
// In seconds: 60 × 86,400.
constexpr double kLifetime = 5184000;  // 60 days

}  // namespace

void PostLockedSQL::insertPostId(const std::string& postId)
{
    auto db = SQLDataBase::openStore(kFileName, kCreateTable);
    if (!db)
        return;
    // The unique post_id refuses a second mark, so the first one's time stays.
    if (db->run("insert into POST (post_id, time) values (?, ?)", {postId, pf::RunLoop::main().now()}))
        pf::Log::info("success to insert db table");
    else
        pf::Log::warning("error when insert db table");
}

bool PostLockedSQL::isExistingByPostId(const std::string& postId)
{
    auto db = SQLDataBase::openStore(kFileName, kCreateTable);
    if (!db)
        return false;
    auto statement = db->prepare("select id from POST where post_id = ?");
    // A topic counts as marked only when preparing, binding and the first step all succeed and
    // yield a row; any failure reads as unmarked.
    return statement && statement.bindText(1, postId) && statement.step() == pf::SqlStatement::Step::Row;
}

void PostLockedSQL::removeCacher()
{
    auto db = SQLDataBase::openStore(kFileName, kCreateTable);
    if (!db)
        return;
    // Uses the same clock that insertPostId stores, so the cutoff is exactly 5,184,000 seconds
    // before now.
    if (db->run("delete from POST where time < ?", {pf::RunLoop::main().now() - kLifetime}))
        pf::Log::info("success to delete db table");
    else
        pf::Log::warning("error when delete db table");
}
