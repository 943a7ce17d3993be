/*
 * Loads every .json document in the data folder, shapes the community's users, channels and topics
 * into reply-ready lists, lets a callback register its handlers, and only then starts answering.
 * One mutex guards routes, devices, sessions, topics, likes, favourites and media; deleted replies
 * have a mutex of their own. A device registers for a udid and a proof derived from it, and
 * openSession checks that proof before handing out a random session id; both devices and sessions
 * are capped, dropping the oldest first. Media are either stored bytes or makers run on first
 * request, and uploads are capped by their total size.
 */
#include "app/demo-server/DemoServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Home.h"

namespace {

// Each draw is masked to one byte and hex-encoded, so randomHex(4) gives 8 hex characters. The
// lock serialises use of the one static device across concurrent callers.
std::string randomHex(int bytes)
{
    static std::mutex mutex;
    static std::random_device random;
    std::lock_guard lock(mutex);
    std::string raw;
    for (int i = 0; i < bytes; ++i)
        raw.push_back(static_cast<char>(random() & 0xFF));
    return pf::Crypto::hex(raw);
}

}  // namespace

// The server is built with Start::Later and startAnswering comes last, so no request is answered
// before the documents are parsed, the community is prepared and every handler is registered.
DemoServer::DemoServer(int port, std::string dataFolder, const std::function<void(DemoServer&)>& actions)
    : dataFolder_(std::move(dataFolder)), server_(port, 16, pf::LoopbackServer::Start::Later)
{
    server_.setBodyLimit(kMaxBodyBytes);
    // Seconds since the epoch at start-up; timestampAgo subtracts each item's "ago" from it, so
    // data-folder times stay fixed for the server's whole run.
    startTime_ = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    secretKey_ = pf::Bundle::main().string("secret_key").value_or("");
    // Only names of at least five characters ending in ".json" are taken. A file that cannot be
    // read or parsed still gets an entry holding a default Json, so document() finds it under its
    // name.
    for (const std::string& name : pf::file::list(dataFolder_)) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0)
            continue;
        const auto text = pf::file::read(pf::file::join(dataFolder_, name));
        const auto parsed = text ? pf::json::parse(*text) : std::nullopt;
        documents_[name] = parsed ? *parsed : pf::Json();
    }
    // The community is prepared before the actions callback runs, so registration code that reads
    // topics() (such as the picture makers) sees the shaped topics.
    prepareCommunity();
    if (actions)
        actions(*this);
    server_.startAnswering();
}

