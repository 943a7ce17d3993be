/*
 * Registration form whose own field is the SMS code, placed right after the phone. The code button
 * sends the phone to the SMS service, and the register request carries the typed code as
 * "sms_code". The checks run in form order (phone, code, nickname, password), so only the first
 * gap found is reported.
 */
#include "users/QNSmsRegisterVC.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<QNSmsRegisterVC> QNSmsRegisterVC::create()
{
    return std::shared_ptr<QNSmsRegisterVC>(new QNSmsRegisterVC());
}

void QNSmsRegisterVC::viewDidLoad()
{
    // The code field is not secure and goes after the phone, so Return moves phone, code,
    // nickname, password in that order.
    smsPassword = makeForm("注册帐号", {"验证码", false, true});
    // Only a number that is not registered yet (check answered 0) gets a code.
    makeAuthCodeButton(phoneNumber, 0);
    // Only the password is switched by the eye; the code stays readable.
    layOutForm({password});
    // Runs after the layout, once the code field has been stacked in the view.
    placeAuthCodeButton(*smsPassword);
}

void QNSmsRegisterVC::sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied)
{
    // Posts phone, app kind and type "code"; the reply goes unchanged to `replied`.
    NetRequest().urlStr(ApiUrl::sendClientSms(), {{"phone", phone}, {"app_kind", UserSession::appKind()}, {"type", "code"}},
                        std::move(replied));
}

std::optional<std::pair<std::string, std::string>> QNSmsRegisterVC::missingInput() const
{
    if (!userforms::longerThan(phoneNumber->text(), 10))
        return std::pair<std::string, std::string>{"", "请出入手机号！"};
    if (!userforms::longerThan(smsPassword->text(), 5))
        return std::pair<std::string, std::string>{"", "请输入验证码！"};
    if (name->text().empty())
        return std::pair<std::string, std::string>{"", "请输入昵称！"};
    if (!userforms::longerThan(password->text(), 5))
        return std::pair<std::string, std::string>{"", "请输入密码！"};
    return std::nullopt;
}

void QNSmsRegisterVC::addParameters(pf::Json& parameters) const
{
    // Called after the shared parameters are built, so this key is added to them.
    parameters["sms_code"] = smsPassword->text();
}
