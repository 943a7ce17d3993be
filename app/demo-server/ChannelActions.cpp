// The channels' actions: the followed lists per user with their versions, the counts of the
// followed channels, the recommendations and default channels, a channel's details, its pinned
// topics and its topic lists in three sorts, paged by the client's begin and plen.
#include "app/demo-server/ChannelActions.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

namespace {

using pf::LoopbackReply;
using pf::LoopbackRequest;

// A followed list the server keeps: the document as the client uploaded it, and its version.
// The server keeps the lists only while it runs, and a client that holds a version takes the
// server's list only when it is newer: so versions count seconds since 1970, never going back
// across a restart. A list the server has not changed yet is of the server's start; a save
// gives the later of the next version and the time of the save. (Seconds still fit the 32 bits
// a client keeps its version in.)
struct Followed {
    std::string list;
    std::int64_t version = 0;
};

struct ChannelState {
    std::mutex mutex;
    std::map<std::string, Followed> followed;  // by the session's user
};

// A followed list bigger than this is refused: the demo keeps what it is given.
constexpr std::size_t kMaxListBytes = 256 * 1024;

}  // namespace

ChannelFans::ChannelFans(DemoServer& demo)
{
    if (const pf::Json* users = pf::json::find(demo.document("community.json"), "users"); users && users->is_array())
        for (const pf::Json& user : *users)
            users_.push_back({pf::json::describe(user, "uid"), pf::json::text(user, "user_name").value_or(""),
                              pf::json::intValue(user, "tx_id")});
    fans_ = users_;
    const pf::Json& document = demo.document("chanadmin.json");
    if (const pf::Json* uids = pf::json::find(document, "fans"); uids && uids->is_array())
        for (const pf::Json& uid : *uids)
            for (const pf::Json& person : demo.people())
                if (pf::json::intValue(person, "uid") == pf::json::intValue(uid) &&
                    std::none_of(fans_.begin(), fans_.end(), [&](const ChannelPerson& p) { return p.uid == pf::json::describe(uid); }))
                    fans_.push_back({pf::json::describe(person, "uid"), pf::json::text(person, "user_name").value_or(""),
                                     pf::json::intValue(person, "tx_id")});
    mainChannel_ = pf::json::intValue(document, "main_channel");
}

std::size_t ChannelFans::countOf(std::int64_t channel) const
{
    if (channel == mainChannel_)
        return fans_.size();
    return std::min<std::size_t>(fans_.size(), 3 + std::size_t(channel) % 5);
}

TopicCounts::TopicCounts(DemoServer& demo) : fans_(demo)
{
    std::time_t now = std::time(nullptr);
    std::tm midnight{};
    localtime_r(&now, &midnight);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    const std::int64_t todayFrom = std::mktime(&midnight);
    for (const pf::Json& topic : demo.topics()) {
        const std::int64_t id = pf::json::intValue(topic, "kind_id");
        ++all_[id];
        if (pf::json::intValue(topic, "create_time") >= todayFrom)
            ++today_[id];
    }
}

pf::Json TopicCounts::counted(pf::Json channel) const
{
    const std::int64_t id = pf::json::intValue(channel, pf::json::find(channel, "kind_id") ? "kind_id" : "id");
    auto count = [id](const std::map<std::int64_t, std::int64_t>& counts) {
        auto found = counts.find(id);
        return found == counts.end() ? std::int64_t{0} : found->second;
    };
    channel["post_num"] = count(all_);
    channel["cur_post_num"] = count(today_);
    channel["user_num"] = fans_.countOf(id);
    return channel;
}

