/*
 * Runs the password reset form: viewDidLoad builds the phone, SMS code and new password fields, a
 * code button and a confirm button. The code button asks for an SMS through sendCodeRequest, whose
 * only parameter is a key made by DES-encrypting a small JSON text of app kind and phone and
 * base64-encoding the cipher. The confirm button checks field lengths, then posts the phone, app
 * kind, new password and code to the reset address and sets the button title from the reply.
 */
#include "users/QNRetrievePassword.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "core/qnmsg.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/AnalyticsService.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<QNRetrievePassword> QNRetrievePassword::create()
{
    return std::shared_ptr<QNRetrievePassword>(new QNRetrievePassword());
}

std::string QNRetrievePassword::codeRequestText(const std::string& appKind, const std::string& phone)
{
    // Members in this order, without spaces; texts without quotes, backslashes or control
    // characters come out byte for byte as the plain format would write them.
    return "{\"app_kind\":" + pf::Json(appKind).dump(-1, ' ', false, pf::Json::error_handler_t::replace) +
           ",\"phone\":" + pf::Json(phone).dump(-1, ' ', false, pf::Json::error_handler_t::replace) + "}";
}

std::optional<std::string> QNRetrievePassword::codeRequestKey(const std::string& phone)
{
    // A failed encryption gives no key, and sendCodeRequest then shows an alert instead of sending
    // a request.
    auto cipher = qnmsg().encryptUseDES(codeRequestText(UserSession::appKind(), phone));
    if (!cipher)
        return std::nullopt;
    return pf::Crypto::base64Encode(*cipher);
}

void QNRetrievePassword::viewDidLoad()
{
    setUpForm("找回密码");
    phoneNumber = userforms::field("手机号码");
    smsPassword = userforms::field("验证码");
    password = userforms::field("密码(6位以上)", true);
    // formFields keeps the stacking order, and each field gets this screen as its delegate for
    // return-key handling.
    formFields = {phoneNumber, smsPassword, password};
    for (const auto& f : formFields)
        f->delegate = self<pf::TextFieldDelegate>();
    sendBtn = userforms::themeButton("确定", true);
    sendBtn->addTarget(pf::weakBind(self<QNRetrievePassword>(),
                                    [](QNRetrievePassword& s, pf::Control& b) { s.sendAction(static_cast<pf::Button&>(b)); }),
                       pf::ControlEvent::TouchUpInside);
    // Only a number that belongs to an account (check answered 1) gets a code.
    makeAuthCodeButton(phoneNumber, 1);
    userforms::stack(*view(), {phoneNumber, smsPassword, password, sendBtn}, userforms::kMargin);
    placeAuthCodeButton(*smsPassword);
    // The show-password button is tied only to the new password field.
    displayPwdBtn = addDisplayPwdButton(*password, {password});
}

bool QNRetrievePassword::textFieldShouldReturn(pf::TextField& field)
{
    // Return on the phone field leaves the keyboard up, while the code and password fields dismiss
    // it; true is returned in every case.
    if (&field == smsPassword.get() || &field == password.get())
        field.resignFirstResponder();
    return true;
}

void QNRetrievePassword::sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied)
{
    const auto key = codeRequestKey(phone);
    // Without a key there is nothing the server could read: no request.
    if (!key) {
        userforms::alert(YTLocalizable::localized("发送失败"), YTLocalizable::localized("请输入手机号！"));
        return;
    }
    NetRequest().urlStr(ApiUrl::sendClientSms2(), {{"key", *key}}, std::move(replied));
}

void QNRetrievePassword::sendAction(pf::Button& sender)
{
    endFormEditing();
    const char* problem = nullptr;
    // Fields are checked in form order, with thresholds 10 and 5 passed to userforms::longerThan,
    // and only the first problem is shown.
    if (!userforms::longerThan(phoneNumber->text(), 10))
        problem = "请输入手机号！";
    else if (!userforms::longerThan(smsPassword->text(), 5))
        problem = "请输入验证码！";
    else if (!userforms::longerThan(password->text(), 5))
        problem = "请输入密码！";
    if (problem) {
        userforms::alert("", YTLocalizable::localized(problem));
        return;
    }
    // The title changes before the request goes out and stays that way until a reply changes it.
    sender.setTitle(YTLocalizable::localized("发送中..."), pf::ControlState::Normal);
    const pf::Json parameters = {{"phone", phoneNumber->text()},
                                 {"app_kind", UserSession::appKind()},
                                 {"new_pwd", password->text()},
                                 {"is_self", "yes"},
                                 {"sms_code", smsPassword->text()}};
    NetRequest().urlStr(ApiUrl::smsRetrievePassword(), parameters,
                        pf::keepBind(self<QNRetrievePassword>(), [](QNRetrievePassword& s, const pf::Json& reply) {
                            // A non-zero ret records the analytics event, sets the completion
                            // title and stops the code countdown.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                pf::AnalyticsService::usage().event("register");
                                s.sendBtn->setTitle(YTLocalizable::localized("找回密码成功"), pf::ControlState::Normal);
                                s.countdown_.stop();
                                return;
                            }
                            // A network failure (no "ret") shows nothing: the button keeps
                            // "发送中..." and can be tapped again.
                            if (!pf::json::has(reply, "ret"))
                                return;
                            // A zero ret shows the server's message and puts the confirm title
                            // back, so the form can be sent again.
                            VelmoUtil::showMsg(userforms::messageText(reply), YTLocalizable::localized("失败"));
                            s.sendBtn->setTitle(YTLocalizable::localized("确定"), pf::ControlState::Normal);
                        }));
}
