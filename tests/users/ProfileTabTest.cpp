/*
 * Exercises the profile tab (MyTableViewController) as the second tab of a tab controller, driving
 * it through row taps, button actions, posted notices and a fixture server, then checking what it
 * pushes, presents, badges, stores and logs. The fixture builds the hosting stack in showTab,
 * which must run before cell, tapRow, presented or counts, since they all read the tab, tabNav and
 * frame fields it sets. signIn writes a session row to the store and must come before showTab, so
 * the tab first draws a signed-in user. Each case taps, settles and inspects, then returns the
 * stack to its root so the next case starts from one screen. Replies that must arrive late are
 * held by FixtureGates, so a test can check the state both before and after an answer.
 */
#include <cstdint>
#include <functional>
#include <limits>

#include "core/YTLocalizable.h"
#include "core/ScreenKeys.h"
#include "core/NotifyCenter.h"
#include "core/VelmoUtil.h"
#include "platform/ui/NavigationItem.h"
#include "core/TipLabel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Rendering.h"
#include "tests/users/UserTestSupport.h"
#include "users/LoginViewController.h"
#include "users/MySettingTableVC.h"
#include "users/MyTableViewController.h"
#include "users/PersonageSlideVC.h"
#include "users/QNVMyFeedTableVC.h"
#include "users/userStatusPhoto.h"

namespace usertest {
namespace {

class ProfileTabTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Every test gets a log-in action that answers ret 1, unless it registers its own reply
        // later, as the stale-button test does.
        server.onAction("c/login_community", FixtureReply::json({{"ret", 1}}));
    }
    void signIn()
    {
        // The row holds the fields the tab's header reads; phone_uid 10001 is the value later
        // expected in the UID label and as the userId handed to pushed screens.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"phone", "13900000001"},
                                        {"user_name", "湖边散步的猫"}, {"img_id", "9101"}}));
    }
    // The tab as the tab frame holds it: in a navigation controller inside a tab controller.
    std::shared_ptr<MyTableViewController> showTab()
    {
        // dynamic_pointer_cast yields null if the registry builds another type; the helpers below
        // dereference tab without checking it.
        tab = std::dynamic_pointer_cast<MyTableViewController>(Screens::make("MyTableViewController"));
        tabNav = pf::NavigationController::create(tab);
        frame = pf::TabBarController::create();
        // A plain home stack at index 0 puts the profile stack at index 1, so tests can switch
        // away from it and back; the avatar test depends on these indexes.
        frame->setViewControllers({pf::NavigationController::create(pf::ViewController::create()), tabNav});
        frame->setSelectedIndex(1);
        show(frame);
        // Settling lets loading and layout finish, so the table has cells before any helper reads
        // them.
        pf::test::settle();
        return tab;
    }
    std::shared_ptr<pf::TableViewCell> cell(int section, int row)
    {
        return tab->tableView()->cellForRowAtIndexPath({section, row});
    }
    void tapRow(int section, int row)
    {
        tab->tableView()->userSelectRowAtIndexPath({section, row});
        // Settling after the tap lets any push or presentation it starts finish before the caller
        // inspects the stack.
        pf::test::settle();
    }
    // The screen presented over the tab (the log-in screen's stack), wherever it hangs.
    std::shared_ptr<pf::ViewController> presented() const
    {
        // A presentation started from the tab may end up hosted by the tab, its navigation
        // controller or the tab controller, so all three are asked in that order and the first
        // presented controller is returned.
        for (const std::shared_ptr<pf::ViewController>& c : {std::static_pointer_cast<pf::ViewController>(tab),
                                                             std::static_pointer_cast<pf::ViewController>(tabNav),
                                                             std::static_pointer_cast<pf::ViewController>(frame)})
            if (auto p = c->presentedViewController())
                return p;
        // Null means nothing is presented; tests use the result as a boolean.
        return nullptr;
    }
    void dismissPresented()
    {
        // The dismissal is not animated and is followed by a settle, so the next loop step starts
        // with nothing presented.
        if (auto p = presented())
            p->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
    std::shared_ptr<MyTableViewMessageCell> counts()
    {
        // Section 1 row 0 holds the feeds and chat buttons and their tip labels; the cast gives
        // null if that row holds another cell type.
        return std::dynamic_pointer_cast<MyTableViewMessageCell>(cell(1, 0));
    }

    // Set by showTab and kept alive for the whole test, so the stack outlives each case.
    std::shared_ptr<MyTableViewController> tab;
    std::shared_ptr<pf::NavigationController> tabNav;
    std::shared_ptr<pf::TabBarController> frame;
};