void DemoServer::prepareCommunity()
{
    const pf::Json& community = document("community.json");
    // Copies only the object items of an array under key; a missing key or a non-array value gives
    // an empty array.
    auto objects = [](const pf::Json& object, const char* key) {
        pf::Json kept = pf::Json::array();
        if (const pf::Json* value = pf::json::find(object, key); value && value->is_array()) {
            for (const pf::Json& item : *value) {
                if (item.is_object())
                    kept.push_back(item);
            }
        }
        return kept;
    };
    std::map<std::int64_t, pf::Json> users;
    // "users" are read before "people", and the first entry for a uid wins; a uid of zero or below
    // is skipped.
    for (const char* key : {"users", "people"})
        for (const pf::Json& user : objects(community, key)) {
            const std::int64_t uid = pf::json::intValue(user, "uid");
            if (uid <= 0 || users.count(uid))
                continue;
            users[uid] = user;
            people_.push_back({{"uid", uid},
                               {"user_name", pf::json::text(user, "user_name").value_or("")},
                               {"tx_id", pf::json::intValue(user, "tx_id")}});
        }
    std::map<std::int64_t, pf::Json> channelsById;
    for (const pf::Json& channel : objects(community, "channels")) {
        channels_.push_back(channel);
        // A later channel with the same kind_id replaces an earlier one here, while channels_
        // keeps both.
        channelsById[pf::json::intValue(channel, "kind_id")] = channel;
    }
    // The author's name and avatar, and the time, as a reply carries them.
    auto written = [&](pf::Json item, const char* timeKey) {
        // operator[] inserts an empty entry for an unknown uid, so such an author gets an empty
        // name. With a start time of 1,000,000 and "ago" 3600, the time key becomes 996,400; a
        // missing "ago" counts as 0, the start time.
        const pf::Json& user = users[pf::json::intValue(item, "uid")];
        item["user_name"] = pf::json::text(user, "user_name").value_or("");
        item["tx_id"] = pf::json::intValue(user, "tx_id");
        const pf::Json* ago = pf::json::find(item, "ago");
        item[timeKey] = timestampAgo(ago ? *ago : pf::Json(0));
        item.erase("ago");
        return item;
    };
    // The home tab's, the photo wall's and the channel pages' own demo topics come after the
    // community's, so every list that shows one can open it.
    pf::Json sources = objects(community, "topics");
    for (const char* more : {"home.json", "photowall.json", "channels.json"})
        for (const pf::Json& source : objects(document(more), "topics"))
            sources.push_back(source);
    for (const pf::Json& source : sources) {
        pf::Json topic = written(source, "create_time");
        // An unknown kind_id likewise inserts an empty channel, leaving the topic with an empty
        // kind and description.
        const pf::Json& channel = channelsById[pf::json::intValue(topic, "kind_id")];
        topic["kind"] = pf::json::text(channel, "kind").value_or("");
        topic["k_desc"] = pf::json::text(channel, "k_desc").value_or("");
        topic["k_imgid"] = pf::json::intValue(channel, "k_imgid");
        // The server lists picture ids as texts.
        pf::Json pictures = pf::Json::array();
        if (const pf::Json* ids = pf::json::find(topic, "img_list"); ids && ids->is_array()) {
            for (const pf::Json& id : *ids)
                pictures.push_back(pf::json::describe(id));
        }
        // The first picture id, back as an integer, or 0 when the topic lists no pictures.
        topic["img_id"] = pictures.empty() ? 0 : pf::json::intValue(pictures[0]);
        topic["img_list"] = pictures;
        pf::Json replies = pf::Json::array();
        for (const pf::Json& reply : objects(topic, "replies")) {
            pf::Json shaped = written(reply, "reply_time");
            pf::Json subs = pf::Json::array();
            for (const pf::Json& sub : objects(reply, "sub_list"))
                subs.push_back(written(sub, "reply_time"));
            shaped["sub_list"] = subs;
            replies.push_back(shaped);
        }
        // Counts only the top-level object replies; sub-replies do not add to reply_num.
        topic["reply_num"] = replies.size();
        topic["replies"] = replies;
        // Counted from what its lists show, like the replies: the likers list says "共N人赞过"
        // over the likers it lists.
        const pf::Json likers = objects(topic, "likers");
        topic["praise_num"] = likers.size();
        for (const pf::Json& liker : likers) {
            const pf::Json* ago = pf::json::find(liker, "ago");
            // Data-folder likers are stored with given set to true; topics() adds only likes where
            // given is false, so these are not counted again on top of praise_num.
            likes_.push_back({"1", pf::json::describe(topic, "post_id"), pf::json::describe(liker, "uid"),
                              timestampAgo(ago ? *ago : pf::Json(0)), liker, true});
        }
        // The likers list is dropped once it has become likes_ entries, so topic replies do not
        // carry it.
        topic.erase("likers");
        topics_.push_back(topic);
    }
    // Collections from users.json become kind "1" favourites marked as given, with no liker
    // object.
    for (const pf::Json& collected : objects(document("users.json"), "collections")) {
        const pf::Json* ago = pf::json::find(collected, "ago");
        favourites_.push_back({"1", pf::json::describe(collected, "post_id"), pf::json::describe(collected, "uid"),
                               timestampAgo(ago ? *ago : pf::Json(0)), pf::Json(), true});
    }
}

