#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Json.h"

class Pindao;

// The kind of every followed-channel item.
inline constexpr const char* TAVIMBO_PD = "tavimbo_pd";

// The channels each user follows, kept on the device per user id and in step with the server.
// Every follow button and channel list goes through here:
//
//   if (PindaoCacher::focusPindao(name, TAVIMBO_PD, id, imageId, desc))
//       PindaoCacher::forceSaveToNetwork();
//
// The current user is always VelmoUtil::getUdidStr(), read afresh by every call. Ids are
// compared by their decimal text: 12 and "12" are one channel, "012" another.
//
// Nothing a user changes is lost on the way to the server: a change marks the user's list as
// not uploaded until the server has taken exactly that list, an upload that got no answer tries
// again a minute later (one the server refused waits), a marked list goes up at the next change,
// start or log-in, and no download overwrites a marked list or lands in another user's file.
class PindaoCacher {
public:
    // Whether the current user's list holds an item of this kind and id.
    static bool isFocused(const std::string& kind, const std::string& kindID);
    // The ids (as decimal texts) of the current user's items of this kind: what isFocused
    // answers for a whole list of channels with one read of the file.
    static std::set<std::string> focusedIds(const std::string& kind);
    // Appends {"id", "kind", "title", "img_id", "desc"} unless already followed; true when
    // appended. A missing title or description is stored as "". `kindID` is kept as given
    // (a number or a text).
    static bool focusPindao(const std::optional<std::string>& title, const std::string& kind, const pf::Json& kindID,
                            const pf::Json& imgID, const std::optional<std::string>& desc);
    // Removes the first matching item; true when removed.
    static bool unfocusPindao(const std::string& kind, const std::string& kindID);
    // What a channel list's follow button does: follows the channel with its name, picture
    // and description (its id as a whole number, 0 when it has none) and asks for an upload;
    // false, and nothing asked, when it was followed already.
    static bool followChannel(const Pindao& pindao);
    // Unfollows the channel and asks for an upload; false when it was not followed.
    static bool unfollowChannel(const std::string& pindaoId);
    // The current user's items, oldest first; none when no document is stored.
    static std::optional<pf::Json> getPindaoList();

    // Asks for an upload within 60 seconds: the first call opens a window, later ones within it
    // only count. When the window ends the list of the user current then goes up as the file
    // holds it at that moment.
    static void forceSaveToNetwork();
    // Uploads the current user's list now (log-out calls it while the user id is still stored).
    static void uploadToNetwork();
    // Downloads the server's list when it is newer than `version`; on a reply with a non-zero
    // "ret" stores its "ver" as "pdlist-ver", replaces the file with its "list" and calls
    // `completed` with the reply.
    static void getPindaoListFromNetwork(int version, std::function<void(const pf::Json& reply)> completed);

    // Start-up: from now on every log-in, and this call itself, opens an upload window for a
    // current user whose list is marked as not uploaded.
    static void startSync();
    // Opens a window for the current user when the list is marked and none is open.
    static void resumePendingUpload();

    // The pending-upload count: non-zero while a window is open.
    static int pendingUploadCount();
    // Whether the user's list holds changes the server has not taken yet.
    static bool hasPendingChanges(const std::string& uid);

    static constexpr double kUploadWindowSeconds = 60.0;
};
