/*
 * Drives the account's name, phone and password edit screens through field text, taps and a
 * fixture server, and checks the requests each save sends and what ends up in the account store.
 * The fixture seeds one stored account and success replies for the write actions. Each test pushes
 * an edit screen with push(), finds its fields with fieldOf() and submits with save(), which waits
 * first for the request and then for the screen's outcome. Refusals are scripted by replacing a
 * reply with onAction before saving, and takeAlert() reads the alert a refusal or a check leaves
 * up.
 */
#include "core/ScreenKeys.h"
#include "core/MyMD5.h"
#include "platform/ui/Button.h"
#include "tests/users/UserTestSupport.h"
#include "users/AccountEditCells.h"
#include "users/UpdateNameTableViewController.h"
#include "users/UpdatePhoneTableViewController.h"
#include "users/UpdatePwdTableViewController.h"

namespace usertest {
namespace {

// Each test starts from one stored account (uid 10001, avatar 9101) and success replies for the
// user info, password and SMS actions; a test that wants a refusal replaces the reply before it
// saves.
class AccountEditTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The seeded name is the phone number itself, so the name screen's placeholder and the
        // name that a phone save sends both read 13900000001.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"phone", "13900000001"},
                                        {"user_name", "13900000001"}, {"img_id", "9101"}}));
        server.onAction("c/mod_user_info", FixtureReply::json({{"ret", 1}}));
        server.onAction("c/mod_user_pwd", FixtureReply::json({{"ret", 1}}));
        server.onAction("sms/send_c_sms", FixtureReply::json({{"ret", 1}}));
        // A grouped table, 320 by 400, that push() hands to the name and phone screens as the
        // profile's table; they get a weak pointer, so only the fixture's shared pointer keeps it
        // alive.
        profileTable = pf::TableView::create({{0, 0}, {320, 400}}, pf::TableViewStyle::Grouped);
    }
    // args is taken by value, so adding the table key never changes the caller's arguments; the
    // screen is pushed without animation and settled, and the result is null when the pushed
    // screen is not a T.
    template <class T>
    std::shared_ptr<T> push(const std::string& name, ScreenArgs args = {})
    {
        // The profile hands its table to the name and phone screens; the password screen takes nothing.
        if (name != "UpdatePwdTableViewController")
            args.set(keys::mtableView, std::weak_ptr<pf::TableView>(profileTable));
        auto screen = Screens::push(name, args, root, false);
        pf::test::settle();
        return std::dynamic_pointer_cast<T>(screen);
    }
    // Null when the row has no cell at the moment or no TextField in that cell carries the tag;
    // the search stays inside the one cell, so a field with the same tag in another row is never
    // picked.
    static std::shared_ptr<pf::TextField> fieldOf(pf::TableView& table, int section, int row, int tag)
    {
        auto cell = table.cellForRowAtIndexPath({section, row});
        return cell ? std::dynamic_pointer_cast<pf::TextField>(pf::test::findViewWithTag(cell, tag)) : nullptr;
    }
    // Counts the requests first so the wait needs a new one rather than any logged earlier, then
    // waits for the outcome: an alert (a refusal) or the stack back at the root (a success). False
    // when there is nothing titled save to tap or either wait times out, so a check that stops the
    // save before any request makes save() fail.
    bool save()
    {
        const auto before = server.requestCount();
        if (!pf::test::tapText("保存"))
            return false;
        return waitFor([&] { return server.requestCount() > before; }) &&
               waitFor([&] { return pf::test::visibleAlert() || nav->topViewController() == root; });
    }

    std::shared_ptr<pf::TableView> profileTable;
};

