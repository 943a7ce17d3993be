/*
 * Exercises the two registration screens reached from the login screen: the SMS one when code
 * checking is on and the plain one when it is off, both against a fixture server. SetUp answers as
 * for a free number: is_registed gives ret 0, and the SMS send, regist_auto and login_community
 * succeed, with kLogin as the login reply. The tests cover input checks that send nothing, the
 * confirmation and server replies around sending a code, and the code button's countdown and what
 * becomes of it when the screen is left. They also cover the agreement page, registration followed
 * by automatic login, and the agreement row's layout in three languages. requestCode and fill are
 * the shared steps the tests chain together.
 */
#include "core/QNVUserAgreementVC.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "tests/users/UserTestSupport.h"
#include "users/QNSmsRegisterVC.h"
#include "users/RegisterViewController.h"

namespace usertest {
namespace {

// Serves as the login fixture's answer and as the expected second announcement, so both stay equal
// by construction.
const Json kLogin = {{"ret", 1}, {"phone_uid", 10006}, {"session_id", "sess-new-user"}, {"safe_md5", "proof-new-user"},
                     {"phone", "13900000009"}, {"user_name", "新人"}, {"img_id", 0}};

class RegistrationTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // ret 0 on is_registed marks the number as free, the case registration accepts.
        server.onAction("c/is_registed", FixtureReply::json({{"ret", 0}, {"msg", "该手机号未注册"}}));
        server.onAction("sms/send_c_sms", FixtureReply::json({{"ret", 1}}));
        server.onAction("c/regist_auto", FixtureReply::json({{"ret", 1}, {"phone_uid", 10006}, {"msg", "注册成功"}}));
        server.onAction("c/login_community", FixtureReply::json(kLogin));
    }
    std::shared_ptr<QNSmsRegisterVC> openSms()
    {
        // setCodeChecking decides which screen toRegisterVC pushes; the cast returns null on a
        // mismatch.
        setCodeChecking(true);
        auto login = presentLogin();
        login->toRegisterVC();
        pf::test::settle();
        return std::dynamic_pointer_cast<QNSmsRegisterVC>(loginNav()->topViewController());
    }
    std::shared_ptr<RegisterViewController> openPlain()
    {
        setCodeChecking(false);
        auto login = presentLogin();
        login->toRegisterVC();
        pf::test::settle();
        return std::dynamic_pointer_cast<RegisterViewController>(loginNav()->topViewController());
    }
    // The code button's whole flow up to the confirmation, which is answered `choice`.
    void requestCode(QNSmsRegisterVC& screen, int choice = 0)
    {
        // Exactly one request, the is_registed check, must go out before the prompt shows; the
        // cancel case later proves the SMS request waits for confirmation.
        const auto before = server.requestCount();
        const std::string shown = screen.authCodeBtn->currentTitle();
        ASSERT_TRUE(pf::test::tap(screen.authCodeBtn));
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        ASSERT_EQ(server.requestCount(), before + 1);
        // The prompt repeats the number as typed after "+86 ".
        EXPECT_EQ(pf::test::visibleAlert()->message(), "我们将发送 验证码 短信到这个号码：+86 " + screen.phoneNumber->text());
        // No settle here: it would move the clock of a countdown that starts meanwhile.
        ASSERT_TRUE(pf::test::chooseAlertButton(choice));
        // After confirming, the wait ends when the title leaves its old value (count started) or
        // an alert shows (send failed), so callers can check either outcome.
        if (choice == 0) {
            ASSERT_TRUE(waitFor([&] { return screen.authCodeBtn->currentTitle() != shown || pf::test::visibleAlert(); }));
        }
    }
    static void fill(QNSmsRegisterVC& s, const std::string& phone, const std::string& code, const std::string& name,
                     const std::string& password)
    {
        s.phoneNumber->setText(phone);
        s.smsPassword->setText(code);
        s.name->setText(name);
        s.password->setText(password);
    }
};

