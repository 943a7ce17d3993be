#pragma once

#include <string>

#include "core/TopicAction.h"

// Reports a topic with the reason the user gave; only when logged in.
class QNReport {
public:
    static void reportWithKindId(const std::string& kindId, const std::string& getReportUid,
                                 const std::string& reportUid, int reportKind, const std::string& reason,
                                 TopicActionCompleted completed);
    static void reportWithParameters(const pf::Json& parameters, TopicActionCompleted completed);
};
