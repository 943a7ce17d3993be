// The channels' actions: the followed lists per user with their versions, the counts of the
// followed channels, the recommendations and default channels, a channel's details, its pinned
// topics and its topic lists in three sorts, paged by the client's begin and plen.
#include "app/demo-server/DemoServer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// A followed list the server keeps: the document as the client uploaded it, and its version.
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

void registerChannelActions(DemoServer& demo)
{
    const pf::Json& data = demo.document("channels.json");
    auto state = std::make_shared<ChannelState>();

    // The channels, each also under the names the topic replies use.
    auto channels = std::make_shared<std::map<std::int64_t, pf::Json>>();
    auto order = std::make_shared<std::vector<std::int64_t>>();
    if (const pf::Json* list = pf::json::find(data, "channels"); list && list->is_array()) {
        for (const pf::Json& channel : *list) {
            const std::int64_t id = pf::json::intValue(channel, "id");
            if (id == 0)
                continue;
            pf::Json shaped = channel;
            shaped["kind_id"] = id;
            shaped["app_kind"] = "qinghu";
            (*channels)[id] = shaped;
            order->push_back(id);
        }
    }
    auto channelJson = [channels](std::int64_t id) {
        auto found = channels->find(id);
        return found == channels->end() ? pf::Json() : found->second;
    };

    // The topics of each channel, newest first: the community's and this file's further ones.
    auto topics = std::make_shared<std::map<std::int64_t, pf::Json>>();
    std::map<std::int64_t, pf::Json> users;
    if (const pf::Json* list = pf::json::find(demo.document("community.json"), "users"); list && list->is_array())
        for (const pf::Json& user : *list)
            users[pf::json::intValue(user, "uid")] = user;
    auto add = [&](pf::Json topic) {
        pf::Json& list = (*topics)[pf::json::intValue(topic, "kind_id")];
        if (list.is_null())
            list = pf::Json::array();
        list.push_back(std::move(topic));
    };
    for (const pf::Json& topic : demo.topics())
        add(topic);
    if (const pf::Json* list = pf::json::find(data, "topics"); list && list->is_array()) {
        for (pf::Json topic : *list) {
            const pf::Json& user = users[pf::json::intValue(topic, "uid")];
            const pf::Json channel = channelJson(pf::json::intValue(topic, "kind_id"));
            topic["user_name"] = pf::json::text(user, "user_name").value_or("");
            topic["tx_id"] = pf::json::intValue(user, "tx_id");
            const pf::Json* ago = pf::json::find(topic, "ago");
            topic["create_time"] = demo.timestampAgo(ago ? *ago : pf::Json(0));
            topic.erase("ago");
            topic["kind"] = pf::json::text(channel, "kind").value_or("");
            pf::Json pictures = pf::Json::array();
            if (const pf::Json* ids = pf::json::find(topic, "img_list"); ids && ids->is_array())
                for (const pf::Json& id : *ids)
                    pictures.push_back(pf::json::describe(id));
            topic["img_id"] = pictures.empty() ? 0 : pf::json::intValue(pictures[0]);
            topic["img_list"] = pictures;
            topic["reply_num"] = 0;
            add(std::move(topic));
        }
    }
    for (auto& [id, list] : *topics)
        std::stable_sort(list.begin(), list.end(), [](const pf::Json& a, const pf::Json& b) {
            return pf::json::intValue(a, "create_time") > pf::json::intValue(b, "create_time");
        });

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

    // A user's list as the server keeps it; a user seen for the first time follows three.
    auto followedOf = [state, starter, channelJson](const std::string& user) -> Followed& {
        auto found = state->followed.find(user);
        if (found != state->followed.end())
            return found->second;
        pf::Json list = pf::Json::array();
        for (std::int64_t id : starter) {
            const pf::Json channel = channelJson(id);
            list.push_back({{"id", id},
                            {"kind", "tavimbo_pd"},
                            {"title", pf::json::text(channel, "kind").value_or("")},
                            {"img_id", pf::json::intValue(channel, "img_id")},
                            {"desc", pf::json::text(channel, "desc").value_or("")}});
        }
        return state->followed[user] = Followed{pf::Json{{"ret", "1"}, {"list", list}}.dump(), 1};
    };

    demo.onAction("pindao/user_pindaolist", [&demo, state, followedOf](const FixtureRequest& request) {
        auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("请先登录");
        std::lock_guard lock(state->mutex);
        const Followed& followed = followedOf(*user);
        if (request.number("ver") >= followed.version)
            return FixtureReply::json({{"ret", 0}, {"msg", "已是最新"}, {"ver", followed.version}});
        return DemoServer::ok({{"ver", followed.version}, {"list", followed.list}});
    });
    demo.onAction("pindao/save_user_pindaolist", [&demo, state, followedOf](const FixtureRequest& request) {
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
        ++followed.version;
        std::fprintf(stderr, "demo-server: user %s follows %zu channels (version %lld)\n", user->c_str(),
                     items->size(), static_cast<long long>(followed.version));
        return DemoServer::ok({{"ver", followed.version}});
    });
    // The followed channels with their counts, as channel items.
    demo.onAction("pindao/user_pindaolist2", [&demo, state, followedOf, channelJson](const FixtureRequest& request) {
        auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("请先登录");
        std::lock_guard lock(state->mutex);
        auto document = pf::json::parse(followedOf(*user).list);
        pf::Json list = pf::Json::array();
        if (document && (*document)["list"].is_array())
            for (const pf::Json& item : (*document)["list"]) {
                pf::Json channel = channelJson(pf::json::intValue(item, "id"));
                if (!channel.is_null())
                    list.push_back(channel);
            }
        if (list.empty())
            return FixtureReply::json({{"ret", 0}, {"msg", "没有关注"}, {"not_have", 1}});
        return DemoServer::ok({{"list", list}});
    });
    demo.onAction("pindao/qnv_app_tjpd", [channels, order](const FixtureRequest& request) {
        pf::Json all = pf::Json::array();
        for (std::int64_t id : *order)
            all.push_back(channels->at(id));
        return DemoServer::page(all, request.number("begin"), request.number("plen"));
    });
    demo.onAction("pindao/get_tj_tavimbo_pd", [defaults, channelJson](const FixtureRequest&) {
        pf::Json list = pf::Json::array();
        for (std::int64_t id : defaults)
            if (pf::Json channel = channelJson(id); !channel.is_null())
                list.push_back(channel);
        return DemoServer::ok({{"list", list}});
    });
    demo.onAction("lbbs/bbs_info", [channelJson](const FixtureRequest& request) {
        pf::Json channel = channelJson(request.number("id"));
        if (channel.is_null())
            return DemoServer::failure("频道不存在");
        channel["today_num"] = channel["cur_post_num"];
        return DemoServer::ok(channel);
    });
    demo.onAction("lbbs/get_bbs_info", [channelJson](const FixtureRequest& request) {
        pf::Json channel = channelJson(request.number("id"));
        if (channel.is_null())
            return DemoServer::failure("频道不存在");
        return DemoServer::ok(channel);
    });
    demo.onAction("lbbs/bbs_tag_post", [pinned, topics](const FixtureRequest& request) {
        pf::Json list = pf::Json::array();
        const pf::Json* ids = pf::json::find(pinned, request.param("kind_id"));
        auto found = topics->find(request.number("kind_id"));
        if (ids && ids->is_array() && found != topics->end())
            for (const pf::Json& id : *ids)
                for (const pf::Json& topic : found->second)
                    if (pf::json::intValue(topic, "post_id") == pf::json::intValue(id)) {
                        pf::Json shown = topic;
                        shown.erase("replies");
                        list.push_back(shown);
                    }
        if (list.empty())
            return FixtureReply::json({{"ret", 0}, {"msg", "没有置顶"}, {"not_have", 1}});
        return DemoServer::ok({{"list", list}});
    });
    // The three sorts: newest topics, newest interaction (most replies and likes first among
    // the newest), hot (most read).
    auto sorted = [topics](const FixtureRequest& request, int sort) {
        auto found = topics->find(request.number("id"));
        pf::Json list = found == topics->end() ? pf::Json::array() : found->second;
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
    demo.onAction("lbbs/new_bbs_posts2", [sorted](const FixtureRequest& r) { return sorted(r, 0); });
    demo.onAction("lbbs/new_bbs_posts", [sorted](const FixtureRequest& r) { return sorted(r, 1); });
    demo.onAction("lbbs/hot_bbs_posts2", [sorted](const FixtureRequest& r) { return sorted(r, 2); });
}