TEST_F(RegistrationTest, InputChecksSendNothing)
{
    auto screen = openSms();
    ASSERT_TRUE(screen);
    struct Case {
        std::string phone, code, name, password, message;
    };
    // Each case breaks one field in turn: a 10-digit phone, a 5-digit code, an empty name, a
    // 5-character password; the alerts have an empty title.
    const std::vector<Case> cases = {
        {"1390000000", "246810", "新人", "123456", "请输入手机号！"},
        {"13900000009", "24681", "新人", "123456", "请输入验证码！"},
        {"13900000009", "246810", "", "123456", "请输入昵称！"},
        {"13900000009", "246810", "新人", "12345", "请输入密码！"},
    };
    // Cleared after opening so only requests caused by the taps count toward the zero checked at
    // the end.
    server.clearLog();
    for (const auto& c : cases) {
        fill(*screen, c.phone, c.code, c.name, c.password);
        ASSERT_TRUE(pf::test::tap(screen->registBtn));
        EXPECT_EQ(takeAlert(), "|" + c.message) << c.phone << c.code << c.name << c.password;
    }
    // The code button wants more than 10 characters too.
    screen->phoneNumber->setText("1390000000");
    ASSERT_TRUE(pf::test::tap(screen->authCodeBtn));
    // Unlike the register button's alerts, this one carries a title.
    EXPECT_EQ(takeAlert(), "提示|请输入手机号！");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RegistrationTest, CodeIsSentOnlyForAFreeNumberAfterConfirmation)
{
    auto screen = openSms();
    screen->phoneNumber->setText("13900000009");
    server.clearLog();
    // Cancelling leaves the is_registed check as the only request.
    requestCode(*screen, 1);  // "取消"
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(actions(), std::vector<std::string>{"c/is_registed"});
    EXPECT_EQ(own(server.requests()[0], {"phone", "app_kind"}),
              (std::map<std::string, std::string>{{"phone", "13900000009"}, {"app_kind", "ulmapp_qinghu"}}));

    // A registered number stops at an alert with the server's msg.
    server.onAction("c/is_registed", FixtureReply::json({{"ret", 1}, {"msg", "该手机号已注册"}}));
    ASSERT_TRUE(pf::test::tap(screen->authCodeBtn));
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "提示|该手机号已注册");

    server.onAction("c/is_registed", FixtureReply::json({{"ret", 0}}));
    // ret 2 on the SMS send brings the server's msg under a failure title and leaves the button on
    // "发送", with no countdown.
    server.onAction("sms/send_c_sms", FixtureReply::json({{"ret", 2}, {"msg", "发送太频繁"}}));
    requestCode(*screen);
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "发送失败|发送太频繁");
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "发送");
    const auto sends = server.requestsForAction("sms/send_c_sms");
    ASSERT_EQ(sends.size(), 1u);
    // Registration sends phone, app_kind and type "code" as plain parameters, unlike recovery's
    // enciphered key.
    EXPECT_EQ(own(sends[0], {"phone", "app_kind", "type"}),
              (std::map<std::string, std::string>{{"phone", "13900000009"}, {"app_kind", "ulmapp_qinghu"}, {"type", "code"}}));
}

TEST_F(RegistrationTest, CountdownRestartsFreezesWhenLeftAndReleasesItsScreen)
{
    auto screen = openSms();
    screen->phoneNumber->setText("13900000009");
    requestCode(*screen);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "60");
    pf::test::advance(1);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "59");
    // The title counts whole seconds: 10.5 s after the start it reads 60 − 10 = "50".
    pf::test::advance(9.5);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "50");
    requestCode(*screen);  // at 10.5 s
    // A new code mid-count restarts at 60, and the button stays enabled throughout.
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "60");
    EXPECT_TRUE(screen->authCodeBtn->isEnabled());
    pf::test::advance(1);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "59");
    // "0" shows at 60 s, "发送" one second later, and nothing ticks after that.
    pf::test::advance(59);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "0");
    pf::test::advance(1);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "发送");
    pf::test::advance(5);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "发送");

    // Leaving freezes the number; the screen popped mid-count goes away.
    requestCode(*screen);
    pf::test::advance(3);
    // With 3 s gone, the agreement screen is pushed; the 5 s spent there are not counted, so the
    // title stays at 60 − 3 = "57".
    ASSERT_TRUE(pf::test::tap(screen->agreementBtn));
    pf::test::settle();
    pf::test::advance(5);
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "57");
    // Popping the agreement returns to the registration screen.
    loginNav()->popViewControllerAnimated(false);
    pf::test::settle();
    EXPECT_EQ(loginNav()->topViewController(), screen);
    std::weak_ptr<QNSmsRegisterVC> weak = screen;
    // The second pop removes the registration screen mid-count; once the test drops its own
    // pointer and the clock runs, the weak pointer must expire, so nothing else keeps the screen
    // alive.
    loginNav()->popViewControllerAnimated(false);
    screen.reset();
    pf::test::settle();
    pf::test::advance(2);
    EXPECT_TRUE(weak.expired());
}

