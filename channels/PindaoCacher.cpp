/*
 * Keeps the user's followed items (channels among other kinds) as one JSON document per uid in
 * PindaoFocusSQL, and keeps that document in step with the server. Each local change goes through
 * writeChanged, which marks the user as having changes that are not yet uploaded.
 * forceSaveToNetwork opens an upload window, and when its timer ends, whatever the store holds at
 * that moment is sent. The upload's answer clears the mark only if the list did not change while
 * the request was out, and it retries only when no answer came. Downloads are skipped while a mark
 * is set, so a local change is never overwritten by the server's copy.
 */
#include "channels/PindaoCacher.h"

#include "channels/PindaoFocusSQL.h"
#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/CoreNotifications.h"
#include "core/Pindao.h"
#include "core/NetRequest.h"
#include "core/NotifyCenter.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace {

// isUpload counts the window openings since the last upload began; 0 means no timer is waiting.
struct SyncState {
    int isUpload = 0;
};

// The first call registers a reset hook, so a process reset puts the count back to zero.
SyncState& state()
{
    static SyncState value;
    static const bool resets = [] {
        pf::ProcessState::onReset("PindaoCacher", [] { value = SyncState{}; });
        return true;
    }();
    (void)resets;
    return value;
}

// A uid that reads as the integer 0 counts as no user.
bool isAnonymous(const std::string& uid)
{
    return pf::json::intValue(pf::Json(uid)) == 0;
}

// The id is compared in the form describe prints it; callers pass idText produced the same way, as
// focusPindao does.
bool matches(const pf::Json& item, const std::string& kind, const std::string& idText)
{
    const pf::Json* itemKind = pf::json::find(item, "kind");
    if (!itemKind || !itemKind->is_string() || itemKind->get<std::string>() != kind)
        return false;
    return pf::json::describe(item, "id") == idText;
}

// Writes the user's new list and marks it as not uploaded: the mark goes first, so a list
// written is never one the client forgets to send.
bool writeChanged(const std::string& uid, const pf::Json& list)
{
    auto store = PindaoFocusSQL::sharedManager();
    // An anonymous uid gets no mark. Its list is still written, but uploadToNetwork never sends
    // it.
    if (!isAnonymous(uid))
        store->setMark(uid);
    return store->insertUid(uid, pf::Json{{"list", list}, {"ret", "1"}});
}

void openWindow()
{
    SyncState& s = state();
    // When the window ends the upload reads whoever is current then: the list goes up as the
    // file holds it at that moment.
    if (s.isUpload == 0)
        pf::dispatchAfter(PindaoCacher::kUploadWindowSeconds, [] { PindaoCacher::uploadToNetwork(); });
    ++s.isUpload;
}

}  // namespace

bool PindaoCacher::isFocused(const std::string& kind, const std::string& kindID)
{
    auto document = PindaoFocusSQL::sharedManager()->queryListByUid(VelmoUtil::getUdidStr());
    // No stored document means nothing is followed.
    if (!document)
        return false;
    for (const pf::Json& item : (*document)["list"])
        if (matches(item, kind, kindID))
            return true;
    return false;
}

std::set<std::string> PindaoCacher::focusedIds(const std::string& kind)
{
    std::set<std::string> ids;
    // The ids of one kind come out in their printed form, and duplicates collapse into one entry.
    if (auto document = PindaoFocusSQL::sharedManager()->queryListByUid(VelmoUtil::getUdidStr()))
        for (const pf::Json& item : (*document)["list"])
            if (const pf::Json* itemKind = pf::json::find(item, "kind"); itemKind && itemKind->is_string() && *itemKind == kind)
                ids.insert(pf::json::describe(item, "id"));
    return ids;
}

