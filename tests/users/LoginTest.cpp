/*
 * Drives the log-in screen end to end against the fixture server that LoginTest inherits from
 * UserTest. Each test presents the screen, fills in or taps its fields, then waits on the server's
 * request log, the visible alert, the announcements and the analytics events. A success must put
 * every key of the reply into the store as a row and be announced once. A refusal or failed
 * request must leave only the device rows and show an alert naming the reason. Other tests cover
 * the sent parameters, a store that rejects the save, the password eye, keyboard dismissal, page
 * statistics and the registration route.
 */
#include "core/QNAppSetting.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/Home.h"
#include "platform/ui/Image.h"
#include "tests/users/UserTestSupport.h"
#include "users/QNSmsRegisterVC.h"
#include "users/RegisterViewController.h"
#include "users/QNRetrievePassword.h"

namespace usertest {
namespace {

// Adds one helper to UserTest; server, announcements, nav and window all come from the base
// fixture.
class LoginTest : public UserTest {
protected:
    // Types the two fields and taps the log-in button; answers once the request went out.
    void logIn(LoginViewController& login, const std::string& user, const std::string& password)
    {
        login.userName->setText(user);
        login.password->setText(password);
        // The count is taken before the tap, so the wait below only passes on a request sent by
        // this tap, whatever earlier cases already logged.
        const auto before = server.requestsForAction("c/login_community").size();
        ASSERT_TRUE(pf::test::tap(login.loginBtn));
        // A failing ASSERT inside this void helper returns only from the helper, so callers carry
        // on and report their own failures.
        ASSERT_TRUE(waitFor([&] { return server.requestsForAction("c/login_community").size() > before; }));
    }
};

// A complete success reply. The first test expects each of its eight keys as one store row, with
// numbers such as 10001 written the way pf::json::describe renders them.
const Json kReply = {{"ret", 1}, {"msg", ""}, {"phone_uid", 10001}, {"session_id", "sess-user"},
                     {"safe_md5", "proof-user"}, {"phone", "13900000001"}, {"user_name", "湖边散步的猫"}, {"img_id", 9101}};

TEST_F(LoginTest, SuccessfulRepliesBecomeTheWholeSession)
{
    // The rows the store should hold after a success: one per key of the reply, valued by
    // pf::json::describe, so a reply with three keys expects exactly three rows.
    auto rowsOf = [](const Json& reply) {
        Rows rows;
        for (const auto& [key, value] : reply.items())
            rows[key] = pf::json::describe(value);
        return rows;
    };
    // A copy of kReply that differs only in "ret", to show that 2 is accepted as well as 1.
    Json withRet2 = kReply;
    withRet2["ret"] = 2;
    struct Case {
        const char* name;
        Json reply;
        bool signedIn;  // what the logged-in test says afterwards
    };
    // Any non-zero "ret" is a success, and the reply is stored as it comes even when it names
    // no user or too short a phone: the user then still counts as signed out.
    const std::vector<Case> cases = {
        {"ret 1", kReply, true},
        {"ret 2", withRet2, true},
        {"no user id", Json{{"ret", 1}, {"phone", "13900000001"}, {"session_id", "s"}}, true},
        {"short phone", Json{{"ret", 1}, {"phone_uid", 10001}, {"phone", "13"}, {"msg", ""}}, false},
        {"no phone", Json{{"ret", 1}, {"phone_uid", 10001}, {"msg", "账号未激活"}}, false},
    };
    // Each case registers its own reply and clears the announcements and usage counters first, so
    // the single announcement and the single "login" event checked below belong to this case
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction("c/login_community", FixtureReply::json(c.reply));
        announcements.clear();
        pf::AnalyticsService::usage().reset();
        auto login = presentLogin();
        ASSERT_TRUE(login);
        logIn(*login, "13900000001", "qinghu2015");
        // The announcement marks the end of the login; settle then lets the dismissal finish
        // before presentedViewController is checked.
        ASSERT_TRUE(waitFor([&] { return !announcements.empty(); }));
        pf::test::settle();

        // Exact equality means no row from an earlier case survives, so each success replaces the
        // whole stored session.
        EXPECT_EQ(store(), rowsOf(c.reply));
        ASSERT_EQ(announcements.size(), 1u);
        EXPECT_EQ(announcements[0], c.reply);
        EXPECT_EQ(events(), std::vector<std::string>{"login"});
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_EQ(login->loginBtn->currentTitle(), "登录账号成功");
        // The signed-in state comes from the case, not from the success: "short phone" and "no
        // phone" are stored and announced, yet still read as signed out.
        EXPECT_EQ(VelmoUtil::isLogined(), c.signedIn);
        EXPECT_EQ(takeAlert(), "");
    }
}

TEST_F(LoginTest, RefusedOrFailedRepliesLeaveTheStoreAlone)
{
    struct Case {
        const char* name;
        std::optional<Json> reply;  // none: the connection is refused
        std::string reason;
    };
    // A missing msg, a JSON null and the text "(null)" all fall back to the network message, while
    // the texts "null" and "<null>" are shown as they came.
    const std::vector<Case> cases = {
        {"refused", Json{{"ret", 0}, {"msg", "密码错误"}}, "密码错误"},
        {"no msg", Json{{"ret", 0}}, "请检查网络连接"},
        {"null msg", Json{{"ret", 0}, {"msg", nullptr}}, "请检查网络连接"},
        {"(null) msg", Json{{"ret", 0}, {"msg", "(null)"}}, "请检查网络连接"},
        {"the text null", Json{{"ret", 0}, {"msg", "null"}}, "null"},
        {"the text <null>", Json{{"ret", 0}, {"msg", "<null>"}}, "<null>"},
        {"no connection", std::nullopt, "请检查网络连接"},
    };
    {
        // While the request is out the button says so: the server holds its answer until the
        // button has been read, so the reply cannot overtake the check.
        pf::test::FixtureGate gate;
        // The gate keeps the reply back until open() is called, so the in-progress title can be
        // read while the request is still out.
        server.onAction("c/login_community", gate.hold(FixtureReply::json({{"ret", 0}, {"msg", "密码错误"}})));
        auto login = presentLogin();
        ASSERT_TRUE(login);
        login->userName->setText("13900000001");
        login->password->setText("wrong");
        ASSERT_TRUE(pf::test::tap(login->loginBtn));
        EXPECT_EQ(login->loginBtn->currentTitle(), "登录账号中...");
        gate.open();
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        // Taking the alert clears it, so the loop's first wait for an alert cannot pass on this
        // one.
        takeAlert();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            // Connections are accepted again for every case that has a reply, because a refusing
            // server would otherwise stay refusing.
            server.acceptConnections();
            server.onAction("c/login_community", FixtureReply::json(*c.reply));
        } else {
            server.refuseConnections();
        }
        announcements.clear();
        pf::AnalyticsService::usage().reset();
        // After a failure the screen stays presented (checked at the end of each case), so later
        // cases reuse it instead of presenting a second one.
        auto login = loginScreen() ? loginScreen() : presentLogin();
        ASSERT_TRUE(login);
        login->userName->setText("13900000001");
        login->password->setText("wrong");
        ASSERT_TRUE(pf::test::tap(login->loginBtn));
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        // The alert carries the title and the message joined by "|", and the message is prefixed
        // with the reason label.
        EXPECT_EQ(takeAlert(), "登录失败|原因:" + c.reason);
        EXPECT_EQ(login->loginBtn->currentTitle(), "登录账号");
        // kDeviceRows is all the store should hold: nothing from the failed reply is written.
        EXPECT_EQ(store(), kDeviceRows);
        EXPECT_TRUE(announcements.empty());
        EXPECT_TRUE(events().empty());
        EXPECT_TRUE(nav->presentedViewController());
    }
}

