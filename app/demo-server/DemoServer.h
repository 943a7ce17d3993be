#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/loopback-server/LoopbackServer.h"
#include "platform/foundation/Json.h"

// The demo community server: the loopback server on 127.0.0.1 only, answering the client's
// actions from the documents of a data folder (resources/demo by default). Each file of this
// folder that answers actions exposes `void registerXxxActions(DemoServer&)`, called from main.
//
// Handlers run on the server's threads: what they share goes through the locked members here.
//
// It runs for as long as someone tries the client, so what it keeps and waits for is bounded: a
// request body over kMaxBodyBytes, or one that does not announce its length, is refused before
// it is read, a client slower than the server's limits with its request head or body is
// answered 408 and dropped, no request log is kept, the oldest sessions and uploads are
// forgotten past kMaxSessions and kMaxUploadBytes.
class Members;
class ChannelStaff;

class DemoServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 20 * 1024 * 1024;
    static constexpr std::size_t kMaxSessions = 10000;
    static constexpr std::size_t kMaxUploadBytes = 256 * 1024 * 1024;
    // The community's logo, which the client's property list names under "app_logo" (it goes
    // with a shared topic that has no picture and with the application's own share).
    static constexpr std::int64_t kLogoPictureId = 9000;

    // Reads the data folder and takes the port at once. With `actions` (registerEveryAction, or
    // a test's own areas), the server answers only once they have all been registered: a
    // request made meanwhile waits for its action rather than finding none. Without, it answers
    // at once, and whoever makes it registers its actions before it sends a request.
    DemoServer(int port, std::string dataFolder, const std::function<void(DemoServer&)>& actions = {});

    pf::LoopbackServer& http() { return server_; }
    std::string baseUrl() const { return server_.baseUrl(); }
    void onAction(const std::string& action, pf::LoopbackHandler handler);
    // The handler registered so far for `action` (empty when none), for an area that adds to
    // another's answer instead of replacing it.
    pf::LoopbackHandler handlerOf(const std::string& action);
    // A handler of an exact path ("/map/geocoder"), kept beside the actions under that path.
    void onPath(const std::string& path, pf::LoopbackHandler handler);
    void onPath(const std::string& path, pf::LoopbackReply reply);
    // Every action and path answered, in order of name.
    std::vector<std::string> routes();

    // A JSON document of the data folder, read at start-up; null when missing or damaged.
    const pf::Json& document(const std::string& fileName);
    // Seconds since 1970 when the server started: the demo's times are given as seconds before it.
    double startTime() const { return startTime_; }
    std::int64_t timestampAgo(const pf::Json& secondsAgo) const;
    // Seconds since 1970 now: the time of what happens while the server runs (a visit, a like,
    // a topic written). moveClock puts it later by `seconds`, so that a test sees the server's
    // time pass without waiting for it.
    std::int64_t now() const;
    void moveClock(std::int64_t seconds) { clockOffset_ += seconds; }

    // The community of "community.json" in the shape of the server's replies: channels
    // (kind_id, kind, k_desc, k_imgid) and topics (post_id, subject, content, uid, user_name,
    // tx_id, kind_id, kind, create_time, praise_num, reply_num, read_num, img_id, img_list,
    // img_wh), each topic with its "replies" (reply_id, layer, reply_time, sub_list ...).
    // The topics come from "community.json" and "photowall.json"; those written while the
    // server runs come first, newest first. A copy, since posting may add one at any time.
    const pf::Json& channels() const { return channels_; }
    // Everybody the community shows, each once: the accounts ("users") and the other people
    // ("people"), as {uid, user_name, tx_id}. Whoever a list names has a page and an avatar.
    const pf::Json& people() const { return people_; }
    // Where the community's members (app/demo-server/UserActions.h) are kept once an area
    // first asks for them (`membersOf`); empty until then.
    std::shared_ptr<Members>& memberSlot() { return members_; }
    // Where who runs each channel (app/demo-server/ChannelActions.h) is kept once an area first
    // asks (`channelStaffOf`); empty until then.
    std::shared_ptr<ChannelStaff>& channelStaffSlot() { return channelStaff_; }
    pf::Json topics();
    // Puts a topic written by a user at the top of the lists and makes it readable. An
    // anonymous topic is kept as everybody sees it, without its author: uid 0, the name
    // kAnonymousName and no avatar (the client shows whoever a topic names); only authorOf
    // still knows who wrote it.
    void addTopic(pf::Json topic, bool anonymous = false);
    static constexpr const char* kAnonymousName = "匿名";
    // The user who wrote `topic` (its "uid" as text), also of an anonymous topic: for what the
    // author alone may do with it.
    std::string authorOf(const pf::Json& topic);
    // Hands the topics, newest first, to `edit` until it answers true (it found and changed its
    // topic: a reply written, a comment added); whether one did.
    bool editTopic(const std::function<bool(pf::Json& topic)>& edit);
    // Takes topic `id` out of every list, as deleting it does; whether it was there.
    bool removeTopic(std::int64_t id);
    // Replies deleted while the server runs: their topic's pages leave them out, and they take
    // no comments. deleteReply is false when `id` was deleted already.
    bool deleteReply(std::int64_t id);
    bool isReplyDeleted(std::int64_t id);

    // Likes and favourites: one store that every action reads (the topic lists' "praise_num",
    // the likers, the collected topics, a user's state on a topic). `kind` is the client's: "1"
    // a topic, "2" a reply. Those of the data folder are in it from the start.
    struct Act {
        std::string kind, id, user;
        std::int64_t time = 0;
        pf::Json who;  // a liker as the likers list shows one: name, title, img_id
        bool given = false;  // from the data folder, so already in its counts
    };
    // False when that user already had done it.
    bool addLike(const std::string& kind, const std::string& id, const std::string& user, pf::Json who);
    bool addFavourite(const std::string& kind, const std::string& id, const std::string& user);
    bool hasLike(const std::string& kind, const std::string& id, const std::string& user);
    bool hasFavourite(const std::string& kind, const std::string& id, const std::string& user);
    // Newest first.
    std::vector<Act> likesOf(const std::string& kind, const std::string& id);
    std::vector<Act> favouritesOf(const std::string& user);

    // The build's secret key, as the community server shares it with its client.
    const std::string& secretKey() const { return secretKey_; }
    bool hasSecretKey(const pf::LoopbackRequest& request) const;

    // Devices and sessions handed out: a device id and the proof it presents for a session.
    // One device (its `imei`) keeps one id across registrations, as after a log-out, so what
    // the device did before is its own again; a device that names none gets a new id each time.
    // A device whose session was forgotten renews it, as after a restart of the server.
    std::string registerDevice(std::string& safeMd5Out, const std::string& imei = {});
    std::optional<std::string> openSession(const std::string& udid, const std::string& safeMd5);
    // The proof that opens sessions for `udid` (also what a log-in hands its user).
    std::string proofFor(const std::string& udid) const;
    // The request names a session this server handed out (its `s_id`).
    bool hasSession(const pf::LoopbackRequest& request);
    // The user the request's session was opened for; none without a valid session. Actions
    // act for this user, never for a user id the request names.
    std::optional<std::string> sessionUser(const pf::LoopbackRequest& request);

    // Pictures and voice clips served by id; uploaded, or made the first time they are asked
    // for, so a start stays quick however many pictures and clips the community names.
    struct Media {
        std::string bytes;
        std::string contentType;
    };
    std::int64_t addMedia(Media media);
    // What users upload: the oldest uploads go once they pass kMaxUploadBytes together.
    std::int64_t addUpload(Media media);
    void putMedia(std::int64_t id, Media media);
    // How to make `id` when it is first asked for (it replaces what `id` had); a maker that
    // gives no bytes leaves `id` absent.
    void putMediaMaker(std::int64_t id, std::function<Media()> make);
    std::optional<Media> media(std::int64_t id);

    // Metres between two positions (degrees), near enough for a town.
    static double metresBetween(double lat1, double lng1, double lat2, double lng2);
    // A user id of a device that registered but never signed in (registerDevice hands out nine
    // digits; members' ids are shorter).
    static bool isDeviceUser(const std::string& user);

    // The common answers.
    static pf::LoopbackReply ok(pf::Json reply = pf::Json::object());
    static pf::LoopbackReply failure(const std::string& message);
    // Any JSON answer, as the community server labels its replies.
    static pf::LoopbackReply answer(const pf::Json& reply);
    // One page of `items` (topics lose their "replies") from `offset`, `size` long, under
    // `key`; past the end "ret" 0 with "not_have" 1.
    static pf::LoopbackReply page(const pf::Json& items, std::int64_t offset, std::int64_t size,
                                       const char* key = "list");

