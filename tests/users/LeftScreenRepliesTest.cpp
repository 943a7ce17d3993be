// A reply that comes after the user has left the screen that asked: every sender of the account
// screens and personal pages, each held at a gate while the user goes back the way a person
// does, then let through. What the reply does apart from the screen (the session, the store,
// the reply cache, an event, a notification, the next request, an alert on the window) happens
// all the same, and the screen goes away once its reply has run.

#include "core/NotifyCenter.h"
#include "core/QNVUrlCacher.h"
#include "core/ScreenKeys.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tests/users/UserTestSupport.h"
#include "users/MyCardViewController.h"
#include "users/MyProfileTableViewController.h"
#include "users/PersonageSlideBackgroundView.h"
#include "users/PersonageSlideVC.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/RegisterViewController.h"
#include "users/UserNotifications.h"
#include "users/UserSession.h"

namespace usertest {
namespace {

// kSession is both the answer the log-in fixture gives and the row signIn() writes straight into
// the store. It names user 10001 with session "sess-user" and img_id 9101, which later checks
// compare against.
const Json kSession = {{"ret", 1},          {"phone_uid", 10001}, {"session_id", "sess-user"}, {"safe_md5", "proof-user"},
                       {"phone", "13900000001"}, {"user_name", "湖边散步的猫"}, {"img_id", 9101}};

// The account that signs in on the same device after 10001 has signed out.
const Json kOther = {{"ret", 1},          {"phone_uid", 10002},       {"session_id", "sess-other"},
                     {"safe_md5", "proof-other"}, {"phone", "13900000002"}, {"user_name", "青湖摄影"},
                     {"img_id", 9202}};

// Every test in this fixture works the same way. The fake server answers every action at once, one
// action is rerouted through a FixtureGate so its reply waits, and avatarNotices records each
// kAvatarChanged posting made while the test runs.
class LeftScreenRepliesTest : public UserTest {
protected:
    // The base setup runs first, so server, nav and root exist before handlers are registered and
    // the observer is added.
    void SetUp() override
    {
        UserTest::SetUp();
        answerEverything();
        // The observer's lambda captures this and appends each notice's userInfo. A row can
        // therefore count avatar postings and read their img_id.
        pf::NotificationCenter::defaultCenter().addObserver(
            avatarObserver, usernotify::kAvatarChanged, nullptr,
            [this](const pf::Notification& n) { avatarNotices.push_back(n.userInfo); });
    }
    // Every request the screens send, answered at once.
    void answerEverything()
    {
        // A ret of 0 from the number check is also what the "number check" row lets through its
        // gate. That row's form then goes on to show its code-sending alert.
        server.onAction("c/is_registed", FixtureReply::json({{"ret", 0}}));
        server.onAction("c/login_community", FixtureReply::json(kSession));
        server.onAction("circle/query_card", FixtureReply::json({{"ret", 1}, {"name", "周明"}}));
        server.onAction("sns/get_user_info_dv", FixtureReply::json({{"ret", 1}, {"name", "周明"}}));
        server.onAction("lbbs/user_posts", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
        // The avatar rows expect this img_id, 9555, to end up in the store's img_id column.
        server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 9555}}));
        // The msg here is the body of the avatar rows' expected alert "|头像已更新".
        server.onAction("sns/save_tx_imgid", FixtureReply::json({{"ret", 1}, {"msg", "头像已更新"}}));
    }
    // The session is written directly through SQLDataBase, so no log-in request is sent.
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed save is a fatal
    // failure but the caller keeps running.
    static void signIn() { ASSERT_TRUE(SQLDataBase().save(kSession)); }

    // Back, as a finger finds it: the left end of the bar in front, the back arrow of a pushed
    // screen or of the log-in screen.
    static void goBack()
    {
        // Settling first lets any running transition finish, so the tap lands on the screen that
        // is actually in front.
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapAt({24, 42}));
        // Settling again lets the pop or dismissal complete before the caller inspects the stack.
        pf::test::settle();
    }
    // The profile screen as the own-profile tab pushes it, and one of its rows tapped.
    std::shared_ptr<pf::ViewController> openFromProfile(int section, int row)
    {
        // The profile is pushed unanimated onto root. If the push yields something other than a
        // MyProfileTableViewController, the cast gives null and no row is tapped.
        auto profile = std::dynamic_pointer_cast<MyProfileTableViewController>(
            Screens::push("MyProfileTableViewController", {}, root, false));
        pf::test::settle();
        if (!profile)
            return nullptr;
        // The row is selected as a user would select it, so the profile's own handler pushes the
        // edit screen. What comes back is whatever is on top afterwards, which is the profile
        // itself if the row pushed nothing.
        profile->tableView()->userSelectRowAtIndexPath({section, row});
        pf::test::settle();
        return nav->topViewController();
    }
    // Looks for the tagged view inside row 0 of the given section. The result is null when the
    // screen is not a table view controller, when the cell is not loaded, or when the tagged view
    // is not a TextField. Callers pass tag 112 and dereference the result unchecked.
    static std::shared_ptr<pf::TextField> fieldOf(const std::shared_ptr<pf::ViewController>& screen, int section, int tag)
    {
        auto edit = std::dynamic_pointer_cast<pf::TableViewController>(screen);
        if (!edit)
            return nullptr;
        auto cell = edit->tableView()->cellForRowAtIndexPath({section, 0});
        return cell ? std::dynamic_pointer_cast<pf::TextField>(pf::test::findViewWithTag(cell, tag)) : nullptr;
    }
    std::shared_ptr<PersonageSlideVC> openPage(const std::string& userId)
    {
        // Rows open "10001" to get the signed-in user's own page and "10002" to get another user's
        // page.
        auto page = std::dynamic_pointer_cast<PersonageSlideVC>(
            Screens::push("PersonageSlideVC", {keys::userId(userId)}, root, false));
        pf::test::settle();
        return page;
    }
    // Must be called while the avatar sheet is up. It picks the album button and requires exactly
    // one image picker. It then writes a 240×240 PNG into documents and finishes picking with that
    // path, which starts the upload.
    void pickAvatar()
    {
        ASSERT_TRUE(pf::test::chooseAlertButton("相册上传"));
        pf::test::settle();
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
        const std::string path = pf::Home::documents() + "/me.png";
        ASSERT_TRUE(pf::file::write(path, pf::Image::withColor(pf::Color::rgb255(90, 140, 200), {240, 240})->pngData()));
        pf::ImagePicker::presented()[0]->finishPicking({path});
    }
    // Waits for any alert, then consumes it through takeAlert and compares the text. Expected
    // texts are written as two parts joined by '|', and in some rows the first part is empty.
    // Because the alert is consumed, the loop's closing takeAlert() == "" check only fails on an
    // extra alert.
    bool alertIs(const std::string& text)
    {
        return waitFor([&] { return pf::test::visibleAlert() != nullptr; }) && takeAlert() == text;
    }
    // Types a user and the password into the log-in screen in front (presented first when there
    // is none) and taps the log-in button; answers the screen.
    std::shared_ptr<LoginViewController> logIn(const std::string& user)
    {
        // If something is already presented, the log-in screen in front is reused. A second call
        // therefore types into the same screen the first call used, which the late log-in test
        // relies on.
        auto login = nav->presentedViewController() ? loginScreen() : presentLogin();
        if (!login)
            return nullptr;
        login->userName->setText(user);
        login->password->setText("qinghu2015");
        // EXPECT rather than ASSERT, so a failed tap still returns the screen to the caller.
        EXPECT_TRUE(pf::test::tap(login->loginBtn));
        return login;
    }
    // value_or(Json()) yields a null Json for a missing key. contains() and describe() then report
    // absence instead of failing on an empty optional.
    static Json cached(const std::string& key) { return QNVUrlCacher().queryByUrlStr(key).value_or(Json()); }

    // The observer token for the avatar notices; it is kept for as long as the fixture object
    // lives.
    std::shared_ptr<int> avatarObserver = std::make_shared<int>(0);
    std::vector<Json> avatarNotices;
};

