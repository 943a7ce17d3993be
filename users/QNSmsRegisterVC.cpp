#include "users/QNSmsRegisterVC.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/foundation/WeakBind.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<QNSmsRegisterVC> QNSmsRegisterVC::create()
{
    return std::shared_ptr<QNSmsRegisterVC>(new QNSmsRegisterVC());
}

void QNSmsRegisterVC::viewDidLoad()
{
    setUpForm("注册");
    phoneNumber = userforms::field("手机号码");
    smsPassword = userforms::field("验证码");
    name = userforms::field("昵称");
    password = userforms::field("密码(6位以上)", true);
    formFields = {phoneNumber, smsPassword, name, password};
    for (const auto& f : formFields)
        f->delegate = self<pf::TextFieldDelegate>();
    registBtn = userforms::themeButton("注册帐号");
    registBtn->addTarget(pf::weakBind(self<QNSmsRegisterVC>(),
                                      [](QNSmsRegisterVC& s, pf::Control& b) { s.registerAction(static_cast<pf::Button&>(b)); }),
                         pf::ControlEvent::TouchUpInside);
    // Only a number that is not registered yet (check answered 0) gets a code.
    makeAuthCodeButton(phoneNumber, 0);

    const double y = userforms::stack(*view(), {phoneNumber, smsPassword, name, password}, userforms::kMargin);
    placeAuthCodeButton(*smsPassword);
    userforms::agreementRow(*view(), y - 8, agreementLab, agreementBtn, weakSelf<pf::ViewController>());
    userforms::stack(*view(), {registBtn}, y + 30);
    displayPwdBtn = addDisplayPwdButton(*password, {password});
}

bool QNSmsRegisterVC::textFieldShouldReturn(pf::TextField& field)
{
    if (&field == smsPassword.get())
        name->becomeFirstResponder();
    else if (&field == name.get())
        password->becomeFirstResponder();
    else if (&field == password.get())
        password->resignFirstResponder();
    return true;
}

void QNSmsRegisterVC::sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied)
{
    NetRequest().urlStr(ApiUrl::sendClientSms(), {{"phone", phone}, {"app_kind", UserSession::appKind()}, {"type", "code"}},
                        std::move(replied));
}

void QNSmsRegisterVC::registerAction(pf::Button& sender)
{
    endFormEditing();
    if (registering_)
        return;
    const char* problem = nullptr;
    if (!userforms::longerThan(phoneNumber->text(), 10))
        problem = "请出入手机号！";
    else if (!userforms::longerThan(smsPassword->text(), 5))
        problem = "请输入验证码！";
    else if (name->text().empty())
        problem = "请输入昵称！";
    else if (!userforms::longerThan(password->text(), 5))
        problem = "请输入密码！";
    if (problem) {
        userforms::alert("", YTLocalizable::localized(problem));
        return;
    }
    registering_ = true;
    sender.setTitle(YTLocalizable::localized("注册账号中..."), pf::ControlState::Normal);
    const pf::Json parameters = {{"phone", phoneNumber->text()},
                                 {"name", name->text()},
                                 {"pwd", password->text()},
                                 {"imei", pf::VendorIdentifier::identifierForVendor()},
                                 {"app_kind", UserSession::appKind()},
                                 {"ulm_ver", pf::Bundle::main().string("app_ver").value_or("")},
                                 {"sms_code", smsPassword->text()}};
    NetRequest().urlStr(ApiUrl::registerUrlStr(), parameters,
                        pf::weakBind(self<QNSmsRegisterVC>(), &QNSmsRegisterVC::registerReplied));
}

void QNSmsRegisterVC::registerReplied(const pf::Json& reply)
{
    registering_ = false;
    if (UserSession::registered(reply, phoneNumber->text(), password->text(), weakSelf<pf::ViewController>())) {
        registBtn->setTitle(YTLocalizable::localized("注册账号成功"), pf::ControlState::Normal);
        countdown_.stop();
        return;
    }
    registBtn->setTitle(YTLocalizable::localized("注册账号"), pf::ControlState::Normal);
}
