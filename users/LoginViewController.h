#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "users/UserFormViewController.h"

// The log-in screen: user (UID, phone or name) and password, sent as typed; a successful reply
// becomes the session. Registration and password recovery are pushed on its own navigation
// controller, so a log-in anywhere on that stack closes all of it.
class LoginViewController : public UserFormViewController {
public:
    static std::shared_ptr<LoginViewController> create();

    // The one way other screens open the log-in screen: presented over `from` in a navigation
    // controller of its own. Callers test VelmoUtil::isLogined() first.
    static void tologinWithVC(const std::shared_ptr<pf::ViewController>& from, bool animated = true);

    std::shared_ptr<pf::TextField> userName;
    std::shared_ptr<pf::TextField> password;
    std::shared_ptr<pf::Button> loginBtn;
    std::shared_ptr<pf::Button> findPwdBtn;
    std::weak_ptr<pf::Button> displayPwdBtn;
    std::weak_ptr<pf::View> backgroundView;

    void viewDidLoad() override;

    void loginAction(pf::Button& sender);
    void forgetAction();
    void back();
    void toRegisterVC();

protected:
    LoginViewController() : UserFormViewController("登录") {}

private:
    void initSubviews();
    void loginReplied(const pf::Json& reply);
};
