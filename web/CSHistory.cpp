#include "web/CSHistory.h"

#include <sys/stat.h>

#include <tuple>

#include "core/ArchiverAndUnarchiver.h"
#include "core/TimeUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

namespace {

constexpr const char* kKey = "CSHISTORY_BACK_KEY";
constexpr const char* kPostKind = "话题";
constexpr const char* kPindaoKind = "频道";

// Ids are kept whole: a channel or topic id past 32 bits must neither open another one from the
// history nor take the place of another one's entry.
std::optional<pf::Json> makeLog(const pf::Json& id, const std::optional<std::string>& title, const char* kind)
{
    if (pf::json::isNullish(&id) || !title)
        return std::nullopt;
    pf::Json number = pf::json::intValue(id);
    return pf::Json{{"id", number}, {"title", *title}, {"kind", kind}, {"time", TimeUtil::getCurrentTimestamp()}};
}

// The history as last read, while its file stays the one read: every topic and channel opened
// asks whether it is there, and decoding a full history each time costs more than the asking.
struct ReadHistory {
    std::string path;
    std::tuple<dev_t, ino_t, off_t, time_t, long> stamp{};
    pf::Json list = pf::Json::array();
    bool valid = false;
};

ReadHistory& readHistory()
{
    static ReadHistory cache;
    static const bool resets = [] {
        pf::ProcessState::onReset("CSHistory", [] { cache = ReadHistory(); });
        return true;
    }();
    (void)resets;
    return cache;
}

std::optional<std::tuple<dev_t, ino_t, off_t, time_t, long>> fileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::tuple{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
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
    if (pf::json::isNullish(idA) || pf::json::isNullish(idB) || pf::json::isNullish(kindA) || pf::json::isNullish(kindB))
        return false;
    return pf::json::intValue(*idA) == pf::json::intValue(*idB) &&
           pf::json::describe(*kindA) == pf::json::describe(*kindB);
}

const pf::Json& CSHistory::storedHistory()
{
    ReadHistory& cache = readHistory();
    const std::string path = filePath();
    const auto stamp = fileStamp(path);
    if (cache.valid && stamp && cache.path == path && cache.stamp == *stamp)
        return cache.list;
    std::optional<pf::Json> stored = pf::KeyedArchive::unarchiveJson(path, kKey);
    cache.list = stored && stored->is_array() ? *stored : pf::Json::array();
    cache.path = path;
    cache.valid = static_cast<bool>(stamp);
    if (stamp)
        cache.stamp = *stamp;
    return cache.list;
}

pf::Json CSHistory::getCSHistors()
{
    return storedHistory();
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
    pf::Log::info("remove muti log:%s ret:%d", pf::json::describe(*log).c_str(), removed ? 1 : 0);
    list.insert(list.begin(), *log);
    saveLog(list);
    return true;
}

bool CSHistory::hasCSLog(const std::optional<pf::Json>& log)
{
    if (!log)
        return false;
    for (const pf::Json& entry : storedHistory())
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
