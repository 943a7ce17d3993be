// A page of private messages as the server sends it: every item becomes a message record and is
// measured for a bubble, however its keys are typed, whatever its content markup holds.
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "social/QNChat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    for (const auto& item : pf::fuzz::replyList(data, size)) {
        QNChat chat = QNChat::chatFromJson(item);
        chat.measure(320);
    }
    return 0;
}