bool PindaoCacher::focusPindao(const std::optional<std::string>& title, const std::string& kind,
                               const pf::Json& kindID, const pf::Json& imgID, const std::optional<std::string>& desc)
{
    const std::string idText = pf::json::describe(kindID);
    // An item that is already followed returns false, and nothing is written.
    if (isFocused(kind, idText))
        return false;
    const std::string uid = VelmoUtil::getUdidStr();
    auto document = PindaoFocusSQL::sharedManager()->queryListByUid(uid);
    // With no document stored yet, the item starts a fresh list.
    pf::Json list = document ? (*document)["list"] : pf::Json::array();
    list.push_back({{"id", kindID},
                    {"kind", kind},
                    {"title", title.value_or("")},
                    {"img_id", imgID.is_null() ? pf::Json(0) : imgID},
                    {"desc", desc.value_or("")}});
    writeChanged(uid, list);
    return true;
}

bool PindaoCacher::followChannel(const Pindao& pindao)
{
    // The id as a whole number, 0 for a channel that came without one: it is stored as it is.
    const std::int64_t id = pf::json::intValue(pf::Json(pindao.pindaoId.value_or("")));
    // false here means the channel was already followed, so no upload window opens.
    if (!focusPindao(pindao.name, TAVIMBO_PD, id, pf::json::intValue(pf::Json(pindao.imageId.value_or("0"))),
                                pindao.desc.value_or("")))
        return false;
    forceSaveToNetwork();
    return true;
}

bool PindaoCacher::unfollowChannel(const std::string& pindaoId)
{
    if (!unfocusPindao(TAVIMBO_PD, pindaoId))
        return false;
    forceSaveToNetwork();
    return true;
}

bool PindaoCacher::unfocusPindao(const std::string& kind, const std::string& kindID)
{
    const std::string uid = VelmoUtil::getUdidStr();
    auto document = PindaoFocusSQL::sharedManager()->queryListByUid(uid);
    if (!document)
        return false;
    pf::Json list = (*document)["list"];
    // Only the first matching item is removed. The loop returns right after erase, so the
    // invalidated iterator is never used again.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (matches(*it, kind, kindID)) {
            list.erase(it);
            writeChanged(uid, list);
            return true;
        }
    }
    // Nothing matched, so the stored list and the mark stay as they were.
    return false;
}

std::optional<pf::Json> PindaoCacher::getPindaoList()
{
    auto document = PindaoFocusSQL::sharedManager()->queryListByUid(VelmoUtil::getUdidStr());
    if (!document)
        return std::nullopt;
    return (*document)["list"];
}

void PindaoCacher::forceSaveToNetwork()
{
    openWindow();
}

void PindaoCacher::uploadToNetwork()
{
    // The count is reset first, so a change made while this request is out opens a new window and
    // a new timer.
    state().isUpload = 0;
    const std::string uid = VelmoUtil::getUdidStr();
    auto store = PindaoFocusSQL::sharedManager();
    auto document = store->queryListByUid(uid);
    // When there is no document or no user, nothing is sent and any mark stays.
    if (!document || isAnonymous(uid))
        return;
    // The list is copied so the answer can tell whether it changed while the request was out.
    const pf::Json sent = *document;
    NetRequest().urlStr(ApiUrl::uploadChannelUrlStr(), {{"uid", uid}, {"list", sent.dump()}},
                        [uid, sent](const pf::Json& reply) {
                            auto store = PindaoFocusSQL::sharedManager();
                            // A nonzero "ret" means the server took the list.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                pf::Log::info("followed channels uploaded, ver %s",
                                              pf::json::describe(reply, "ver").c_str());
                                // Changes made while the list was on its way still wait.
                                if (store->queryListByUid(uid) == sent)
                                    store->clearMark(uid);
                            } else if (!reply.is_object() || !reply.contains("ret")) {
                                // No answer at all (no network): the list tries again a
                                // minute later.
                                pf::Log::warning("the followed channels could not be uploaded: no answer");
                                // A retry is scheduled only while changes still wait, and through
                                // the window, so a waiting timer is not doubled.
                                if (store->isMarked(uid))
                                    openWindow();
                            } else {
                                // The server refused this list: asking again a minute later
                                // would only be refused again. The mark waits for the next
                                // change, log-in or start.
                                pf::Log::info("the followed channels were refused: %s",
                                              pf::json::describe(reply, "msg").c_str());
                            }
                            // This notification carries null userInfo, which the observer in
                            // startSync ignores, so an answer never starts the next upload by
                            // itself.
                            NotifyCenter::sendLoginStatus(nullptr);
                        });
}

