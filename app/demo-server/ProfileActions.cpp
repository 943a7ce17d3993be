// The users' own pages: a person's information, topics, activity, channels, visitors and card,
// the feeds of the signed-in user's circle, collected topics and the avatar. What a signed-in
// user changes (avatar, card, visits) is kept in memory for as long as the server runs.

#include <algorithm>
#include <memory>
#include <mutex>

#include "app/demo-server/UserActions.h"

using pf::Json;
using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

// Caps the visits list: once a page view takes it past 2000 entries, the oldest (the last) is
// dropped.
constexpr std::size_t kMaxVisits = 2000;

// State shared by this file's handlers, which keep it alive through the shared_ptr each lambda
// copies; `mutex` guards `cards` and `visits` and is held while `members` is asked for names and
// avatars.
struct Profiles {
    std::mutex mutex;
    std::shared_ptr<Members> members;     // names and avatars
    std::vector<std::string> people;      // the data folder's people, who read topics and channels
    std::map<std::string, Json> cards;    // uid -> card
    // Entries hold numeric uid and to_uid; those of users.json come in the document's order, and
    // each page view puts its visit at the front.
    Json visits = Json::array();          // newest first: {uid, to_uid, save_time, title}

    // Someone the members don't know shows as "新用户", with avatar 0 below.
    std::string name(const std::string& uid) const
    {
        auto member = members->find(uid);
        return member ? member->name : std::string("新用户");
    }
    std::int64_t avatar(const std::string& uid) const
    {
        auto member = members->find(uid);
        return member ? member->avatar : 0;
    }
};

// One page of `items` by the request's "begin" and "plen" (15 when absent or silly).
LoopbackReply page(const Json& items, const LoopbackRequest& request, const char* beginKey = "begin",
                  const char* lengthKey = "plen")
{
    // A negative begin counts as 0; a length of 0 or less, or over 100, becomes 15.
    const std::int64_t begin = std::max<std::int64_t>(0, pf::json::intValue(Json(request.param(beginKey))));
    std::int64_t length = pf::json::intValue(Json(request.param(lengthKey)));
    if (length <= 0 || length > 100)
        length = 15;
    Json list = Json::array();
    for (std::int64_t i = begin; i < static_cast<std::int64_t>(items.size()) && i - begin < length; ++i)
        list.push_back(items[static_cast<std::size_t>(i)]);
    // "not_have" is 1 when this page reaches the last item: with 40 items, begin 25 and length 15
    // gives 15 >= 15, so 1; begin 20 gives 15 >= 20, so 0.
    const bool end = length >= static_cast<std::int64_t>(items.size()) - begin;
    // A page with nothing on it (no items, or begin past the end) gets the "no more" answer with
    // ret 0 rather than an empty list.
    if (list.empty())
        return LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
    return DemoServer::ok({{"list", list}, {"not_have", end ? 1 : 0}});
}

// The decimal text of the value's integer, the one form used for every uid compared or used as a
// key in this file.
std::string uidText(const Json& value)
{
    return std::to_string(pf::json::intValue(value));
}

}  // namespace

