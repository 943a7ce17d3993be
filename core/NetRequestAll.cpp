/*
 * Asks for the application settings through NetRequest's pass-block form, which answers an empty
 * map on failure; the block gets the reply only when its "ret" is non-zero, and nullopt otherwise.
 */
#include "core/NetRequestAll.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "platform/foundation/Bundle.h"

void NetRequestAll::requestAppSetting(std::function<void(const std::optional<pf::Json>& reply)> block)
{
    pf::Json params{
        {"app_kind", pf::Bundle::main().string("app_kind").value_or("")},
        {"is_app", "yes"},
    };
    NetRequest().urlStr(ApiUrl::appSettingUrlStr(), params, [block = std::move(block)](const pf::Json& reply) {
        // With no block the request is still sent.
        if (!block)
            return;
        if (pf::json::intValue(reply, "ret") != 0)
            block(reply);
        else
            block(std::nullopt);
    });
}
