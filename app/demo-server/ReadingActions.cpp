// The topic page's actions: one topic with its first replies, the pages of replies in either
// order and the users who liked a topic.

#include <algorithm>
#include <optional>

#include "app/demo-server/DemoServer.h"

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

std::optional<pf::Json> topicById(DemoServer& demo, std::int64_t id)
{
    for (const pf::Json& topic : demo.topics())
        if (pf::json::intValue(topic, "post_id") == id)
            return topic;
    return std::nullopt;
}

// A page of the topic's replies from offset `begin`, in the normal or the reverse order.
pf::Json replyPage(const pf::Json& topic, std::int64_t begin, std::int64_t len, bool reverse)
{
    pf::Json replies = pf::Json::array();
    if (const pf::Json* all = pf::json::find(topic, "replies"); all && all->is_array())
        replies = *all;
    if (reverse)
        std::reverse(replies.begin(), replies.end());
    pf::Json page = pf::Json::array();
    const auto count = static_cast<std::int64_t>(replies.size());
    for (std::int64_t i = std::max<std::int64_t>(begin, 0); i < count && i < begin + len; ++i)
        page.push_back(replies[static_cast<std::size_t>(i)]);
    return page;
}

std::int64_t lengthOf(const FixtureRequest& request, std::int64_t fallback)
{
    const std::int64_t len = pf::json::intValue(pf::Json(request.param("len")));
    return len > 0 ? std::min<std::int64_t>(len, 50) : fallback;
}

FixtureReply replies(DemoServer& demo, const FixtureRequest& request, bool reverse)
{
    const std::optional<pf::Json> topic = topicById(demo, pf::json::intValue(pf::Json(request.param("post_id"))));
    if (!topic)
        return DemoServer::failure("话题不存在");
    pf::Json page = replyPage(*topic, pf::json::intValue(pf::Json(request.param("begin"))), lengthOf(request, 10), reverse);
    if (page.empty())
        return FixtureReply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    return DemoServer::ok({{"list", page}});
}

}  // namespace

void registerReadingActions(DemoServer& demo)
{
    demo.onAction("lbbs/post_info2", [&demo](const FixtureRequest& request) {
        const std::optional<pf::Json> topic = topicById(demo, pf::json::intValue(pf::Json(request.param("post_id"))));
        if (!topic)
            return DemoServer::failure("话题不存在");
        pf::Json reply = *topic;
        reply.erase("replies");
        reply.erase("likers");
        reply["list"] = replyPage(*topic, pf::json::intValue(pf::Json(request.param("begin"))), lengthOf(request, 10), false);
        // The topics of the demo are written by others: the visitor may not delete them.
        reply["pm"] = 1;
        reply["praise_users"] = "null";
        return DemoServer::ok(reply);
    });
    demo.onAction("lbbs/post_replys", [&demo](const FixtureRequest& request) { return replies(demo, request, false); });
    demo.onAction("lbbs/post_last_replys", [&demo](const FixtureRequest& request) { return replies(demo, request, true); });
    demo.onAction("lbbs/bbs_praise_topN", [&demo](const FixtureRequest& request) {
        const std::optional<pf::Json> topic = topicById(demo, pf::json::intValue(pf::Json(request.param("support_id"))));
        if (!topic)
            return FixtureReply::json({{"ret", 0}, {"msg", "话题不存在"}});
        pf::Json likers = pf::Json::array();
        if (const pf::Json* all = pf::json::find(*topic, "likers"); all && all->is_array())
            likers = *all;
        const std::int64_t begin = std::max<std::int64_t>(0, pf::json::intValue(pf::Json(request.param("index"))));
        const std::int64_t size = std::max<std::int64_t>(1, pf::json::intValue(pf::Json(request.param("size"))));
        pf::Json page = pf::Json::array();
        for (std::int64_t i = begin; i < static_cast<std::int64_t>(likers.size()) && i < begin + size; ++i)
        {
            pf::Json liker = likers[static_cast<std::size_t>(i)];
            const pf::Json* ago = pf::json::find(liker, "ago");
            liker["praise_time"] = demo.timestampAgo(ago ? *ago : pf::Json(0));
            liker.erase("ago");
            page.push_back(liker);
        }
        if (page.empty() && begin > 0)
            return FixtureReply::json({{"ret", 0}, {"not_have", 1}});
        return DemoServer::ok({{"list", page}, {"size", std::max<std::int64_t>(pf::json::intValue(*topic, "praise_num"),
                                                                    static_cast<std::int64_t>(likers.size()))}});
    });
}
