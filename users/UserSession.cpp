#include "users/UserSession.h"

#include "channels/PindaoCacher.h"
#include "core/ApiUrl.h"
#include "core/AskedFor.h"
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
#include "platform/ui/ViewController.h"
#include "users/UserForms.h"

std::optional<std::string> UserSession::signIn(const pf::Json& reply)
{
    // The reply is stored as it comes: one without a phone of more than 2 characters leaves
    // the user counted as signed out, which is what the store then says.
    if (!SQLDataBase().save(reply)) {
        pf::Log::error("the log-in could not be stored");
        return YTLocalizable::localized("登录信息保存失败");
    }
    NotifyCenter::sendLoginStatus(reply);
    return std::nullopt;
}

void UserSession::signOut(const std::function<void()>& showSignedOut)
{
    uploadFollowedList();
    SQLDataBase().deleteData();
    if (showSignedOut)
        showSignedOut();
    NotifyCenter::sendLoginStatus(nullptr);
    NetRequest::requestUdidInfo();
}

void UserSession::uploadFollowedList()
{
    PindaoCacher::uploadToNetwork();
}

bool UserSession::registered(const pf::Json& reply, const std::string& phone, const std::string& password,
                             const std::shared_ptr<pf::ViewController>& screen)
{
    if (pf::json::intValue(reply, "ret") == 0) {
        VelmoUtil::showMsg(userforms::reasonMessage(userforms::reasonText(reply)), YTLocalizable::localized("注册失败"));
        return false;
    }
    NotifyCenter::sendLoginStatus(reply);
    pf::AnalyticsService::usage().event("register");
    NetRequest().urlStr(ApiUrl::loginUrlStr(), loginParameters(phone, password, false),
                        [screen, asked = AskedFor()](const pf::Json& login) {
                            // Any other answer leaves the account made and nobody logged in: the
                            // log-in screen is still there. Another account signed in meanwhile
                            // stays signed in.
                            if (pf::json::intValue(login, "ret") != 1 || !asked.noOtherSignedIn())
                                return;
                            if (auto failure = signIn(login)) {
                                VelmoUtil::showMsg(userforms::reasonMessage(*failure),
                                                   YTLocalizable::localized("登录失败"));
                                return;
                            }
                            // A screen the user has already left is on no stack: its dismissal
                            // does nothing.
                            if (screen)
                                screen->dismissViewControllerAnimated(true);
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
