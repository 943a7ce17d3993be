// A topic reply as the server might send it, whole or damaged, through the topic page's flat
// reply list: adding the page, refetching a reply, dropping a group. Nothing may crash, and
// the group numbers must stay without gaps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Json.h"
#include "reading/PostViewController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<pf::Json> reply = pf::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    auto page = PostViewController::create();
    const pf::Json* list = pf::json::find(*reply, "list");
    page->addListToReplyList(list ? *list : *reply);
    page->addListToReplyList(list ? *list : *reply);
    if (!page->replyList.empty()) {
        const auto last = static_cast<std::int64_t>(page->replyList.size()) - 1;
        if (list && list->is_array() && !list->empty())
            page->insertSubReplyToReplyList((*list)[0], size % page->replyList.size());
        page->removeReplyToReplyListWithIndex(static_cast<std::int64_t>(size) % (last + 1));
    }
    std::uint64_t group = 0;
    for (const auto& item : page->replyList) {
        if (item->range.location != group && item->range.location != group + 1)
            std::abort();
        group = item->range.location;
    }
    return 0;
}
