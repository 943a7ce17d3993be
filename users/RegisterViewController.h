#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "users/UserFormViewController.h"

// Registration without an SMS code, for communities that leave code checking off: phone,
// nickname and a password typed twice; a registered user is logged in at once.
class RegisterViewController : public UserFormViewController {
public:
    static std::shared_ptr<RegisterViewController> create();

    std::shared_ptr<pf::TextField> phoneNumber;
    std::shared_ptr<pf::TextField> name;
    std::shared_ptr<pf::TextField> password;
    std::shared_ptr<pf::TextField> againPassword;
    std::shared_ptr<pf::Button> registBtn;
    std::shared_ptr<pf::Button> displayPwdBtn;
    std::shared_ptr<pf::Button> agreementBtn;
    std::shared_ptr<pf::Label> agreementLab;

    void viewDidLoad() override;
    bool textFieldShouldReturn(pf::TextField& field) override;

    void registerAction(pf::Button& sender);
    bool isRegistering() const { return registering_; }

protected:
    RegisterViewController() : UserFormViewController("注册") {}

private:
    bool registering_ = false;
};
