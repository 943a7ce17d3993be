#include "social/SocialAlert.h"

#include "core/YTLocalizable.h"
#include "platform/ui/AlertView.h"

std::string SocialAlert::reason(const pf::Json& reply, const std::string& missing)
{
    const pf::Json* msg = pf::json::find(reply, "msg");
    std::string message = msg ? pf::json::scalarText(*msg).value_or("") : "";
    if (message.empty())
        message = missing;
    return YTLocalizable::localized("原因") + ":" + message;
}

void SocialAlert::show(const std::string& title, const std::string& message)
{
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("确定"))->show();
}

void SocialAlert::showFailure(const std::string& title, const pf::Json& reply)
{
    show(title, reason(reply));
}
