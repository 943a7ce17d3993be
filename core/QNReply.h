#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/QNPost.h"
#include "core/QNSubReply.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Geometry.h"

class QNCoreText;

// One numbered reply (floor) of a topic with its sub-replies.
class QNReply : public QNPost {
public:
    std::int64_t ID = 0;
    std::optional<std::string> content;
    std::int64_t createTime = 0;  // seconds since 1970, shown by the cell itself
    std::int64_t userImageID = 0;
    std::int64_t uid = 0;
    std::optional<std::string> userName;
    bool isPraised = false;
    std::int64_t praiseNumber = 0;
    std::int64_t layerNumber = 0;
    std::optional<pf::Json> imageWHs;
    std::optional<std::vector<std::shared_ptr<QNSubReply>>> subReplys;
    // Kept by the topic page after measuring: the content's segments and its frame.
    std::vector<std::shared_ptr<QNCoreText>> regularMatchArray;
    pf::Rect rect;

    static std::shared_ptr<QNReply> replyFromJson(const pf::Json& json);
};
