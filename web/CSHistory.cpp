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

std::optional<pf::Json> makeLog(const pf::Json& id, const std::optional<std::string>& title, const char* kind,
                                bool thirtyTwoBit)
{
    if (pf::json::isNullish(&id) || !title)
        return std::nullopt;
    pf::Json number = thirtyTwoBit ? pf::Json(pf::json::int32Value(id)) : pf::Json(pf::json::intValue(id));
    return pf::Json{{"id", number}, {"title", *title}, {"kind", kind}, {"time", TimeUtil::getCurrentTimestamp()}};
}

}  // namespace

std::string CSHistory::filePath()
{
    return pf::Home::documentPath(kKey);
}

std::optional<pf::Json> CSHistory::getPostLog(const pf::Json& postId, const std::optional<std::string>& title)
{
    return makeLog(postId, title, kPostKind, false);
}

std::optional<pf::Json> CSHistory::getPindaoLog(const pf::Json& pindaoId, const std::optional<std::string>& name)
{
    return makeLog(pindaoId, name, kPindaoKind, true);
}

bool CSHistory::isSameLog(const pf::Json& a, const pf::Json& b)
{
    if (!a.is_object() || !b.is_object())
        return false;
    const pf::Json* idA = pf::json::find(a, "id");
    const pf::Json* idB = pf::json::find(b, "id");
    const pf::Json* kindA = pf::json::find(a, "kind");
    const pf::Json* kindB = pf::json::find(b, "kind");
    if (pf::json::isNullish(idA) || pf::json::isNullish(idB) || pf::json::isNullish(kindA) || pf::json::isNullish(kindB))
        return false;
    return pf::json::int32Value(*idA) == pf::json::int32Value(*idB) &&
           pf::json::describe(*kindA) == pf::json::describe(*kindB);
}

pf::Json CSHistory::getCSHistors()
{
    std::optional<pf::Json> stored = pf::KeyedArchive::unarchiveJson(filePath(), kKey);
    if (!stored || !stored->is_array())
        return pf::Json::array();
    return *stored;
}

bool CSHistory::saveLog(const pf::Json& list)
{
    return ArchiverAndUnarchiver().archiverPath(filePath(), list, kKey);
}

bool CSHistory::delMutiSaveLog(pf::Json& list, const pf::Json& log)
{
    if (!list.is_array())
        return false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (isSameLog(*it, log)) {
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
    pf::Log::debug("remove muti log:%s ret:%d", pf::json::describe(*log, "title").c_str(), removed ? 1 : 0);
    list.insert(list.begin(), *log);
    saveLog(list);
    return true;
}

bool CSHistory::hasCSLog(const std::optional<pf::Json>& log)
{
    if (!log)
        return false;
    for (const pf::Json& entry : getCSHistors())
        if (isSameLog(entry, *log))
            return true;
    return false;
}

bool CSHistory::isPostCS(const pf::Json& log)
{
    return pf::json::describe(log, "kind") == kPostKind;
}

bool CSHistory::isPindaoCS(const pf::Json& log)
{
    return pf::json::describe(log, "kind") == kPindaoKind;
}
