// A page of recommended users as the server sends it: every row's activity line is read from
// its "dynamic" JSON text, whatever that text holds.
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "social/RecommendFriendTableVC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    const auto reply = pf::json::parse(pf::fuzz::bytes(data, size));
    if (!reply)
        return 0;
    const pf::Json* list = pf::json::find(*reply, "list");
    if (!list || !list->is_array())
        return 0;
    for (const auto& item : *list)
        RecommendFriendTableCell::activityTitle(item);
    return 0;
}
