#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Json.h"

// Fetches the application-settings document.
class NetRequestAll {
public:
    // Sends "app/get_app_settings" for this product. The block is always called: with the reply
    // when its "ret" is not 0, otherwise (refusal, network failure) with nullopt.
    static void requestAppSetting(std::function<void(const std::optional<pf::Json>& reply)> block);
};
