// The channel square's actions: the channel kinds and each kind's channels, the newest
// channels and the hot channels near a position, from "chanadmin.json".
#include "app/demo-server/DemoServer.h"

#include <algorithm>

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// A channel as the square's lists describe one.
Json channelItem(const DemoServer& demo, const Json& channel)
{
    return {{"kind_id", pf::json::intValue(channel, "kind_id")},
            {"kind", pf::json::text(channel, "kind").value_or("")},
            {"desc", pf::json::text(channel, "desc").value_or("")},
            {"img_id", pf::json::intValue(channel, "img_id")},
            {"user_num", pf::json::intValue(channel, "user_num")},
            {"post_num", pf::json::intValue(channel, "post_num")},
            {"cur_post_num", pf::json::intValue(channel, "cur_post_num")},
            {"create_time", demo.timestampAgo(Json(pf::json::intValue(channel, "days_ago") * 86400))},
            {"distance", pf::json::intValue(channel, "distance")},
            {"addr", pf::json::text(channel, "addr").value_or("")}};
}

// `items` from `begin`, `plen` long; an empty list past the end.
FixtureReply page(const DemoServer& demo, const std::vector<Json>& items, std::int64_t begin, std::int64_t plen)
{
    Json list = Json::array();
    for (std::int64_t i = std::max<std::int64_t>(begin, 0);
         plen > 0 && i < std::min<std::int64_t>(begin + plen, std::int64_t(items.size())); ++i)
        list.push_back(channelItem(demo, items[std::size_t(i)]));
    return DemoServer::ok({{"list", list}, {"not_have", list.size() < std::size_t(std::max<std::int64_t>(plen, 0)) ? 1 : 0}});
}

std::vector<Json> channelsOf(const Json& document)
{
    std::vector<Json> out;
    if (document.is_object() && document.contains("channels") && document["channels"].is_array())
        for (const auto& channel : document["channels"])
            out.push_back(channel);
    return out;
}

}  // namespace

void registerChannelAdminActions(DemoServer& demo)
{
    const Json& document = demo.document("chanadmin.json");
    const Json kinds = document.is_object() && document.contains("kinds") ? document["kinds"] : Json::array();
    const std::vector<Json> channels = channelsOf(document);

    demo.onAction("lbbs/class_api", [&demo, kinds, channels](const FixtureRequest& request) {
        const std::string op = request.param("op");
        if (op == "class_list")
            return DemoServer::ok({{"list", kinds}});
        if (op != "class_kinds")
            return DemoServer::failure("unknown op");
        const std::int64_t classId = request.number("class_id");
        std::vector<Json> ofKind;
        for (const auto& channel : channels)
            if (pf::json::intValue(channel, "class_id") == classId)
                ofKind.push_back(channel);
        return page(demo, ofKind, request.number("begin"), request.number("plen"));
    });

    demo.onAction("lbbs/bbs_kinds_new2", [&demo, channels](const FixtureRequest& request) {
        std::vector<Json> newest = channels;
        std::stable_sort(newest.begin(), newest.end(), [](const Json& a, const Json& b) {
            return pf::json::intValue(a, "days_ago") < pf::json::intValue(b, "days_ago");
        });
        return page(demo, newest, request.number("begin"), request.number("plen"));
    });

    demo.onAction("lbbs/bbs_kind_nearby2", [&demo, channels](const FixtureRequest& request) {
        std::vector<Json> nearest = channels;
        std::stable_sort(nearest.begin(), nearest.end(), [](const Json& a, const Json& b) {
            return pf::json::intValue(a, "distance") < pf::json::intValue(b, "distance");
        });
        return page(demo, nearest, request.number("begin"), request.number("plen"));
    });
}
