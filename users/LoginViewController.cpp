/*
 * Shows the login form: an account field, a password field with a show-password button, the login
 * button and a forgot-password link, with registration in the bar. tologinWithVC presents the
 * screen from another screen inside a wrapper whose back arrow dismisses it. A tap sends the login
 * request with an AskedFor taken at that moment. The answer reaches loginReplied only if no other
 * account has signed in since. loginReplied either signs in through UserSession and dismisses, or
 * shows the reason and resets the button. Registration and password recovery are pushed on top of
 * this screen.
 */
#include "users/LoginViewController.h"

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<LoginViewController> LoginViewController::create()
{
    auto screen = std::shared_ptr<LoginViewController>(new LoginViewController());
    screen->setTitle(YTLocalizable::localized("登录"));
    return screen;
}

void LoginViewController::tologinWithVC(const std::shared_ptr<pf::ViewController>& from, bool animated)
{
    // Without a screen to present from, nothing is shown.
    if (!from)
        return;
    auto screen = Screens::make("LoginViewController");
    screen->setTitle(YTLocalizable::localized("登录"));
    // The back arrow dismisses the whole stack, registration and recovery included.
    std::weak_ptr<pf::ViewController> weak = screen;
    // The back action captures the screen weakly, so the wrapper's button does not keep the login
    // screen alive.
    from->presentViewController(Screens::wrapForPresentation(screen, pf::BarButtonItemStyle::Bordered,
                                                             [weak] {
                                                                 if (auto s = weak.lock())
                                                                     s->dismissViewControllerAnimated(true);
                                                             }),
                                animated);
}

void LoginViewController::viewDidLoad()
{
    setUpForm("登录");
    navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::create(YTLocalizable::localized("注册"), pf::BarButtonItemStyle::Bordered,
                                  pf::weakBind(self<LoginViewController>(), &LoginViewController::toRegisterVC)));
    hidesBottomBarWhenPushed = true;
    initSubviews();
}

void LoginViewController::initSubviews()
{
    // A background view fills the view and resizes with it. It is kept in backgroundView.
    auto background = pf::View::create(view()->bounds());
    background->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    view()->addSubview(background);
    backgroundView = background;

    userName = userforms::field("UID/手机/用户名");
    password = userforms::field("6位以上密码", true);
    formFields = {userName, password};
    // Every form field reports its editing to this screen.
    for (const auto& f : formFields)
        f->delegate = self<pf::TextFieldDelegate>();
    loginBtn = userforms::themeButton("登录", true);
    // Only a Button is registered here, so the sender is cast to one. loginAction needs it to
    // change the title.
    loginBtn->addTarget(
        pf::weakBind(self<LoginViewController>(),
                     [](LoginViewController& s, pf::Control& sender) { s.loginAction(static_cast<pf::Button&>(sender)); }),
        pf::ControlEvent::TouchUpInside);
    const double y = userforms::stack(*view(), {userName, password, loginBtn}, userforms::kMargin);

    displayPwdBtn = addDisplayPwdButton(*password, {password});

    // The link is right-aligned, 100 wide, ending at the right margin, and placed 10 above the y
    // that stack returned. FlexibleLeftMargin keeps it pinned to the right edge when the width
    // changes.
    findPwdBtn = pf::Button::create({{view()->bounds().size.width - userforms::kMargin - 100, y - 10}, {100, 30}});
    findPwdBtn->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Right);
    findPwdBtn->setTitle(YTLocalizable::localized("忘记密码"), pf::ControlState::Normal);
    findPwdBtn->setTitleColor(pf::Color::rgb255(142, 142, 147), pf::ControlState::Normal);
    findPwdBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    findPwdBtn->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    findPwdBtn->addTarget(pf::weakBind(self<LoginViewController>(), &LoginViewController::forgetAction),
                          pf::ControlEvent::TouchUpInside);
    view()->addSubview(findPwdBtn);
}

void LoginViewController::loginAction(pf::Button& sender)
{
    // The screen stays usable while a request is out: every tap sends one.
    endFormEditing();
    // This in-progress title stays until loginReplied sets the success or failure title.
    sender.setTitle(YTLocalizable::localized("登录账号中..."), pf::ControlState::Normal);
    // The reply is bound to the screen through keepBind. The AskedFor is taken at tap time, so a
    // later sign-in by another account overrides this answer.
    NetRequest().urlStr(ApiUrl::loginUrlStr(), UserSession::loginParameters(userName->text(), password->text(), true),
                        pf::keepBind(self<LoginViewController>(),
                                     [asked = AskedFor()](LoginViewController& s, const pf::Json& reply) {
                                         // Another account signed in while this answer was on
                                         // its way (a later tap, or the log-in after a
                                         // registration): that account stays.
                                         if (asked.noOtherSignedIn())
                                             s.loginReplied(reply);
                                     }));
}

void LoginViewController::loginReplied(const pf::Json& reply)
{
    std::string reason;
    // A nonzero ret means the server accepted the login. signIn then returns no failure once the
    // session is stored, or the reason it could not be stored. A ret of 0 takes the reason from
    // the reply itself.
    if (pf::json::intValue(reply, "ret") != 0) {
        const auto failure = UserSession::signIn(reply);
        if (!failure) {
            pf::AnalyticsService::usage().event("login");
            // The screen is dismissed first, and then the button shows the success title.
            dismissViewControllerAnimated(true);
            loginBtn->setTitle(YTLocalizable::localized("登录账号成功"), pf::ControlState::Normal);
            return;
        }
        reason = *failure;
    } else {
        reason = userforms::reasonText(reply);
    }
    // Both failure paths end here: the reason is shown under the failure title, and the button
    // returns to its normal title so the user can try again.
    VelmoUtil::showMsg(userforms::reasonMessage(reason), YTLocalizable::localized("登录失败"));
    loginBtn->setTitle(YTLocalizable::localized("登录账号"), pf::ControlState::Normal);
}

void LoginViewController::toRegisterVC()
{
    // The SMS code setting decides which registration screen is pushed.
    const char* scene = QNAppSetting::standardSetting().isOpenValidateCode() ? "QNSmsRegisterVC" : "RegisterViewController";
    Screens::push(scene, {}, shared());
}

void LoginViewController::forgetAction()
{
    // Recovery is pushed on the same stack, so dismissing the login wrapper also closes it.
    Screens::push("QNRetrievePassword", {}, shared());
}

void LoginViewController::back()
{
    dismissViewControllerAnimated(true);
}
