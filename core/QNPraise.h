#pragma once

#include <cstdint>
#include <string>

#include "core/TopicAction.h"

// Likes a topic (kind 1) or a reply (kind 2), and asks whether the user already liked one.
class QNPraise {
public:
    static constexpr int kTopic = 1;
    static constexpr int kReply = 2;

    // `getPraiseUid`: the author's user id; `praisedUid`: the user who likes.
    static void praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
                                 const std::string& praisedUid, int praiseKind, TopicActionCompleted completed);
    static void praiseWithParameters(const pf::Json& parameters, TopicActionCompleted completed);
    // Answers YES when the reply's "isSupport" is not 0, whatever its "ret".
    static void isPraiseWithKindId(const std::string& kindId, const std::string& praisedUid, int praiseKind,
                                   TopicActionCompleted completed);
    static void isPraiseWithParameters(const pf::Json& parameters, TopicActionCompleted completed);
};
