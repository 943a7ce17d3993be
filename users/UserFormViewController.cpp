/*
 * Implements the base of the user forms. setUpForm styles the screen, the appear and disappear
 * hooks report page views named from pageName_, and any touch on the screen ends editing of
 * formFields. The SMS code flow runs in order: makeAuthCodeButton remembers the phone field and
 * the wanted "ret"; clickedAuthCodeBtn checks the length and asks the server whether the number is
 * registered; sendAuthCode checks again and shows the confirmation; the subclass's sendCodeRequest
 * then sends the code, and a reply with ret 1 starts the countdown. placeAuthCodeButton has to
 * follow makeAuthCodeButton, since it positions the button that call creates.
 */
#include "users/UserFormViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

void UserFormViewController::setUpForm(const std::string& title)
{
    // A back item with an empty title, plain style and no target.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    setTitle(YTLocalizable::localized(title));
    edgesForExtendedLayout = pf::RectEdge::None;
    view()->setBackgroundColor(pf::Color::rgb255(242, 242, 242));
}

void UserFormViewController::viewDidAppear(bool)
{
    // The reported name is the localized pageName_ plus the suffix, so each subclass's pages are
    // told apart.
    pf::AnalyticsService::pageStats().pageViewBegin(YTLocalizable::localized(pageName_ + "页面出现"));
}

void UserFormViewController::viewDidDisappear(bool)
{
    // Stopped before the page end is reported, so no tick runs while the screen is away.
    countdown_.stop();
    pf::AnalyticsService::pageStats().pageViewEnd(YTLocalizable::localized(pageName_ + "页面关闭"));
}

void UserFormViewController::endFormEditing()
{
    // Only fields registered in formFields give up the keyboard; others added elsewhere keep it.
    for (const auto& field : formFields)
        field->resignFirstResponder();
}

void UserFormViewController::touchesBegan(const pf::TouchSet&)
{
    endFormEditing();
}

std::shared_ptr<pf::Button> UserFormViewController::addDisplayPwdButton(pf::TextField& field,
                                                                        std::vector<std::shared_ptr<pf::TextField>> toggled)
{
    auto button = userforms::displayPasswordButton();
    // Weakly: the button sits inside one of these fields.
    std::vector<std::weak_ptr<pf::TextField>> weakFields(toggled.begin(), toggled.end());
    button->addTarget(
        [weakFields](pf::Control& sender) {
            std::vector<std::shared_ptr<pf::TextField>> alive;
            std::vector<pf::TextField*> fields;
            for (const auto& w : weakFields)
                if (auto f = w.lock()) {
                    alive.push_back(f);
                    fields.push_back(f.get());
                }
            // The sender is the button this target was added to, hence the cast to Button.
            userforms::toggleSecure(static_cast<pf::Button&>(sender), fields);
        },
        pf::ControlEvent::TouchUpInside);
    // The button is placed from the field's bounds at this moment, so the field needs its final
    // size first.
    userforms::attachAtRightEnd(field, button);
    return button;
}

void UserFormViewController::makeAuthCodeButton(const std::shared_ptr<pf::TextField>& phoneField,
                                                std::int64_t wantedRegistration)
{
    // Held weakly: if the field is gone, the phone reads as empty and the length check stops the
    // flow.
    codePhoneField_ = phoneField;
    wantedRegistration_ = wantedRegistration;
    authCodeBtn = userforms::themeButton("发送", false);
    authCodeBtn->addTarget(pf::weakBind(self<UserFormViewController>(), &UserFormViewController::clickedAuthCodeBtn),
                           pf::ControlEvent::TouchUpInside);
    // From here the countdown drives this button's title and state.
    countdown_.setButton(authCodeBtn);
}

void UserFormViewController::placeAuthCodeButton(pf::TextField& codeField)
{
    // The code field gives the button the right end of its row.
    constexpr double kButtonWidth = 90;
    pf::Rect frame = codeField.frame();
    // The field gives up 100 points: a 345-wide field becomes 245, and the 90-wide button starts
    // 10 points after it, ending where the field used to end.
    frame.size.width -= kButtonWidth + 10;
    codeField.setFrame(frame);
    authCodeBtn->setFrame({{frame.origin.x + frame.size.width + 10, frame.origin.y}, {kButtonWidth, frame.size.height}});
    view()->addSubview(authCodeBtn);
}

void UserFormViewController::clickedAuthCodeBtn()
{
    auto field = codePhoneField_.lock();
    const std::string phone = field ? field->text() : std::string();
    // More than 10 UTF-16 units: an 11-digit number passes, a 10-digit one does not.
    if (!userforms::longerThan(phone, 10)) {
        userforms::alert(YTLocalizable::localized("提示"), YTLocalizable::localized("请输入手机号！"));
        return;
    }
    NetRequest().urlStr(ApiUrl::isRegisted(), {{"phone", phone}, {"app_kind", UserSession::appKind()}},
                        pf::keepBind(self<UserFormViewController>(), [](UserFormViewController& s, const pf::Json& reply) {
                            // A failed check (no "ret") never sends a code.
                            if (pf::json::has(reply, "ret") && pf::json::intValue(reply, "ret") == s.wantedRegistration_) {
                                s.sendAuthCode();
                                return;
                            }
                            userforms::alert(YTLocalizable::localized("提示"), userforms::messageText(reply));
                        }));
}

void UserFormViewController::sendAuthCode()
{
    auto field = codePhoneField_.lock();
    const std::string phone = field ? field->text() : std::string();
    // Checked again because the reply arrives later, and the field may have been edited or
    // released meanwhile.
    if (!userforms::longerThan(phone, 10)) {
        userforms::alert(YTLocalizable::localized("提示"), YTLocalizable::localized("请输入手机号！"));
        return;
    }
    // The phone is captured by value, so the number shown in the confirmation is the one sent even
    // if the field changes while the alert is up.
    userforms::confirmCodeSending(phone, pf::weakBind(self<UserFormViewController>(), [phone](UserFormViewController& s) {
        s.sendCodeRequest(phone, pf::keepBind(s.self<UserFormViewController>(),
                                              [](UserFormViewController& screen, const pf::Json& reply) {
                                                  // Only ret 1 starts the countdown; any other reply
                                                  // leaves the button ready and shows the message.
                                                  if (pf::json::intValue(reply, "ret") == 1) {
                                                      screen.countdown_.start();
                                                      return;
                                                  }
                                                  userforms::alert(YTLocalizable::localized("发送失败"),
                                                                   userforms::messageText(reply));
                                              }));
    }));
}
