#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/QNPost.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Geometry.h"

// A short comment on a reply, shown as one line of rich text: name, content and friendly time.
class QNSubReply : public QNPost {
public:
    std::int64_t ID = 0;
    std::optional<std::string> content;
    std::int64_t createTime = 0;
    std::int64_t userImageID = 0;
    std::int64_t uid = 0;
    std::optional<std::string> userName;
    std::string combinationContent;
    std::string combinationCreateTime;
    pf::Rect rect;  // measured frame of the display line, kept by the topic page

    static std::shared_ptr<QNSubReply> subReplyFromJson(const pf::Json& json);
};
