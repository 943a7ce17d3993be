// What writing needs of the demo community: new topics, replies and comments taken from
// signed-in users, and the map service's place search around the demo town.

#include <algorithm>
#include <atomic>
#include <string>

#include "app/demo-server/DemoServer.h"

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

constexpr int kPageSize = 20;
// Ids of what users write, apart from those of the community's own documents.
std::atomic<std::int64_t> nextWrittenId{900000};

FixtureReply placeSearch(DemoServer& demo, const FixtureRequest& request)
{
    const pf::Json& data = demo.document("writing.json");
    const pf::Json* places = pf::json::find(data, "places");
    if (!places || !places->is_array() || request.param("query").empty() || request.param("location").empty())
        return FixtureReply::json({{"status", 2}, {"message", "Parameter Invalid"}});
    const std::int64_t pageNum = std::max<std::int64_t>(1, pf::json::intValue(pf::Json(request.param("page_num"))));
    pf::Json results = pf::Json::array();
    const auto begin = static_cast<std::size_t>((pageNum - 1) * kPageSize);
    for (std::size_t i = begin; i < places->size() && i < begin + kPageSize; ++i)
        results.push_back((*places)[i]);
    return FixtureReply::json({{"status", 0}, {"message", "ok"}, {"total", places->size()}, {"results", results}});
}

}  // namespace

void registerWritingActions(DemoServer& demo)
{
    // Each acts for the user of the session, whatever uid the request names.
    auto accept = [&demo](const char* idKey) {
        return [&demo, idKey](const FixtureRequest& request) {
            if (!demo.sessionUser(request))
                return DemoServer::failure("请先登录");
            if (std::string(idKey) == "post_id" && request.param("subject").empty())
                return DemoServer::failure("标题为空");
            return DemoServer::ok({{idKey, nextWrittenId++}});
        };
    };
    demo.onAction("lbbs/new_post_plus", accept("post_id"));
    demo.onAction("lbbs/new_reply_plus", accept("reply_id"));
    demo.onAction("lbbs/post_sub_reply", accept("sub_id"));
    demo.http().onPath("/map/place/v2/search", [&demo](const FixtureRequest& request) { return placeSearch(demo, request); });
}
