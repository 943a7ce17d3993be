/*
 * Drives the password-recovery screen, reached through the login screen's forget action, against a
 * fixture server. One test checks that a code is requested only for a registered number and that
 * the phone travels inside an enciphered "key". The other checks how the reset button answers
 * success, a refusal and a lost connection. SetUp answers the registration check and the reset as
 * successes, and each test overrides those answers with server.onAction before the tap concerned.
 * sendCode holds the SMS reply at a gate and returns the key, which decrypt reverses with base64
 * and then DES under the bundle's des_key.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "tests/users/UserTestSupport.h"
#include "users/QNRetrievePassword.h"

namespace usertest {
namespace {

class RecoveryTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Default answers: ret 1 on is_registed reports the number as registered, which lets the
        // code flow go on; tests replace these per step.
        server.onAction("c/is_registed", FixtureReply::json({{"ret", 1}, {"msg", "该手机号已注册"}}));
        server.onAction("c/reback_user_pwd", FixtureReply::json({{"ret", 1}, {"msg", "密码已重置"}}));
    }
    std::shared_ptr<QNRetrievePassword> open()
    {
        auto login = presentLogin();
        // forgetAction pushes the recovery screen and settle lets the push finish; the cast yields
        // null if something else ends up on top, which the first test asserts.
        login->forgetAction();
        pf::test::settle();
        return std::dynamic_pointer_cast<QNRetrievePassword>(loginNav()->topViewController());
    }
    // The code flow with `phone`; answers the "key" the server got. The code's answer, which
    // starts the countdown, waits until the clock has been moved past the alert's closing, so
    // the countdown stands at "60" until the test moves the clock.
    std::string sendCode(QNRetrievePassword& screen, const std::string& phone)
    {
        pf::test::FixtureGate sent;
        server.onAction("sms/send_c_sms2", sent.hold(FixtureReply::json({{"ret", 1}})));
        screen.phoneNumber->setText(phone);
        // Counted before the tap so the wait below sees this call's request and not one left by an
        // earlier sendCode.
        const auto before = server.requestsForAction("sms/send_c_sms2").size();
        EXPECT_TRUE(pf::test::tap(screen.authCodeBtn));
        EXPECT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        // Button 0 confirms the prompt the tap raised; the SMS request is awaited only after that.
        EXPECT_TRUE(pf::test::chooseAlertButton(0));
        pf::test::settle();
        EXPECT_TRUE(waitFor([&] { return server.requestsForAction("sms/send_c_sms2").size() > before; }));
        sent.open();
        const auto request = server.requestsForAction("sms/send_c_sms2").back();
        // phone, app_kind and type must not travel as plain parameters; they appear only inside
        // the key.
        for (const char* name : {"phone", "app_kind", "type"})
            EXPECT_FALSE(request.findParam(name)) << name;
        return request.param("key");
    }
    static std::string decrypt(const std::string& key)
    {
        // Failures are recorded without stopping: value_or passes an empty string on, so the
        // caller's comparison reports the mismatch instead of a bad optional access.
        auto cipher = pf::Crypto::base64Decode(key);
        EXPECT_TRUE(cipher);
        auto plain = pf::Crypto::desDecrypt(cipher.value_or(""), pf::Bundle::main().string("des_key").value_or(""));
        EXPECT_TRUE(plain);
        return plain.value_or("");
    }
};

TEST_F(RecoveryTest, TheCodeGoesOnlyToARegisteredNumberAsAnEncipheredKey)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "找回密码");
    // With ret 0 the code button stops at an alert carrying the server's msg.
    server.onAction("c/is_registed", FixtureReply::json({{"ret", 0}, {"msg", "该手机号未注册"}}));
    screen->phoneNumber->setText("13900000001");
    ASSERT_TRUE(pf::test::tap(screen->authCodeBtn));
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "提示|该手机号未注册");

    server.onAction("c/is_registed", FixtureReply::json({{"ret", 1}}));
    const std::string key = sendCode(*screen, "13900000001");
    // The key holds compact JSON with app_kind before phone.
    EXPECT_EQ(decrypt(key), R"({"app_kind":"ulmapp_qinghu","phone":"13900000001"})");
    // The countdown shows "60" only once the gate has opened; one advanced second gives "59".
    ASSERT_TRUE(waitFor([&] { return screen->authCodeBtn->currentTitle() == "60"; }));
    pf::test::advance(1);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "59");
    // Tapping again mid-count still sends, and equal input gives the same key.
    EXPECT_EQ(sendCode(*screen, "13900000001"), key);

    // A quote stays inside the phone's value.
    const std::string quoted = decrypt(sendCode(*screen, "1390000\"0001"));
    // The quote comes out escaped, and parsing restores the original phone, so it cannot close the
    // phone's string early.
    EXPECT_EQ(quoted, R"({"app_kind":"ulmapp_qinghu","phone":"1390000\"0001"})");
    EXPECT_EQ(pf::json::parse(quoted), (Json{{"app_kind", "ulmapp_qinghu"}, {"phone", "1390000\"0001"}}));
}

TEST_F(RecoveryTest, ResetSucceedsFailsOrWaitsSilentlyAfterANetworkFailure)
{
    auto screen = open();
    screen->phoneNumber->setText("13900000001");
    // A five-digit code is refused first; with six digits the five-character password is refused
    // next.
    screen->smsPassword->setText("24681");
    screen->password->setText("newpass");
    ASSERT_TRUE(pf::test::tap(screen->sendBtn));
    EXPECT_EQ(takeAlert(), "|请输入验证码！");
    screen->smsPassword->setText("246810");
    screen->password->setText("12345");
    ASSERT_TRUE(pf::test::tap(screen->sendBtn));
    EXPECT_EQ(takeAlert(), "|请输入密码！");
    screen->password->setText("newpass");

    {
        // The refusal waits until the button's waiting title has been read.
        pf::test::FixtureGate refused;
        server.onAction("c/reback_user_pwd", refused.hold(FixtureReply::json({{"ret", 0}, {"msg", "验证码错误"}})));
        ASSERT_TRUE(pf::test::tap(screen->sendBtn));
        // Read while the gate still holds the reply; leaving the scope ends the gate and the
        // refusal goes out.
        EXPECT_EQ(screen->sendBtn->currentTitle(), "发送中...");
    }
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "失败|验证码错误");
    // After a refusal the button is back on "确定", ready for another try.
    EXPECT_EQ(screen->sendBtn->currentTitle(), "确定");

    // A network failure is silent: the button keeps "发送中..." and a tap sends again.
    server.refuseConnections();
    ASSERT_TRUE(pf::test::tap(screen->sendBtn));
    // waitUntilIdle lets the failed request finish; the empty takeAlert shows no alert was raised.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(takeAlert(), "");
    EXPECT_EQ(screen->sendBtn->currentTitle(), "发送中...");
    server.acceptConnections();
    // Counted after reconnecting, to show that the stuck button still sends exactly one new
    // request.
    const auto resets = server.requestsForAction("c/reback_user_pwd").size();
    ASSERT_TRUE(pf::test::tap(screen->sendBtn));
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "失败|验证码错误");
    EXPECT_EQ(server.requestsForAction("c/reback_user_pwd").size(), resets + 1);

    // Pairs a running countdown with a successful reset: 60 less 2 seconds gives 58, and 3 more
    // seconds after success still show "58", so success stops the ticking.
    sendCode(*screen, "13900000001");
    ASSERT_TRUE(waitFor([&] { return screen->authCodeBtn->currentTitle() == "60"; }));
    pf::test::advance(2);
    server.onAction("c/reback_user_pwd", FixtureReply::json({{"ret", 1}}));
    ASSERT_TRUE(pf::test::tap(screen->sendBtn));
    ASSERT_TRUE(waitFor([&] { return screen->sendBtn->currentTitle() == "找回密码成功"; }));
    pf::test::advance(3);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "58");
    // Success leaves the store at the device rows and does not pop the recovery screen.
    EXPECT_EQ(store(), kDeviceRows);
    EXPECT_EQ(loginNav()->topViewController(), screen);
    EXPECT_EQ(events(), std::vector<std::string>{"register"});
    const auto reset = server.requestsForAction("c/reback_user_pwd").back();
    // The new password goes in plain text, with is_self "yes" and the code typed earlier.
    EXPECT_EQ(own(reset, {"phone", "app_kind", "new_pwd", "is_self", "sms_code"}),
              (std::map<std::string, std::string>{{"phone", "13900000001"}, {"app_kind", "ulmapp_qinghu"},
                                                  {"new_pwd", "newpass"}, {"is_self", "yes"}, {"sms_code", "246810"}}));
}

}  // namespace
}  // namespace usertest
