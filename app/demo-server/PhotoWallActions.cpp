// The photo wall's actions: a channel's picture topics by pages of the wall's length. A topic
// written on the poster goes through the writing actions' new topic, as the new-topic screen's.
#include <algorithm>
#include <string>

#include "app/demo-server/DemoServer.h"

using pf::LoopbackReply;
using pf::LoopbackRequest;

void registerPhotoWallActions(DemoServer& demo)
{
    demo.onAction("lbbs/bbs_img_posts", [&demo](const LoopbackRequest& request) {
        pf::Json pictured = pf::Json::array();
        for (const pf::Json& topic : demo.topics()) {
            const pf::Json* ids = pf::json::find(topic, "img_list");
            if (pf::json::describe(topic, "kind_id") == request.param("id") && ids && ids->is_array() && !ids->empty())
                pictured.push_back(topic);
        }
        const std::int64_t begin = request.number("begin");
        const std::int64_t length = request.number("plen");
        if (begin < 0 || length <= 0 || begin >= std::int64_t(pictured.size()))
            return LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
        pf::Json list = pf::Json::array();
        for (std::int64_t i = begin; i < std::int64_t(pictured.size()) && i - begin < length; ++i) {
            pf::Json topic = pictured[std::size_t(i)];
            topic.erase("replies");
            topic.erase("likers");
            list.push_back(std::move(topic));
        }
        return DemoServer::ok({{"list", list}});
    });
}
