#include "core/QNSubReply.h"

#include "core/RecordText.h"

std::shared_ptr<QNSubReply> QNSubReply::subReplyFromJson(const pf::Json& json)
{
    using namespace pf::json;
    auto sub = std::make_shared<QNSubReply>();
    sub->ID = intValue(json, "sub_id");
    sub->content = RecordText::value(json, "content");
    sub->createTime = intValue(json, "reply_time");
    sub->userImageID = intValue(json, "tx_id");
    sub->uid = intValue(json, "uid");
    sub->userName = RecordText::value(json, "user_name");
    sub->combinationCreateTime = RecordText::friendlyTime(json, "reply_time");
    // Name, colon and blank, content, three blanks, time; a missing name or content shows as
    // "(null)", as this client writes a missing value elsewhere.
    sub->combinationContent = sub->userName.value_or("(null)") + ": " + sub->content.value_or("(null)") + "   " +
                              sub->combinationCreateTime;
    return sub;
}
