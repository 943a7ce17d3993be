// A page of private messages as the server sends it: every item becomes a message record and is
// measured for a bubble, however its keys are typed, whatever its content markup holds.
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "social/QNChat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    const auto reply = pf::json::parse(pf::fuzz::bytes(data, size));
    if (!reply)
        return 0;
    const pf::Json* list = pf::json::find(*reply, "list");
    if (!list || !list->is_array())
        return 0;
    for (const auto& item : *list) {
        QNChat chat = QNChat::chatFromJson(item);
        chat.measure(320);
    }
    return 0;
}