// The handler is kept in handlers_ as well as handed to the server, so routes() and handlerOf can
// list and reach it; actions and paths share that map, so equal names replace each other there.
void DemoServer::onAction(const std::string& action, pf::LoopbackHandler handler)
{
    {
        std::lock_guard lock(mutex_);
        handlers_[action] = handler;
    }
    server_.onAction(action, std::move(handler));
}

// Returns a copy, or an empty handler for an unknown name, so the caller can run it without
// holding the lock.
pf::LoopbackHandler DemoServer::handlerOf(const std::string& action)
{
    std::lock_guard lock(mutex_);
    auto found = handlers_.find(action);
    return found == handlers_.end() ? pf::LoopbackHandler() : found->second;
}

void DemoServer::onPath(const std::string& path, pf::LoopbackHandler handler)
{
    {
        std::lock_guard lock(mutex_);
        handlers_[path] = handler;
    }
    server_.onPath(path, std::move(handler));
}

void DemoServer::onPath(const std::string& path, pf::LoopbackReply reply)
{
    // The fixed reply is captured by value, so every request on the path gets the same reply.
    onPath(path, [reply](const pf::LoopbackRequest&) { return reply; });
}

std::vector<std::string> DemoServer::routes()
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_)
        names.push_back(name);
    return names;
}

const pf::Json& DemoServer::document(const std::string& fileName)
{
    // An unknown document name returns this default Json, so callers can search it without
    // checking first.
    static const pf::Json missing;
    auto found = documents_.find(fileName);
    return found == documents_.end() ? missing : found->second;
}

std::int64_t DemoServer::timestampAgo(const pf::Json& secondsAgo) const
{
    return static_cast<std::int64_t>(startTime_) - pf::json::intValue(secondsAgo);
}

std::int64_t DemoServer::now() const
{
    // Wall-clock seconds shifted by clockOffset_; timestampAgo does not apply that offset.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()
           + clockOffset_;
}

bool DemoServer::hasSecretKey(const pf::LoopbackRequest& request) const
{
    // With no secret_key in the bundle, every request fails this check.
    return !secretKey_.empty() && request.param("secret_key") == secretKey_;
}

// The proof is derived from the device id, so a device registered before a restart of the
// server can still open a session (its old session is forgotten and it renews it).
std::string DemoServer::proofFor(const std::string& udid) const
{
    return pf::Crypto::md5Hex("demo-device:" + secretKey_ + ":" + udid);
}

std::string DemoServer::registerDevice(std::string& safeMd5Out, const std::string& imei)
{
    std::lock_guard lock(mutex_);
    std::string udid;
    // A known non-empty imei gets its earlier udid back; an empty imei gets a new udid each time,
    // and that udid is not remembered.
    if (auto known = devices_.find(imei); !imei.empty() && known != devices_.end()) {
        udid = known->second;
    } else {
        const std::string random = randomHex(4);
        // Four random bytes reduced modulo 900000000 and shifted give nine digits in [100000000,
        // 999999999]: "0000000a" gives 10, so the udid is "100000010". isDeviceUser relies on that
        // lower bound.
        udid = std::to_string(100000000 + std::stoul(random, nullptr, 16) % 900000000);
        if (!imei.empty()) {
            devices_[imei] = udid;
            deviceOrder_.push_back(imei);
            // Only the imei-to-udid memory is capped; an evicted device can still open sessions,
            // since its proof is derived from the udid alone.
            while (deviceOrder_.size() > kMaxSessions) {
                devices_.erase(deviceOrder_.front());
                deviceOrder_.pop_front();
            }
        }
    }
    safeMd5Out = proofFor(udid);
    return udid;
}

