#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The last reply of each list screen, under a key the screen builds from its action path and
// distinguishing parameters ("%@#id:%@"), so a list paints at once on the next visit. Kept in
// "UrlCacher.db" in the documents folder; entries are replaced, never removed.
class QNVUrlCacher {
public:
    // Stores `reply` as JSON text under `key` (an empty key too); nothing when the reply is
    // missing (null).
    void insertUrlStr(const std::string& key, const pf::Json& reply);
    // The reply stored under `key`; none when nothing is stored or the text no longer parses.
    std::optional<pf::Json> queryByUrlStr(const std::string& key);
};
