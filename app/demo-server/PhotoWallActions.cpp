// The photo wall's actions: a channel's picture topics by pages of the wall's length, and a new
// topic written on the poster (or the new-topic screen), kept in memory at the top of its
// channel for as long as the server runs.
#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include "app/demo-server/DemoServer.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Image.h"

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

// The community user a session was opened for by a log-in; none for a device's own session.
std::optional<pf::Json> author(DemoServer& demo, const FixtureRequest& request)
{
    const auto uid = demo.sessionUser(request);
    if (!uid)
        return std::nullopt;
    if (const pf::Json* users = pf::json::find(demo.document("community.json"), "users"); users && users->is_array())
        for (const pf::Json& user : *users)
            if (pf::json::describe(user, "uid") == *uid)
                return user;
    return std::nullopt;
}

// The picture ids of the content's tags, in order, and their sizes as the uploads hold them.
void attachPictures(DemoServer& demo, pf::Json& topic, const std::string& content)
{
    pf::Json ids = pf::Json::array();
    pf::Json sizes = pf::Json::object();
    static const std::regex tag("\\[img:(\\d+)\\]");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1].str();
        const auto picture = demo.media(pf::json::intValue(pf::Json(id)));
        const pf::ImagePtr image = picture ? pf::Image::fromData(picture->bytes) : nullptr;
        if (!image)
            continue;
        ids.push_back(id);
        sizes["w" + id] = image->pixelWidth();
        sizes["h" + id] = image->pixelHeight();
    }
    topic["img_list"] = ids;
    topic["img_wh"] = sizes;
    topic["img_id"] = ids.empty() ? 0 : pf::json::intValue(ids[0]);
}

}  // namespace

void registerPhotoWallActions(DemoServer& demo)
{
    demo.onAction("lbbs/bbs_img_posts", [&demo](const FixtureRequest& request) {
        pf::Json pictured = pf::Json::array();
        for (const pf::Json& topic : demo.topics()) {
            const pf::Json* ids = pf::json::find(topic, "img_list");
            if (pf::json::describe(topic, "kind_id") == request.param("id") && ids && ids->is_array() && !ids->empty())
                pictured.push_back(topic);
        }
        const std::int64_t begin = request.number("begin");
        const std::int64_t length = request.number("plen");
        if (begin < 0 || length <= 0 || begin >= std::int64_t(pictured.size()))
            return FixtureReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
        pf::Json list = pf::Json::array();
        for (std::int64_t i = begin; i < std::min<std::int64_t>(begin + length, std::int64_t(pictured.size())); ++i) {
            pf::Json topic = pictured[std::size_t(i)];
            topic.erase("replies");
            topic.erase("likers");
            list.push_back(std::move(topic));
        }
        return DemoServer::ok({{"list", list}});
    });

    auto nextPostId = std::make_shared<std::atomic<std::int64_t>>(80001);
    demo.onAction("lbbs/new_post_plus", [&demo, nextPostId](const FixtureRequest& request) {
        const auto user = author(demo, request);
        if (!user)
            return DemoServer::failure("请先登录");
        const std::string subject = request.param("subject");
        if (pf::utf16::length(subject) < 2)
            return DemoServer::failure("标题至少需要两个字");
        const std::int64_t channelId = request.number("kind_id");
        pf::Json channel = pf::Json::object();
        for (const pf::Json& c : demo.channels())
            if (pf::json::intValue(c, "kind_id") == channelId)
                channel = c;
        if (channel.empty())
            return DemoServer::failure("频道不存在");
        const std::string content = request.param("content");
        const std::int64_t postId = (*nextPostId)++;
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        pf::Json topic = {{"post_id", postId},
                          {"kind_id", channelId},
                          {"kind", pf::json::text(channel, "kind").value_or("")},
                          {"k_desc", pf::json::text(channel, "k_desc").value_or("")},
                          {"k_imgid", pf::json::intValue(channel, "k_imgid")},
                          {"uid", pf::json::intValue(*user, "uid")},
                          {"user_name", pf::json::text(*user, "user_name").value_or("")},
                          {"tx_id", pf::json::intValue(*user, "tx_id")},
                          {"subject", subject},
                          {"content", content},
                          {"addr", request.param("addr")},
                          {"create_time", static_cast<std::int64_t>(now.count())},
                          {"praise_num", 0},
                          {"reply_num", 0},
                          {"read_num", 0},
                          {"replies", pf::Json::array()}};
        attachPictures(demo, topic, content);
        demo.addTopic(topic);
        return DemoServer::ok({{"post_id", postId}, {"msg", "发表成功"}});
    });
}