std::optional<std::string> DemoServer::openSession(const std::string& udid, const std::string& safeMd5)
{
    // The proof is recomputed rather than looked up, so any udid with a matching safe_md5 is
    // accepted, registered or not.
    if (udid.empty() || safeMd5 != proofFor(udid))
        return std::nullopt;
    // Drawn before taking mutex_, since randomHex uses its own lock; 16 bytes give a 32-character
    // id.
    std::string session = randomHex(16);
    std::lock_guard lock(mutex_);
    // The order list is extended only when the id is new, so a repeated id is not queued twice for
    // eviction.
    if (sessions_.emplace(session, udid).second)
        sessionOrder_.push_back(session);
    sessions_[session] = udid;
    while (sessionOrder_.size() > kMaxSessions) {
        sessions_.erase(sessionOrder_.front());
        sessionOrder_.pop_front();
    }
    return session;
}

bool DemoServer::hasSession(const pf::LoopbackRequest& request)
{
    std::lock_guard lock(mutex_);
    return sessions_.count(request.param("s_id")) > 0;
}

std::optional<std::string> DemoServer::sessionUser(const pf::LoopbackRequest& request)
{
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(request.param("s_id"));
    if (found == sessions_.end())
        return std::nullopt;
    return found->second;
}

pf::Json DemoServer::topics()
{
    std::lock_guard lock(mutex_);
    // Topics added while running come first (addTopic puts the newest at the front), then the data
    // folder's; the result is a copy.
    pf::Json all = addedTopics_;
    for (const pf::Json& topic : topics_)
        all.push_back(topic);
    // The likes given while the server runs count on top of the data folder's.
    std::map<std::string, std::int64_t> liked;
    for (const Act& like : likes_)
        if (like.kind == "1" && !like.given)
            ++liked[like.id];
    if (!liked.empty())
        for (pf::Json& topic : all)
            if (auto found = liked.find(pf::json::describe(topic, "post_id")); found != liked.end())
                topic["praise_num"] = pf::json::intValue(topic, "praise_num") + found->second;
    return all;
}

namespace {

bool sameAct(const DemoServer::Act& act, const std::string& kind, const std::string& id, const std::string& user)
{
    return act.kind == kind && act.id == id && act.user == user;
}

}  // namespace

bool DemoServer::addLike(const std::string& kind, const std::string& id, const std::string& user, pf::Json who)
{
    std::lock_guard lock(mutex_);
    // A repeat of the same kind, id and user is refused, including one that matches a data-folder
    // like.
    for (const Act& like : likes_)
        if (sameAct(like, kind, id, user))
            return false;
    likes_.push_back({kind, id, user, now(), std::move(who), false});
    return true;
}

bool DemoServer::addFavourite(const std::string& kind, const std::string& id, const std::string& user)
{
    std::lock_guard lock(mutex_);
    for (const Act& favourite : favourites_)
        if (sameAct(favourite, kind, id, user))
            return false;
    favourites_.push_back({kind, id, user, now(), pf::Json(), false});
    return true;
}

bool DemoServer::hasLike(const std::string& kind, const std::string& id, const std::string& user)
{
    std::lock_guard lock(mutex_);
    return std::any_of(likes_.begin(), likes_.end(), [&](const Act& a) { return sameAct(a, kind, id, user); });
}

bool DemoServer::hasFavourite(const std::string& kind, const std::string& id, const std::string& user)
{
    std::lock_guard lock(mutex_);
    return std::any_of(favourites_.begin(), favourites_.end(), [&](const Act& a) { return sameAct(a, kind, id, user); });
}

std::vector<DemoServer::Act> DemoServer::likesOf(const std::string& kind, const std::string& id)
{
    std::lock_guard lock(mutex_);
    std::vector<Act> found;
    for (const Act& like : likes_)
        if (like.kind == kind && like.id == id)
            found.push_back(like);
    // Newest first; stable_sort keeps insertion order among likes with equal times.
    std::stable_sort(found.begin(), found.end(), [](const Act& a, const Act& b) { return a.time > b.time; });
    return found;
}

