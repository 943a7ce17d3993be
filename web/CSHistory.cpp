/*
 * Keeps a newest-first browsing history of topics and channels as a JSON array archived in one
 * document file. getPostLog and getPindaoLog build the entries. addCSLog reads the whole list,
 * drops an earlier entry with the same id and kind, puts the new entry in front and writes the
 * list back. Entries match on the integer value of their id and the described text of their kind.
 */
#include "web/CSHistory.h"

#include "core/ArchiverAndUnarchiver.h"
#include "core/TimeUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"

namespace {

constexpr const char* kKey = "CSHISTORY_BACK_KEY";
constexpr const char* kPostKind = "话题";
constexpr const char* kPindaoKind = "频道";

// Ids are kept whole: a channel or topic id past 32 bits must neither open another one from the
// history nor take the place of another one's entry.
std::optional<pf::Json> makeLog(const pf::Json& id, const std::optional<std::string>& title, const char* kind)
{
    // With no id or no title there is no entry; an empty title still makes one.
    if (id.is_null() || !title)
        return std::nullopt;
    // The id is stored as intValue gives it, which is also how isSameLog compares ids later.
    pf::Json number = pf::json::intValue(id);
    return pf::Json{{"id", number}, {"title", *title}, {"kind", kind}, {"time", TimeUtil::getCurrentTimestamp()}};
}

}  // namespace

std::string CSHistory::filePath()
{
    return pf::Home::documentPath(kKey);
}

std::optional<pf::Json> CSHistory::getPostLog(const pf::Json& postId, const std::optional<std::string>& title)
{
    return makeLog(postId, title, kPostKind);
}

std::optional<pf::Json> CSHistory::getPindaoLog(const pf::Json& pindaoId, const std::optional<std::string>& name)
{
    return makeLog(pindaoId, name, kPindaoKind);
}

bool CSHistory::isSameLog(const pf::Json& a, const pf::Json& b)
{
    if (!a.is_object() || !b.is_object())
        return false;
    const pf::Json* idA = pf::json::find(a, "id");
    const pf::Json* idB = pf::json::find(b, "id");
    const pf::Json* kindA = pf::json::find(a, "kind");
    const pf::Json* kindB = pf::json::find(b, "kind");
    for (const pf::Json* value : {idA, idB, kindA, kindB})
        if (!value || value->is_null())
            return false;
    // Ids compare by integer value and kinds by described text. An entry missing either field, or
    // holding null there, never matches, not even itself.
    return pf::json::intValue(*idA) == pf::json::intValue(*idB) &&
           pf::json::describe(*kindA) == pf::json::describe(*kindB);
}

pf::Json CSHistory::getCSHistors()
{
    // Read at every call: what another writer or a damaged disk did to the file since is what
    // the history is.
    std::optional<pf::Json> stored = pf::KeyedArchive::unarchiveJson(filePath(), kKey);
    // A missing, unreadable or non-array file reads as an empty history.
    return stored && stored->is_array() ? std::move(*stored) : pf::Json::array();
}

bool CSHistory::saveLog(const pf::Json& list)
{
    // The whole file is overwritten with `list` under the same key it is read back with.
    return ArchiverAndUnarchiver().archiverPath(filePath(), list, kKey);
}

bool CSHistory::delMutiSaveLog(pf::Json& list, const pf::Json& log)
{
    if (!list.is_array())
        return false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (isSameLog(*it, log)) {
            // Only the first match is removed, which is enough while addCSLog is the writer, since
            // it keeps at most one entry per id and kind.
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool CSHistory::addCSLog(const std::optional<pf::Json>& log)
{
    if (!log || !log->is_object())
        return false;
    pf::Json list = getCSHistors();
    bool removed = delMutiSaveLog(list, *log);
    pf::Log::info("remove muti log:%s ret:%d", pf::json::describe(*log).c_str(), removed ? 1 : 0);
    // Newest first: the history [A, B] plus a new B becomes [B, A].
    list.insert(list.begin(), *log);
    saveLog(list);
    return true;
}

bool CSHistory::hasCSLog(const std::optional<pf::Json>& log)
{
    if (!log)
        return false;
    // The file is read again on each call, so the answer reflects the stored list as it is now.
    for (const pf::Json& entry : getCSHistors())
        if (isSameLog(entry, *log))
            return true;
    return false;
}

bool CSHistory::isPostCS(const pf::Json& log)
{
    // The `kind` member is described and compared with the topic marker; a log with any other kind
    // or shape counts as neither kind.
    return pf::json::describe(log, "kind") == kPostKind;
}

bool CSHistory::isPindaoCS(const pf::Json& log)
{
    return pf::json::describe(log, "kind") == kPindaoKind;
}