TEST_F(LoginTest, AStoreThatRefusesTheWriteKeepsItsRows)
{
    // A store that cannot be written: every change of its rows is refused.
    {
        // Opens the same database file the store uses and adds a trigger that aborts each delete
        // from its user table. The inner scope releases the handle before the login runs.
        auto db = pf::Sqlite::open(pf::Home::documentPath("userSqliteDv.db"));
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("create trigger readonly before delete on user begin select raise(abort, 'read-only'); end"));
    }
    server.onAction("c/login_community", FixtureReply::json(kReply));
    auto login = presentLogin();
    logIn(*login, "13900000001", "qinghu2015");
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    // The save is expected to fail under the trigger, so the alert names the save as the reason,
    // and the rows that were there before stay as they were.
    EXPECT_EQ(takeAlert(), "登录失败|原因:登录信息保存失败");
    EXPECT_EQ(store(), kDeviceRows);
    EXPECT_TRUE(announcements.empty());
    EXPECT_FALSE(VelmoUtil::isLogined());
}

TEST_F(LoginTest, SendsWhatWasTypedAndEveryTapWhileWaiting)
{
    // Both answers wait until the second tap went out.
    pf::test::FixtureGate answers;
    server.onAction("c/login_community", answers.hold(FixtureReply::json({{"ret", 0}, {"msg", "密码错误"}})));
    auto login = presentLogin();
    ASSERT_TRUE(pf::test::tap(login->userName));
    // Spaces around the name are kept; the test expects them to be sent untrimmed.
    pf::test::typeText(" 湖边 ");
    ASSERT_TRUE(pf::test::tap(login->password));
    // The space and the double quote check that the password goes out unescaped and untrimmed.
    pf::test::typeText("p a\"ss");
    // The screen stays usable while the first request is out: a second tap sends a second one.
    ASSERT_TRUE(pf::test::tap(login->loginBtn));
    ASSERT_TRUE(pf::test::tap(login->loginBtn));
    // Both replies are held until both requests have been logged, which shows the second tap was
    // not blocked by the first.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("c/login_community").size() >= 2; }));
    answers.open();
    // One alert per refused reply; each is taken before waiting for the next one.
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    takeAlert();
    ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
    takeAlert();
    // Empty fields go as they are.
    login->userName->setText("");
    login->password->setText("");
    ASSERT_TRUE(pf::test::tap(login->loginBtn));
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("c/login_community").size() >= 3; }));
    // Waiting for idle before reading the log makes the count of exactly three meaningful: no late
    // request can still arrive.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    const auto requests = server.requestsForAction("c/login_community");
    ASSERT_EQ(requests.size(), 3u);
    // own() reads only these parameters, so other fields the request carries do not affect the
    // comparison.
    const std::vector<std::string> names = {"user", "pwd", "app_kind", "imei"};
    const std::map<std::string, std::string> typed = {
        {"user", " 湖边 "}, {"pwd", "p a\"ss"}, {"app_kind", "ulmapp_qinghu"}, {"imei", kVendorId}};
    EXPECT_EQ(own(requests[0], names), typed);
    EXPECT_EQ(own(requests[1], names), typed);
    EXPECT_EQ(own(requests[2], names)["user"], "");
    EXPECT_EQ(own(requests[2], names)["pwd"], "");
}