std::vector<DemoServer::Act> DemoServer::favouritesOf(const std::string& user)
{
    std::lock_guard lock(mutex_);
    std::vector<Act> found;
    for (const Act& favourite : favourites_)
        if (favourite.user == user)
            found.push_back(favourite);
    std::stable_sort(found.begin(), found.end(), [](const Act& a, const Act& b) { return a.time > b.time; });
    return found;
}

void DemoServer::addTopic(pf::Json topic, bool anonymous)
{
    std::lock_guard lock(mutex_);
    if (anonymous) {
        // The real uid is kept by post_id so authorOf can still find it after the topic's own uid
        // is blanked.
        hiddenAuthors_[pf::json::intValue(topic, "post_id")] = pf::json::describe(topic, "uid");
        topic["uid"] = 0;
        topic["user_name"] = kAnonymousName;
        topic["tx_id"] = 0;
    }
    addedTopics_.insert(addedTopics_.begin(), std::move(topic));
}

std::string DemoServer::authorOf(const pf::Json& topic)
{
    std::lock_guard lock(mutex_);
    const auto hidden = hiddenAuthors_.find(pf::json::intValue(topic, "post_id"));
    // Gives the hidden uid for an anonymous topic, otherwise the topic's own uid as text.
    return hidden != hiddenAuthors_.end() ? hidden->second : pf::json::describe(topic, "uid");
}

bool DemoServer::removeTopic(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    // Added topics are searched before data-folder ones, and only the first topic with the id is
    // removed.
    for (pf::Json* list : {&addedTopics_, &topics_}) {
        for (auto topic = list->begin(); topic != list->end(); ++topic) {
            if (pf::json::intValue(*topic, "post_id") == id) {
                list->erase(topic);
                return true;
            }
        }
    }
    return false;
}

bool DemoServer::deleteReply(std::int64_t id)
{
    std::lock_guard lock(deletedMutex_);
    // A reply is only marked, not taken out of its topic; false means it was already marked.
    return deletedReplies_.insert(id).second;
}

bool DemoServer::isReplyDeleted(std::int64_t id)
{
    std::lock_guard lock(deletedMutex_);
    return deletedReplies_.count(id) > 0;
}

bool DemoServer::editTopic(const std::function<bool(pf::Json& topic)>& edit)
{
    std::lock_guard lock(mutex_);
    // Stops at the first topic for which edit returns true; the callback runs while mutex_ is
    // held.
    for (pf::Json* list : {&addedTopics_, &topics_})
        for (pf::Json& topic : *list)
            if (edit(topic))
                return true;
    return false;
}

std::int64_t DemoServer::addMedia(Media media)
{
    std::lock_guard lock(mutex_);
    // Ids come from the same counter as uploads, so stored media and uploads never share an id.
    const std::int64_t id = nextId_++;
    media_[id] = std::move(media);
    return id;
}

std::int64_t DemoServer::addUpload(Media media)
{
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId_++;
    uploadBytes_ += media.bytes.size();
    media_[id] = std::move(media);
    uploads_.push_back(id);
    // The oldest uploads go first until the total fits, but the newest is kept even if it alone is
    // over the limit; an id already gone from media_ only loses its order entry.
    while (uploadBytes_ > kMaxUploadBytes && uploads_.size() > 1) {
        auto oldest = media_.find(uploads_.front());
        if (oldest != media_.end()) {
            uploadBytes_ -= oldest->second.bytes.size();
            media_.erase(oldest);
        }
        uploads_.pop_front();
    }
    return id;
}

void DemoServer::putMedia(std::int64_t id, Media media)
{
    std::lock_guard lock(mutex_);
    // Dropping the maker makes the stored bytes win; putMediaMaker below does the opposite.
    mediaMakers_.erase(id);
    media_[id] = std::move(media);
}

void DemoServer::putMediaMaker(std::int64_t id, std::function<Media()> make)
{
    std::lock_guard lock(mutex_);
    media_.erase(id);
    mediaMakers_[id] = std::move(make);
}

