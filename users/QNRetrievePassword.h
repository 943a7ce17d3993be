#pragma once

#include <memory>
#include <optional>
#include <string>

#include "users/UserFormViewController.h"

// Password recovery: a code sent by SMS to a registered number proves the account, and the new
// password is set with it. Nobody is logged in; the user goes back and logs in anew.
class QNRetrievePassword : public UserFormViewController {
public:
    static std::shared_ptr<QNRetrievePassword> create();

    std::shared_ptr<pf::TextField> phoneNumber;
    std::shared_ptr<pf::TextField> password;
    std::shared_ptr<pf::TextField> smsPassword;
    std::shared_ptr<pf::Button> sendBtn;
    std::shared_ptr<pf::Button> displayPwdBtn;

    void viewDidLoad() override;
    bool textFieldShouldReturn(pf::TextField& field) override;

    void sendAction(pf::Button& sender);

    // The text the code request enciphers: {"app_kind":…,"phone":…} written by the JSON
    // writer, so a quote in the phone stays inside its value.
    static std::string codeRequestText(const std::string& appKind, const std::string& phone);
    // Its cipher as Base64 ("key"); none when it cannot be enciphered.
    static std::optional<std::string> codeRequestKey(const std::string& phone);

protected:
    // The registration screen's page views.
    QNRetrievePassword() : UserFormViewController("注册") {}
    void sendCodeRequest(const std::string& phone, std::function<void(const pf::Json&)> replied) override;

private:
};
