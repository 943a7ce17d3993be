// A page of recommended users as the server sends it: every row's activity line is read from
// its "dynamic" JSON text, whatever that text holds.
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "social/RecommendFriendTableVC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    for (const auto& item : pf::fuzz::replyList(data, size))
        RecommendFriendTableCell::activityTitle(item);
    return 0;
}
