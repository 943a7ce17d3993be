#include "users/RegisterViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/foundation/WeakBind.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<RegisterViewController> RegisterViewController::create()
{
    return std::shared_ptr<RegisterViewController>(new RegisterViewController());
}

void RegisterViewController::viewDidLoad()
{
    setUpForm("注册");
    phoneNumber = userforms::field("手机号码");
    name = userforms::field("昵称");
    password = userforms::field("密码(6位以上)", true);
    againPassword = userforms::field("确认密码", true);
    formFields = {phoneNumber, name, password, againPassword};
    for (const auto& f : formFields)
        f->delegate = self<pf::TextFieldDelegate>();
    registBtn = userforms::themeButton("注册账号");
    registBtn->addTarget(pf::weakBind(self<RegisterViewController>(),
                                      [](RegisterViewController& s, pf::Control& b) {
                                          s.registerAction(static_cast<pf::Button&>(b));
                                      }),
                         pf::ControlEvent::TouchUpInside);
    const double y = userforms::stack(*view(), {phoneNumber, name, password, againPassword}, userforms::kMargin);
    userforms::agreementRow(*view(), y - 8, agreementLab, agreementBtn, weakSelf<pf::ViewController>());
    userforms::stack(*view(), {registBtn}, y + 30);
    displayPwdBtn = addDisplayPwdButton(*password, {password, againPassword});
}

bool RegisterViewController::textFieldShouldReturn(pf::TextField& field)
{
    if (&field == name.get())
        password->becomeFirstResponder();
    else if (&field == password.get())
        againPassword->becomeFirstResponder();
    else if (&field == againPassword.get())
        againPassword->resignFirstResponder();
    return true;
}

void RegisterViewController::registerAction(pf::Button& sender)
{
    endFormEditing();
    if (registering_)
        return;
    if (!userforms::longerThan(password->text(), 5) || !userforms::longerThan(againPassword->text(), 5) ||
        password->text() != againPassword->text()) {
        userforms::alert(YTLocalizable::localized("提示"), YTLocalizable::localized("输入密码不相同,请重新输入"));
        return;
    }
    registering_ = true;
    sender.setTitle(YTLocalizable::localized("注册账号中..."), pf::ControlState::Normal);
    const pf::Json parameters = {{"phone", phoneNumber->text()},
                                 {"name", name->text()},
                                 {"pwd", password->text()},
                                 {"imei", pf::VendorIdentifier::identifierForVendor()},
                                 {"app_kind", UserSession::appKind()},
                                 {"ulm_ver", pf::Bundle::main().string("app_ver").value_or("")}};
    NetRequest().urlStr(ApiUrl::registerUrlStr(), parameters,
                        pf::weakBind(self<RegisterViewController>(), [](RegisterViewController& s, const pf::Json& reply) {
                            s.registering_ = false;
                            const bool accepted = UserSession::registered(reply, s.phoneNumber->text(), s.password->text(),
                                                                          s.weakSelf<pf::ViewController>());
                            s.registBtn->setTitle(YTLocalizable::localized(accepted ? "注册账号成功" : "注册账号"),
                                                  pf::ControlState::Normal);
                        }));
}