private:
    void prepareCommunity();

    std::string dataFolder_;
    std::string secretKey_;
    double startTime_ = 0;
    std::atomic<std::int64_t> clockOffset_{0};
    std::map<std::string, pf::Json> documents_;
    pf::Json channels_ = pf::Json::array();
    pf::Json people_ = pf::Json::array();
    std::shared_ptr<Members> members_;
    std::shared_ptr<ChannelStaff> channelStaff_;
    pf::Json topics_ = pf::Json::array();
    pf::Json addedTopics_ = pf::Json::array();  // under mutex_
    std::map<std::int64_t, std::string> hiddenAuthors_;  // anonymous topic -> its author, under mutex_

    std::mutex mutex_;
    std::map<std::string, pf::LoopbackHandler> handlers_;
    std::int64_t nextId_ = 700000;
    std::map<std::string, std::string> sessions_;  // session id -> the device's user id
    std::deque<std::string> sessionOrder_;
    std::map<std::string, std::string> devices_;  // imei -> device id, at most kMaxSessions
    std::deque<std::string> deviceOrder_;
    std::map<std::int64_t, Media> media_;
    std::map<std::int64_t, std::function<Media()>> mediaMakers_;
    std::deque<std::int64_t> uploads_;
    std::vector<Act> likes_;       // oldest first
    std::vector<Act> favourites_;  // oldest first
    std::size_t uploadBytes_ = 0;
    // A lock of their own: a comment asks about its reply from inside editTopic, under mutex_.
    std::mutex deletedMutex_;
    std::set<std::int64_t> deletedReplies_;

    // Last, so it is the first to go: no handler still running reaches the members above.
    pf::LoopbackServer server_;
};

// Each file that answers actions registers them with one of these.
void registerCoreActions(DemoServer& demo);
void registerShellActions(DemoServer& demo);
void registerMediaActions(DemoServer& demo);
void registerTopicActions(DemoServer& demo);
void registerHomeActions(DemoServer& demo);
void registerReadingActions(DemoServer& demo);
void registerUserActions(DemoServer& demo);
void registerWebActions(DemoServer& demo);
// Camera pictures of QR codes for the client's scanner (a topic, a channel, a short link and
// plain text), written into `folder`; the paths written.
std::vector<std::string> writeCameraPictures(const DemoServer& demo, const std::string& folder);
void registerSocialActions(DemoServer& demo);
void registerWritingActions(DemoServer& demo);
void registerProfileActions(DemoServer& demo);
void registerChannelActions(DemoServer& demo);
void registerChannelAdminActions(DemoServer& demo);
void registerPhotoWallActions(DemoServer& demo);
// Every area above: the whole demo community.
void registerEveryAction(DemoServer& demo);