void registerChannelActions(DemoServer& demo)
{
    const pf::Json& data = demo.document("channels.json");
    auto state = std::make_shared<ChannelState>();

    // The channels, each also under the names the topic replies use.
    auto channels = std::make_shared<std::map<std::int64_t, pf::Json>>();
    auto order = std::make_shared<std::vector<std::int64_t>>();
    // The channel pages' channels, then the square's (those carry their id as "kind_id").
    for (const char* file : {"channels.json", "chanadmin.json"}) {
        const pf::Json* list = pf::json::find(demo.document(file), "channels");
        if (!list || !list->is_array())
            continue;
        for (const pf::Json& channel : *list) {
            const std::int64_t id = pf::json::intValue(channel, pf::json::find(channel, "id") ? "id" : "kind_id");
            if (id == 0 || channels->count(id))
                continue;
            pf::Json shaped = channel;
            shaped["id"] = id;
            shaped["kind_id"] = id;
            shaped["app_kind"] = "qinghu";
            (*channels)[id] = shaped;
            order->push_back(id);
        }
    }
    // A channel as the file describes it; its topic counts come from its topics.
    auto channelJson = [channels](std::int64_t id) {
        auto found = channels->find(id);
        return found == channels->end() ? pf::Json() : found->second;
    };

    // A channel's topics, newest first, read afresh so that a topic written meanwhile shows;
    // a topic that names a page of this server gets its full address.
    auto topicsOf = [&demo](std::int64_t id) {
        pf::Json list = pf::Json::array();
        for (pf::Json topic : demo.topics()) {
            if (pf::json::intValue(topic, "kind_id") != id)
                continue;
            const std::string url = pf::json::text(topic, "url").value_or("");
            if (!url.empty() && url[0] == '/')
                topic["url"] = demo.baseUrl() + url;
            list.push_back(std::move(topic));
        }
        std::stable_sort(list.begin(), list.end(), [](const pf::Json& a, const pf::Json& b) {
            return pf::json::intValue(a, "create_time") > pf::json::intValue(b, "create_time");
        });
        return list;
    };

    auto idsOf = [](const pf::Json& data, const char* key) {
        std::vector<std::int64_t> ids;
        if (const pf::Json* list = pf::json::find(data, key); list && list->is_array())
            for (const pf::Json& id : *list)
                ids.push_back(pf::json::intValue(id));
        return ids;
    };
    const std::vector<std::int64_t> starter = idsOf(data, "starter");
    const std::vector<std::int64_t> defaults = idsOf(data, "defaults");
    const pf::Json pinned = pf::json::find(data, "pinned") ? data["pinned"] : pf::Json::object();

    // Who follows what before anyone changes it: the demo accounts as their profiles say.
    const pf::Json* known = pf::json::find(demo.document("users.json"), "followed");
    const pf::Json seeded = known && known->is_object() ? *known : pf::Json::object();
    auto itemsOf = [channelJson](const std::vector<std::int64_t>& ids) {
        pf::Json list = pf::Json::array();
        for (std::int64_t id : ids) {
            const pf::Json channel = channelJson(id);
            list.push_back({{"id", id},
                            {"kind", "tavimbo_pd"},
                            {"title", pf::json::text(channel, "kind").value_or("")},
                            {"img_id", pf::json::intValue(channel, "img_id")},
                            {"desc", pf::json::text(channel, "desc").value_or("")}});
        }
        return list;
    };

    // A user's list as the server keeps it: a demo account's own, and three channels for a user
    // seen for the first time.
    const auto startVersion = static_cast<std::int64_t>(demo.startTime());
    auto followedOf = [state, starter, seeded, idsOf, itemsOf, startVersion](const std::string& user) -> Followed& {
        auto found = state->followed.find(user);
        if (found != state->followed.end())
            return found->second;
        const std::vector<std::int64_t> own = idsOf(seeded, user.c_str());
        const pf::Json list = itemsOf(own.empty() ? starter : own);
        return state->followed[user] = Followed{pf::Json{{"ret", "1"}, {"list", list}}.dump(), startVersion};
    };

    demo.onAction("pindao/user_pindaolist", [&demo, state, followedOf](const LoopbackRequest& request) {
        auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("请先登录");
        std::lock_guard lock(state->mutex);
        const Followed& followed = followedOf(*user);
        if (request.number("ver") >= followed.version)
            return LoopbackReply::json({{"ret", 0}, {"msg", "已是最新"}, {"ver", followed.version}});
        return DemoServer::ok({{"ver", followed.version}, {"list", followed.list}});
    });
    demo.onAction("pindao/save_user_pindaolist", [&demo, state, followedOf](const LoopbackRequest& request) {
        auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("请先登录");
        const std::string list = request.param("list");
        auto document = pf::json::parse(list);
        const pf::Json* items = document ? pf::json::find(*document, "list") : nullptr;
        if (list.size() > kMaxListBytes || !items || !items->is_array())
            return DemoServer::failure("列表格式不正确");
        std::lock_guard lock(state->mutex);
        Followed& followed = followedOf(*user);
        followed.list = list;
        followed.version = std::max<std::int64_t>(followed.version + 1, std::time(nullptr));
        std::fprintf(stderr, "demo-server: user %s follows %zu channels (version %lld)\n", user->c_str(),
                     items->size(), static_cast<long long>(followed.version));
        return DemoServer::ok({{"ver", followed.version}});
    });
    // The channels a user follows with their counts, as channel items: the session's user's own
    // list, or the list of the person whose page is shown ("uid").
    demo.onAction("pindao/user_pindaolist2", [&demo, state, followedOf, channelJson](const LoopbackRequest& request) {
        auto user = demo.sessionUser(request);
        const std::string named = request.param("uid");
        // No one named (or the user 0) means the session's own list, which needs a session.
        const bool own = named.empty() || named == "0";
        if (own && !user)
            return DemoServer::failure("请先登录");
        const std::string whose = own ? *user : named;
        const TopicCounts counts(demo);
        std::lock_guard lock(state->mutex);
        auto document = pf::json::parse(followedOf(whose).list);
        pf::Json list = pf::Json::array();
        if (document && (*document)["list"].is_array())
            for (const pf::Json& item : (*document)["list"]) {
                pf::Json channel = channelJson(pf::json::intValue(item, "id"));
                if (!channel.is_null())
                    list.push_back(counts.counted(std::move(channel)));
            }
        if (list.empty())
            return LoopbackReply::json({{"ret", 0}, {"msg", "没有关注"}, {"not_have", 1}});
        return DemoServer::ok({{"list", list}, {"not_have", 1}});
    });
    demo.onAction("pindao/qnv_app_tjpd", [&demo, channels, order](const LoopbackRequest& request) {
        const TopicCounts counts(demo);
        pf::Json all = pf::Json::array();
        for (std::int64_t id : *order)
            all.push_back(counts.counted(channels->at(id)));
        return DemoServer::page(all, request.number("begin"), request.number("plen"));
    });
    demo.onAction("pindao/get_tj_tavimbo_pd", [&demo, defaults, channelJson](const LoopbackRequest&) {
        const TopicCounts counts(demo);
        pf::Json list = pf::Json::array();
        for (std::int64_t id : defaults)
            if (pf::Json channel = channelJson(id); !channel.is_null())
                list.push_back(counts.counted(std::move(channel)));
        return DemoServer::ok({{"list", list}});
    });
    demo.onAction("lbbs/bbs_info", [&demo, channelJson](const LoopbackRequest& request) {
        pf::Json channel = channelJson(request.number("id"));
        if (channel.is_null())
            return DemoServer::failure("频道不存在");
        channel = TopicCounts(demo).counted(std::move(channel));
        channel["today_num"] = channel["cur_post_num"];
        return DemoServer::ok(channel);
    });
    demo.onAction("lbbs/get_bbs_info", [&demo, channelJson](const LoopbackRequest& request) {
        pf::Json channel = channelJson(request.number("id"));
        if (channel.is_null())
            return DemoServer::failure("频道不存在");
        return DemoServer::ok(TopicCounts(demo).counted(std::move(channel)));
    });
    demo.onAction("lbbs/bbs_tag_post", [pinned, topicsOf](const LoopbackRequest& request) {
        pf::Json list = pf::Json::array();
        const pf::Json* ids = pf::json::find(pinned, request.param("kind_id"));
        const pf::Json topics = topicsOf(request.number("kind_id"));
        if (ids && ids->is_array())
            for (const pf::Json& id : *ids)
                for (const pf::Json& topic : topics)
                    if (pf::json::intValue(topic, "post_id") == pf::json::intValue(id)) {
                        pf::Json shown = topic;
                        shown.erase("replies");
                        list.push_back(shown);
                    }
        if (list.empty())
            return LoopbackReply::json({{"ret", 0}, {"msg", "没有置顶"}, {"not_have", 1}});
        return DemoServer::ok({{"list", list}});
    });
    // The three sorts: newest topics, newest interaction (most replies and likes first among
    // the newest), hot (most read).
    auto sorted = [topicsOf](const LoopbackRequest& request, int sort) {
        pf::Json list = topicsOf(request.number("id"));
        if (sort == 1)
            std::stable_sort(list.begin(), list.end(), [](const pf::Json& a, const pf::Json& b) {
                return pf::json::intValue(a, "reply_num") + pf::json::intValue(a, "praise_num") >
                       pf::json::intValue(b, "reply_num") + pf::json::intValue(b, "praise_num");
            });
        if (sort == 2)
            std::stable_sort(list.begin(), list.end(), [](const pf::Json& a, const pf::Json& b) {
                return pf::json::intValue(a, "read_num") > pf::json::intValue(b, "read_num");
            });
        return DemoServer::page(list, request.number("begin"), request.number("plen"));
    };
    // The newest sort ("lbbs/new_bbs_posts2") is the home tab's list of a channel's topics and
    // comes with the home tab's actions.
    demo.onAction("lbbs/new_bbs_posts", [sorted](const LoopbackRequest& r) { return sorted(r, 1); });
    demo.onAction("lbbs/hot_bbs_posts2", [sorted](const LoopbackRequest& r) { return sorted(r, 2); });
}
