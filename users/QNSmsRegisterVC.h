#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "users/UserFormViewController.h"

// Registration with a code sent by SMS: the number must be free, the code comes after a
// confirmation and a 60-second countdown guards the button; a registered user is logged in
// at once, which closes the whole log-in stack.
class QNSmsRegisterVC : public UserFormViewController {
public:
    static std::shared_ptr<QNSmsRegisterVC> create();

    std::shared_ptr<pf::TextField> phoneNumber;
    std::shared_ptr<pf::TextField> name;
    std::shared_ptr<pf::TextField> password;
    std::shared_ptr<pf::TextField> smsPassword;
    std::shared_ptr<pf::Button> registBtn;
    std::shared_ptr<pf::Button> displayPwdBtn;
    std::shared_ptr<pf::Button> agreementBtn;
    std::shared_ptr<pf::Label> agreementLab;

    void viewDidLoad() override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void registerAction(pf::Button& sender);
    bool isRegistering() const { return registering_; }

protected:
    QNSmsRegisterVC() : UserFormViewController("注册") {}
    void sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied) override;

private:
    void registerReplied(const pf::Json& reply);
    bool registering_ = false;
};