TEST_F(ProfileTabTest, SignedOutEveryEntryButSettingsAsksForTheLogIn)
{
    showTab();
    // Signed out, each listed row of sections 0, 2 and 3 must present the log-in screen instead of
    // pushing its own screen.
    const std::pair<int, int> entries[] = {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}};
    for (auto [section, row] : entries) {
        SCOPED_TRACE(std::to_string(section) + "," + std::to_string(row));
        tapRow(section, row);
        auto login = std::dynamic_pointer_cast<pf::NavigationController>(presented());
        ASSERT_TRUE(login);
        EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(login->viewControllers().front()));
        // The stack stays at one controller: the log-in is presented, never pushed.
        EXPECT_EQ(tabNav->viewControllers().size(), 1u);
        dismissPresented();
    }
    // The two buttons of the counts cell must behave like the rows: present the log-in, push
    // nothing.
    for (auto* button : {counts()->myDynamicButton.get(), counts()->myTalkButton.get()}) {
        button->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        pf::test::settle();
        EXPECT_TRUE(presented());
        EXPECT_EQ(tabNav->viewControllers().size(), 1u);
        dismissPresented();
    }
    // Settings at section 4 row 0 is the one entry open while signed out; it is pushed with the
    // bottom bar hidden.
    tapRow(4, 0);
    EXPECT_EQ(tabNav->viewControllers().size(), 2u);
    EXPECT_EQ(tabNav->topViewController()->title(), "设置");
    EXPECT_TRUE(tabNav->topViewController()->hidesBottomBarWhenPushed);
}