TEST_F(AccountEditTest, NameChangeWritesOnlyTheName)
{
    // The current name comes in through the userName argument and shows only as the field's
    // placeholder; the field itself starts empty.
    auto screen = push<UpdateNameTableViewController>("UpdateNameTableViewController", {keys::userName("13900000001")});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "修改用户名");
    auto field = fieldOf(*screen->tableView(), 0, 0, 112);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder(), "13900000001");
    EXPECT_EQ(field->text(), "");
    field->setText("湖边散步的猫");
    ASSERT_TRUE(save());
    const auto request = server.requestsForAction("c/mod_user_info").back();
    // own() keeps only the listed keys the request carries, so leaving "code" out of the expected
    // map checks that a name save sends no code at all; the phone sent is the stored one.
    EXPECT_EQ(own(request, {"phone", "app_kind", "phone_uid", "name", "code"}),
              (std::map<std::string, std::string>{{"phone", "13900000001"}, {"app_kind", "ulmapp_qinghu"},
                                                  {"phone_uid", "10001"}, {"name", "湖边散步的猫"}}));
    // A success writes the new name into the store and leaves the stored phone as it was.
    EXPECT_EQ(store().at("user_name"), "湖边散步的猫");
    EXPECT_EQ(store().at("phone"), "13900000001");
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(AccountEditTest, PhoneChangeWithAndWithoutCodeChecking)
{
    // The same flow runs with code checking on and then off; the stored phone is put back at the
    // end of each round so both rounds start alike.
    for (bool checking : {true, false}) {
        SCOPED_TRACE(checking);
        setCodeChecking(checking);
        server.clearLog();
        auto screen = push<UpdatePhoneTableViewController>("UpdatePhoneTableViewController");
        ASSERT_TRUE(screen);
        auto table = screen->tableView();
        // The code row exists in both rounds; it is only hidden while checking is off.
        auto codeCell = table->cellForRowAtIndexPath({0, 1});
        ASSERT_TRUE(codeCell);
        EXPECT_EQ(codeCell->isHidden(), !checking);
        auto phone = fieldOf(*table, 0, 0, 112);
        if (checking) {
            // With the phone field still empty, the code button answers with an alert asking for a
            // valid phone number.
            ASSERT_TRUE(pf::test::tapText("验证码"));
            EXPECT_EQ(takeAlert(), "|请输入正确的手机号码");
            phone->setText("13900000011");
            ASSERT_TRUE(pf::test::tapText("验证码"));
            // With a valid phone the SMS request goes out, and its alert comes up only once the
            // reply is in, hence the wait.
            ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
            EXPECT_EQ(takeAlert(), "|短信请求已发出请注意查收");
            EXPECT_EQ(own(server.requestsForAction("sms/send_c_sms").back(), {"phone", "app_kind", "type"}),
                      (std::map<std::string, std::string>{{"phone", "13900000011"}, {"app_kind", "ulmapp_qinghu"}, {"type", "code"}}));
            fieldOf(*table, 0, 1, 111)->setText("246810");
        }
        // Set again for the round without checking, where the branch above never filled the field.
        phone->setText("13900000011");
        ASSERT_TRUE(save());
        // Without checking, the code key is still sent, empty; the name sent is the stored one and
        // the phone is the typed one.
        EXPECT_EQ(own(server.requestsForAction("c/mod_user_info").back(), {"phone", "app_kind", "phone_uid", "code", "name"}),
                  (std::map<std::string, std::string>{{"phone", "13900000011"}, {"app_kind", "ulmapp_qinghu"},
                                                      {"phone_uid", "10001"}, {"code", checking ? "246810" : ""},
                                                      {"name", "13900000001"}}));
        EXPECT_EQ(store().at("phone"), "13900000011");
        EXPECT_EQ(store().at("user_name"), "13900000001");
        // The screen also keeps the phone it saved in its own member.
        EXPECT_EQ(screen->phone, "13900000011");
        // Undoes the saved phone in the store so the next round, and the refusal after the loop,
        // compare against 13900000001.
        ASSERT_TRUE(SQLDataBase().updateValue("13900000001", "phone"));
    }
    // A refusal after the loop: its msg becomes the alert's message, the stored phone keeps its
    // old value, and the edit screen stays on top for another try.
    server.onAction("c/mod_user_info", FixtureReply::json({{"ret", 0}, {"msg", "验证码错误"}}));
    auto screen = push<UpdatePhoneTableViewController>("UpdatePhoneTableViewController");
    fieldOf(*screen->tableView(), 0, 0, 112)->setText("13900000012");
    ASSERT_TRUE(save());
    EXPECT_EQ(takeAlert(), "|验证码错误");
    EXPECT_EQ(store().at("phone"), "13900000001");
    EXPECT_EQ(nav->topViewController(), screen);
}

