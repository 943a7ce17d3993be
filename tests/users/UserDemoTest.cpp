// The account screens against the demo server's own code over real HTTP: a newcomer registers
// with the demo code, the demo account logs in, changes and recovers its password; nothing
// secret is left in any file of the home or in any log line.
#include "app/demo-server/DemoServer.h"

#include <filesystem>

#include "core/MyMD5.h"
#include "core/NetRequest.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"
#include "tests/users/UserTestSupport.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/UpdatePwdTableViewController.h"
#include "users/UserSession.h"

namespace usertest {
namespace {

class UserDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Every log line is kept so the secret check at the end of the first test can scan them
        // all.
        pf::Log::setSink([this](pf::Log::Level, const std::string& line) { logLines.push_back(line); });
        registerCoreActions(demo);
        registerUserActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        // The device must be registered before any screen runs, because log-in and sign-out expect
        // a session id to exist; the test stops here if no answer comes.
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
        // The demo's settings turn code checking on.
        setCodeChecking(true);
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        pf::Log::setSink(nullptr);
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // Runs the main run loop until done returns true or the limit of 20 given to runUntil passes;
    // false means it timed out.
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    std::shared_ptr<pf::NavigationController> openLogin()
    {
        Screens::perform("tologinWithVC", {}, nav);
        pf::test::settle();
        // Returns null when nothing is presented or the presented screen is not a navigation
        // controller.
        return std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    }
    void logIn(const std::string& user, const std::string& password)
    {
        auto loginNav = openLogin();
        ASSERT_TRUE(loginNav);
        auto login = std::dynamic_pointer_cast<LoginViewController>(loginNav->topViewController());
        login->userName->setText(user);
        login->password->setText(password);
        ASSERT_TRUE(pf::test::tap(login->loginBtn));
        // Waiting for either outcome ends early on a refused log-in, and the next line then fails
        // with the alert's text.
        ASSERT_TRUE(waitFor([&] { return VelmoUtil::isLogined() || pf::test::visibleAlert(); }));
        ASSERT_FALSE(pf::test::visibleAlert()) << pf::test::visibleAlert()->message();
        pf::test::settle();
        EXPECT_TRUE(VelmoUtil::isLogined());
    }
    void signOut()
    {
        UserSession::signOut();
        // Sign-out clears the session id, and background device registration stores a new one, so
        // this waits until the device is usable again.
        ASSERT_TRUE(waitFor([] { return VelmoUtil::hasSessionId(); }));
    }
    // The code button's flow on a screen with a phone field, answered with "确定".
    template <class Screen>
    void requestCode(Screen& screen)
    {
        // The first tap raises a confirmation with an empty title; a titled alert here would be an
        // error, which is reported with its message.
        ASSERT_TRUE(pf::test::tap(screen.authCodeBtn));
        ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
        ASSERT_EQ(pf::test::visibleAlert()->title(), "") << pf::test::visibleAlert()->message();
        ASSERT_TRUE(pf::test::chooseAlertButton(0));
        // The button's title turning to 60 marks the countdown started, meaning the server
        // accepted the code request.
        ASSERT_TRUE(waitFor([&] { return screen.authCodeBtn->currentTitle() == "60"; }));
    }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::vector<std::string> logLines;
};

TEST_F(UserDemoTest, NewcomerRegistersDemoAccountChangesAndRecoversAndNoSecretStays)
{
    std::vector<std::string> sessions, proofs;
    // Session ids and proofs are collected at each stage so the log check can look for every one
    // that existed during the test.
    auto remember = [&] {
        sessions.push_back(VelmoUtil::getSessionIdStr());
        proofs.push_back(VelmoUtil::getSafeMd5Str());
    };
    remember();

    // A newcomer registers with the demo code and is logged in at once.
    auto loginNav = openLogin();
    // Pushes the registration screen onto the log-in screen's own navigation controller, so
    // topViewController is it.
    std::dynamic_pointer_cast<LoginViewController>(loginNav->topViewController())->toRegisterVC();
    pf::test::settle();
    auto registration = std::dynamic_pointer_cast<QNSmsRegisterVC>(loginNav->topViewController());
    ASSERT_TRUE(registration);
    registration->phoneNumber->setText("13900000077");
    requestCode(*registration);
    registration->smsPassword->setText("246810");
    registration->name->setText("新来的");
    registration->password->setText("Secret-Pass1");
    ASSERT_TRUE(pf::test::tap(registration->registBtn));
    ASSERT_TRUE(waitFor([&] { return VelmoUtil::isLogined() || pf::test::visibleAlert(); }));
    // Settling before the alert check lets an alert raised after the log-in flag is set appear
    // too.
    pf::test::settle();
    ASSERT_FALSE(pf::test::visibleAlert()) << pf::test::visibleAlert()->message();
    EXPECT_TRUE(VelmoUtil::isLogined());
    EXPECT_EQ(VelmoUtil::getPhoneStr(), "13900000077");
    // The demo server gives the newcomer this account id, which becomes the stored udid once
    // logged in.
    EXPECT_EQ(VelmoUtil::getUdidStr(), "10006");
    remember();
    signOut();
    remember();

    // The demo account logs in and changes its password.
    logIn("13900000001", "qinghu2015");
    remember();
    // The password editor is pushed without animation onto the host screen's stack, not the log-in
    // one, since log-in has been dismissed.
    auto edit = std::dynamic_pointer_cast<UpdatePwdTableViewController>(Screens::push("UpdatePwdTableViewController", {}, root, false));
    pf::test::settle();
    ASSERT_TRUE(edit);
    // In each section the text field tagged 112 sits in row 0: section 0 takes the old password
    // and section 1 the new one.
    auto fieldOf = [&](int section) {
        return std::dynamic_pointer_cast<pf::TextField>(
            pf::test::findViewWithTag(edit->tableView()->cellForRowAtIndexPath({section, 0}), 112));
    };
    fieldOf(0)->setText("qinghu2015");
    fieldOf(1)->setText("Changed-Pass2");
    ASSERT_TRUE(pf::test::tapText("保存"));
    ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
    EXPECT_EQ(pf::test::visibleAlert()->message(), "密码修改成功");
    // Button 1 closes the success alert; the settle after it lets the screen finish reacting
    // before sign-out.
    pf::test::chooseAlertButton(1);
    pf::test::settle();
    signOut();
    // Logging in by account id with the new password shows that the change took effect on the
    // server and that log-in accepts the id as user name.
    logIn("10001", "Changed-Pass2");
    signOut();

    // Forgotten: recovered with the demo code, then a log-in by name with the new one.
    loginNav = openLogin();
    std::dynamic_pointer_cast<LoginViewController>(loginNav->topViewController())->forgetAction();
    pf::test::settle();
    auto recovery = std::dynamic_pointer_cast<QNRetrievePassword>(loginNav->topViewController());
    ASSERT_TRUE(recovery);
    recovery->phoneNumber->setText("13900000001");
    requestCode(*recovery);
    recovery->smsPassword->setText("246810");
    recovery->password->setText("Recovered-Pass3");
    ASSERT_TRUE(pf::test::tap(recovery->sendBtn));
    // Success shows as the send button's title; an alert instead means recovery was refused and
    // fails on the next line.
    ASSERT_TRUE(waitFor([&] { return recovery->sendBtn->currentTitle() == "找回密码成功" || pf::test::visibleAlert(); }));
    ASSERT_FALSE(pf::test::visibleAlert()) << pf::test::visibleAlert()->message();
    // Recovery leaves the log-in stack presented; it is dismissed so that logIn can present a
    // fresh one.
    nav->dismissViewControllerAnimated(false);
    pf::test::settle();
    logIn("湖边散步的猫", "Recovered-Pass3");
    remember();

    // Each password is checked both raw and as its MyMD5 hash, so neither form may be stored in
    // the home.
    std::vector<std::string> secrets = {"246810"};
    for (const char* password : {"Secret-Pass1", "qinghu2015", "Changed-Pass2", "Recovered-Pass3"}) {
        secrets.push_back(password);
        secrets.push_back(MyMD5::md5(password));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home->path())) {
        if (!entry.is_regular_file())
            continue;
        // A file that cannot be read is scanned as empty rather than failing the loop.
        const std::string bytes = pf::file::read(entry.path().string()).value_or("");
        for (const auto& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
    // Logs are held to more than files: session ids, proofs and the very names safe_md5 and s_id=
    // must not appear in any line either.
    std::vector<std::string> logSecrets = secrets;
    logSecrets.insert(logSecrets.end(), sessions.begin(), sessions.end());
    logSecrets.insert(logSecrets.end(), proofs.begin(), proofs.end());
    logSecrets.push_back("safe_md5");
    logSecrets.push_back("s_id=");
    for (const auto& line : logLines)
        for (const auto& secret : logSecrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(UserDemoTest, ARenewedSessionStillEditsTheSignedInAccount)
{
    logIn("13900000001", "qinghu2015");
    const std::string opened = VelmoUtil::getSessionIdStr();
    // The session is renewed, as after a restart of the server: it is still the account's.
    std::optional<bool> renewed;
    // Fetches a new session for the same device while the account stays logged in.
    NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
    ASSERT_TRUE(waitFor([&] { return renewed.has_value(); }));
    ASSERT_TRUE(*renewed);
    // Without a changed id the edit below would prove nothing about a renewed session.
    ASSERT_NE(VelmoUtil::getSessionIdStr(), opened);
    std::optional<Json> reply;
    NetRequest().urlStr("c/mod_user_info", {{"uid", "10001"}, {"phone", "13900000001"}, {"name", "湖边散步的猫咪"}},
                        [&](const Json& r) { reply = r; });
    ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
    // On failure the server's msg is printed to show why the edit was refused.
    EXPECT_EQ(pf::json::intValue(*reply, "ret"), 1) << pf::json::describe(*reply, "msg");
}

TEST_F(UserDemoTest, AVisitorIsListedOnceAtTheLastVisit)
{
    // The profile and visitor actions are added to the demo server for this test only.
    registerProfileActions(demo);
    logIn("13900000001", "qinghu2015");
    auto call = [&](const char* action, const Json& params) {
        std::optional<Json> reply;
        NetRequest().urlStr(action, params, [&](const Json& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); }));
        return reply.value_or(Json());
    };
    // Three visits by the same user must still leave a single visitor row.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pf::json::intValue(call("sns/get_user_info_dv", {{"uid", "10001"}, {"to_uid", "10002"}}), "ret"), 1);
    const Json visitors = call("sns/get_visitors", {{"to_uid", "10002"}, {"begin", "0"}, {"plen", "15"}});
    int mine = 0;
    for (const Json& row : visitors["list"])
        mine += pf::json::intValue(row, "uid") == 10001;
    EXPECT_EQ(mine, 1);
    // The repeat visit must also move the visitor to the head of the list.
    EXPECT_EQ(pf::json::intValue(visitors["list"][0], "uid"), 10001);
}

TEST_F(UserDemoTest, WrongPasswordAndRepeatedCodeRequestsAreRefused)
{
    auto loginNav = openLogin();
    auto login = std::dynamic_pointer_cast<LoginViewController>(loginNav->topViewController());
    login->userName->setText("13900000002");
    login->password->setText("not-it");
    ASSERT_TRUE(pf::test::tap(login->loginBtn));
    ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
    // The refusal arrives as an alert whose message carries the server's reason; button 1 then
    // closes it.
    EXPECT_EQ(pf::test::visibleAlert()->message(), "原因:用户名或密码错误");
    pf::test::chooseAlertButton(1);
    pf::test::settle();

    login->forgetAction();
    pf::test::settle();
    auto recovery = std::dynamic_pointer_cast<QNRetrievePassword>(loginNav->topViewController());
    recovery->phoneNumber->setText("13900000002");
    requestCode(*recovery);
    // A second tap during the countdown still shows the confirmation, which button 0 accepts, and
    // the server then refuses the repeat.
    ASSERT_TRUE(pf::test::tap(recovery->authCodeBtn));
    ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
    pf::test::chooseAlertButton(0);
    // The wait looks for the failure title, since the confirmation alert is up first and would
    // satisfy a plain check.
    ASSERT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr && pf::test::visibleAlert()->title() == "发送失败"; }));
    EXPECT_EQ(pf::test::visibleAlert()->message(), "验证码已发送，请60秒后再试");
}

}  // namespace
}  // namespace usertest
