/*
 * Looks up the version the application store offers for this application. The store id comes from
 * the main bundle's "app_id", the lookup service gets its base address from the build settings
 * when it has none, and the store's reply is handed to the caller's block.
 */
#include "core/QNCheckVersion.h"

#include "core/BuildSetting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/services/StoreVersionLookup.h"

void QNCheckVersion::netRequestAppstoreVersionPassBlock(std::function<void(const std::optional<pf::Json>& reply)> block)
{
    auto appId = pf::Bundle::main().string("app_id");
    if (!appId)
        return;
    auto& store = pf::StoreVersionLookup::shared();
    // The base address is only filled in when empty, so an address set earlier on the shared
    // lookup service is kept.
    if (store.baseUrl().empty())
        store.setBaseUrl(BuildSetting::address("store_lookup_url"));
    store.lookup(*appId, [block = std::move(block)](const pf::StoreVersionLookup::Result& result) {
        // On failure the error and the store's raw text are logged, and the block still runs with
        // an empty reply.
        if (!result.reply) {
            pf::Log::warning("请求失败:%s", result.error.c_str());
            // The store's answer as a format writes it: "(null)" when none came.
            pf::Log::warning("operation: %s", result.responseText ? result.responseText->c_str() : "(null)");
        }
        if (block)
            block(result.reply);
    });
}
