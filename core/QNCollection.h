#pragma once

#include <string>

#include "core/TopicAction.h"

// Adds a topic (kind 1) or a reply (kind 2) to the user's favourites; only when logged in.
class QNCollection {
public:
    static void collectionWithKindId(const std::string& kindId, const std::string& getCollectionUid,
                                     const std::string& collectionUid, int collectionKind,
                                     TopicActionCompleted completed);
    static void collectionWithParameters(const pf::Json& parameters, TopicActionCompleted completed);
};