// For each row: reset the device, hold the row's action at a gate and send. Then go back until the
// sender is neither presented nor on the stack, open the gate, and require both the row's own
// effect and the sender's release.
TEST_F(LeftScreenRepliesTest, EverySendersRepliesTakeTheirStepsAfterTheUserWentBack)
{
    struct Row {
        const char* name;
        const char* action;  // the request held at the gate
        Json reply;          // what the gate lets through
        // Opens the screen as the client does and sends; answers the screen that sent.
        std::function<std::shared_ptr<pf::ViewController>()> send;
        // The reply's step that needs no screen.
        std::function<bool()> done;
    };
    // With codeChecking on, the register tap yields the SMS form QNSmsRegisterVC; with it off, it
    // yields RegisterViewController. recovery taps findPwdBtn instead, giving QNRetrievePassword.
    // The result is the form pushed on the log-in navigation.
    auto presentForm = [this](bool codeChecking, bool recovery) -> std::shared_ptr<pf::ViewController> {
        setCodeChecking(codeChecking);
        auto login = presentLogin();
        if (!login)
            return nullptr;
        EXPECT_TRUE(recovery ? pf::test::tap(login->findPwdBtn) : pf::test::tapText("注册"));
        pf::test::settle();
        return loginNav()->topViewController();
    };
    const std::vector<Row> rows = {
        {"log-in", "c/login_community", kSession, [&] { return logIn("13900000001"); },
         [&] {
             // The log-in row waits until both the signed-in state and the single announcement are
             // present. It then requires session "sess-user", the removal of the "pdlist-ver" key
             // the starting record carried, one "login" event, and the log-in screen dismissed.
             return waitFor([&] { return VelmoUtil::isLogined() && announcements.size() == 1; }) &&
                    store().at("session_id") == "sess-user" && store().count("pdlist-ver") == 0 &&
                    events() == std::vector<std::string>{"login"} && !nav->presentedViewController();
         }},
        {"log-in refused", "c/login_community", {{"ret", 0}, {"msg", "密码错误"}},
         [&] {
             // Nothing is typed: the gated reply is what the row checks, and it refuses whatever
             // was sent. The session must stay the device's "sess-dev".
             auto login = presentLogin();
             EXPECT_TRUE(pf::test::tap(login->loginBtn));
             return login;
         },
         [&] { return alertIs("登录失败|原因:密码错误") && store().at("session_id") == "sess-dev"; }},
        {"SMS registration", "c/regist_auto", {{"ret", 1}, {"phone_uid", 10006}},
         [&] {
             // A successful registration is followed by exactly one log-in, answered at once with
             // kSession by answerEverything. That is why two announcements are expected, the first
             // being the registration reply itself.
             auto form = std::dynamic_pointer_cast<QNSmsRegisterVC>(presentForm(true, false));
             form->phoneNumber->setText("13900000009");
             form->smsPassword->setText("246810");
             form->name->setText("新人");
             form->password->setText("qinghu2015");
             EXPECT_TRUE(pf::test::tap(form->registBtn));
             return form;
         },
         [&] {
             // Announced, reported, and the log-in that follows becomes the session.
             return waitFor([&] { return announcements.size() == 2 && VelmoUtil::isLogined(); }) &&
                    announcements[0] == Json{{"ret", 1}, {"phone_uid", 10006}} &&
                    events() == std::vector<std::string>{"register"} &&
                    server.requestsForAction("c/login_community").size() == 1;
         }},
        {"plain registration refused", "c/regist_auto", {{"ret", 0}, {"msg", "该手机号已注册"}},
         [&] {
             // On refusal no analytics event may be recorded.
             auto form = std::dynamic_pointer_cast<RegisterViewController>(presentForm(false, false));
             form->password->setText("qinghu2015");
             form->againPassword->setText("qinghu2015");
             EXPECT_TRUE(pf::test::tap(form->registBtn));
             return form;
         },
         [&] { return alertIs("注册失败|原因:该手机号已注册") && events().empty(); }},
        {"number check", "c/is_registed", {{"ret", 0}},
         [&] {
             // Tapping the code button first sends c/is_registed, which is the action gated here.
             auto form = std::dynamic_pointer_cast<QNSmsRegisterVC>(presentForm(true, false));
             form->phoneNumber->setText("13900000009");
             EXPECT_TRUE(pf::test::tap(form->authCodeBtn));
             return form;
         },
         [&] { return alertIs("|我们将发送 验证码 短信到这个号码：+86 13900000009"); }},
        {"code send refused", "sms/send_c_sms", {{"ret", 0}, {"msg", "发送太频繁"}},
         [&] {
             // Here c/is_registed is answered at once. The first alert must be up before its 确定
             // button is chosen, and it is that choice that sends sms/send_c_sms, the action held
             // at the gate.
             auto form = std::dynamic_pointer_cast<QNSmsRegisterVC>(presentForm(true, false));
             form->phoneNumber->setText("13900000009");
             EXPECT_TRUE(pf::test::tap(form->authCodeBtn));
             EXPECT_TRUE(waitFor([] { return pf::test::visibleAlert() != nullptr; }));
             EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
             return form;
         },
         [&] { return alertIs("发送失败|发送太频繁"); }},
        {"password recovery", "c/reback_user_pwd", {{"ret", 1}},
         [&] {
             // The recovery reply records a "register" event, which is what done() waits for.
             auto form = std::dynamic_pointer_cast<QNRetrievePassword>(presentForm(true, true));
             form->phoneNumber->setText("13900000001");
             form->smsPassword->setText("246810");
             form->password->setText("qinghu2016");
             EXPECT_TRUE(pf::test::tap(form->sendBtn));
             return form;
         },
         [&] { return waitFor([] { return events() == std::vector<std::string>{"register"}; }); }},
        {"name edit", "c/mod_user_info", {{"ret", 1}},
         [&] {
             // Profile row (0,1) opens the name editor, whose field is tag 112 in section 0.
             // Tapping the 保存 text sends c/mod_user_info.
             signIn();
             auto screen = openFromProfile(0, 1);
             fieldOf(screen, 0, 112)->setText("湖边的人");
             EXPECT_TRUE(pf::test::tapText("保存"));
             return screen;
         },
         // Only the edit screen had to go: the profile it went back to stays.
         [&] {
             // Besides the stored name, the profile must still be on top, so the reply pops only
             // the editor.
             return waitFor([] { return store().at("user_name") == "湖边的人"; }) &&
                    std::dynamic_pointer_cast<MyProfileTableViewController>(nav->topViewController());
         }},
        {"phone edit", "c/mod_user_info", {{"ret", 1}},
         [&] {
             signIn();
             // Row (1,0) opens the phone editor. With code checking off, saving sends
             // c/mod_user_info directly.
             auto screen = openFromProfile(1, 0);
             fieldOf(screen, 0, 112)->setText("13900000002");
             EXPECT_TRUE(pf::test::tapText("保存"));
             return screen;
         },
         [&] {
             return waitFor([] { return store().at("phone") == "13900000002"; }) &&
                    std::dynamic_pointer_cast<MyProfileTableViewController>(nav->topViewController());
         }},
        {"phone code", "sms/send_c_sms", {{"ret", 1}},
         [&] {
             signIn();
             // With code checking on, the same phone editor offers the code button, which sends
             // sms/send_c_sms.
             setCodeChecking(true);
             auto screen = openFromProfile(1, 0);
             fieldOf(screen, 0, 112)->setText("13900000002");
             EXPECT_TRUE(pf::test::tapText("验证码"));
             return screen;
         },
         [&] { return alertIs("|短信请求已发出请注意查收"); }},
        {"password edit", "c/mod_user_pwd", {{"ret", 1}},
         [&] {
             signIn();
             // The password editor has two fields, one in section 0 and one in section 1.
             auto screen = openFromProfile(1, 1);
             fieldOf(screen, 0, 112)->setText("qinghu2015");
             fieldOf(screen, 1, 112)->setText("qinghu2016");
             EXPECT_TRUE(pf::test::tapText("保存"));
             return screen;
         },
         [&] {
             return alertIs("|密码修改成功") &&
                    std::dynamic_pointer_cast<MyProfileTableViewController>(nav->topViewController());
         }},
        {"card save refused", "circle/save_card", {{"ret", 0}, {"msg", "名片太长"}},
         [&] {
             signIn();
             // Row (2,0) pushes the card editor. Its circle/query_card load is answered at once,
             // and waiting for the name to show ensures the held request is the save rather than
             // the load.
             auto card = std::dynamic_pointer_cast<MyCardViewController>(openFromProfile(2, 0));
             EXPECT_TRUE(waitFor([&] { return card->nameLabel->text() == "周明"; }));
             EXPECT_TRUE(pf::test::tap(card->saveBtn));
             return card;
         },
         [&] { return alertIs("保存失败|原因:名片太长"); }},
        {"profile avatar upload", "comm/comm_up_img", {{"ret", 1}, {"img_id", 9555}},
         [&] {
             signIn();
             // The profile is pushed directly because it is itself the sender. Its row (0,0)
             // brings up the avatar sheet.
             auto profile = std::dynamic_pointer_cast<MyProfileTableViewController>(
                 Screens::push("MyProfileTableViewController", {}, root, false));
             pf::test::settle();
             profile->tableView()->userSelectRowAtIndexPath({0, 0});
             pf::test::settle();
             pickAvatar();
             return profile;
         },
         // The uploaded picture becomes the avatar.
         [&] {
             // The upload is the held request here. Once it is released, the profile still sends
             // sns/save_tx_imgid once, and the store takes the upload's img_id.
             return alertIs("|头像已更新") && store().at("img_id") == "9555" &&
                    server.requestsForAction("sns/save_tx_imgid").size() == 1;
         }},
        {"own page's avatar save", "sns/save_tx_imgid", {{"ret", 1}, {"msg", "头像已更新"}},
         [&] {
             signIn();
             // Tapping the header's head on the page for 10001 brings up the avatar sheet. The
             // upload is answered at once and the save is held.
             auto page = openPage("10001");
             EXPECT_TRUE(pf::test::tap(page->header->head));
             pf::test::settle();
             pickAvatar();
             return page;
         },
         [&] {
             // The own page must also post exactly one kAvatarChanged notice carrying img_id 9555.
             return alertIs("|头像已更新") && store().at("img_id") == "9555" && avatarNotices.size() == 1 &&
                    pf::json::describe(avatarNotices[0], "img_id") == "9555";
         }},
        {"personal page header", "sns/get_user_info_dv", {{"ret", 1}, {"name", "周明"}, {"tx_id", 9102}},
         [&] { return openPage("10002"); },
         [&] {
             return waitFor([] {
                 // Nobody is signed in, so the uid in the key is the device's phone_uid 700123,
                 // and to_uid is the page's user 10002.
                 return pf::json::describe(cached("sns/get_user_info_dv#uid:700123#to_uid:10002"), "name") == "周明";
             });
         }},
        {"topic tab", "lbbs/user_posts", {{"ret", 1}, {"list", Json::array({{{"post_id", 7}, {"subject", "话题"}}})}},
         [&] { return openPage("10002"); },
         [&] { return waitFor([] { return cached("lbbs/user_posts#uid:10002").contains("list"); }); }},
        {"activity tab", "c/user_feeds_src", {{"ret", 1}, {"list", Json::array({{{"title", "动态"}}})}},
         [&] {
             // Tapping a tab's text sends that tab's request. The topic tab's request goes out
             // when the page opens.
             auto page = openPage("10002");
             EXPECT_TRUE(pf::test::tapText("动态"));
             return page;
         },
         [&] { return waitFor([] { return cached("c/user_feeds_src#uid:10002").contains("list"); }); }},
        {"visitor tab", "sns/get_visitors", {{"ret", 1}, {"list", Json::array({{{"uid", 10003}, {"name", "访客"}}})}},
         [&] {
             auto page = openPage("10002");
             EXPECT_TRUE(pf::test::tapText("访客"));
             return page;
         },
         [&] { return waitFor([] { return cached("sns/get_visitors#to_uid:10002").contains("list"); }); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts where the client starts: a registered device, nobody signed in.
        ASSERT_TRUE(SQLDataBase().save(Json{{"ret", "1"}, {"udid", "700123"}, {"safe_md5", "proof-9f8e"},
                                            {"phone_uid", "700123"}, {"session_id", "sess-dev"}, {"pdlist-ver", "3"}}));
        // Per-row records are cleared so that counts, events and request logs reflect this row
        // only.
        announcements.clear();
        avatarNotices.clear();
        pf::AnalyticsService::usage().reset();
        server.clearLog();
        // The previous row's gate is destroyed at the end of its iteration. Re-registering every
        // action restores immediate answers before this row's gate is installed on its action.
        answerEverything();
        pf::test::FixtureGate gate;
        server.onAction(row.action, gate.hold(FixtureReply::json(row.reply)));

        // A weak_ptr keeps the test from holding the screen alive, so the expiry check at the end
        // shows the screen was released.
        std::weak_ptr<pf::ViewController> sender = row.send();
        ASSERT_FALSE(sender.expired());
        // At least one waiting request proves the send reached the server before the user goes
        // back.
        ASSERT_TRUE(waitFor([&] { return gate.waiting() >= 1; }));
        // When a form sits on the log-in navigation, two backs are needed: one pops the form and
        // the next dismisses the log-in screen. Otherwise a single back pops the pushed screen or
        // dismisses the log-in screen.
        if (auto forms = loginNav(); forms && forms->viewControllers().size() > 1)
            goBack();  // a form pushed on the log-in screen: back to it
        goBack();
        EXPECT_FALSE(nav->presentedViewController());
        const auto stack = nav->viewControllers();
        EXPECT_EQ(std::find(stack.begin(), stack.end(), sender.lock()), stack.end());

        // Opening the gate releases the held reply; done() then waits for its own conditions.
        gate.open();
        EXPECT_TRUE(row.done());
        // Waiting for idle and settling lets the reply's callbacks and any transitions finish
        // before the expiry check.
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        EXPECT_TRUE(sender.expired()) << "the screen goes once its reply has run";
        // Any alert a row expected has already been consumed by alertIs, so any alert left here is
        // unexpected.
        EXPECT_EQ(takeAlert(), "");
        // Cleanup so the next row starts from root with nothing presented.
        nav->dismissViewControllerAnimated(false);
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// The name the server took stays: the phone change that follows sends it, not the one before.
TEST_F(LeftScreenRepliesTest, ARenameAnsweredAfterGoingBackIsWhatTheNextPhoneChangeSends)
{
    signIn();
    pf::test::FixtureGate gate;
    server.onAction("c/mod_user_info", gate.hold(FixtureReply::json({{"ret", 1}})));
    // The rename is held at the gate while the user goes back to the profile.
    fieldOf(openFromProfile(0, 1), 0, 112)->setText("湖边的人");
    ASSERT_TRUE(pf::test::tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    goBack();
    gate.open();
    ASSERT_TRUE(waitFor([] { return store().at("user_name") == "湖边的人"; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());

    // Reopening the phone editor after the rename was stored.
    auto phone = openFromProfile(1, 0);
    ASSERT_TRUE(phone);
    fieldOf(phone, 0, 112)->setText("13900000002");
    ASSERT_TRUE(pf::test::tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("c/mod_user_info").size() == 2; }));
    // The second c/mod_user_info request is the phone save. Its "name" parameter must carry the
    // name stored from the late reply, not the one kSession had.
    EXPECT_EQ(server.requestsForAction("c/mod_user_info")[1].param("name"), "湖边的人");
}

// A change answered after the user went back to the profile shows there at once: the profile
// took its copy of the store when it came back into view, before the answer.
TEST_F(LeftScreenRepliesTest, AChangeAnsweredAfterGoingBackShowsOnTheProfile)
{
    struct Row {
        const char* name;
        int section, row;  // the profile's row that opens the edit
        const char* before;
        const char* typed;
        const char* key;
    };
    const Row rows[] = {{"name", 0, 1, "湖边散步的猫", "湖边的人", "user_name"},
                        {"phone", 1, 0, "13900000001", "13900000002", "phone"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // signIn resets the store to kSession each round, so "before" is the value the profile
        // shows.
        signIn();
        pf::test::FixtureGate gate;
        server.onAction("c/mod_user_info", gate.hold(FixtureReply::json({{"ret", 1}})));
        auto edit = openFromProfile(row.section, row.row);
        ASSERT_TRUE(edit);
        fieldOf(edit, 0, 112)->setText(row.typed);
        ASSERT_TRUE(pf::test::tapText("保存"));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        goBack();
        auto profile = std::dynamic_pointer_cast<MyProfileTableViewController>(nav->topViewController());
        ASSERT_TRUE(profile);
        // The lambda reads the profile's visible texts on every call, so the same check runs both
        // before and after the reply.
        auto showing = [&](const std::string& text) {
            const auto texts = pf::test::visibleTexts(profile->view());
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        // The profile shows the old value while the change is still held.
        EXPECT_TRUE(showing(row.before));

        gate.open();
        ASSERT_TRUE(waitFor([&] { return store().at(row.key) == row.typed; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        // After the reply the new value shows without leaving and reopening the profile, and the
        // old one is gone.
        EXPECT_TRUE(showing(row.typed));
        EXPECT_FALSE(showing(row.before));
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// Whatever answers 10001's own request after 10001 has signed out writes nothing, posts nothing
// and says nothing: neither the bare device nor 10002, signed in by then, takes 10001's name,
// phone, avatar, card or news counts.
TEST_F(LeftScreenRepliesTest, RepliesForAUserWhoSignedOutLeaveWhoeverCameNext)
{
    struct Row {
        const char* name;
        const char* action;  // the request held at the gate
        Json reply;
        // Sends 10001's request; answers the screen that sent, if any.
        std::function<std::shared_ptr<pf::ViewController>()> send;
        // What the row asserts beyond the untouched store, once the reply has run.
        std::function<void(const std::shared_ptr<pf::ViewController>& sender)> after;
    };
    // One lambda serves two rows. Which avatar request waits depends only on the row's gated
    // action: the upload or the save.
    auto avatarFromProfile = [&] {
        auto profile = openFromProfile(0, 0);  // the avatar row: its sheet comes up
        pickAvatar();
        return profile;
    };
    auto saveEdit = [&](int section, int row, const char* typed) {
        auto screen = openFromProfile(section, row);
        fieldOf(screen, 0, 112)->setText(typed);
        EXPECT_TRUE(pf::test::tapText("保存"));
        return screen;
    };
    // Rows whose only checks are the shared ones after the reply.
    auto nothingMore = [](const std::shared_ptr<pf::ViewController>&) {};
    const std::vector<Row> rows = {
        {"name edit", "c/mod_user_info", {{"ret", 1}}, [&] { return saveEdit(0, 1, "甲的新名"); }, nothingMore},
        {"phone edit", "c/mod_user_info", {{"ret", 1}}, [&] { return saveEdit(1, 0, "13900000007"); }, nothingMore},
        {"password edit", "c/mod_user_pwd", {{"ret", 1}},
         [&] {
             auto screen = openFromProfile(1, 1);
             fieldOf(screen, 0, 112)->setText("123456");
             fieldOf(screen, 1, 112)->setText("654321");
             EXPECT_TRUE(pf::test::tapText("保存"));
             return screen;
         },
         nothingMore},
        {"profile avatar, upload answered late", "comm/comm_up_img", {{"ret", 1}, {"img_id", 9555}},
         avatarFromProfile,
         [&](const std::shared_ptr<pf::ViewController>&) {
             // With the upload answered after sign-out, no avatar save may follow.
             EXPECT_TRUE(server.requestsForAction("sns/save_tx_imgid").empty()) << "nobody's avatar to save";
         }},
        {"profile avatar, save answered late", "sns/save_tx_imgid", {{"ret", 1}, {"msg", "头像已更新"}},
         avatarFromProfile, nothingMore},
        {"own page's avatar save", "sns/save_tx_imgid", {{"ret", 1}, {"msg", "头像已更新"}},
         [&] {
             auto page = openPage("10001");
             EXPECT_TRUE(pf::test::tap(page->header->head));
             pf::test::settle();
             pickAvatar();
             // Cast up so the lambda's return type matches the Row's std::function signature.
             return std::static_pointer_cast<pf::ViewController>(page);
         },
         nothingMore},
        {"card load", "circle/query_card", {{"ret", 1}, {"name", "周明"}, {"phone", "13900000001"}},
         [&] { return openFromProfile(2, 0); },
         // The editor keeps no card of 10001's; not knowing the current one, a save asks first.
         [&](const std::shared_ptr<pf::ViewController>& sender) {
             // A card load for 10001, answered after sign-out, must leave the name and phone empty
             // and set loadFailed.
             auto card = std::dynamic_pointer_cast<MyCardViewController>(sender);
             ASSERT_TRUE(card);
             EXPECT_EQ(card->nameLabel->text(), "");
             EXPECT_EQ(card->phoneText->text(), "");
             EXPECT_TRUE(card->loadFailed);
         }},
        {"news poll", "comm/user_status_all", {{"ret", 1}, {"feed_cnt", 4}, {"freq_cnt", 2}, {"umsg_new", 1}},
         [&] {
             // The news poll has no screen, so it returns an empty pointer and after() receives
             // null.
             NotifyCenter::create()->getUserNews();
             return std::shared_ptr<pf::ViewController>();
         },
         nothingMore},
    };
    for (const auto& row : rows) {
        // Each row runs twice: once ending signed out, and once with 10002 signed in before the
        // reply arrives.
        for (const bool otherSignsIn : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (otherSignsIn ? ", 10002 signed in" : ", signed out"));
            signIn();
            server.clearLog();
            answerEverything();
            avatarNotices.clear();
            // feed_cnt starts at 3 and must still be 3 after the reply; the news reply carries 4.
            pf::UserDefaults::standard().setInteger("feed_cnt", 3);
            pf::test::FixtureGate gate;
            server.onAction(row.action, gate.hold(FixtureReply::json(row.reply)));
            std::vector<Json> news;
            auto newsObserver = std::make_shared<int>(0);
            pf::NotificationCenter::defaultCenter().addObserver(
                newsObserver, NotifyCenter::userNotifyKey(), nullptr,
                [&](const pf::Notification& n) { news.push_back(n.userInfo); });

            // Kept as a shared_ptr so after() can inspect the sender once its reply has run.
            const auto sender = row.send();
            ASSERT_TRUE(waitFor([&] { return gate.waiting() >= 1; }));
            UserSession::signOut();
            // Sign-out is complete when the store's session is "sess-new".
            ASSERT_TRUE(waitFor([] { return store().count("session_id") && store().at("session_id") == "sess-new"; }));
            if (otherSignsIn) {
                ASSERT_FALSE(UserSession::signIn(kOther));
            }
            // Snapshot of the store after sign-out (and 10002's sign-in, when that applies) but
            // before the reply. The reply must leave it unchanged.
            const Rows before = store();

            gate.open();
            ASSERT_TRUE(pf::test::waitUntilIdle());
            pf::test::settle();
            EXPECT_EQ(store(), before);
            // Signed in only on the pass where 10002 signed in.
            EXPECT_EQ(VelmoUtil::isLogined(), otherSignsIn);
            EXPECT_TRUE(avatarNotices.empty());
            EXPECT_TRUE(news.empty());
            EXPECT_EQ(pf::UserDefaults::standard().integer("feed_cnt"), 3);
            EXPECT_EQ(takeAlert(), "") << "nothing of 10001's is told to whoever came next";
            row.after(sender);
            nav->dismissViewControllerAnimated(false);
            nav->popToRootViewControllerAnimated(false);
            pf::test::settle();
        }
    }
}

// A log-in answered late, after another account has signed in on the same device, leaves that
// account signed in: whether the first log-in went out from the log-in button or after a
// registration.
TEST_F(LeftScreenRepliesTest, ALateLogInAnswerLeavesTheAccountSignedInSinceThen)
{
    struct Row {
        const char* name;
        const char* firstUser;  // whose log-in is held
        Json firstReply;
        std::function<void()> sendFirst;  // leaves the log-in screen in front
    };
    const std::vector<Row> rows = {
        {"a first tap on the log-in button", "13900000001", kSession, [&] { logIn("13900000001"); }},
        {"the log-in after a registration", "13900000009",
         {{"ret", 1}, {"phone_uid", 10006}, {"session_id", "sess-new-user"}, {"phone", "13900000009"}},
         [&] {
             setCodeChecking(true);
             auto login = presentLogin();
             EXPECT_TRUE(pf::test::tapText("注册"));
             pf::test::settle();
             auto form = std::dynamic_pointer_cast<QNSmsRegisterVC>(loginNav()->topViewController());
             ASSERT_TRUE(form);
             form->phoneNumber->setText("13900000009");
             form->smsPassword->setText("246810");
             form->name->setText("新人");
             form->password->setText("qinghu2015");
             EXPECT_TRUE(pf::test::tap(form->registBtn));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The device record without "pdlist-ver"; this test compares whole store snapshots rather
        // than single keys.
        ASSERT_TRUE(SQLDataBase().save(Json{{"ret", "1"}, {"udid", "700123"}, {"safe_md5", "proof-9f8e"},
                                            {"phone_uid", "700123"}, {"session_id", "sess-dev"}}));
        server.clearLog();
        answerEverything();
        // Registration is answered at once, so the SMS form goes on to the log-in for 13900000009,
        // and that log-in is the one held.
        server.onAction("c/regist_auto", FixtureReply::json({{"ret", 1}, {"phone_uid", 10006}}));
        pf::test::FixtureGate gate;
        const pf::test::FixtureHandler held = gate.hold(FixtureReply::json(row.firstReply));
        const std::string first = row.firstUser;
        // Log-ins for the row's first user go to the held gate; every other log-in is answered at
        // once with kOther. held is copied into the lambda, so it outlives this statement.
        server.onAction("c/login_community", [held, first](const FixtureRequest& request) {
            return request.param("user") == first ? held(request) : FixtureReply::json(kOther);
        });

        row.sendFirst();
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // The registration row leaves the form pushed. Going back shows the log-in screen, which
        // logIn then reuses.
        if (loginNav()->viewControllers().size() > 1)
            goBack();  // from the registration form back to the log-in screen
        ASSERT_TRUE(logIn("13900000002"));
        // 10002's sign-in is complete once the store's phone_uid reads "10002".
        ASSERT_TRUE(waitFor([] { return store().count("phone_uid") && store().at("phone_uid") == "10002"; }));
        const Rows signedIn = store();

        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        // The late first reply must leave 10002's store exactly as it was. No log-in screen may
        // come back and no alert may be shown.
        EXPECT_EQ(store(), signedIn);
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_EQ(takeAlert(), "");
        nav->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
}

}  // namespace
}  // namespace usertest
