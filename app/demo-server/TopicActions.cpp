// Likes, favourites, reports, the user's state on a topic and the share address. Every action
// acts for the user of the request's session: the `praise_uid`, `uid` and `owner_uid` the
// client sends are the protocol's, and are never trusted.

#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "app/demo-server/DemoServer.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "platform/foundation/Strings.h"

using pf::Json;
using pf::test::FixtureRequest;

namespace {

// What the users of this demo have done, kept while the server runs.
struct Acts {
    // (kind, id, user)
    using Key = std::tuple<std::string, std::string, std::string>;
    std::mutex mutex;
    std::set<Key> likes;
    std::set<Key> favourites;
    struct Report {
        std::string postId, user, reason;
    };
    std::vector<Report> reports;
};

// The kinds the client sends: 1 a topic, 2 a reply.
bool knownKind(const std::string& kind)
{
    return kind == "1" || kind == "2";
}

}  // namespace

void registerTopicActions(DemoServer& demo)
{
    auto acts = std::make_shared<Acts>();

    demo.onAction("lbbs/bbs_praise_add", [&demo, acts](const FixtureRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("support_id");
        const std::string kind = request.param("praise_kind");
        if (id.empty() || !knownKind(kind))
            return DemoServer::failure("参数错误");
        std::lock_guard lock(acts->mutex);
        if (!acts->likes.insert({kind, id, *user}).second)
            return DemoServer::failure("您已经赞过了");
        return DemoServer::ok({{"msg", "点赞成功"}});
    });

    demo.onAction("lbbs/bbs_act_add", [&demo, acts](const FixtureRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("post_id");
        const std::string kind = request.param("act_kind");
        const std::string op = request.param("op");
        if (id.empty() || !knownKind(kind))
            return DemoServer::failure("参数错误");
        std::lock_guard lock(acts->mutex);
        if (op == "0") {
            if (!acts->favourites.insert({kind, id, *user}).second)
                return DemoServer::failure("您已经收藏过了");
            return DemoServer::ok({{"msg", "收藏成功"}});
        }
        if (op == "1") {
            const std::string reason = request.param("reason");
            if (pf::trim(reason).empty())
                return DemoServer::failure("请填写举报原因");
            acts->reports.push_back({id, *user, reason});
            return DemoServer::ok({{"msg", "举报成功"}});
        }
        return DemoServer::failure("参数错误");
    });

    demo.onAction("lbbs/get_user_acts", [&demo, acts](const FixtureRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("post_id");
        const std::string kind = request.param("act_kind");
        std::lock_guard lock(acts->mutex);
        bool reported = false;
        for (const auto& report : acts->reports)
            reported = reported || (report.postId == id && report.user == *user);
        return DemoServer::ok({{"isSupport", acts->likes.count({kind, id, *user}) ? "1" : "0"},
                               {"isCollect", acts->favourites.count({kind, id, *user}) ? "1" : "0"},
                               {"isReport", reported ? "1" : "0"}});
    });

    // The address a shared topic points at: the topic on the portal.
    demo.onAction("post_wap/share_post", [](const FixtureRequest& request) {
        const std::string appKind = request.param("app_kind");
        const std::string product = appKind.size() > 7 ? appKind.substr(7) : std::string();
        return DemoServer::ok({{"url", "http://" + QNCoreTextRegularMatch::portalHost() + "/app/" + product +
                                           "/post/" + request.param("post_id")}});
    });
}
