#pragma once

#include <memory>

#include "users/RegistrationFormVC.h"

// Registration without an SMS code, for communities that leave code checking off: phone,
// nickname and a password typed twice; a registered user is logged in at once.
class RegisterViewController : public RegistrationFormVC {
public:
    static std::shared_ptr<RegisterViewController> create();

    std::shared_ptr<pf::TextField> againPassword;

    void viewDidLoad() override;

protected:
    RegisterViewController() = default;
    std::optional<std::pair<std::string, std::string>> missingInput() const override;
};
