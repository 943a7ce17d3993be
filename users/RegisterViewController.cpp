/*
 * Registration form without a code: the extra field repeats the password, goes last, and both
 * password fields must match.
 */
#include "users/RegisterViewController.h"

#include "users/UserForms.h"

std::shared_ptr<RegisterViewController> RegisterViewController::create()
{
    return std::shared_ptr<RegisterViewController>(new RegisterViewController());
}

void RegisterViewController::viewDidLoad()
{
    // The repeated password is secure and placed last, so Return from the password moves to it.
    againPassword = makeForm("注册账号", {"确认密码", true, false});
    // The eye switches both password fields together.
    layOutForm({password, againPassword});
}

std::optional<std::pair<std::string, std::string>> RegisterViewController::missingInput() const
{
    // Too short or different both bring the same alert.
    if (!userforms::longerThan(password->text(), 5) || !userforms::longerThan(againPassword->text(), 5) ||
        password->text() != againPassword->text())
        return std::pair<std::string, std::string>{"提示", "输入密码不相同,请重新输入"};
    return std::nullopt;
}
