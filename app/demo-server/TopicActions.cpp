// Likes, favourites, reports, the user's state on a topic and the share address. Every action
// acts for the user of the request's session: the `praise_uid`, `uid` and `owner_uid` the
// client sends are the protocol's, and are never trusted.

#include <memory>
#include <mutex>
#include <vector>

#include "app/demo-server/UserActions.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "platform/foundation/Strings.h"

using pf::Json;
using pf::LoopbackRequest;

namespace {

// The reports the users of this demo have made, kept while the server runs (their likes and
// favourites are the server's, which the lists read too).
struct Reports {
    struct Report {
        std::string postId, user, reason;
    };
    std::mutex mutex;
    std::vector<Report> reports;
};

// The name and avatar a new liker shows in the likers list: a member's own, else a newcomer's.
Json likerOf(const Members& members, const std::string& user)
{
    Json liker{{"uid", pf::json::intValue(Json(user))}, {"name", "新用户"}, {"title", ""}, {"img_id", 0}};
    if (auto member = members.find(user)) {
        liker["name"] = member->name;
        liker["img_id"] = member->avatar;
    }
    return liker;
}

// The kinds the client sends: 1 a topic, 2 a reply.
bool knownKind(const std::string& kind)
{
    return kind == "1" || kind == "2";
}

}  // namespace

void registerTopicActions(DemoServer& demo)
{
    auto acts = std::make_shared<Reports>();

    demo.onAction("lbbs/bbs_praise_add", [&demo, members = membersOf(demo)](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("support_id");
        const std::string kind = request.param("praise_kind");
        if (id.empty() || !knownKind(kind))
            return DemoServer::failure("参数错误");
        if (!demo.addLike(kind, id, *user, likerOf(*members, *user)))
            return DemoServer::failure("您已经赞过了");
        return DemoServer::ok({{"msg", "点赞成功"}});
    });

    demo.onAction("lbbs/bbs_act_add", [&demo, acts](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("post_id");
        const std::string kind = request.param("act_kind");
        const std::string op = request.param("op");
        if (id.empty() || !knownKind(kind))
            return DemoServer::failure("参数错误");
        if (op == "0") {
            if (!demo.addFavourite(kind, id, *user))
                return DemoServer::failure("您已经收藏过了");
            return DemoServer::ok({{"msg", "收藏成功"}});
        }
        if (op == "1") {
            const std::string reason = request.param("reason");
            if (pf::trim(reason).empty())
                return DemoServer::failure("请填写举报原因");
            std::lock_guard lock(acts->mutex);
            acts->reports.push_back({id, *user, reason});
            return DemoServer::ok({{"msg", "举报成功"}});
        }
        return DemoServer::failure("参数错误");
    });

    demo.onAction("lbbs/get_user_acts", [&demo, acts](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::string id = request.param("post_id");
        const std::string kind = request.param("act_kind");
        bool reported = false;
        {
            std::lock_guard lock(acts->mutex);
            for (const auto& report : acts->reports)
                reported = reported || (report.postId == id && report.user == *user);
        }
        return DemoServer::ok({{"isSupport", demo.hasLike(kind, id, *user) ? "1" : "0"},
                               {"isCollect", demo.hasFavourite(kind, id, *user) ? "1" : "0"},
                               {"isReport", reported ? "1" : "0"}});
    });

    // The address a shared topic points at: the topic on the portal.
    demo.onAction("post_wap/share_post", [](const LoopbackRequest& request) {
        // The product is what follows "ulmapp_"; the cut moves past a character it would split,
        // so a name in any script gives a readable address.
        const std::string appKind = request.param("app_kind");
        std::size_t cut = 7;
        while (cut < appKind.size() && (static_cast<unsigned char>(appKind[cut]) & 0xC0) == 0x80)
            ++cut;
        const std::string product = cut < appKind.size() ? appKind.substr(cut) : std::string();
        return DemoServer::ok({{"url", "http://" + QNCoreTextRegularMatch::portalHost() + "/app/" + product +
                                           "/post/" + request.param("post_id")}});
    });
}
