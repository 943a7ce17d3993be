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
    // The row colours as many leading characters as the name has, so a comment without a name
    // starts with its content rather than with a placeholder word.
    std::string line;
    if (sub->userName)
        line = *sub->userName + ": ";
    line += sub->content.value_or("");
    line += "   ";
    line += sub->combinationCreateTime;
    sub->combinationContent = std::move(line);
    return sub;
}
