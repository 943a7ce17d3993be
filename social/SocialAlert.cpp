#include "social/SocialAlert.h"

#include "core/YTLocalizable.h"
#include "platform/ui/AlertView.h"

std::string SocialAlert::reason(const pf::Json& reply, const std::string& missing)
{
    // Whatever the server sent as its message is written as a format writes it: a text as it is
    // (an empty one too), a number its digits, null "<null>". Only a reply without one (a failed
    // transfer) takes `missing`.
    const pf::Json* msg = pf::json::find(reply, "msg");
    return YTLocalizable::localized("原因") + ":" + (msg ? pf::json::describe(*msg) : missing);
}

void SocialAlert::show(const std::string& title, const std::string& message)
{
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("确定"))->show();
}

void SocialAlert::showFailure(const std::string& title, const pf::Json& reply)
{
    // A failed transfer hands over an empty reply and the reason then has no server text; a
    // reply the server did send without a message writes the missing one as a format does.
    const bool answered = reply.is_object() && !reply.empty();
    show(title, reason(reply, answered ? "(null)" : ""));
}