// The agreement is a page of the community server that the build names on its own server: it
// opens on the server the client talks to (a demo server on another port).
TEST_F(RegistrationTest, TheAgreementOpensOnTheServerInUse)
{
    // rfind from position 0 is a prefix test: the bundle's agreement URL must start with
    // server_url plus a slash.
    ASSERT_EQ(pf::Bundle::main().string("userPrivacy_url").value_or("").rfind(*pf::Bundle::main().string("server_url") + "/", 0), 0u);
    // The page text can only come from this fixture, so seeing it proves the agreement loaded from
    // the server in use.
    server.onPath("/privacy", FixtureReply::text("<title>用户协议</title><p>this server's agreement</p>"));
    auto screen = openSms();
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->agreementBtn->isHidden());
    ASSERT_TRUE(pf::test::tap(screen->agreementBtn));
    pf::test::settle();
    auto agreement = std::dynamic_pointer_cast<QNVUserAgreementVC>(loginNav()->topViewController());
    ASSERT_TRUE(agreement);
    ASSERT_TRUE(waitFor([&] { return agreement->webView()->contentLabel()->text() == "this server's agreement"; }))
        << agreement->webView()->contentLabel()->text();
}

TEST_F(RegistrationTest, RegistrationAnnouncesThenLogsInAndClosesTheStack)
{
    auto screen = openSms();
    screen->phoneNumber->setText("13900000009");
    requestCode(*screen);
    // The space in the password must reach both requests unchanged.
    fill(*screen, "13900000009", "246810", "新人", "pa ss1");
    server.clearLog();
    // Starts true so the check fails if the observer never runs at the first announcement.
    bool loggedInAtAnnouncement = true;
    auto observer = std::make_shared<int>(0);
    // The observer is keyed by a throwaway pointer and records the login state when the first
    // announcement, the registration reply, arrives.
    pf::NotificationCenter::defaultCenter().addObserver(observer, notify::kUserLoginStatus, nullptr,
                                                        [&](const pf::Notification&) {
                                                            if (announcements.size() == 1)
                                                                loggedInAtAnnouncement = VelmoUtil::isLogined();
                                                        });
    // The reply waits at the gate until the second tap has come.
    pf::test::FixtureGate registration;
    server.onAction("c/regist_auto",
                    registration.hold(FixtureReply::json({{"ret", 1}, {"phone_uid", 10006}, {"msg", "注册成功"}})));
    ASSERT_TRUE(pf::test::tap(screen->registBtn));
    // Waits until the reply is held, so the second tap falls inside the waiting period.
    ASSERT_TRUE(waitFor([&] { return registration.waiting() == 1; }));
    ASSERT_TRUE(pf::test::tap(screen->registBtn));  // waiting: ignored
    registration.open();
    ASSERT_TRUE(waitFor([&] { return announcements.size() == 2; }));
    pf::test::settle();
    EXPECT_EQ(announcements[0], (Json{{"ret", 1}, {"phone_uid", 10006}, {"msg", "注册成功"}}));
    // Registration is announced before the user is logged in.
    EXPECT_FALSE(loggedInAtAnnouncement);
    EXPECT_EQ(announcements[1], kLogin);
    EXPECT_EQ(actions(), (std::vector<std::string>{"c/regist_auto", "c/login_community"}));
    EXPECT_EQ(own(server.requests()[0], {"phone", "name", "pwd", "imei", "app_kind", "ulm_ver", "sms_code"}),
              (std::map<std::string, std::string>{{"phone", "13900000009"}, {"name", "新人"}, {"pwd", "pa ss1"},
                                                  {"imei", kVendorId}, {"app_kind", "ulmapp_qinghu"}, {"ulm_ver", "320"},
                                                  {"sms_code", "246810"}}));
    // imei is listed but missing from the expected map, so the login request must not carry it.
    EXPECT_EQ(own(server.requests()[1], {"user", "pwd", "app_kind", "imei"}),
              (std::map<std::string, std::string>{{"user", "13900000009"}, {"pwd", "pa ss1"}, {"app_kind", "ulmapp_qinghu"}}));
    EXPECT_TRUE(VelmoUtil::isLogined());
    EXPECT_EQ(store().at("phone_uid"), "10006");
    // After login, nothing is left presented over nav.
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(screen->registBtn->currentTitle(), "注册账号成功");
    // Success stops the countdown requestCode started.
    EXPECT_FALSE(screen->countdown().isRunning());
    EXPECT_EQ(events(), std::vector<std::string>{"register"});
}