// A refusal shows the server's "msg" as it came, the texts "null" and "<null>" too; only a
// message that is missing or a JSON null shows nothing.
TEST_F(AccountEditTest, ARefusalShowsTheServersMessageAsItCame)
{
    // Each pair is a refusal reply and the message its alert should show.
    const std::pair<Json, std::string> cases[] = {
        {Json{{"ret", 0}, {"msg", "null"}}, "null"},
        {Json{{"ret", 0}, {"msg", "<null>"}}, "<null>"},
        {Json{{"ret", 0}, {"msg", nullptr}}, ""},
        {Json{{"ret", 0}}, ""},
    };
    // One screen serves every case, since a refusal leaves it on top.
    auto screen = push<UpdateNameTableViewController>("UpdateNameTableViewController", {keys::userName("13900000001")});
    ASSERT_TRUE(screen);
    for (const auto& [reply, shown] : cases) {
        SCOPED_TRACE(reply.dump());
        server.onAction("c/mod_user_info", FixtureReply::json(reply));
        fieldOf(*screen->tableView(), 0, 0, 112)->setText("湖边散步的猫");
        ASSERT_TRUE(save());
        EXPECT_EQ(takeAlert(), "|" + shown);
        EXPECT_EQ(nav->topViewController(), screen);
    }
    // None of the refusals reached the store.
    EXPECT_EQ(store().at("user_name"), "13900000001");
}

