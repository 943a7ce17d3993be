#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Json.h"

// Asks the application store which version of this application it offers.
class QNCheckVersion {
public:
    // The block receives the store's reply, or nullopt when the lookup failed; it is not called
    // at all when the build has no store id ("app_id").
    static void netRequestAppstoreVersionPassBlock(std::function<void(const std::optional<pf::Json>& reply)> block);
};
