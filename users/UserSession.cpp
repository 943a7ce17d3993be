#include "users/UserSession.h"

#include "channels/PindaoCacher.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/NotifyCenter.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/services/AnalyticsService.h"
#include "platform/text/Utf16.h"
#include "platform/ui/ViewController.h"
#include "users/UserForms.h"

namespace {

// A value the rest of the client reads back as the user's id: present, not null, not empty.
bool hasUserId(const pf::Json& reply)
{
    const pf::Json* uid = pf::json::find(reply, "phone_uid");
    return !pf::json::isNullish(uid) && !pf::json::describe(*uid).empty();
}

}  // namespace

std::optional<std::string> UserSession::signIn(const pf::Json& reply)
{
    const pf::Json* phone = pf::json::find(reply, "phone");
    const bool hasPhone = !pf::json::isNullish(phone) && pf::utf16::length(pf::json::describe(*phone)) > 2;
    if (!reply.is_object() || !hasUserId(reply) || !hasPhone) {
        const pf::Json* msg = pf::json::find(reply, "msg");
        const std::string text = pf::json::isNullish(msg) ? std::string() : pf::json::describe(*msg);
        return text.empty() ? YTLocalizable::localized("登录信息不完整") : text;
    }
    if (!SQLDataBase().save(reply)) {
        pf::Log::error("the log-in could not be stored");
        return YTLocalizable::localized("登录信息保存失败");
    }
    NotifyCenter::sendLoginStatus(reply);
    return std::nullopt;
}

void UserSession::signOut()
{
    uploadFollowedList();
    SQLDataBase().deleteData();
    NotifyCenter::sendLoginStatus(nullptr);
    NetRequest::requestUdidInfo();
}

void UserSession::uploadFollowedList()
{
    PindaoCacher::uploadToNetwork();
}

bool UserSession::registered(const pf::Json& reply, const std::string& phone, const std::string& password,
                             const std::weak_ptr<pf::ViewController>& screen)
{
    if (pf::json::intValue(reply, "ret") == 0) {
        VelmoUtil::showMsg(userforms::reasonMessage(userforms::reasonText(reply)), YTLocalizable::localized("注册失败"));
        return false;
    }
    NotifyCenter::sendLoginStatus(reply);
    pf::AnalyticsService::usage().event("register");
    NetRequest().urlStr(ApiUrl::loginUrlStr(), loginParameters(phone, password, false), [screen](const pf::Json& login) {
        // Any other answer leaves the account made and nobody logged in: the log-in screen is
        // still there.
        if (pf::json::intValue(login, "ret") != 1)
            return;
        if (auto failure = signIn(login)) {
            VelmoUtil::showMsg(userforms::reasonMessage(*failure), YTLocalizable::localized("登录失败"));
            return;
        }
        if (auto s = screen.lock())
            s->dismissViewControllerAnimated(true);
    });
    return true;
}

pf::Json UserSession::loginParameters(const std::string& user, const std::string& password, bool withImei)
{
    pf::Json parameters = {{"user", user}, {"pwd", password}, {"app_kind", appKind()}};
    if (withImei)
        parameters["imei"] = pf::VendorIdentifier::identifierForVendor();
    return parameters;
}

std::string UserSession::appKind()
{
    return pf::Bundle::main().string("app_kind").value_or("");
}
