/*
 * Shared registration form. makeForm builds the fields, and layOutForm stacks them with the
 * agreement row and the button. registerAction checks the form and sends phone, nickname,
 * password, device id, app kind and app version, plus any fields a subclass adds. registering_
 * blocks a second request until registerReplied has the answer. A subclass calls makeForm first
 * and layOutForm after, since the layout reads formFields and registBtn.
 */
#include "users/RegistrationFormVC.h"

#include <algorithm>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/foundation/WeakBind.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<pf::TextField> RegistrationFormVC::makeForm(const std::string& buttonTitle, const ExtraField& extra)
{
    // The form's base view is set up first, so the fields made below have their page to go into.
    setUpForm("注册");
    phoneNumber = userforms::field("手机号码");
    auto own = userforms::field(extra.placeholder, extra.secure);
    name = userforms::field("昵称");
    password = userforms::field("密码(6位以上)", true);
    // The field order here drives both the stacking and where Return moves next.
    formFields = extra.afterPhone ? std::vector<std::shared_ptr<pf::TextField>>{phoneNumber, own, name, password}
                                  : std::vector<std::shared_ptr<pf::TextField>>{phoneNumber, name, password, own};
    for (const auto& f : formFields)
        f->delegate = self<pf::TextFieldDelegate>();
    registBtn = userforms::themeButton(buttonTitle, true);
    registBtn->addTarget(pf::weakBind(self<RegistrationFormVC>(),
                                      [](RegistrationFormVC& s, pf::Control& b) { s.registerAction(static_cast<pf::Button&>(b)); }),
                         pf::ControlEvent::TouchUpInside);
    // The extra field goes back to the subclass, which keeps it in its own member.
    return own;
}

void RegistrationFormVC::layOutForm(const std::vector<std::shared_ptr<pf::TextField>>& secureFields)
{
    const double y = userforms::stack(*view(), {formFields.begin(), formFields.end()}, userforms::kMargin);
    // The agreement row starts 8 points above the y returned for the fields.
    const double foot = userforms::agreementRow(*view(), y - 8, agreementLab, agreementBtn, weakSelf<pf::ViewController>());
    // 8 points under the agreement row, which is one line in Chinese and may take two in
    // another language.
    userforms::stack(*view(), {registBtn}, foot + 8);
    displayPwdBtn = addDisplayPwdButton(*password, secureFields);
}

bool RegistrationFormVC::textFieldShouldReturn(pf::TextField& field)
{
    auto at = std::find_if(formFields.begin(), formFields.end(), [&](const auto& f) { return f.get() == &field; });
    // Return in the phone field, or in a field not in the form, moves nothing.
    if (at == formFields.end() || at == formFields.begin())
        return true;
    if (at + 1 == formFields.end())
        field.resignFirstResponder();
    else
        (*(at + 1))->becomeFirstResponder();
    return true;
}

void RegistrationFormVC::registerAction(pf::Button& sender)
{
    // Editing ends first, so the keyboard closes even when the tap does nothing else.
    endFormEditing();
    if (registering_)
        return;
    if (auto problem = missingInput()) {
        // An empty title stays empty instead of being sent for translation.
        userforms::alert(problem->first.empty() ? "" : YTLocalizable::localized(problem->first),
                         YTLocalizable::localized(problem->second));
        return;
    }
    registering_ = true;
    sender.setTitle(YTLocalizable::localized("注册账号中..."), pf::ControlState::Normal);
    pf::Json parameters = {{"phone", phoneNumber->text()},
                           {"name", name->text()},
                           {"pwd", password->text()},
                           {"imei", pf::VendorIdentifier::identifierForVendor()},
                           {"app_kind", UserSession::appKind()},
                           {"ulm_ver", pf::Bundle::main().string("app_ver").value_or("")}};
    // Subclass parameters come after the shared ones, so they can add keys or replace them.
    addParameters(parameters);
    // The log-in that follows uses what was registered, whatever the fields hold by then.
    NetRequest().urlStr(ApiUrl::registerUrlStr(), parameters,
                        pf::keepBind(self<RegistrationFormVC>(),
                                     [phone = phoneNumber->text(), pwd = password->text()](RegistrationFormVC& s,
                                                                                           const pf::Json& reply) {
                                         s.registerReplied(reply, phone, pwd);
                                     }));
}

void RegistrationFormVC::registerReplied(const pf::Json& reply, const std::string& phone, const std::string& pwd)
{
    // Cleared before the outcome is judged, so a failed registration can be tried again.
    registering_ = false;
    if (UserSession::registered(reply, phone, pwd, self<pf::ViewController>())) {
        registBtn->setTitle(YTLocalizable::localized("注册账号成功"), pf::ControlState::Normal);
        // On success countdown_ is stopped and the button keeps its success title.
        countdown_.stop();
        return;
    }
    // On failure the button gets back its first title, ready for another try.
    registBtn->setTitle(YTLocalizable::localized("注册账号"), pf::ControlState::Normal);
}