TEST_F(LoginTest, ScreenShowPasswordKeyboardPageViewsAndRegistrationByCodeChecking)
{
    auto login = presentLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "登录");
    EXPECT_EQ(login->userName->placeholder(), "UID/手机/用户名");
    EXPECT_EQ(login->password->placeholder(), "6位以上密码");
    EXPECT_EQ(login->findPwdBtn->currentTitle(), "忘记密码");
    EXPECT_TRUE(pf::test::colorNear(login->loginBtn->backgroundColor(), pf::Color::rgb255(33, 193, 161)));
    EXPECT_TRUE(login->password->isSecureTextEntry());

    // displayPwdBtn is held weakly, so it is locked into a strong pointer before use.
    auto eye = login->displayPwdBtn.lock();
    ASSERT_TRUE(eye);
    EXPECT_TRUE(pf::test::tap(eye));
    EXPECT_FALSE(login->password->isSecureTextEntry());
    // The eye's tag tracks the state: 1 while the password is shown, 0 while it is hidden.
    EXPECT_EQ(eye->tag(), 1);
    EXPECT_EQ(eye->backgroundImageForState(pf::ControlState::Normal), pf::Image::named("noSecure_ico.png"));
    EXPECT_TRUE(pf::test::tap(eye));
    EXPECT_TRUE(login->password->isSecureTextEntry());
    EXPECT_EQ(eye->tag(), 0);
    // With a tag other than 0 or 1, a tap changes neither the secure entry nor the tag.
    eye->setTag(5);
    EXPECT_TRUE(pf::test::tap(eye));
    EXPECT_TRUE(login->password->isSecureTextEntry());
    EXPECT_EQ(eye->tag(), 5);

    ASSERT_TRUE(pf::test::tap(login->userName));
    EXPECT_TRUE(login->userName->isFirstResponder());
    // A tap outside the fields, at window point (160, 320), resigns the name field's focus.
    ASSERT_TRUE(pf::test::tapAt({160, 320}));
    EXPECT_FALSE(login->userName->isFirstResponder());

    // Only the latest pageBegin entry is checked, because earlier tests may have left entries of
    // their own.
    const auto pages = pf::AnalyticsService::pageStats().recorder().entries("pageBegin");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pf::json::describe(pages.back(), "page"), "登录页面出现");

    // "注册" opens the registration the community's settings ask for.
    for (bool checking : {true, false}) {
        setCodeChecking(checking);
        ASSERT_TRUE(pf::test::tapText("注册"));
        pf::test::settle();
        auto top = loginNav()->topViewController();
        if (checking)
            EXPECT_TRUE(std::dynamic_pointer_cast<QNSmsRegisterVC>(top));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(top));
        loginNav()->popViewControllerAnimated(false);
        pf::test::settle();
    }
    // The first pageEnd entry is the log-in page's own, recorded when registration covered it.
    EXPECT_EQ(pf::json::describe(pf::AnalyticsService::pageStats().recorder().entries("pageEnd").front(), "page"),
              "登录页面关闭");
    ASSERT_TRUE(pf::test::tap(login->findPwdBtn));
    pf::test::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QNRetrievePassword>(loginNav()->topViewController()));
}

TEST_F(LoginTest, PictureOfTheScreen)
{
    auto login = presentLogin();
    login->userName->setText("13900000001");
    pf::test::settle();
    // Writes a picture of the whole window into gtest's temporary directory; only success of the
    // render is asserted.
    EXPECT_TRUE(pf::renderViewToPNG(*window, ::testing::TempDir() + "login.png"));
}

}  // namespace
}  // namespace usertest
