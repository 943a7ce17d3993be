// Friends and messages of the demo community: relations at both levels, friend requests that
// accepting and ignoring change, the three contact lists, conversations (faces, a picture, a
// voice clip, a portal short link), people nearby, recommended users, and user and channel
// search (the manager the user search picks is set by the channel administration's actions). A
// message sent to a demo user is answered 5 s later and counted in the news poll's "umsg_new",
// so an open chat and the conversation list reload.
//
// Everything acts for the user of the request's session, never for a "uid" the request names.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "app/demo-server/UserActions.h"

using pf::Json;
using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

// Seconds between a sent message and its automatic answer. It sets both the answer's `time` and
// its `visibleFrom`, so until it has passed the answer is missing from the conversation and thread
// lists and is not counted as unread.
constexpr double kAnswerDelay = 5;

// One message between two users. `from` and `to` are uids. `time` is whole seconds and orders the
// lists. A message counts as unread for `to` only while `read` is false and `visibleFrom` has been
// reached.
struct Message {
    std::int64_t id = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string msg;
    std::int64_t time = 0;
    // Seconds since 1970 from which the message exists (answers come later than they are made).
    double visibleFrom = 0;
    bool read = false;
};

// A pending friend request from `from` to `to`. When it is accepted, `flag` becomes the relation
// level: 2 is a friend, 1 a net friend. The request is erased once it is answered either way.
struct Request {
    std::int64_t id = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    int flag = 1;
    std::int64_t time = 0;
};

// Wall-clock seconds since 1970 as a double, the same scale as `Message::visibleFrom`, so the two
// compare directly.
double wallNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// All the friends-and-messages state, shared by every handler below through one shared_ptr. Each
// handler that reads or changes it holds `mutex` for its whole body.
struct Social {
    std::mutex mutex;
    std::shared_ptr<Members> members;
    // There is one entry per unordered pair because the key comes from `key()`. A missing entry is
    // relation 0, which makes the other user a stranger.
    std::map<std::pair<std::int64_t, std::int64_t>, int> relations;  // (low, high) -> flag
    // Relations made since the user last listed them: shown "new" and counted.
    std::set<std::pair<std::int64_t, std::int64_t>> fresh;  // (user, other)
    std::vector<Request> requests;
    std::vector<Message> messages;
    // Canned replies, cycled by `answerTurn`. Registration adds a fallback when the document has
    // none, so the modulo in send_msg never divides by zero.
    std::vector<std::string> answers;
    // One counter issues the ids of both requests and messages, so no request shares an id with a
    // message.
    std::int64_t nextId = 500000;
    std::size_t answerTurn = 0;

    // The order of the two users does not matter: key(7, 3) and key(3, 7) both give {3, 7}.
    static std::pair<std::int64_t, std::int64_t> key(std::int64_t a, std::int64_t b)
    {
        return {std::min(a, b), std::max(a, b)};
    }
    int relation(std::int64_t a, std::int64_t b) const
    {
        auto found = relations.find(key(a, b));
        return found == relations.end() ? 0 : found->second;
    }
    // A uid unknown to the members still gets a row, with the name "用户" plus the uid and avatar 0,
    // so the lists never fail on a missing member.
    Json person(std::int64_t uid) const
    {
        auto member = members->find(uid);
        if (!member)
            return {{"uid", uid}, {"name", "用户" + std::to_string(uid)}, {"tx_id", 0}};
        return {{"uid", uid}, {"name", member->name}, {"tx_id", member->avatar}};
    }
    bool visible(const Message& m, double now) const { return m.visibleFrom <= now; }
    // With `from` = 0 every sender counts, which is what the news poll uses. Any other value
    // counts only that one conversation.
    int unreadFor(std::int64_t user, std::int64_t from, double now) const
    {
        int n = 0;
        for (const auto& m : messages)
            if (m.to == user && (from == 0 || m.from == from) && !m.read && visible(m, now))
                ++n;
        return n;
    }
};

// Gives the session user's uid only when it reads as a positive integer. For any other session
// user, or none, it gives nullopt and the callers refuse with a session error.
std::optional<std::int64_t> me(DemoServer& demo, const LoopbackRequest& request)
{
    auto user = demo.sessionUser(request);
    if (!user)
        return std::nullopt;
    const std::int64_t uid = pf::json::intValue(Json(*user));
    return uid > 0 ? std::optional<std::int64_t>(uid) : std::nullopt;
}