TEST_F(RegistrationTest, ALogInAnsweredOtherThanOneLeavesTheScreen)
{
    // A login answered with ret 2 still lets registration succeed, but it leaves the user logged
    // out, the screen on top and only the registration reply announced.
    server.onAction("c/login_community", FixtureReply::json({{"ret", 2}, {"phone_uid", 10006}, {"phone", "13900000009"}}));
    auto screen = openSms();
    fill(*screen, "13900000009", "246810", "新人", "123456");
    ASSERT_TRUE(pf::test::tap(screen->registBtn));
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("c/login_community").size() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(screen->registBtn->currentTitle(), "注册账号成功");
    EXPECT_FALSE(VelmoUtil::isLogined());
    EXPECT_EQ(loginNav()->topViewController(), screen);
    EXPECT_EQ(announcements.size(), 1u);

    // A refused registration shows the reason after "原因:" and puts the button back on "注册账号".
    server.onAction("c/regist_auto", FixtureReply::json({{"ret", 0}, {"msg", "该手机号已注册"}}));
    ASSERT_TRUE(pf::test::tap(screen->registBtn));
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(takeAlert(), "注册失败|原因:该手机号已注册");
    EXPECT_EQ(screen->registBtn->currentTitle(), "注册账号");
}

TEST_F(RegistrationTest, PlainRegistrationWantsTwoEqualPasswordsOfSix)
{
    auto screen = openPlain();
    ASSERT_TRUE(screen);
    server.clearLog();
    // Short, unequal and empty-second pairs all bring the same message, and none sends a request.
    for (auto [a, b] : std::vector<std::pair<std::string, std::string>>{{"12345", "12345"}, {"123456", "123457"}, {"123456", ""}}) {
        screen->password->setText(a);
        screen->againPassword->setText(b);
        ASSERT_TRUE(pf::test::tap(screen->registBtn));
        EXPECT_EQ(takeAlert(), "提示|输入密码不相同,请重新输入") << a << "/" << b;
    }
    EXPECT_EQ(server.requestCount(), 0u);

    screen->password->setText("123456");
    screen->againPassword->setText("123456");
    ASSERT_TRUE(pf::test::tap(screen->registBtn));
    ASSERT_TRUE(waitFor([&] { return announcements.size() == 2; }));
    const auto registration = server.requestsForAction("c/regist_auto");
    ASSERT_EQ(registration.size(), 1u);
    // Plain registration sends an empty phone and name and no sms_code.
    EXPECT_EQ(own(registration[0], {"phone", "name", "pwd", "imei", "app_kind", "ulm_ver", "sms_code"}),
              (std::map<std::string, std::string>{{"phone", ""}, {"name", ""}, {"pwd", "123456"}, {"imei", kVendorId},
                                                  {"app_kind", "ulmapp_qinghu"}, {"ulm_ver", "320"}}));
}

