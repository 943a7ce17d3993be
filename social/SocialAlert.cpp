#include "social/SocialAlert.h"

#include "core/YTLocalizable.h"
#include "platform/ui/AlertView.h"

std::string SocialAlert::reason(const pf::Json& reply, const std::string& missing)
{
    // A message the server sent is shown as it is, an empty one too: only a reply without one
    // (a failed transfer) takes `missing`.
    const pf::Json* msg = pf::json::find(reply, "msg");
    const std::optional<std::string> message = msg ? pf::json::scalarText(*msg) : std::nullopt;
    return YTLocalizable::localized("原因") + ":" + message.value_or(missing);
}

void SocialAlert::show(const std::string& title, const std::string& message)
{
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("确定"))->show();
}

void SocialAlert::showFailure(const std::string& title, const pf::Json& reply)
{
    show(title, reason(reply));
}