void registerProfileActions(DemoServer& demo)
{
    // Built once at registration; every handler below shares this one object, so cards and visits
    // changed by one action are seen by the others.
    auto profiles = std::make_shared<Profiles>();
    profiles->members = membersOf(demo);
    for (const Json& user : demo.people())
        profiles->people.push_back(uidText(user["uid"]));
    // users.json gives the cards keyed by uid text and the visits, whose "ago" seconds become
    // timestamps once, here; a visit without "ago" counts as 0.
    const Json& document = demo.document("users.json");
    if (const Json* cards = pf::json::find(document, "cards"); cards && cards->is_object())
        for (const auto& [uid, card] : cards->items())
            profiles->cards[uid] = card;
    if (const Json* visits = pf::json::find(document, "visits"); visits && visits->is_array())
        for (const Json& visit : *visits)
            profiles->visits.push_back({{"uid", pf::json::intValue(visit, "uid")},
                                        {"to_uid", pf::json::intValue(visit, "to_uid")},
                                        {"title", pf::json::text(visit, "title").value_or("")},
                                        {"save_time", demo.timestampAgo(pf::json::find(visit, "ago") ? *pf::json::find(visit, "ago") : Json(0))}});

    // Feeds of the demo, newest first, each naming its topic in "cs".
    Json feeds = Json::array();
    // Feeds are built once: the name and avatar are looked up now, so an avatar changed later does
    // not show in them, unlike in the visitor rows.
    if (const Json* list = pf::json::find(document, "feeds"); list && list->is_array())
        for (const Json& feed : *list) {
            const std::string uid = uidText(pf::json::find(feed, "uid") ? *pf::json::find(feed, "uid") : Json());
            Json item{{"feed_id", pf::json::intValue(feed, "feed_id")},
                      {"uid", pf::json::intValue(Json(uid))},
                      {"user_name", profiles->name(uid)},
                      {"tx_id", profiles->avatar(uid)},
                      {"title", pf::json::text(feed, "title").value_or("")},
                      {"save_time", demo.timestampAgo(pf::json::find(feed, "ago") ? *pf::json::find(feed, "ago") : Json(0))},
                      {"cs", "http://cs/Tavimbo." + std::to_string(pf::json::intValue(feed, "topic"))},
                      {"kinds", pf::json::find(feed, "kinds") ? *pf::json::find(feed, "kinds") : Json::array()}};
            feeds.push_back(item);
        }

    // Looks the name and avatar up at each call, so a changed avatar shows; callers hold
    // profiles->mutex around it.
    auto visitRow = [profiles](const Json& visit) {
        const std::string uid = uidText(pf::json::find(visit, "uid") ? *pf::json::find(visit, "uid") : Json());
        return Json{{"uid", pf::json::intValue(Json(uid))},
                    {"name", profiles->name(uid)},
                    {"title", pf::json::text(visit, "title").value_or("")},
                    {"save_time", pf::json::intValue(visit, "save_time")},
                    {"tx_id", profiles->avatar(uid)}};
    };

    // The relation to the viewer comes from the friends' side when it answers this action too.
    auto relation = demo.handlerOf("sns/get_user_info_dv");
    // `relation` is whatever handled this action before this registration, so this handler wraps
    // it; if the friends' area registers later, `relation` is empty and the reply has no "flag".
    demo.onAction("sns/get_user_info_dv", [&demo, profiles, relation](const LoopbackRequest& request) {
        const std::string toUid = uidText(Json(request.param("to_uid")));
        std::lock_guard lock(profiles->mutex);
        if (!profiles->members->has(toUid))
            return DemoServer::failure("用户不存在");
        // A signed-in user looking at somebody else's page is a visit.
        if (auto viewer = demo.sessionUser(request); viewer && *viewer != toUid && profiles->members->has(*viewer)) {
            // A visitor is listed once, at the last visit.
            const std::int64_t viewerId = pf::json::intValue(Json(*viewer)), pageId = pf::json::intValue(Json(toUid));
            // Removes the viewer's earlier visit to this page, so the viewer appears once, at the
            // front, with the latest time.
            for (auto it = profiles->visits.begin(); it != profiles->visits.end();)
                if (pf::json::intValue(*it, "uid") == viewerId && pf::json::intValue(*it, "to_uid") == pageId)
                    it = profiles->visits.erase(it);
                else
                    ++it;
            profiles->visits.insert(profiles->visits.begin(), Json{{"uid", pf::json::intValue(Json(*viewer))},
                                                                   {"to_uid", pf::json::intValue(Json(toUid))},
                                                                   {"title", "看了你的主页"},
                                                                   {"save_time", demo.now()}});
            // The list is newest first, so the last entry is the oldest one.
            if (profiles->visits.size() > kMaxVisits)
                profiles->visits.erase(profiles->visits.end() - 1);
        }
        // "last_time" is always ten minutes before the server started, whoever the page belongs
        // to.
        Json reply = {{"name", profiles->name(toUid)},
                      {"tx_id", profiles->avatar(toUid)},
                      {"last_time", demo.timestampAgo(600)}};
        if (relation) {
            // Only "flag" is taken from the other handler's reply; a body that does not parse adds
            // nothing.
            const Json other = pf::json::parse(relation(request).body).value_or(Json());
            if (const Json* flag = pf::json::find(other, "flag"))
                reply["flag"] = *flag;
        }
        return DemoServer::ok(reply);
    });

    // Anyone may list a page's visitors, with or without a session; rows come newest first, as the
    // visits are kept.
    demo.onAction("sns/get_visitors", [profiles, visitRow](const LoopbackRequest& request) {
        const std::int64_t toUid = pf::json::intValue(Json(request.param("to_uid")));
        std::lock_guard lock(profiles->mutex);
        Json rows = Json::array();
        for (const Json& visit : profiles->visits)
            if (pf::json::intValue(visit, "to_uid") == toUid)
                rows.push_back(visitRow(visit));
        return page(rows, request);
    });

    // Who looked at a topic or a channel lately: the demo's people, the author left out.
    auto readers = [&demo, profiles](const std::string& authorUid, std::int64_t seed) {
        // Times spread by the seed: with seed 10, 10 % 7 + 1 = 4, so the people read 3600, 7200,
        // 10800 … seconds before the start; titles alternate between the two texts.
        Json rows = Json::array();
        int n = 0;
        for (const std::string& uid : profiles->people) {
            if (uid == authorUid)
                continue;
            rows.push_back({{"uid", pf::json::intValue(Json(uid))},
                            {"name", profiles->name(uid)},
                            {"title", n % 2 ? "看过" : "最近来过"},
                            {"save_time", demo.timestampAgo(Json((seed % 7 + 1) * 900 * (n + 1)))},
                            {"tx_id", profiles->avatar(uid)}});
            ++n;
        }
        return rows;
    };
    demo.onAction("lbbs/post_visitors", [&demo, profiles, readers](const LoopbackRequest& request) {
        // The author is the uid of the topic whose post_id text matches; when none matches it
        // stays empty and every person is listed.
        const std::string postId = request.param("post_id");
        std::string author;
        for (const Json& topic : demo.topics())
            if (uidText(pf::json::find(topic, "post_id") ? *pf::json::find(topic, "post_id") : Json()) == postId)
                author = uidText(pf::json::find(topic, "uid") ? *pf::json::find(topic, "uid") : Json());
        // Taken after walking the topics, since only readers and page touch the profiles.
        std::lock_guard lock(profiles->mutex);
        return page(readers(author, pf::json::intValue(Json(postId))), request);
    });
    demo.onAction("lbbs/bbs_index_visitors", [profiles, readers](const LoopbackRequest& request) {
        std::lock_guard lock(profiles->mutex);
        // A channel has no author to leave out; its id seeds the times.
        return page(readers("", pf::json::intValue(Json(request.param("id")))), request);
    });

    // Matches the numeric uid a topic shows, so an anonymous topic (uid 0) does not appear on its
    // author's page; replies are left out of each row.
    demo.onAction("lbbs/user_posts", [&demo](const LoopbackRequest& request) {
        const std::int64_t uid = pf::json::intValue(Json(request.param("uid")));
        Json rows = Json::array();
        for (const Json& topic : demo.topics())
            if (pf::json::intValue(topic, "uid") == uid) {
                Json item = topic;
                item.erase("replies");
                rows.push_back(item);
            }
        return page(rows, request);
    });

    // A person's own activity: what the demo's feeds say the person did.
    demo.onAction("c/user_feeds_src", [feeds](const LoopbackRequest& request) {
        // Anyone's activity can be read without a session.
        const std::int64_t uid = pf::json::intValue(Json(request.param("uid")));
        Json rows = Json::array();
        for (const Json& feed : feeds)
            if (pf::json::intValue(feed, "uid") == uid)
                rows.push_back(feed);
        return page(rows, request);
    });

    // The signed-in user's circle: about the user, of friends, of everything followed.
    const std::pair<const char*, const char*> feedActions[] = {
        {"c/user_feeds_all_me_sec", "me"}, {"c/user_friend_feeds_sec", "friend"}, {"c/user_feeds_sec", "all"}};
    // Each of the three actions lists the feeds whose "kinds" holds its kind; the same feeds
    // answer every signed-in user.
    for (const auto& [action, kind] : feedActions)
        demo.onAction(action, [&demo, feeds, kind = std::string(kind)](const LoopbackRequest& request) {
            if (!demo.sessionUser(request))
                return DemoServer::failure("session_error");
            Json rows = Json::array();
            for (const Json& feed : feeds) {
                const Json* kinds = pf::json::find(feed, "kinds");
                if (kinds && kinds->is_array() && std::find(kinds->begin(), kinds->end(), Json(kind)) != kinds->end())
                    rows.push_back(feed);
            }
            return page(rows, request);
        });

    // Collected topics of the signed-in user.
    demo.onAction("lbbs/bbs_acts", [&demo, profiles](const LoopbackRequest& request) {
        // favouritesOf gives newest first; only topic favourites ("1") count, and one whose topic
        // is no longer listed finds no match and is left out.
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        Json rows = Json::array();
        const Json topics = demo.topics();
        for (const DemoServer::Act& favourite : demo.favouritesOf(*user)) {
            if (favourite.kind != "1")
                continue;
            for (const Json& topic : topics)
                if (pf::json::describe(topic, "post_id") == favourite.id) {
                    const std::string author = uidText(pf::json::find(topic, "uid") ? *pf::json::find(topic, "uid") : Json());
                    // An anonymous topic names nobody (uid 0): it keeps the name it shows.
                    const bool named = pf::json::intValue(Json(author)) != 0;
                    // The row's create_time is when it was collected, not when the topic was
                    // written.
                    std::lock_guard lock(profiles->mutex);
                    rows.push_back({{"post_id", pf::json::intValue(topic, "post_id")},
                                    {"subject", pf::json::text(topic, "subject").value_or("")},
                                    {"owner_name", named ? profiles->name(author) : pf::json::text(topic, "user_name").value_or("")},
                                    {"uid", pf::json::intValue(Json(author))},
                                    {"img_id", named ? profiles->avatar(author) : pf::json::intValue(topic, "tx_id")},
                                    {"create_time", favourite.time},
                                    {"url", ""}});
                }
        }
        // This action pages by "index" and "size" instead of "begin" and "plen".
        return page(rows, request, "index", "size");
    });

    demo.onAction("circle/query_card", [profiles](const LoopbackRequest& request) {
        const std::string uid = uidText(Json(request.param("uid")));
        std::lock_guard lock(profiles->mutex);
        // Cards are keyed by uid text, so "uid" goes through uidText before the lookup; the stored
        // card is answered with "ret" 1.
        auto found = profiles->cards.find(uid);
        if (found == profiles->cards.end())
            return DemoServer::failure("还没有名片");
        Json reply = found->second;
        reply["ret"] = 1;
        return LoopbackReply::json(reply);
    });

    // Only one's own card can be saved, whatever "uid" says.
    demo.onAction("circle/save_card", [&demo, profiles](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user || !profiles->members->has(*user))
            return DemoServer::failure("请先登录");
        // The card replaces any earlier one whole; "qq" is kept as an integer.
        Json card{{"name", request.param("name")},     {"phone", request.param("phone")},
                  {"qq", pf::json::intValue(Json(request.param("qq")))},
                  {"email", request.param("email")},   {"home_addr", request.param("home_addr")},
                  {"desc", request.param("desc")}};
        std::lock_guard lock(profiles->mutex);
        profiles->cards[*user] = card;
        return DemoServer::ok({{"msg", "保存成功"}});
    });

    demo.onAction("sns/save_tx_imgid", [&demo, profiles](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user || !profiles->members->has(*user))
            return DemoServer::failure("请先登录");
        const std::int64_t imgId = pf::json::intValue(Json(request.param("img_id")));
        // The picture must be one the server can serve: uploaded, or made on first asking by its
        // maker.
        if (imgId <= 0 || !demo.media(imgId))
            return DemoServer::failure("图片不存在");
        // A member that setAvatar cannot find gets the same answer as a user who is not signed in.
        if (!profiles->members->setAvatar(pf::json::intValue(Json(*user)), imgId))
            return DemoServer::failure("请先登录");
        return DemoServer::ok({{"msg", "头像修改成功"}});
    });

    // The channels a person follows come with the channels' own actions, which keep who
    // follows what.
}
