#include "core/QNVUrlCacher.h"

#include "core/SQLDataBase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sqlite.h"

namespace {

constexpr const char* kFileName = "UrlCacher.db";
constexpr const char* kCreateTable = "create table if not exists urlTable (id text PRIMARY KEY NOT NULL, content text)";

std::optional<std::string> jsonText(const pf::Json& reply)
{
    try {
        return reply.dump();
    } catch (const pf::Json::exception&) {  // text that is not UTF-8
        return std::nullopt;
    }
}

}  // namespace

void QNVUrlCacher::insertUrlStr(const std::string& key, const pf::Json& reply)
{
    const auto content = reply.is_null() || reply.is_discarded() ? std::nullopt : jsonText(reply);
    // An empty key is a key like any other: every key a list builds names its action.
    if (!content) {
        // A list reply carries nothing secret, so the line shows what was not stored.
        pf::Log::info("插入数据为空 id:%s, content:%s", key.c_str(), content ? content->c_str() : "(null)");
        return;
    }
    auto db = SQLDataBase::openStore(kFileName, kCreateTable);
    if (!db)
        return;
    if (db->run("replace into urlTable (id, content) values (?, ?)", {key, *content}))
        pf::Log::info("success to insert db table");
    else
        pf::Log::warning("error when insert db table");
}

std::optional<pf::Json> QNVUrlCacher::queryByUrlStr(const std::string& key)
{
    auto db = SQLDataBase::openStore(kFileName, kCreateTable);
    if (!db)
        return std::nullopt;
    auto statement = db->prepare("select content from urlTable where id = ?");
    if (!statement || !statement.bindText(1, key) || statement.step() != pf::SqlStatement::Step::Row)
        return std::nullopt;
    const auto text = statement.text(0);
    return text ? pf::json::parse(*text) : std::nullopt;
}