// The account's own values a save sends are the stored ones as "%@" writes them: a key the
// log-in reply did not carry goes as "(null)", whatever the reply held as its text.
TEST_F(AccountEditTest, TheStoredValuesGoAsTheStoreWritesThem)
{
    // Each case is a log-in reply variant paired with the uid and name texts a save is expected to
    // send for it.
    struct Case {
        const char* name;
        std::optional<Json> uid, userName;  // in the log-in reply; none: the key is missing
        std::string sentUid, sentName;
    };
    // For example, a numeric uid 10001 goes as the text 10001, a JSON null as <null>, and an
    // absent key as (null).
    const Case cases[] = {{"missing", std::nullopt, std::nullopt, "(null)", "(null)"},
                          {"JSON null", Json(), Json(), "<null>", "<null>"},
                          {"number, empty text", Json(10001), Json(""), "10001", ""},
                          {"the text null", Json("null"), Json("null"), "null", "null"}};
    // Both write actions refuse, so no edit changes the store and every save sends what the log-in
    // reply left behind.
    server.onAction("c/mod_user_info", FixtureReply::json({{"ret", 0}}));
    server.onAction("c/mod_user_pwd", FixtureReply::json({{"ret", 0}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json login = {{"ret", 1}, {"session_id", "sess-user"}, {"phone", "13900000001"}};
        if (c.uid)
            login["phone_uid"] = *c.uid;
        if (c.userName)
            login["user_name"] = *c.userName;
        // The log-in reply itself becomes the store, missing keys and all.
        ASSERT_TRUE(SQLDataBase().save(login));
        server.clearLog();
        // The name, phone and password rows of the profile, each edit saved once.
        const std::pair<int, int> rows[] = {{0, 1}, {1, 0}, {1, 1}};
        for (const auto& [section, row] : rows) {
            // The profile is pushed afresh for each row, because each edit ends with a pop back to
            // the root.
            auto profile = Screens::push("MyProfileTableViewController", {}, root, false);
            auto table = std::dynamic_pointer_cast<pf::TableViewController>(profile)->tableView();
            pf::test::settle();
            table->userSelectRowAtIndexPath({section, row});
            pf::test::settle();
            auto edit = std::dynamic_pointer_cast<pf::TableViewController>(nav->topViewController());
            ASSERT_TRUE(edit && edit != profile);
            // The password screen has two fields, old and new, in sections 0 and 1; the name and
            // phone screens have one each.
            const int fields = section == 1 && row == 1 ? 2 : 1;
            for (int f = 0; f < fields; ++f)
                fieldOf(*edit->tableView(), f, 0, 112)->setText("13900000011");
            ASSERT_TRUE(save());
            // Dismisses the refusal's alert before the stack is popped.
            takeAlert();
            nav->popToRootViewControllerAnimated(false);
            pf::test::settle();
        }
        const auto infos = server.requestsForAction("c/mod_user_info");
        const auto pwds = server.requestsForAction("c/mod_user_pwd");
        // Two info saves (the name edit, then the phone edit) and one password save, in row order.
        ASSERT_EQ(infos.size(), 2u);
        ASSERT_EQ(pwds.size(), 1u);
        // The name edit sends the stored phone and the phone edit sends the stored name; all three
        // saves send the stored uid.
        EXPECT_EQ(own(infos[0], {"phone", "phone_uid"}),
                  (std::map<std::string, std::string>{{"phone", "13900000001"}, {"phone_uid", c.sentUid}}));
        EXPECT_EQ(own(infos[1], {"phone_uid", "name"}),
                  (std::map<std::string, std::string>{{"phone_uid", c.sentUid}, {"name", c.sentName}}));
        EXPECT_EQ(pwds[0].param("phone_uid"), c.sentUid);
    }
}

TEST_F(AccountEditTest, TheCodeButtonIsPlainGray)
{
    // Checking is turned on before the push so that the phone screen has its code row.
    setCodeChecking(true);
    auto screen = push<UpdatePhoneTableViewController>("UpdatePhoneTableViewController");
    ASSERT_TRUE(screen);
    auto cell = std::dynamic_pointer_cast<UpdateValidTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    auto button = cell->validButton;
    EXPECT_EQ(button->currentTitle(), "验证码");
    // The button's frame in points gives the area; more than half of that count must render near
    // plain gray.
    const pf::Rect frame = button->frame();
    // Most of the button is its background; the rest is its title.
    EXPECT_GT(pf::test::pixelsNear(*button, pf::Color::gray()), frame.width() * frame.height() * 0.5);
}

TEST_F(AccountEditTest, PasswordChangeSendsDigests)
{
    // This screen gets no table argument (see push()).
    auto screen = push<UpdatePwdTableViewController>("UpdatePwdTableViewController");
    ASSERT_TRUE(screen);
    auto table = screen->tableView();
    auto oldField = fieldOf(*table, 0, 0, 112);
    auto newField = fieldOf(*table, 1, 0, 112);
    ASSERT_TRUE(oldField && newField);
    EXPECT_TRUE(oldField->isSecureTextEntry());
    EXPECT_EQ(oldField->placeholder(), "6位以上密码");
    // An empty old password or an empty new one alone is refused; tapText replaces save() here
    // because no request follows, and save() would wait for one.
    for (auto [o, n] : std::vector<std::pair<std::string, std::string>>{{"", "123456"}, {"123456", ""}}) {
        oldField->setText(o);
        newField->setText(n);
        ASSERT_TRUE(pf::test::tapText("保存"));
        EXPECT_EQ(takeAlert(), "|请输入密码！");
    }
    // Neither refused case reached the server.
    EXPECT_EQ(server.requestCount(), 0u);

    // Pins the digest helper to a fixed value for a single space, so a failure further down points
    // at the screen rather than at the helper.
    EXPECT_EQ(MyMD5::md5(" "), "7215ee9c7d9dc229d2921a40e899ec5f");
    // A space is not empty, so it passes the emptiness check; the new password mixes non-ASCII
    // letters and digits.
    oldField->setText(" ");
    newField->setText("密码123");
    server.onAction("c/mod_user_pwd", FixtureReply::json({{"ret", 0}, {"msg", "旧密码错误"}}));
    ASSERT_TRUE(save());
    EXPECT_EQ(takeAlert(), "|旧密码错误");

    // The new field still holds its text from the refused try.
    oldField->setText("123456");
    server.onAction("c/mod_user_pwd", FixtureReply::json({{"ret", 1}}));
    // A password change writes nothing to the store.
    const Rows before = store();
    ASSERT_TRUE(save());
    EXPECT_EQ(takeAlert(), "|密码修改成功");
    const auto request = server.requestsForAction("c/mod_user_pwd").back();
    // Both passwords go as digests, never as the typed text, together with the stored uid.
    EXPECT_EQ(own(request, {"phone_uid", "pwd", "new_pwd"}),
              (std::map<std::string, std::string>{{"phone_uid", "10001"},
                                                  {"pwd", "e10adc3949ba59abbe56e057f20f883e"},
                                                  {"new_pwd", "d18902dd4cc8df459a9e769dc749888d"}}));
    EXPECT_EQ(store(), before);
    EXPECT_EQ(nav->topViewController(), root);
}

// The caret is drawn only while its field is first responder, so each field is tapped first.
TEST_F(AccountEditTest, TheRowsFieldsShowABlackCaret)
{
    for (const char* name : {"UpdateNameTableViewController", "UpdatePhoneTableViewController", "UpdatePwdTableViewController"}) {
        auto screen = push<pf::TableViewController>(name);
        ASSERT_TRUE(screen) << name;
        auto field = fieldOf(*screen->tableView(), 0, 0, 112);
        ASSERT_TRUE(field) << name;
        ASSERT_TRUE(pf::test::tap(field)) << name;
        // The rendered field must have some black pixels and none near the colour (0, 122, 255).
        EXPECT_GT(pf::test::pixelsNear(*field, pf::Color::black()), 0) << name;
        EXPECT_EQ(pf::test::pixelsNear(*field, pf::Color::rgb255(0, 122, 255)), 0) << name;
        // Popped without animation so that the next screen's push lands on the root.
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

}  // namespace
}  // namespace usertest
