#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "users/RegistrationFormVC.h"

// Registration with a code sent by SMS: the number must be free, the code comes after a
// confirmation and a 60-second countdown guards the button; a registered user is logged in
// at once, which closes the whole log-in stack.
class QNSmsRegisterVC : public RegistrationFormVC {
public:
    static std::shared_ptr<QNSmsRegisterVC> create();

    std::shared_ptr<pf::TextField> smsPassword;

    void viewDidLoad() override;

protected:
    QNSmsRegisterVC() = default;
    void sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied) override;
    std::optional<std::pair<std::string, std::string>> missingInput() const override;
    void addParameters(pf::Json& parameters) const override;
};
