#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "users/UserFormViewController.h"

// What the two registration forms share: phone, nickname and password fields with the
// agreement row and the register button, Return moving on through the fields, and the
// registration itself (one request at a time, the button telling how it went, a registered
// user logged in at once).
class RegistrationFormVC : public UserFormViewController {
public:
    std::shared_ptr<pf::TextField> phoneNumber;
    std::shared_ptr<pf::TextField> name;
    std::shared_ptr<pf::TextField> password;
    std::shared_ptr<pf::Button> registBtn;
    std::shared_ptr<pf::Button> displayPwdBtn;
    std::shared_ptr<pf::Button> agreementBtn;
    std::shared_ptr<pf::Label> agreementLab;

    // Return in a field after the phone moves to the next one; the last gives up the keyboard.
    bool textFieldShouldReturn(pf::TextField& field) override;
    void registerAction(pf::Button& sender);
    bool isRegistering() const { return registering_; }

protected:
    RegistrationFormVC() : UserFormViewController("注册") {}

    // Makes the fields and the register button titled `buttonTitle`; `extraField` (placeholder,
    // secure) is the form's own field, placed after the phone (the code) or last (the repeated
    // password).
    struct ExtraField {
        std::string placeholder;
        bool secure = false;
        bool afterPhone = false;
    };
    std::shared_ptr<pf::TextField> makeForm(const std::string& buttonTitle, const ExtraField& extra);
    // Lays the fields out with the agreement row and the button under them; the eye at the
    // password's end switches `secureFields`.
    void layOutForm(const std::vector<std::shared_ptr<pf::TextField>>& secureFields);

    // The alert (title, message) for what the form lacks, none when it may be sent.
    virtual std::optional<std::pair<std::string, std::string>> missingInput() const = 0;
    // The form's own parameters after the shared ones.
    virtual void addParameters(pf::Json& parameters) const {}

private:
    void registerReplied(const pf::Json& reply, const std::string& phone, const std::string& pwd);
    bool registering_ = false;
};