std::optional<DemoServer::Media> DemoServer::media(std::int64_t id)
{
    std::function<Media()> make;
    {
        std::lock_guard lock(mutex_);
        if (auto found = media_.find(id); found != media_.end())
            return found->second;
        auto maker = mediaMakers_.find(id);
        if (maker == mediaMakers_.end())
            return std::nullopt;
        make = maker->second;
    }
    // Made outside the lock: a large picture must not hold up the other requests.
    Media made = make();
    std::lock_guard lock(mutex_);
    if (auto found = media_.find(id); found != media_.end())
        return found->second;  // another request made it meanwhile
    auto maker = mediaMakers_.find(id);
    if (maker == mediaMakers_.end())
        return std::nullopt;  // replaced by an upload or removed meanwhile
    // The maker is removed even when it made nothing, so an empty result gives nullopt now and on
    // every later request.
    mediaMakers_.erase(maker);
    if (made.bytes.empty())
        return std::nullopt;
    return media_.emplace(id, std::move(made)).first->second;
}

double DemoServer::metresBetween(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double kEarth = 6371000.0, kRad = 3.14159265358979323846 / 180.0;
    // A flat-earth approximation, with the longitude difference scaled by the cosine of the mean
    // latitude: 0.01 degrees of latitude gives about 1112 metres.
    const double x = (lng2 - lng1) * kRad * std::cos((lat1 + lat2) / 2 * kRad);
    const double y = (lat2 - lat1) * kRad;
    return std::sqrt(x * x + y * y) * kEarth;
}

bool DemoServer::isDeviceUser(const std::string& user)
{
    // Matches registerDevice's udid range, which starts at 100000000.
    return pf::json::intValue(pf::Json(user)) >= 100000000;
}

pf::LoopbackReply DemoServer::ok(pf::Json reply)
{
    // A non-object reply is replaced by an empty object so that "ret" can be set on it.
    if (!reply.is_object())
        reply = pf::Json::object();
    reply["ret"] = 1;
    return answer(reply);
}

pf::LoopbackReply DemoServer::failure(const std::string& message)
{
    return answer({{"ret", 0}, {"msg", message}});
}

pf::LoopbackReply DemoServer::answer(const pf::Json& reply)
{
    // Replies echo what requests sent, which need not be UTF-8: such bytes are written as
    // U+FFFD rather than failing the whole answer.
    return pf::LoopbackReply::text(reply.dump(-1, ' ', false, pf::Json::error_handler_t::replace));
}

pf::LoopbackReply DemoServer::page(const pf::Json& items, std::int64_t offset, std::int64_t size, const char* key)
{
    // Past the end, or with a bad offset or size, the reply is ret 0 with not_have 1, built with
    // LoopbackReply::json rather than answer.
    if (offset < 0 || size <= 0 || offset >= std::int64_t(items.size()))
        return pf::LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
    pf::Json list = pf::Json::array();
    // With 25 items, offset 20 and size 10, items 20 to 24 are listed; each item's replies are
    // stripped from the list.
    for (std::int64_t i = offset; i < std::int64_t(items.size()) && i - offset < size; ++i) {
        pf::Json item = items[std::size_t(i)];
        item.erase("replies");
        list.push_back(std::move(item));
    }
    return ok({{key, list}});
}

void registerEveryAction(DemoServer& demo)
{
    // Core actions come first, so the default avatar and the community pictures are in place
    // before the other groups register.
    registerCoreActions(demo);
    registerShellActions(demo);
    registerMediaActions(demo);
    registerTopicActions(demo);
    registerHomeActions(demo);
    registerReadingActions(demo);
    registerUserActions(demo);
    registerWebActions(demo);
    registerSocialActions(demo);
    registerWritingActions(demo);
    registerProfileActions(demo);
    registerChannelActions(demo);
    registerChannelAdminActions(demo);
    registerPhotoWallActions(demo);
}
