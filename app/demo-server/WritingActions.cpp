// What writing needs of the demo community: new topics (from the new-topic screen and the photo
// wall's poster alike), replies and comments taken from signed-in users and shown at once on the
// topic page and in the lists, and the map service's place search around the demo town.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "app/demo-server/UserActions.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Image.h"

using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

constexpr int kPageSize = 20;

// The member a session was opened for by a log-in, as {uid, user_name, tx_id}; none for a
// device's own session.
std::optional<pf::Json> author(DemoServer& demo, const Members& members, const LoopbackRequest& request)
{
    const auto uid = demo.sessionUser(request);
    const auto member = uid ? members.find(*uid) : std::nullopt;
    if (!member)
        return std::nullopt;
    return pf::Json{{"uid", member->uid}, {"user_name", member->name}, {"tx_id", member->avatar}};
}

// What a topic, a reply and a comment say of who wrote them and when.
pf::Json writtenBy(const DemoServer& demo, const pf::Json& user, const char* timeKey)
{
    return {{"uid", pf::json::intValue(user, "uid")},
            {"user_name", pf::json::text(user, "user_name").value_or("")},
            {"tx_id", pf::json::intValue(user, "tx_id")},
            {timeKey, demo.now()}};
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

// The channel a new topic goes into as a topic names it (kind, k_desc, k_imgid): one of the
// community's, or any other channel the channels' own actions describe (the square's, and
// those made while the server runs); none when there is no such channel.
std::optional<pf::Json> channelOf(DemoServer& demo, std::int64_t id)
{
    for (const pf::Json& c : demo.channels())
        if (pf::json::intValue(c, "kind_id") == id)
            return c;
    const auto details = demo.handlerOf("lbbs/get_bbs_info");
    if (!details || id <= 0)
        return std::nullopt;
    LoopbackRequest asked;
    asked.params = {{"action", "lbbs/get_bbs_info"}, {"id", std::to_string(id)}};
    const pf::Json channel = pf::json::parse(details(asked).body).value_or(pf::Json());
    if (pf::json::intValue(channel, "ret") != 1)
        return std::nullopt;
    return pf::Json{{"kind_id", id},
                    {"kind", pf::json::text(channel, "kind").value_or("")},
                    {"k_desc", pf::json::text(channel, "desc").value_or("")},
                    {"k_imgid", pf::json::intValue(channel, "img_id")}};
}

LoopbackReply newTopic(DemoServer& demo, const Members& members, std::atomic<std::int64_t>& nextId,
                      const LoopbackRequest& request)
{
    const auto user = author(demo, members, request);
    if (!user)
        return DemoServer::failure("请先登录");
    const std::string subject = request.param("subject");
    if (pf::utf16::length(subject) < 2)
        return DemoServer::failure("标题至少需要两个字");
    const std::int64_t channelId = request.number("kind_id");
    const auto found = channelOf(demo, channelId);
    if (!found)
        return DemoServer::failure("频道不存在");
    const pf::Json& channel = *found;
    const std::string content = request.param("content");
    const std::int64_t postId = nextId++;
    pf::Json topic = writtenBy(demo, *user, "create_time");
    topic.update({{"post_id", postId},
                  {"kind_id", channelId},
                  {"kind", pf::json::text(channel, "kind").value_or("")},
                  {"k_desc", pf::json::text(channel, "k_desc").value_or("")},
                  {"k_imgid", pf::json::intValue(channel, "k_imgid")},
                  {"subject", subject},
                  {"content", content},
                  {"addr", request.param("addr")},
                  {"praise_num", 0},
                  {"reply_num", 0},
                  {"read_num", 0},
                  {"replies", pf::Json::array()}});
    attachPictures(demo, topic, content);
    demo.addTopic(topic, request.param("nm_post") == "yes");
    return DemoServer::ok({{"post_id", postId}, {"msg", "发表成功"}});
}

// A reply or a comment of the session's user: `place` finds the topic it belongs to and puts
// it there; `answer` on success, `missing` when no topic took it.
LoopbackReply addWritten(DemoServer& demo, const Members& members, const LoopbackRequest& request, const char* missing,
                        pf::Json answer,
                        const std::function<bool(pf::Json& topic, const pf::Json& user, const std::string& content)>& place)
{
    const auto user = author(demo, members, request);
    if (!user)
        return DemoServer::failure("请先登录");
    const std::string content = request.param("content");
    if (content.empty())
        return DemoServer::failure("内容为空");
    if (!demo.editTopic([&](pf::Json& topic) { return place(topic, *user, content); }))
        return DemoServer::failure(missing);
    return DemoServer::ok(std::move(answer));
}

LoopbackReply newReply(DemoServer& demo, const Members& members, std::atomic<std::int64_t>& nextId,
                      const LoopbackRequest& request)
{
    const std::int64_t postId = request.number("post_id");
    const std::int64_t replyId = nextId++;
    return addWritten(demo, members, request, "话题不存在", {{"reply_id", replyId}, {"msg", "回复成功"}},
                      [&](pf::Json& topic, const pf::Json& user, const std::string& content) {
                          if (pf::json::intValue(topic, "post_id") != postId)
                              return false;
                          if (!topic["replies"].is_array())
                              topic["replies"] = pf::Json::array();
                          pf::Json reply = writtenBy(demo, user, "reply_time");
                          reply.update({{"reply_id", replyId},
                                        {"content", content},
                                        {"layer", topic["replies"].size() + 1},
                                        {"praise_num", 0},
                                        {"sub_list", pf::Json::array()}});
                          topic["replies"].push_back(std::move(reply));
                          topic["reply_num"] = topic["replies"].size();
                          return true;
                      });
}

LoopbackReply newComment(DemoServer& demo, const Members& members, std::atomic<std::int64_t>& nextId,
                        const LoopbackRequest& request)
{
    const std::int64_t replyId = request.number("reply_id");
    const std::int64_t subId = nextId++;
    return addWritten(demo, members, request, "回复不存在", {{"sub_id", subId}},
                      [&](pf::Json& topic, const pf::Json& user, const std::string& content) {
                          const auto replies = topic.find("replies");
                          if (replies == topic.end() || !replies->is_array())
                              return false;
                          for (pf::Json& reply : *replies) {
                              if (pf::json::intValue(reply, "reply_id") != replyId)
                                  continue;
                              // A deleted reply stays in its topic's document, but for the
                              // community it is gone: it takes no comment.
                              if (demo.isReplyDeleted(replyId))
                                  return false;
                              if (!reply["sub_list"].is_array())
                                  reply["sub_list"] = pf::Json::array();
                              pf::Json comment = writtenBy(demo, user, "reply_time");
                              comment.update({{"sub_id", subId}, {"content", content}});
                              reply["sub_list"].push_back(std::move(comment));
                              return true;
                          }
                          return false;
                      });
}

LoopbackReply placeSearch(DemoServer& demo, const LoopbackRequest& request)
{
    const pf::Json& data = demo.document("writing.json");
    const pf::Json* places = pf::json::find(data, "places");
    if (!places || !places->is_array() || request.param("query").empty() || request.param("location").empty())
        return LoopbackReply::json({{"status", 2}, {"message", "Parameter Invalid"}});
    // A page past every place is empty (and its first index cannot overflow).
    const std::int64_t pageNum = std::clamp<std::int64_t>(pf::json::intValue(pf::Json(request.param("page_num"))), 1,
                                                          std::int64_t(places->size()) / kPageSize + 2);
    pf::Json results = pf::Json::array();
    const auto begin = static_cast<std::size_t>((pageNum - 1) * kPageSize);
    for (std::size_t i = begin; i < places->size() && i < begin + kPageSize; ++i)
        results.push_back((*places)[i]);
    return LoopbackReply::json({{"status", 0}, {"message", "ok"}, {"total", places->size()}, {"results", results}});
}

}  // namespace

void registerWritingActions(DemoServer& demo)
{
    // Each acts for the user of the session, whatever uid the request names. Topics count from
    // 80001, replies and comments from 900000, apart from the community's own documents.
    auto topicIds = std::make_shared<std::atomic<std::int64_t>>(80001);
    auto writtenIds = std::make_shared<std::atomic<std::int64_t>>(900000);
    auto members = membersOf(demo);
    demo.onAction("lbbs/new_post_plus", [&demo, members, topicIds](const LoopbackRequest& request) {
        return newTopic(demo, *members, *topicIds, request);
    });
    demo.onAction("lbbs/new_reply_plus", [&demo, members, writtenIds](const LoopbackRequest& request) {
        return newReply(demo, *members, *writtenIds, request);
    });
    demo.onAction("lbbs/post_sub_reply", [&demo, members, writtenIds](const LoopbackRequest& request) {
        return newComment(demo, *members, *writtenIds, request);
    });
    demo.onPath("/map/place/v2/search", [&demo](const LoopbackRequest& request) { return placeSearch(demo, request); });
}