TEST_F(ProfileTabTest, SignedInShowsTheUserAndEachEntryOpensItsScreen)
{
    signIn();
    showTab();
    auto head = std::dynamic_pointer_cast<MyTableViewHeadCell>(cell(0, 0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->nameLabel->text(), "湖边散步的猫");
    // The header prefixes the stored UID and phone with their labels.
    EXPECT_EQ(head->UIDLabel->text(), "UID：10001");
    EXPECT_EQ(head->phoneLabel->text(), "手机号：13900000001");
    EXPECT_FALSE(head->UIDLabel->isHidden());
    EXPECT_TRUE(tab->loginBtn->isSelected());

    struct Case {
        int section, row;
        const char* screen;
        const char* title;
        bool withUser;
    };
    // withUser marks the screens that must get the signed-in uid as userId; the others must get an
    // empty userId.
    const Case cases[] = {{0, 0, "MyProfileTableViewController", "我的资料", false},
                          {2, 0, "PersonageTopicTableVC", "我的话题", true},
                          {2, 1, "PersonageFocusTableVC", "我的关注", true},
                          {2, 2, "PersonageVisitorTableVC", "我的访客", true},
                          {3, 0, "CSHistoryViewController", "我的阅读", false},
                          {3, 1, "MyCollectionTableVC", "我的收藏", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The "-" start value tells a factory that was never called apart from one called with an
        // empty id.
        std::string userId = "-";
        // The screen's factory is replaced by one that records the userId argument and returns a
        // plain controller, so only the routing and arguments are checked.
        Screens::add(c.screen, [&userId](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            userId = args.get(keys::userId);
            return pf::ViewController::create();
        });
        tapRow(c.section, c.row);
        ASSERT_EQ(tabNav->viewControllers().size(), 2u);
        EXPECT_EQ(tabNav->topViewController()->title(), c.title);
        EXPECT_TRUE(tabNav->topViewController()->hidesBottomBarWhenPushed);
        EXPECT_EQ(userId, c.withUser ? "10001" : "");
        // Popping back to the root keeps the size check at 2 true for the next case.
        tabNav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

// 设置 → 分享应用: the sheet opens at once; the logo comes to the shared item when it arrives,
// and a logo that cannot be had leaves the item without a picture.
TEST_F(ProfileTabTest, SharingTheApplicationOpensTheSheetAtOnceAndTheLogoFollows)
{
    // A 100 by 200 PNG whose byte count is later compared with the recorded imageBytes.
    const std::string logo = pf::Image::withColor(pf::Color::rgb255(33, 193, 161), {100, 200})->pngData();
    // The logo id is the bundle's app_logo string, or "0" when it has none; the fixture answers
    // only that id.
    const std::string logoId = pf::Bundle::main().string("app_logo").value_or("0");
    struct Case {
        const char* name;
        FixtureReply reply;
        std::string picture;
    };
    // Three replies: a real PNG, a 404, and an HTML page with no image; only the first may end up
    // as the shared picture.
    const Case cases[] = {{"the logo", FixtureReply::text(logo, "image/png"), logo},
                          {"a refused logo", FixtureReply::text("", "text/html", 404), ""},
                          {"a page that is no picture", FixtureReply::text("<html></html>"), ""}};
    showTab();
    auto& kit = pf::SharingKit::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh gate per case holds the reply until open() is called, so the sheet can be
        // checked before the logo arrives.
        pf::test::FixtureGate logoGate;
        const auto heldLogo = logoGate.hold(c.reply);
        // Any other id, or any width but 100, gets a 404, so a request for the wrong picture gives
        // no image instead of the logo.
        server.onAction("comm/comm_img", [heldLogo, logoId](const FixtureRequest& r) {
            return r.param("id") == logoId && r.param("w") == "100" ? heldLogo(r) : FixtureReply::text("", "text/html", 404);
        });
        // Clearing the recorder makes the shareImage and shared entries counted below come from
        // this case alone.
        kit.recorder().clear();
        tapRow(4, 0);
        auto settings = std::dynamic_pointer_cast<MySettingTableVC>(tabNav->topViewController());
        ASSERT_TRUE(settings);
        // The first row of the settings table is the share entry.
        ASSERT_TRUE(pf::test::tap(settings->tableView()->cellForRowAtIndexPath({0, 0})));
        pf::test::settle();
        ASSERT_TRUE(kit.isSharing()) << "the sheet does not wait for the logo";
        auto sheet = pf::test::visibleActionSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "分享");
        // Exactly one held request shows the logo fetch has started while the sheet is already up.
        ASSERT_TRUE(waitFor([&] { return logoGate.waiting() == 1; }));
        EXPECT_EQ(kit.sharingContent()->imageData, "");

        logoGate.open();
        // A shareImage entry marks that the logo result was applied, whether it brought a picture
        // or not.
        ASSERT_TRUE(waitFor([&] { return !kit.recorder().entries("shareImage").empty(); }));
        EXPECT_EQ(kit.sharingContent()->imageData, c.picture);
        EXPECT_TRUE(pf::test::visibleActionSheet()) << "the sheet stays open for a choice";
        ASSERT_TRUE(kit.chooseShareTarget(pf::SharingKit::Platform::QQ));
        ASSERT_TRUE(waitFor([&] { return !kit.isSharing(); }));
        const auto shared = kit.recorder().entries("shared");
        ASSERT_EQ(shared.size(), 1u);
        // imageBytes must equal the picture's size: the PNG's length for the first case, 0 for the
        // two failing ones.
        EXPECT_EQ(shared[0]["imageBytes"], c.picture.size());
        tabNav->popToRootViewControllerAnimated(false);
        pf::test::settle();
        // Waiting until idle keeps a request or callback of this case from reaching the next one.
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
}

TEST_F(ProfileTabTest, NewsSetTheBadgesAndTheTabBadgeIsTheirSum)
{
    signIn();
    showTab();
    struct Case {
        // Json lets cases give numbers, numeric strings and values beyond 32 or even 64 bits.
        Json freq, umsg, feed;
        const char* badge;
        int chat, feeds;
    };
    // These limits let cases sit at both ends of both widths.
    constexpr std::int32_t i32max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t i32min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t i64min = std::numeric_limits<std::int64_t>::min();
    // The extremes: sums that would overflow stay at the end of their type, and the tab badge
    // writes 32 bits.
    const Case cases[] = {
        {100, 20, 30, "150", 99, 30},
        {0, 0, 0, "", 0, 0},
        {1, 0, 0, "1", 1, 0},
        {i32max, 1, 0, "2147483647", 99, 0},
        {"99999999999", "2147483647", 5, "2147483647", 99, 5},
        {i32min, -1, 0, "-2147483648", i32min, 0},
        {1, 0, i64max, "2147483647", 1, 99},
        {"-1", 0, "-99999999999999999999", "-2147483648", -1, i32min},
        {i32max, 0, i64max, "2147483647", 99, 99},
        {i32min, 0, i64min, "-2147483648", i32min, i32min},
    };
    // Worked example from the first case: the tab badge is 100+20+30 = 150, the chat tip shows 99
    // because 100+20 = 120 lies above 99, and the feeds tip shows 30. Where the sum passes the
    // 32-bit end, as with i32max plus 1, the badge stays "2147483647"; below, a 64-bit minimum
    // gives "-2147483648".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        // The poll notice carries the three counts as user info, strings or numbers alike.
        pf::NotificationCenter::defaultCenter().post(NotifyCenter::userNotifyKey(), nullptr,
                                                     {{"freq_cnt", c.freq}, {"umsg_new", c.umsg}, {"feed_cnt", c.feed}});
        pf::test::settle();
        // A zero sum gives an empty badge, as in the second case.
        EXPECT_EQ(tabNav->tabBarItem()->badgeValue(), c.badge);
        auto row = counts();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->myTalkTipLabel->num(), c.chat);
        EXPECT_EQ(row->myDynamicTipLabel->num(), c.feeds);
        // The chat tip hides exactly when its count is below one, so zero and negative counts both
        // hide it.
        EXPECT_EQ(row->myTalkTipLabel->isHidden(), c.chat < 1);
        if (c.chat > 0) {
            EXPECT_EQ(row->myTalkTipLabel->text(), std::to_string(c.chat));
            // Called only when the chat tip is shown, so the kept picture has a visible label.
            keepPicture(*window, "profile-tab");
        }
    }
}

TEST_F(ProfileTabTest, TheFeedsButtonOpensTheThreeFeedListsAndForgetsTheRunningCount)
{
    // Start-up has applied a settings document that names no follow word.
    useSettings(Json::array());
    signIn();
    showTab();
    // The stored count and the posted notice both say 7; opening the feeds must remove the stored
    // key while the badge, set from the notice, stays at 7.
    pf::UserDefaults::standard().setInteger("feed_cnt", 7);
    pf::NotificationCenter::defaultCenter().post(NotifyCenter::userNotifyKey(), nullptr, {{"feed_cnt", 7}});
    server.onAction("c/user_feeds_all_me_sec", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    counts()->myDynamicButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    auto container = std::dynamic_pointer_cast<pf::SlideSegmentController>(tabNav->topViewController());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->title(), "动态");
    // The segment indicator is inset 8 points on the left and right.
    EXPECT_EQ(container->indicatorInsets(), (pf::EdgeInsets{0, 8, 0, 8}));
    std::vector<std::pair<std::string, std::string>> pages;
    for (const auto& page : container->viewControllers()) {
        auto list = std::dynamic_pointer_cast<QNVMyFeedTableVC>(page);
        ASSERT_TRUE(list);
        // anyFeedStr is the key each list is built with; pairing it with the title checks both per
        // page, in order.
        pages.emplace_back(list->title(), list->anyFeedStr);
    }
    EXPECT_EQ(pages, (std::vector<std::pair<std::string, std::string>>{
                         {"@我的动态", "me"}, {"朋友动态", "friend"}, {"关注动态", "all"}}));
    EXPECT_FALSE(pf::UserDefaults::standard().has("feed_cnt"));
    // What a list draws above its top (its pull-down band) stays under the title bar: a mark there
    // does not show beside the titles.
    auto first = container->viewControllers()[0]->view();
    // A red strip 30 high and the page's full width, placed just above the first page's top edge.
    auto mark = pf::View::create({0, -30, first->bounds().width(), 30});
    mark->setBackgroundColor(pf::Color::rgb255(255, 0, 0));
    first->addSubview(mark);
    auto picture = pf::test::render(*container->view(), 1);
    // The render is at scale 1; the pixel at (310, 5) lies in the title bar, so red there would
    // mean the page's band shows above its top.
    EXPECT_FALSE(pf::test::colorNear(pf::pixelAt(picture.get(), 310, 5), pf::Color::rgb255(255, 0, 0)));
    // The badges keep their numbers until the next poll.
    EXPECT_EQ(tabNav->tabBarItem()->badgeValue(), "7");

    tabNav->popViewControllerAnimated(false);
    pf::test::settle();
    counts()->myTalkButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    auto chat = std::dynamic_pointer_cast<pf::SlideSegmentController>(tabNav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), "聊天");
    std::vector<std::string> titles;
    for (const auto& page : chat->viewControllers())
        titles.push_back(page->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"私信", "通讯录", "附近的人"}));
    EXPECT_EQ(chat->indicatorInsets(), (pf::EdgeInsets{0, 8, 0, 8}));
    // The chat container has a right button; the arrow test uses it to open the user search.
    ASSERT_TRUE(chat->navigationItem()->rightBarButtonItem());

    // The followed people's feeds: the follow word followed directly by the language's word,
    // which carries its own blank where the language has blanks.
    tabNav->popViewControllerAnimated(false);
    pf::test::settle();
    // The settings take the language's follow word when they are applied in that language.
    YTLocalizable::setUserlanguage("bo-CN");
    useSettings(Json::array());
    counts()->myDynamicButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    YTLocalizable::setUserlanguage("zh-Hans");
    auto feeds = std::dynamic_pointer_cast<pf::SlideSegmentController>(tabNav->topViewController());
    ASSERT_TRUE(feeds);
    ASSERT_EQ(feeds->viewControllers().size(), 3u);
    // With no follow word in the settings the label is the language's own.
    EXPECT_EQ(feeds->viewControllers()[2]->title(), "དོ་སྣང་གནས་སྟངས།");
}

