#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "users/AuthCodeCountdown.h"

// What the log-in, registration and recovery forms share: the fields that give up the keyboard
// together (also on a touch outside them), the page views, the show-password button, and the
// SMS code button with its check of the number, confirmation and countdown.
class UserFormViewController : public pf::ViewController, public pf::TextFieldDelegate {
public:
    // The code button and the fields of the form.
    std::shared_ptr<pf::Button> authCodeBtn;

    void viewDidAppear(bool animated) override;
    // Leaving the screen (to read the agreement, or back) freezes the countdown's number.
    void viewDidDisappear(bool animated) override;
    void touchesBegan(const pf::TouchSet& touches) override;

    // The code button: a phone of more than 10 characters, the registration check answered
    // with the "ret" this form wants, the confirmation, then the form's own code request.
    void clickedAuthCodeBtn();
    void sendAuthCode();

    const AuthCodeCountdown& countdown() const { return countdown_; }

protected:
    // `pageName` + "页面出现" / "页面关闭" are the page views reported.
    explicit UserFormViewController(std::string pageName)
        : pageName_(std::move(pageName))
    {
    }

    // The back item without a title, the title and the plain background.
    void setUpForm(const std::string& title);
    // Makes the code button of `phoneField` (the theme button "发送" with its countdown).
    void makeAuthCodeButton(const std::shared_ptr<pf::TextField>& phoneField, std::int64_t wantedRegistration);
    // Puts the code button at the right end of the code field's row.
    void placeAuthCodeButton(pf::TextField& codeField);
    // The show-password button at the right end of `field`, switching `toggled`.
    std::shared_ptr<pf::Button> addDisplayPwdButton(pf::TextField& field, std::vector<std::shared_ptr<pf::TextField>> toggled);
    void endFormEditing();
    // Sends the code request of this form for `phone`; `replied` gets the reply.
    virtual void sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied) {}

    std::vector<std::shared_ptr<pf::TextField>> formFields;
    AuthCodeCountdown countdown_;

private:
    std::string pageName_;
    std::weak_ptr<pf::TextField> codePhoneField_;
    std::int64_t wantedRegistration_ = 0;
};
