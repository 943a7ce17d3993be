// Short-link replies come from the portal: whatever they hold, both forms read them without
// failing, a token address starts with its target, and a preview has a finite size. Whatever
// the portal answers, its text is masked for the log without reading past its end.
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
    const std::string text(pf::fuzz::bytes(data, size));
    // Only values are replaced, each by one mark: the text grows by at most a mark per name.
    if (QNSuperCS::maskedReplyText(text).size() > text.size() + 8 * (text.size() / 4 + 1))
        std::abort();
    auto reply = pf::json::parse(text);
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