// The agreement row reads whole in every language: the words keep at least their 110 points
// and as many more as they need, the title follows them or takes the next line, and the
// register button stands 8 points under the row. In Chinese the row is the one-line row of
// 110 and the rest of the width, the button 8 under it.
TEST_F(RegistrationTest, TheAgreementRowReadsWholeInEveryLanguage)
{
    // Text widths are measured with the 13-point system font.
    const auto font = pf::Font::systemFontOfSize(13);
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        YTLocalizable::setUserlanguage(language);
        for (const bool sms : {true, false}) {
            SCOPED_TRACE(language + (sms ? " sms" : " plain"));
            std::shared_ptr<RegistrationFormVC> screen;
            double lastField = 0;
            if (sms) {
                auto s = openSms();
                ASSERT_TRUE(s);
                lastField = s->password->frame().maxY();
                screen = s;
            } else {
                auto s = openPlain();
                ASSERT_TRUE(s);
                lastField = s->againPassword->frame().maxY();
                screen = s;
            }
            const pf::Rect words = screen->agreementLab->frame(), title = screen->agreementBtn->frame();
            // The row starts 15 below the last field, less 8: a last field ending at 100 puts the
            // row at 107.
            const double y = lastField + 15 - 8;
            EXPECT_FALSE(screen->agreementLab->isHidden());
            EXPECT_EQ(words.origin, (pf::Point{15, y}));
            if (language == "zh-Hans") {
                EXPECT_EQ(words, (pf::Rect{15, y, 110, 30}));
                EXPECT_EQ(title, (pf::Rect{125, y, 180, 30}));
                // In Chinese, 110 + 180 = 290 points from x 15 ends at 305, the right edge every
                // row must keep inside.
                EXPECT_EQ(screen->registBtn->frame(), (pf::Rect{15, y + 38, 290, 44}));
            }
            EXPECT_GE(words.size.width, 110);
            const std::string text = screen->agreementLab->text();
            if (language != "zh-Hans") {
                EXPECT_NE(text, "我已阅读并同意") << "the language's own words";
            }
            // A one-line label must fit its text's width; a wrapped one must fit, at its width,
            // into its height.
            if (screen->agreementLab->numberOfLines() == 1) {
                EXPECT_LE(pf::plaintext::lineWidth(text, font), words.size.width) << text;
            } else {
                EXPECT_LE(screen->agreementLab->sizeThatFits({words.size.width, 0}).height, words.size.height) << text;
            }
            const std::string agreement = screen->agreementBtn->currentTitle();
            EXPECT_LE(pf::plaintext::lineWidth(agreement, font), title.size.width) << agreement;
            EXPECT_FALSE(words.intersects(title)) << "the title over the words";
            EXPECT_LE(std::max(words.maxX(), title.maxX()), 305);
            // The button sits 8 below whichever of the words and the title ends lower.
            EXPECT_EQ(screen->registBtn->frame().origin.y, std::max(words.maxY(), title.maxY()) + 8);
            // Dismissing the presented login stack lets the next pass open a fresh screen.
            nav->dismissViewControllerAnimated(false);
            pf::test::settle();
        }
    }
    // Restores Chinese so later tests see their expected strings.
    YTLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(RegistrationTest, PictureMidCountdown)
{
    auto screen = openSms();
    screen->phoneNumber->setText("13900000009");
    requestCode(*screen);
    pf::test::advance(12);
    fill(*screen, "13900000009", "246810", "新人", "123456");
    // 12 s after the count starts, the title reads 60 − 12 = "48".
    EXPECT_EQ(screen->authCodeBtn->currentTitle(), "48");
    // Renders the window to a PNG in the test temp directory; only the write's success is checked.
    EXPECT_TRUE(pf::renderViewToPNG(*window, ::testing::TempDir() + "register.png"));
}

}  // namespace
}  // namespace usertest
