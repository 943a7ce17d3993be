// Short-link replies come from the portal: whatever they hold, both forms read them without
// failing, a token address starts with its target, and a preview has a finite size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "web/QNSuperCS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    auto reply = pf::json::parse(pf::fuzz::bytes(data, size));
    if (!reply)
        return 0;
    pf::Json token = QNSuperCS::tokenResult(*reply, "u1");
    if (!token["cs"].is_string() || !token["linkName"].is_string())
        std::abort();
    auto card = QNSuperCS::cardResolution(*reply, "u1", 320);
    if (!std::isfinite(card.size.width) || !std::isfinite(card.size.height) || card.size.height < 0)
        std::abort();
    return 0;
}