// The settings' follow word, as they give it, titles the followed feeds (joined with "动态")
// and a person's channels tab: a blank word stays blank.
TEST_F(ProfileTabTest, TheFollowWordOfTheSettingsTitlesTheFollowedFeedsAndAPersonsChannelsTab)
{
    struct Case {
        const char* name;
        Json settings;
        std::string feeds, channels;
    };
    const Case cases[] = {
        {"absent", Json::array(), "关注动态", "关注"},
        {"set", Json::array({{{"key", "app_focus_btn_name"}, {"setting", "加入"}}}), "加入动态", "加入"},
        {"blank", Json::array({{{"key", "app_focus_btn_name"}, {"setting", ""}}}), "动态", ""},
    };
    signIn();
    showTab();
    server.onAction("c/user_feeds_all_me_sec", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    // Absent settings give the follow word 关注, hence 关注动态; a set word is joined with 动态; a blank
    // word leaves just 动态 and an empty channels tab title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are applied before each opening, so the titles come from this case's word.
        useSettings(c.settings);
        counts()->myDynamicButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        pf::test::settle();
        auto feeds = std::dynamic_pointer_cast<pf::SlideSegmentController>(tabNav->topViewController());
        ASSERT_TRUE(feeds);
        ASSERT_EQ(feeds->viewControllers().size(), 3u);
        EXPECT_EQ(feeds->viewControllers()[2]->title(), c.feeds);
        tabNav->popViewControllerAnimated(false);
        pf::test::settle();

        // The person's page for uid 10002 is pushed through the registry directly, not through a
        // tap.
        auto person = std::dynamic_pointer_cast<PersonageSlideVC>(
            Screens::push("PersonageSlideVC", {keys::userId("10002")}, tabNav, false));
        ASSERT_TRUE(person);
        pf::test::settle();
        std::vector<std::string> tabs;
        // Five segment cells are read; "(none)" stands for a missing or other cell, so the vector
        // comparison shows which slot failed. The channels title is at index 2.
        for (int index = 0; index < 5; ++index) {
            auto item = std::dynamic_pointer_cast<PersonageSlideBarItem>(
                person->segmentBar->cellForItemAtIndexPath(pf::IndexPath::forItem(index, 0)));
            tabs.push_back(item ? item->titleLabel->text() : "(none)");
        }
        EXPECT_EQ(tabs, (std::vector<std::string>{"话题", "动态", c.channels, "访客", "名片"}));
        tabNav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(ProfileTabTest, ALogInAnsweredAfterItsScreenWasLeftIsNotUndoneByTheStaleButton)
{
    showTab();
    pf::test::FixtureGate answer;
    // The gate holds a full successful log-in reply, so the user can leave the screen before it
    // comes.
    server.onAction("c/login_community",
                    answer.hold(FixtureReply::json({{"ret", 1}, {"phone_uid", 10001}, {"session_id", "sess-user"},
                                                    {"phone", "13900000001"}, {"user_name", "湖边散步的猫"}, {"img_id", 9101}})));
    // Signed out, the button shows the log-in title.
    EXPECT_EQ(tab->loginBtn->currentTitle(), "登陆账号");
    tab->loginBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    auto loginNav = std::dynamic_pointer_cast<pf::NavigationController>(presented());
    ASSERT_TRUE(loginNav);
    auto login = std::dynamic_pointer_cast<LoginViewController>(loginNav->viewControllers().front());
    ASSERT_TRUE(login);
    login->userName->setText("13900000001");
    login->password->setText("qinghu2015");
    ASSERT_TRUE(pf::test::tap(login->loginBtn));
    // The request has reached the server and is held.
    ASSERT_TRUE(waitFor([&] { return answer.waiting() == 1; }));
    dismissPresented();  // the user leaves before the answer
    // The reply is let through only after the log-in screen is gone; it must still store the
    // session.
    answer.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    ASSERT_TRUE(VelmoUtil::isLogined());

    // The button still read "登陆账号" when tapped: it must not sign the user out.
    tab->loginBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    EXPECT_TRUE(VelmoUtil::isLogined());
    // Checking count first avoids at() throwing when the key is absent, which then reads as an
    // empty uid.
    const Rows rows = store();
    EXPECT_EQ(rows.count("phone_uid") ? rows.at("phone_uid") : "", "10001");
    // The tap presents nothing and leaves the button with its signed-in title.
    EXPECT_FALSE(presented());
    EXPECT_EQ(tab->loginBtn->currentTitle(), "退出登陆");
    auto head = std::dynamic_pointer_cast<MyTableViewHeadCell>(cell(0, 0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->nameLabel->text(), "湖边散步的猫");
}

TEST_F(ProfileTabTest, ScreensPushedFromInsideTheChatAndFeedContainersShowTheArrowOnly)
{
    signIn();
    // Placeholders let pushes of these screens land without building the real screens.
    Screens::addPlaceholder("PersonageSlideVC");
    Screens::addPlaceholder("PostViewController");
    // One nearby user gives the nearby page a row to tap.
    server.onAction("c/nearby_users", FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 20002}, {"name", "小青"}}})}}));
    server.onAction("c/user_feeds_all_me_sec",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"user_name", "周明"}, {"cs", "http://cs/Tavimbo.50001"}}})}}));
    showTab();
    // Every page used here must be a table controller; the cast result is used at once.
    auto pageTable = [](pf::SlideSegmentController& container, std::size_t index) {
        return std::dynamic_pointer_cast<pf::TableViewController>(container.viewControllers().at(index))->tableView();
    };
    auto tapFirstRowOnceShown = [&](pf::SlideSegmentController& container, std::size_t index) {
        auto table = pageTable(container, index);
        // Pages load from the fixture after they appear, so the first row is waited for. A failed
        // ASSERT here leaves only this lambda, and the size check below then fails.
        ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) > 0; }));
        table->userSelectRowAtIndexPath({0, 0});
    };
    struct Case {
        const char* name;
        bool feeds;  // the feeds button, else the chat button
        std::function<void(pf::SlideSegmentController&)> push;
    };
    const Case cases[] = {
        {"the user search, from the chat's right button", false,
         [](pf::SlideSegmentController& chat) { chat.navigationItem()->rightBarButtonItem()->performAction(); }},
        {"the friend requests, from the contacts page", false,
         [&](pf::SlideSegmentController& chat) {
             ASSERT_TRUE(pf::test::tapText("通讯录"));
             pageTable(chat, 1)->userSelectRowAtIndexPath({0, 0});
         }},
        {"a personal page, from people nearby", false,
         [&](pf::SlideSegmentController& chat) {
             ASSERT_TRUE(pf::test::tapText("附近的人"));
             tapFirstRowOnceShown(chat, 2);
         }},
        {"a topic, from a feed list", true, [&](pf::SlideSegmentController& feeds) { tapFirstRowOnceShown(feeds, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The feeds flag picks which button opens the container.
        auto opener = c.feeds ? counts()->myDynamicButton : counts()->myTalkButton;
        opener->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        pf::test::settle();
        auto container = std::dynamic_pointer_cast<pf::SlideSegmentController>(tabNav->topViewController());
        ASSERT_TRUE(container);
        c.push(*container);
        pf::test::settle();
        // Three controllers: the tab's root, the container and the screen pushed from inside it.
        ASSERT_EQ(tabNav->viewControllers().size(), 3u);
        auto back = tabNav->navigationBar()->backButton();
        ASSERT_TRUE(back);
        // An empty back title leaves only the arrow.
        EXPECT_EQ(back->currentTitle(), "");
        tabNav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(ProfileTabTest, SigningOutAtOnceShowsTheSignedOutState)
{
    signIn();
    showTab();
    // By the time everybody hears of it, the store is empty and the tab shows the signed-out
    // state.
    struct Heard {
        bool storeEmpty, buttonSelected;
    };
    std::vector<Heard> heard;
    // The shared int is the observer's token; it lives to the end of the test.
    auto observer = std::make_shared<int>(0);
    // The handler records the store and button state at the moment the notice is heard, not after
    // settling.
    pf::NotificationCenter::defaultCenter().addObserver(observer, notify::kUserLoginStatus, nullptr, [&](const pf::Notification&) {
        heard.push_back({store().empty(), tab->loginBtn->isSelected()});
    });
    // No settle comes before the checks, so the notice must be posted within the tap itself.
    tab->loginBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    ASSERT_FALSE(heard.empty());
    // By the notice the store is already empty and the button already deselected.
    EXPECT_TRUE(heard[0].storeEmpty);
    EXPECT_FALSE(heard[0].buttonSelected);
    pf::test::settle();
    EXPECT_FALSE(VelmoUtil::isLogined());
    auto head = std::dynamic_pointer_cast<MyTableViewHeadCell>(cell(0, 0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->nameLabel->text(), "点击登录");
    EXPECT_TRUE(head->UIDLabel->isHidden());
    EXPECT_TRUE(head->phoneLabel->isHidden());
    EXPECT_FALSE(tab->loginBtn->isSelected());
    EXPECT_EQ(tab->loginBtn->currentTitle(), "登陆账号");
    ASSERT_FALSE(announcements.empty());
    // The last announcement carries no user info.
    EXPECT_TRUE(announcements.back().is_null());
}

TEST_F(ProfileTabTest, TheHomeAvatarSwitchesOnlyToAnUncoveredProfileTab)
{
    signIn();
    showTab();
    auto photo = userStatusPhoto::create();
    // Tag 1 marks the user's avatar and tag 0 the placeholder, as the sign-out below shows.
    EXPECT_EQ(photo->head->tag(), 1);
    auto home = frame->viewControllers()[0];
    auto homeRoot = std::static_pointer_cast<pf::NavigationController>(home)->topViewController();
    // The avatar's delegate is the home stack's top screen, from which a tap asks to switch tabs.
    photo->setDelegate(homeRoot);
    frame->setSelectedIndex(0);
    // A badge set before the tap must survive the switch.
    tabNav->tabBarItem()->setBadgeValue("3");
    const auto tapAvatar = [&] { photo->head->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside); };
    tapAvatar();
    EXPECT_EQ(frame->selectedIndex(), 1);
    EXPECT_EQ(tabNav->tabBarItem()->badgeValue(), "3");

    // With settings pushed on the tab the avatar leaves the selection alone.
    frame->setSelectedIndex(0);
    // Any pushed screen leaves the tab covered, so the tap must not select it.
    tabNav->pushViewController(pf::ViewController::create(), false);
    tapAvatar();
    EXPECT_EQ(frame->selectedIndex(), 0);

    // Listed under "更多", the tab is found while it keeps its own screens; once opened there
    // it has lent them to that list and has no top screen, so nothing matches.
    tabNav->popToRootViewControllerAnimated(false);
    // Six tabs are more than the bar shows, so the profile stack at index 5 is listed under the
    // more list.
    std::vector<std::shared_ptr<pf::ViewController>> six{home};
    for (int i = 0; i < 4; ++i)
        six.push_back(pf::NavigationController::create(pf::ViewController::create()));
    six.push_back(tabNav);
    frame->setViewControllers(six);
    pf::test::settle();
    tapAvatar();
    EXPECT_EQ(frame->selectedIndex(), 5);
    pf::test::settle();
    // Selecting it there moves the tab into the more list's stack.
    ASSERT_EQ(frame->moreNavigationController()->topViewController(), tab);
    frame->setSelectedIndex(0);
    pf::test::settle();
    // Having lent its screens, tabNav is empty, so the next tap finds no top screen to match.
    ASSERT_TRUE(tabNav->viewControllers().empty());
    tapAvatar();
    EXPECT_EQ(frame->selectedIndex(), 0);
    EXPECT_EQ(frame->moreNavigationController()->topViewController(), tab);

    // Sign-out shows the placeholder; an upload's bare notice while signed in keeps the avatar.
    photo->reveiveDidLogin(nullptr);
    EXPECT_EQ(photo->head->tag(), 1);
    SQLDataBase().deleteData();
    // With the store emptied, the status notice shows the placeholder, tag 0.
    NotifyCenter::sendLoginStatus();
    EXPECT_EQ(photo->head->tag(), 0);
    // User info names the avatar whatever the store says: a registration's reply is announced
    // before its log-in is stored. The log gets the user info with its session masked.
    std::vector<std::string> lines;
    // Only lines at Info or above that start with "info " are collected.
    pf::Log::setSink([&](pf::Log::Level level, const std::string& line) {
        if (level >= pf::Log::Level::Info && line.rfind("info ", 0) == 0)
            lines.push_back(line);
    });
    // The destructor clears the sink at scope end, even on an early ASSERT return, so the sink
    // never runs after lines is gone.
    struct RestoreLog {
        ~RestoreLog() { pf::Log::setSink(nullptr); }
    } restoreLog;
    // The notice's img_id sets the avatar though the store is empty.
    NotifyCenter::sendLoginStatus({{"ret", 1}, {"img_id", 9333}, {"session_id", "sess-7f3a"}, {"safe_md5", "proof-91c2"}});
    EXPECT_EQ(photo->head->tag(), 1);
    ASSERT_EQ(lines.size(), 1u);
    // The logged line keeps img_id but neither the session value nor the proof value.
    EXPECT_NE(lines[0].find("\"img_id\":9333"), std::string::npos) << lines[0];
    for (const char* secret : {"sess-7f3a", "proof-91c2"})
        EXPECT_EQ(lines[0].find(secret), std::string::npos) << lines[0];
    // The avatar is fetched by the notice's id at width 50.
    EXPECT_TRUE(waitFor([&] {
        for (const auto& r : server.requestsForAction("comm/comm_img"))
            if (r.param("id") == "9333" && r.param("w") == "50")
                return true;
        return false;
    }));
}

}  // namespace
}  // namespace usertest