// A negative value gives the fallback. Zero is kept, so a `plen` of 0 gives an empty page.
std::size_t number(const LoopbackRequest& request, const char* key, std::size_t fallback)
{
    const std::int64_t value = pf::json::intValue(Json(request.param(key)));
    return value < 0 ? fallback : static_cast<std::size_t>(value);
}

// A `begin` past the end gives an empty array rather than an error.
Json page(const Json& rows, std::size_t begin, std::size_t length)
{
    Json out = Json::array();
    for (std::size_t i = begin; i < rows.size() && out.size() < length; ++i)
        out.push_back(rows[i]);
    return out;
}

// An empty key matches everything, so a search without a key lists every member or channel.
bool contains(const std::string& text, const std::string& key)
{
    return key.empty() || text.find(key) != std::string::npos;
}

}  // namespace

void registerSocialActions(DemoServer& demo)
{
    auto social = std::make_shared<Social>();
    // The data folder's social document is read only while registering. `items` copies arrays out
    // of it, and a missing or non-array key gives an empty array.
    const Json& document = demo.document("social.json");
    social->members = membersOf(demo);
    auto items = [&](const char* key) {
        const Json* found = pf::json::find(document, key);
        return found && found->is_array() ? *found : Json::array();
    };
    // A pair listed twice keeps the flag of its last entry.
    for (const Json& r : items("relations"))
        social->relations[Social::key(pf::json::intValue(r, "a"), pf::json::intValue(r, "b"))] =
            static_cast<int>(pf::json::intValue(r, "flag"));
    for (const Json& r : items("requests"))
        social->requests.push_back({social->nextId++, pf::json::intValue(r, "from"), pf::json::intValue(r, "to"),
                                    static_cast<int>(pf::json::intValue(r, "flag")),
                                    demo.timestampAgo(pf::json::find(r, "ago") ? r["ago"] : Json(0))});
    // Each seeded message goes to the member of `a`/`b` that did not send it. It starts read and
    // visible at once (`visibleFrom` 0).
    for (const Json& c : items("conversations")) {
        const Json* list = pf::json::find(c, "messages");
        if (!list || !list->is_array())
            continue;
        const std::int64_t a = pf::json::intValue(c, "a"), b = pf::json::intValue(c, "b");
        for (const Json& m : *list) {
            const std::int64_t from = pf::json::intValue(m, "from");
            social->messages.push_back({social->nextId++, from, from == a ? b : a, pf::json::describe(m, "msg"),
                                        demo.timestampAgo(pf::json::find(m, "ago") ? m["ago"] : Json(0)), 0, true});
        }
    }
    // The newest message of each conversation waits unread at start.
    std::map<std::pair<std::int64_t, std::int64_t>, Message*> newest;
    // The pointers into `messages` stay valid because the vector is not resized before `newest` is
    // used. On equal times the earlier message keeps the slot, since the comparison is strict.
    for (auto& m : social->messages) {
        auto& slot = newest[Social::key(m.from, m.to)];
        if (!slot || slot->time < m.time)
            slot = &m;
    }
    for (auto& [pair, m] : newest)
        m->read = false;
    for (const Json& answer : items("answers"))
        social->answers.push_back(pf::json::describe(answer));
    if (social->answers.empty())
        social->answers.push_back("收到");

    const Json nearby = items("nearby");
    const Json recommended = items("recommended");

    auto refuse = [] { return DemoServer::failure("session_error"); };

    // The news poll: the start-up's answer (registered before, with its feed news) gains this
    // user's real counts of friend requests, new friends and unread messages in place of its
    // stand-ins. Without it the poll still answers, with no feed news.
    auto poll = demo.handlerOf("comm/user_status_all");
    demo.onAction("comm/user_status_all", [&demo, social, poll, refuse](const LoopbackRequest& request) {
        if (!demo.hasSession(request))
            return refuse();
        Json counts = {{"feed_cnt", 0}, {"freq_cnt", 0}, {"umsg_new", 0}, {"gf_new", 0}, {"nf_new", 0}};
        if (poll) {
            LoopbackReply reply = poll(request);
            const Json base = pf::json::parse(reply.body).value_or(Json());
            // A failure from the inner handler, such as a session error, is passed on unchanged.
            if (pf::json::intValue(base, "ret") != 1)
                return reply;
            counts["feed_cnt"] = pf::json::intValue(base, "feed_cnt");
        }
        // A session without a numeric member leaves every count but `feed_cnt` at zero.
        if (auto user = me(demo, request)) {
            std::lock_guard lock(social->mutex);
            int requests = 0, friends = 0, netFriends = 0;
            // Every request still waiting for this user counts, however old it is.
            for (const auto& r : social->requests)
                requests += r.to == *user;
            // Each fresh mark is sorted by the current relation. Level 2 goes to `gf_new` and any
            // other level to `nf_new`.
            for (const auto& [who, other] : social->fresh)
                if (who == *user)
                    (social->relation(who, other) == 2 ? friends : netFriends) += 1;
            counts["freq_cnt"] = requests;
            counts["umsg_new"] = social->unreadFor(*user, 0, wallNow());
            counts["gf_new"] = friends;
            counts["nf_new"] = netFriends;
        }
        return DemoServer::ok(counts);
    });

    demo.onAction("sns/get_user_info_dv", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t other = pf::json::intValue(Json(request.param("to_uid")));
        std::lock_guard lock(social->mutex);
        if (!social->members->has(other))
            return DemoServer::failure("用户不存在");
        Json reply = social->person(other);
        // `flag` is the pair's relation level, 0, 1 or 2.
        reply["flag"] = social->relation(*user, other);
        return DemoServer::ok(reply);
    });

    demo.onAction("sns/make_friend_req", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t other = pf::json::intValue(Json(request.param("to_uid")));
        // Any flag other than 2 asks for net friendship (1).
        const int flag = pf::json::intValue(Json(request.param("flag"))) == 2 ? 2 : 1;
        std::lock_guard lock(social->mutex);
        if (!social->members->has(other) || other == *user)
            return DemoServer::failure("用户不存在");
        if (social->relation(*user, other) != 0)
            return DemoServer::failure("你们已是好友");
        // Only a repeat in the same direction is refused. A request from the other side may still
        // be waiting at the same time.
        for (const auto& r : social->requests)
            if (r.from == *user && r.to == other)
                return DemoServer::failure("请求已发送，请等待对方回应");
        social->requests.push_back({social->nextId++, *user, other, flag, static_cast<std::int64_t>(wallNow())});
        return DemoServer::ok();
    });

    demo.onAction("sns/del_friend", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t other = pf::json::intValue(Json(request.param("to_uid")));
        std::lock_guard lock(social->mutex);
        if (!social->relations.erase(Social::key(*user, other)))
            return DemoServer::failure("你们还不是好友");
        return DemoServer::ok();
    });

    demo.onAction("sns/get_mkf_reqs", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        std::lock_guard lock(social->mutex);
        std::vector<const Request*> mine;
        for (const auto& r : social->requests)
            if (r.to == *user)
                mine.push_back(&r);
        // The newest request first.
        std::stable_sort(mine.begin(), mine.end(), [](const Request* a, const Request* b) { return a->time > b->time; });
        Json rows = Json::array();
        for (const Request* it : mine)
            {
                const Json who = social->person(it->from);
                rows.push_back({{"mf_id", it->id}, {"uid", it->from}, {"user_name", who["name"]},
                                {"tx_id", who["tx_id"]}, {"time", it->time}, {"flag", it->flag}});
            }
        const std::size_t begin = number(request, "begin", 0), length = number(request, "plen", 20);
        // Example: with 25 requests, begin 0 and plen 20, 20 < 25 gives `not_have` 0. With begin
        // 20, 40 >= 25 gives 1.
        return DemoServer::ok({{"list", page(rows, begin, length)}, {"not_have", begin + length >= rows.size() ? 1 : 0}});
    });

    // Only the request's recipient can find it. "1" accepts, setting the pair's relation to the
    // request's flag and marking both sides fresh. "2" ignores it. Both erase the request. Any
    // other value fails and leaves the request waiting.
    demo.onAction("sns/rsp_mkf_req", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t id = pf::json::intValue(Json(request.param("mf_id")));
        const std::string check = request.param("check");
        std::lock_guard lock(social->mutex);
        auto found = std::find_if(social->requests.begin(), social->requests.end(),
                                  [&](const Request& r) { return r.id == id && r.to == *user; });
        if (found == social->requests.end())
            return DemoServer::failure("请求已处理");
        if (check == "1") {
            social->relations[Social::key(found->from, found->to)] = found->flag;
            social->fresh.insert({found->from, found->to});
            social->fresh.insert({found->to, found->from});
        } else if (check != "2") {
            return DemoServer::failure("参数错误");
        }
        social->requests.erase(found);
        return DemoServer::ok();
    });

    // The three contact lists: friends, net friends, and strangers (people met in messages).
    for (int list = 0; list < 3; ++list) {
        static const char* const kActions[] = {"sns/good_friends", "sns/net_friends", "sns/unkown_friends"};
        demo.onAction(kActions[list], [&demo, social, refuse, list](const LoopbackRequest& request) {
            auto user = me(demo, request);
            if (!user)
                return refuse();
            std::lock_guard lock(social->mutex);
            std::set<std::int64_t> people;
            if (list < 2) {
                for (const auto& [pair, flag] : social->relations)
                    if (flag == (list == 0 ? 2 : 1) && (pair.first == *user || pair.second == *user))
                        people.insert(pair.first == *user ? pair.second : pair.first);
            } else {
                for (const auto& m : social->messages)
                    if (m.from == *user || m.to == *user) {
                        const std::int64_t other = m.from == *user ? m.to : m.from;
                        if (social->relation(*user, other) == 0)
                            people.insert(other);
                    }
            }
            Json rows = Json::array();
            // The rows are built for everyone before paging. Listing therefore clears this user's
            // fresh marks even for people outside the requested page.
            for (std::int64_t uid : people) {
                Json row = social->person(uid);
                const bool isFresh = social->fresh.erase({*user, uid}) != 0;
                row["gf_new"] = isFresh && list == 0 ? Json(1) : Json(nullptr);
                row["nf_new"] = isFresh && list == 1 ? Json(1) : Json(nullptr);
                rows.push_back(row);
            }
            return DemoServer::ok({{"list", page(rows, number(request, "begin", 0), number(request, "plen", 50))}});
        });
    }

    // Gives one row per person the user has exchanged visible messages with, carrying the newest
    // such message. On equal times the message later in `messages` wins (`<=`). The rows are
    // sorted newest first and carry that person's unread count.
    demo.onAction("sns/user_msgs", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        std::lock_guard lock(social->mutex);
        const double now = wallNow();
        std::map<std::int64_t, const Message*> last;
        for (const auto& m : social->messages)
            if ((m.from == *user || m.to == *user) && social->visible(m, now)) {
                const std::int64_t other = m.from == *user ? m.to : m.from;
                if (!last[other] || last[other]->time <= m.time)
                    last[other] = &m;
            }
        std::vector<const Message*> ordered;
        for (auto& [other, m] : last)
            ordered.push_back(m);
        std::sort(ordered.begin(), ordered.end(), [](const Message* a, const Message* b) { return a->time > b->time; });
        Json rows = Json::array();
        for (const Message* m : ordered) {
            const std::int64_t other = m->from == *user ? m->to : m->from;
            Json row = social->person(other);
            row["msg"] = m->msg;
            row["time"] = m->time;
            row["msg_new"] = social->unreadFor(*user, other, now);
            rows.push_back(row);
        }
        return DemoServer::ok({{"list", page(rows, number(request, "begin", 0), number(request, "plen", 50))}});
    });

    // Gathers the visible messages both ways between the session user and `to_uid`. Every message
    // in the thread addressed to the user is marked read, not only the returned page. An answer
    // still inside its delay stays hidden and unread.
    demo.onAction("sns/get_msgs", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t other = pf::json::intValue(Json(request.param("to_uid")));
        std::lock_guard lock(social->mutex);
        const double now = wallNow();
        std::vector<Message*> thread;
        for (auto& m : social->messages)
            if (((m.from == *user && m.to == other) || (m.from == other && m.to == *user)) && social->visible(m, now))
                thread.push_back(&m);
        // Newest first, as the client pages back from the newest.
        std::stable_sort(thread.begin(), thread.end(), [](const Message* a, const Message* b) { return a->time > b->time; });
        const std::size_t begin = number(request, "begin", 0), length = number(request, "plen", 10);
        Json rows = Json::array();
        for (std::size_t i = begin; i < thread.size() && rows.size() < length; ++i) {
            Message& m = *thread[i];
            const Json sender = social->person(m.from);
            rows.push_back({{"msg_id", m.id}, {"uid", m.from}, {"tx_id", sender["tx_id"]}, {"msg", m.msg},
                            {"time", m.time}, {"img_id", 0}});
        }
        for (Message* m : thread)
            if (m->to == *user)
                m->read = true;
        return DemoServer::ok({{"list", rows}, {"not_have", begin + length >= thread.size() ? 1 : 0}});
    });

    // Stores the user's message as already read, plus an answer from the other user due
    // `kAnswerDelay` seconds later. Once that time passes, the poll's `umsg_new` goes up by one.
    // Sending needs no relation, so the recipient then appears in the strangers list.
    demo.onAction("sns/send_msg", [&demo, social, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        const std::int64_t other = pf::json::intValue(Json(request.param("to_uid")));
        const std::string text = request.param("msg");
        std::lock_guard lock(social->mutex);
        if (!social->members->has(other) || other == *user)
            return DemoServer::failure("用户不存在");
        if (text.empty())
            return DemoServer::failure("输入内容为空!");
        const double now = wallNow();
        const std::int64_t id = social->nextId++;
        social->messages.push_back({id, *user, other, text, static_cast<std::int64_t>(now), now, true});
        // The other demo user answers a little later.
        const std::string answer = social->answers[social->answerTurn++ % social->answers.size()];
        social->messages.push_back({social->nextId++, other, *user, answer,
                                    static_cast<std::int64_t>(now + kAnswerDelay), now + kAnswerDelay, false});
        return DemoServer::ok({{"msg_id", id}});
    });

    demo.onAction("c/nearby_users", [&demo, social, nearby, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        std::lock_guard lock(social->mutex);
        Json rows = Json::array();
        // The rows follow the document's order. The distance and age come from it as they are, and
        // the user's own entry is skipped.
        for (const Json& n : nearby) {
            const std::int64_t uid = pf::json::intValue(n, "uid");
            if (uid == *user)
                continue;
            Json row = social->person(uid);
            row["distance"] = pf::json::intValue(n, "distance");
            row["update_time"] = demo.timestampAgo(pf::json::find(n, "ago") ? n["ago"] : Json(0));
            rows.push_back(row);
        }
        return DemoServer::ok({{"list", page(rows, number(request, "begin", 0), number(request, "plen", 20))}});
    });

    demo.onAction("sns/recommend_friends", [&demo, social, recommended, refuse](const LoopbackRequest& request) {
        auto user = me(demo, request);
        if (!user)
            return refuse();
        std::lock_guard lock(social->mutex);
        Json rows = Json::array();
        for (const Json& r : recommended) {
            const std::int64_t uid = pf::json::intValue(r, "uid");
            if (uid == *user)
                continue;
            Json row = social->person(uid);
            // `topic` is a position in `demo.topics()`, not a post id. In range, `dynamic` is a
            // JSON text holding that topic's subject; otherwise it is null.
            const std::int64_t topic = pf::json::intValue(r, "topic");
            if (topic >= 0 && static_cast<std::size_t>(topic) < demo.topics().size())
                row["dynamic"] = Json{{"title", pf::json::describe(demo.topics()[topic], "subject")}}.dump();
            else
                row["dynamic"] = nullptr;
            rows.push_back(row);
        }
        const std::size_t begin = number(request, "begin", 0);
        // A `begin` past the rows is answered with `ret` 0 and `not_have` only when it is above
        // zero. The page length is read from `len`, not `plen`.
        if (begin >= rows.size() && begin > 0)
            return LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
        return DemoServer::ok({{"list", page(rows, begin, number(request, "len", 20))}});
    });

    demo.onAction("sns/search_users", [&demo, social, refuse](const LoopbackRequest& request) {
        if (!me(demo, request))
            return refuse();
        const std::string key = request.param("key");
        std::lock_guard lock(social->mutex);
        Json rows = Json::array();
        for (const Member& member : social->members->all())
            if (contains(member.name, key)) {
                Json row = social->person(member.uid);
                // The age is made from the uid. Example: uid 15 gives 15 % 7 = 1, so the time is
                // 600 s ago.
                row["save_time"] = demo.timestampAgo(Json(600 * (member.uid % 7)));
                rows.push_back(row);
            }
        return DemoServer::ok({{"list", page(rows, number(request, "begin", 0), number(request, "plen", 20))}});
    });

    // Needs no session and reads no social state, so it takes no lock. A channel matches when the
    // key occurs in its name or its description.
    demo.onAction("lbbs/bbs_kinds_query2", [&demo](const LoopbackRequest& request) {
        const std::string key = request.param("key");
        Json rows = Json::array();
        for (const Json& channel : demo.channels())
            if (contains(pf::json::describe(channel, "kind"), key) || contains(pf::json::describe(channel, "k_desc"), key))
                rows.push_back({{"kind", pf::json::describe(channel, "kind")},
                                {"id", pf::json::intValue(channel, "kind_id")},
                                {"img_id", pf::json::intValue(channel, "k_imgid")},
                                {"desc", pf::json::describe(channel, "k_desc")}});
        return DemoServer::ok({{"list", page(rows, number(request, "begin", 0), number(request, "plen", 10))}});
    });
}
