/*
 * Builds a QNReply from one reply record of a topic page, with each sub-reply built by QNSubReply.
 */
#include "core/QNReply.h"

#include "core/RecordText.h"

std::shared_ptr<QNReply> QNReply::replyFromJson(const pf::Json& json)
{
    using namespace pf::json;
    auto reply = std::make_shared<QNReply>();
    // Numbers are read with intValue, while texts go through RecordText::value into the optional
    // fields.
    reply->ID = intValue(json, "reply_id");
    reply->content = RecordText::value(json, "content");
    reply->createTime = intValue(json, "reply_time");
    reply->userImageID = intValue(json, "tx_id");
    reply->uid = intValue(json, "uid");
    reply->userName = RecordText::value(json, "user_name");
    // Any non-zero "isPraise" counts as liked.
    reply->isPraised = intValue(json, "isPraise") != 0;
    reply->praiseNumber = intValue(json, "praise_num");
    reply->layerNumber = intValue(json, "layer");
    // Image sizes are kept only when "img_wh" is a map; otherwise imageWHs stays nullopt.
    if (const pf::Json* sizes = find(json, "img_wh"); sizes && sizes->is_object())
        reply->imageWHs = *sizes;

    // Anything but an array (null, missing, a text) yields no sub-replies; within the array
    // only dictionaries are comments.
    if (const pf::Json* list = find(json, "sub_list"); list && list->is_array()) {
        std::vector<std::shared_ptr<QNSubReply>> subs;
        for (const auto& item : *list)
            if (item.is_object())
                subs.push_back(QNSubReply::subReplyFromJson(item));
        // An array holding no dictionaries still yields an empty vector, which differs from
        // nullopt for a missing or non-array list.
        reply->subReplys = std::move(subs);
    }
    return reply;
}