void PindaoCacher::getPindaoListFromNetwork(int version, std::function<void(const pf::Json& reply)> completed)
{
    // The user is captured at request time, so the reply can be checked against whoever is current
    // when it arrives.
    const AskedFor asked;
    const std::string& uid = asked.uid();
    if (isAnonymous(uid)) {
        pf::Log::info("pindao cacher getNetWorkPdList unLogined");
        return;
    }
    NetRequest().urlStr(
        ApiUrl::synchronizeChannelUrlStr(), {{"uid", uid}, {"ver", std::to_string(version)}},
        [asked, version, completed = std::move(completed)](const pf::Json& reply) {
            // A reply for a user who is no longer current belongs to nobody here.
            if (!asked.stillFor())
                return;
            const std::string& uid = asked.uid();
            // When "ret" is 0, completed is not called.
            if (pf::json::intValue(reply, "ret") == 0) {
                pf::Log::info("get pindaolist failed! ver:%d  ret-msg:%s", version,
                              pf::json::describe(reply, "msg").c_str());
                return;
            }
            auto store = PindaoFocusSQL::sharedManager();
            // Local changes go up first; the server's list comes back after their upload.
            if (store->isMarked(uid)) {
                pf::Log::info("the followed-channel list waits for its upload; the download is left");
                return;
            }
            // The version is saved before the list is decoded. A reply without a "list" string
            // still stores the version and reaches completed.
            SQLDataBase().updateValue(pf::json::describe(reply, "ver"), "pdlist-ver");
            const pf::Json* list = pf::json::find(reply, "list");
            // "list" is a JSON string holding a whole document whose own "list" must be an array;
            // that decoded document replaces the stored one.
            if (list && list->is_string()) {
                auto document = pf::json::parse(list->get<std::string>());
                const pf::Json* items = document ? pf::json::find(*document, "list") : nullptr;
                if (items && items->is_array())
                    store->insertUid(uid, *document);
                else
                    pf::Log::warning("a downloaded followed-channel list did not decode; the file stays");
            }
            if (completed)
                completed(reply);
        });
}

void PindaoCacher::startSync()
{
    auto store = PindaoFocusSQL::sharedManager();
    // A log-in carries its reply; the answers to uploads carry nothing and must not start the
    // next upload themselves, or a refused list would go up again every minute.
    pf::NotificationCenter::defaultCenter().observe<PindaoFocusSQL>(
        store, notify::kUserLoginStatus, nullptr, [](PindaoFocusSQL&, const pf::Notification& notification) {
            // Only notifications that carry a reply, such as a log-in, resume a pending upload.
            if (!notification.userInfo.is_null())
                resumePendingUpload();
        });
    // Changes left marked from an earlier run start their upload when syncing begins.
    resumePendingUpload();
}

void PindaoCacher::resumePendingUpload()
{
    const std::string uid = VelmoUtil::getUdidStr();
    // An open window already has its timer, so no second one is scheduled.
    if (isAnonymous(uid) || state().isUpload != 0)
        return;
    if (PindaoFocusSQL::sharedManager()->isMarked(uid))
        openWindow();
}

int PindaoCacher::pendingUploadCount()
{
    // The number of window openings since the last upload began; it is not a count of requests.
    return state().isUpload;
}

bool PindaoCacher::hasPendingChanges(const std::string& uid)
{
    return PindaoFocusSQL::sharedManager()->isMarked(uid);
}
