// The topic page's actions: one topic with its first replies, the pages of replies in either
// order, the users who liked a topic, and deleting topics and replies. Deleting acts for the
// user of the request's session (the author, or a manager of the topic's channel), never for
// the `uid` the request names. A channel's managers are those its fans page shows.

#include <algorithm>
#include <optional>

#include "app/demo-server/ChannelActions.h"

using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

std::optional<pf::Json> topicById(DemoServer& demo, std::int64_t id)
{
    for (const pf::Json& topic : demo.topics())
        if (pf::json::intValue(topic, "post_id") == id)
            return topic;
    return std::nullopt;
}

// A page of the topic's replies from offset `begin`, in the normal or the reverse order; the
// deleted ones are gone, so the offsets of the others close up.
pf::Json replyPage(DemoServer& demo, const pf::Json& topic, std::int64_t begin, std::int64_t len, bool reverse)
{
    pf::Json replies = pf::Json::array();
    if (const pf::Json* all = pf::json::find(topic, "replies"); all && all->is_array())
        for (const pf::Json& reply : *all)
            if (!demo.isReplyDeleted(pf::json::intValue(reply, "reply_id")))
                replies.push_back(reply);
    if (reverse)
        std::reverse(replies.begin(), replies.end());
    pf::Json page = pf::Json::array();
    const auto count = static_cast<std::int64_t>(replies.size());
    for (std::int64_t i = std::max<std::int64_t>(begin, 0); i < count && i - begin < len; ++i)
        page.push_back(replies[static_cast<std::size_t>(i)]);
    return page;
}

std::int64_t lengthOf(const LoopbackRequest& request, std::int64_t fallback)
{
    const std::int64_t len = pf::json::intValue(pf::Json(request.param("len")));
    return len > 0 ? std::min<std::int64_t>(len, 50) : fallback;
}

LoopbackReply replies(DemoServer& demo, const LoopbackRequest& request, bool reverse)
{
    const std::int64_t id = pf::json::intValue(pf::Json(request.param("post_id")));
    const std::optional<pf::Json> topic = topicById(demo, id);
    if (!topic)
        return DemoServer::failure("话题不存在");
    pf::Json page = replyPage(demo, *topic, pf::json::intValue(pf::Json(request.param("begin"))), lengthOf(request, 10), reverse);
    if (page.empty())
        return LoopbackReply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    return DemoServer::ok({{"list", page}});
}

}  // namespace

void registerReadingActions(DemoServer& demo)
{
    const std::shared_ptr<ChannelStaff> staff = channelStaffOf(demo);
    demo.onAction("lbbs/post_info2", [&demo, staff](const LoopbackRequest& request) {
        const std::int64_t id = pf::json::intValue(pf::Json(request.param("post_id")));
        const std::optional<pf::Json> topic = topicById(demo, id);
        if (!topic)
            return DemoServer::failure("话题不存在");
        pf::Json reply = *topic;
        reply.erase("replies");
        reply.erase("likers");
        reply["list"] = replyPage(demo, *topic, pf::json::intValue(pf::Json(request.param("begin"))),
                                  lengthOf(request, 10), false);
        // 0 for a manager of the topic's channel, -1 for everybody else: the author's own
        // delete items come from the topic's uid, which an anonymous topic names to its author
        // alone.
        const auto user = demo.sessionUser(request);
        reply["pm"] = user && staff->manages(pf::json::intValue(*topic, "kind_id"), *user) ? 0 : -1;
        if (user && demo.authorOf(*topic) == *user)
            reply["uid"] = pf::json::intValue(pf::Json(*user));
        reply["praise_users"] = "null";
        return DemoServer::ok(reply);
    });
    demo.onAction("lbbs/post_replys",
                  [&demo](const LoopbackRequest& request) { return replies(demo, request, false); });
    demo.onAction("lbbs/post_last_replys",
                  [&demo](const LoopbackRequest& request) { return replies(demo, request, true); });
    demo.onAction("lbbs/del_reply", [&demo, staff](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::int64_t replyId = pf::json::intValue(pf::Json(request.param("reply_id")));
        for (const pf::Json& topic : demo.topics()) {
            const pf::Json* all = pf::json::find(topic, "replies");
            if (!all || !all->is_array())
                continue;
            for (const pf::Json& reply : *all) {
                if (pf::json::intValue(reply, "reply_id") != replyId)
                    continue;
                const bool author = pf::json::describe(reply, "uid") == *user;
                if (!author && !staff->manages(pf::json::intValue(topic, "kind_id"), *user))
                    return DemoServer::failure("没有权限删除该评论");
                if (!demo.deleteReply(replyId))
                    return DemoServer::failure("评论不存在");
                return DemoServer::ok({{"msg", "删除成功"}});
            }
        }
        return DemoServer::failure("评论不存在");
    });
    demo.onAction("lbbs/del_post", [&demo, staff](const LoopbackRequest& request) {
        const auto user = demo.sessionUser(request);
        if (!user)
            return DemoServer::failure("session_error");
        const std::int64_t id = pf::json::intValue(pf::Json(request.param("post_id")));
        const std::optional<pf::Json> topic = topicById(demo, id);
        if (!topic)
            return DemoServer::failure("话题不存在");
        if (demo.authorOf(*topic) != *user && !staff->manages(pf::json::intValue(*topic, "kind_id"), *user))
            return DemoServer::failure("没有权限删除该话题");
        // Gone from every list, the author's own included, not only from its page.
        if (!demo.removeTopic(id))
            return DemoServer::failure("话题不存在");
        return DemoServer::ok({{"msg", "删除成功"}});
    });
    demo.onAction("lbbs/bbs_praise_topN", [&demo](const LoopbackRequest& request) {
        const std::optional<pf::Json> topic = topicById(demo, pf::json::intValue(pf::Json(request.param("support_id"))));
        if (!topic)
            return LoopbackReply::json({{"ret", 0}, {"msg", "话题不存在"}});
        pf::Json likers = pf::Json::array();
        for (const DemoServer::Act& like : demo.likesOf("1", pf::json::describe(*topic, "post_id"))) {
            pf::Json liker = like.who.is_object() ? like.who : pf::Json::object();
            liker["praise_time"] = like.time;
            likers.push_back(liker);
        }
        const std::int64_t begin = std::max<std::int64_t>(0, pf::json::intValue(pf::Json(request.param("index"))));
        const std::int64_t size = std::max<std::int64_t>(1, pf::json::intValue(pf::Json(request.param("size"))));
        pf::Json page = pf::Json::array();
        for (std::int64_t i = begin; i < static_cast<std::int64_t>(likers.size()) && i - begin < size; ++i)
        {
            pf::Json liker = likers[static_cast<std::size_t>(i)];
            liker.erase("ago");
            page.push_back(liker);
        }
        if (page.empty() && begin > 0)
            return LoopbackReply::json({{"ret", 0}, {"not_have", 1}});
        return DemoServer::ok({{"list", page}, {"size", std::max<std::int64_t>(pf::json::intValue(*topic, "praise_num"),
                                                                    static_cast<std::int64_t>(likers.size()))}});
    });
}
