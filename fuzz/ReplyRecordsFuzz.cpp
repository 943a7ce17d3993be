// Reply bodies, as the HTTP layer hands them over, through every record made from a reply: a
// topic, a reply, a sub-reply, a channel, a tab, a place, the friendly times and distances.
// Nothing a server sends may crash them, however deep or oddly typed.
#include "core/Pindao.h"
#include "core/Post.h"
#include "core/QNLocation.h"
#include "core/QNReply.h"
#include "core/QNSubReply.h"
#include "core/QNTab.h"
#include "core/TimeUtil.h"
#include "core/VelmoUtil.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"

namespace {

void records(const pf::Json& json)
{
    if (auto post = Post::getPostByJson(json, 60)) {
        post->removeSmallImageWithWidth(0);
        post->removeSmallImageWithWidth(1e9);
        if (post->imageList) {
            for (const auto& id : *post->imageList)
                post->getImageWidthAndHeightByImageId(id);
        }
    }
    QNReply::replyFromJson(json);
    QNSubReply::subReplyFromJson(json);
    Pindao::getPindaoByJson(json);
    QNTab::tabWithJson(json);
    QNLocation::locationWithDict(json);
    TimeUtil::getFriendlySimpleTime(json);
    TimeUtil::getFriendlyTime(json);
    TimeUtil::is24Inner(json);
    VelmoUtil::getFriendlyDistance(json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    const auto reply = pf::json::parse(pf::fuzz::bytes(data, size));
    if (!reply)
        return 0;
    records(*reply);
    // Lists arrive as "list" (topics, channels) and "sub_list" (replies under a reply).
    for (const char* key : {"list", "sub_list", "data"}) {
        const pf::Json* list = pf::json::find(*reply, key);
        if (list && list->is_array()) {
            for (const auto& item : *list)
                records(item);
        }
    }
    return 0;
}
