/*
 * Tests the shell's secondary screens and helpers on top of the ShellStartTest fixture: the
 * language picker and its save path, the update alert and the About and agreement screens it leads
 * to, the store version lookup, and standalone helpers for colour text, image tint and scroll-view
 * touch handling. The fixture class adds three helpers: one presents the picker over the tab
 * frame, one reads its rows back as label and checkmark pairs, and one posts settings news on the
 * user-notify channel. Most fixture tests store a settings document and call launch() before they
 * touch tabFrame(). The two plain TEST cases run without a launched app.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cairo.h>

#include "core/AboutViewController.h"
#include "core/NotifyCenter.h"
#include "core/QNCheckVersion.h"
#include "core/QNSelectLanguageTableVC.h"
#include "core/QNVUserAgreementVC.h"
#include "core/UIColorHtml.h"
#include "core/UIImageTint.h"
#include "core/UIScrollViewTouch.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/StoreVersionLookup.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Label.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace shelltest;

// Shares the start fixture's server, stored settings and launch, and adds helpers for the language
// picker and for posting user notifications.
class ShellScreensTest : public ShellStartTest {
protected:
    // Shows the picker in a navigation controller over the tab frame.
    std::shared_ptr<QNSelectLanguageTableVC> presentPicker()
    {
        auto picker = QNSelectLanguageTableVC::create();
        tabFrame()->presentViewController(pf::NavigationController::create(picker), false);
        // The picker is presented without animation, and settling lets that presentation finish so
        // the rows can be read from its table at once.
        pf::test::settle();
        return picker;
    }
    // Reads only section 0 and pairs each cell's label with whether its accessory is a checkmark,
    // for example {"English", true} for the stored language.
    static std::vector<std::pair<std::string, bool>> rows(QNSelectLanguageTableVC& picker)
    {
        std::vector<std::pair<std::string, bool>> out;
        auto table = picker.tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = table->cellForRowAtIndexPath({0, row});
            out.emplace_back(cell->textLabel()->text(),
                             cell->accessoryType() == pf::TableViewCellAccessoryType::Checkmark);
        }
        return out;
    }
    // Builds one settings item of key "language" whose value is a "|"-separated list of language
    // codes.
    static Json languages(const std::string& list) { return {{"key", "language"}, {"setting", list}}; }
    // Posts with no sender on the key NotifyCenter uses for user news, so `info` carries the "ret"
    // and "app_ver" fields the version check reads.
    void postNews(const Json& info) { pf::NotificationCenter::defaultCenter().post(NotifyCenter::userNotifyKey(), nullptr, info); }
};

// Given "zh|fr|en", only two rows appear, so a code without a picker entry yields no row, and the
// row for the stored "en" is the checked one.
TEST_F(ShellScreensTest, ThePickerOffersTheDocumentsLanguagesWithTheStoredOneChecked)
{
    YTLocalizable::setUserlanguage("en");
    storeSettings(settingsWith(kFourTabs, {languages("zh|fr|en")}));
    launch();
    auto picker = presentPicker();
    EXPECT_EQ(rows(*picker), (std::vector<std::pair<std::string, bool>>{{"简体中文", false}, {"English", true}}));
    EXPECT_EQ(picker->navigationItem()->rightBarButtonItem()->title(), "Save");
    // Words that stand alone show no blank the language puts beside them for joining.
    ASSERT_TRUE(tabFrame());
    // The More controller's tab title in English is exactly "More".
    EXPECT_EQ(tabFrame()->moreNavigationController()->tabBarItem()->title(), "More");

    // Tapping a row moves the check but stores nothing until Save.
    picker->tableView()->userSelectRowAtIndexPath({0, 0});
    EXPECT_EQ(rows(*picker), (std::vector<std::pair<std::string, bool>>{{"简体中文", true}, {"English", false}}));
    // The check moved, but the stored language is still the one set before launch.
    EXPECT_EQ(YTLocalizable::userLanguage(), "en");
}

// After Save, the picked row is stored, the tab frame is replaced and the picker goes with the old
// frame, while the settings and the start tasks are not run again.
TEST_F(ShellScreensTest, SavingRebuildsTheTabFrameInTheNewLanguageAndKeepsTheAppliedSettings)
{
    YTLocalizable::setUserlanguage("en");
    storeSettings(settingsWith(kFourTabs, {languages("zh|en")}));
    launch();
    // Waiting for the first channel-kind request makes the later count of 1 mean that the rebuild
    // sent no second request.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("lbbs/class_api").size() == 1; }));
    // The follow label was made in English at launch, before the switch.
    EXPECT_EQ(QNAppSetting::standardSetting().unfocusName(), "Follow");
    auto before = tabFrame();
    auto picker = presentPicker();
    ASSERT_TRUE(pf::test::tapText("简体中文"));
    picker->saveLanguage();

    // The "zh" row is stored as the language code "zh-Hans".
    EXPECT_EQ(YTLocalizable::userLanguage(), "zh-Hans");
    ASSERT_NE(tabFrame(), before);
    EXPECT_EQ(tabFrame()->presentedViewController(), nullptr);  // the picker went with the old frame
    // The settings are not applied again: the follow label stays in the language it was made in.
    EXPECT_EQ(QNAppSetting::standardSetting().unfocusName(), "Follow");
    // Going idle first gives any request the rebuild might start time to reach the server before
    // the count is checked.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("lbbs/class_api").size(), 1u);
}

// The stored "bo-CN" is not in "zh|en", so no row is checked, and saving keeps both the language
// and the tab frame.
TEST_F(ShellScreensTest, SaveWithNothingCheckedChangesNothing)
{
    YTLocalizable::setUserlanguage("bo-CN");
    storeSettings(settingsWith(kFourTabs, {languages("zh|en")}));
    launch();
    auto before = tabFrame();
    auto picker = presentPicker();
    picker->saveLanguage();
    EXPECT_EQ(YTLocalizable::userLanguage(), "bo-CN");
    EXPECT_EQ(tabFrame(), before);
}

// Only a version above the build's own raises the alert. The first alert is also the last one
// shown in this process, even though the frame adds another holder view each time it appears.
TEST_F(ShellScreensTest, TheVersionAlertShowsOncePerProcessForANewerVersion)
{
    storeSettings(settings);
    launch();
    // The bundle keeps the build's version as text, and parsing it as JSON gives the integer that
    // the posted versions are compared with.
    const std::int64_t own = pf::json::intValue(pf::Json(*pf::Bundle::main().string("app_ver")));
    // An equal version and a missing one both stay silent.
    postNews({{"ret", 1}, {"app_ver", own}});
    postNews({{"ret", 1}});
    EXPECT_EQ(pf::test::visibleAlert(), nullptr);

    // The version is sent as a string one above the build's own, and it still counts as newer.
    postNews({{"ret", 1}, {"app_ver", std::to_string(own + 1)}});
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "检测到有更新版本");
    ASSERT_TRUE(pf::test::chooseAlertButton("暂时忽略"));
    EXPECT_EQ(tabFrame()->presentedViewController(), nullptr);

    // Appearing again adds another holder, and nothing shows again in this process.
    EXPECT_EQ(pf::test::findViews<UpdateSoftware>(tabFrame()->view()).size(), 1u);
    // A full disappear and appear cycle without animation, which is what adds the second holder.
    tabFrame()->beginAppearanceTransition(false, false);
    tabFrame()->endAppearanceTransition();
    tabFrame()->beginAppearanceTransition(true, false);
    tabFrame()->endAppearanceTransition();
    EXPECT_EQ(pf::test::findViews<UpdateSoftware>(tabFrame()->view()).size(), 2u);
    // This posts straight on "updateAppVer" with a version two above the build's own; no alert
    // follows because one was already shown.
    pf::NotificationCenter::defaultCenter().post("updateAppVer", nullptr, {{"feed_cnt", 0}, {"app_ver", own + 2}});
    EXPECT_EQ(pf::test::visibleAlert(), nullptr);
}

// The build names its download page on its own community server: a client pointed at another
// server (here the fixture's, as a demo server on another port) opens that server's page.
TEST_F(ShellScreensTest, UpdateNowOpensTheAboutScreenOnTheDownloadPage)
{
    // `rfind` from position 0 is a prefix test: the download address must begin with the server
    // address and "/".
    ASSERT_EQ(pf::Bundle::main().string("down_url").value_or("").rfind(*pf::Bundle::main().string("server_url") + "/", 0), 0u);
    // The fixture server serves the download page so the About screen's web view has something to
    // load.
    server.onPath("/download", FixtureReply::text("<title>青湖社区</title><h1>3.3.0</h1>"));

    storeSettings(settings);
    launch();
    // A version far above any build's own, so the alert is offered.
    pf::NotificationCenter::defaultCenter().post("updateAppVer", nullptr, {{"feed_cnt", 0}, {"app_ver", 999999}});
    ASSERT_TRUE(pf::test::chooseAlertButton("立即更新"));
    pf::test::settle();
    auto about = presentedScreen<AboutViewController>(*tabFrame());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->title(), "关于应用");
    // The web view's title changes only when the page has loaded, so this waits for the load.
    ASSERT_TRUE(waitFor([&] { return about->webView()->title() == "青湖社区"; }));
    EXPECT_EQ(about->title(), "关于应用");  // its own title, not the page's
    EXPECT_EQ(about->webView()->contentLabel()->text(), "3.3.0");

    auto agreement = QNVUserAgreementVC::create();
    // Calling view() loads the screen without presenting it, which lays out the web view checked
    // below.
    agreement->view();
    EXPECT_EQ(agreement->title(), *pf::Bundle::main().string("app_name") + "用户协议");
    EXPECT_EQ(agreement->webView()->frame(), agreement->view()->bounds());
}

// With "app_isUpdate" false in the build's info, even a far newer version raises no alert.
TEST_F(ShellScreensTest, NoAlertWhenTheBuildDoesNotOfferUpdates)
{
    InfoOverride info([](Json& info) { info["app_isUpdate"] = false; });
    storeSettings(settings);
    launch();
    pf::NotificationCenter::defaultCenter().post("updateAppVer", nullptr, {{"feed_cnt", 0}, {"app_ver", 999999}});
    EXPECT_EQ(pf::test::visibleAlert(), nullptr);
}

// The lookup hands the parsed reply to the block, or none on failure. The fixture answers an empty
// object when no "id" is sent and a one-result list otherwise.
TEST_F(ShellScreensTest, TheStoreLookupAnswersWithTheReplyOrNone)
{
    std::atomic<int> asked{0};
    server.onPath("/store/lookup", [&](const FixtureRequest& r) {
        ++asked;
        if (r.param("id").empty())
            return FixtureReply::text("{}", "text/plain");
        return FixtureReply::text(R"({"results":[{"version":"3.3.0"}]})", "text/javascript");
    });
    // Points the shared lookup at the fixture. It is reset to "" at the end so that later tests do
    // not reach this server.
    pf::StoreVersionLookup::shared().setBaseUrl(server.url("/store/"));
    std::vector<std::optional<Json>> answers;
    QNCheckVersion::netRequestAppstoreVersionPassBlock([&](const std::optional<Json>& r) { answers.push_back(r); });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ((*answers[0])["results"][0]["version"], "3.3.0");
    // The request carries the bundle's "app_id" as its "id" parameter.
    EXPECT_EQ(server.lastRequest()->param("id"), pf::Bundle::main().string("app_id"));

    // A failure logs the store's answer as a format writes it: "(null)" when none came.
    std::vector<std::string> logged;
    pf::Log::setSink([&logged](pf::Log::Level, const std::string& line) { logged.push_back(line); });
    // The destructor resets the log sink even when an ASSERT below returns early, so later tests
    // do not write into `logged`.
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    // With connections refused, the lookup takes its failure path.
    server.refuseConnections();
    QNCheckVersion::netRequestAppstoreVersionPassBlock([&](const std::optional<Json>& r) { answers.push_back(r); });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers[1]);
    // The failure line names a missing answer as "(null)".
    EXPECT_NE(std::find(logged.begin(), logged.end(), "operation: (null)"), logged.end());
    pf::StoreVersionLookup::shared().setBaseUrl("");
}

// Colours become "#RRGGBB" in upper case, and no colour becomes "". ToHex gives two upper-case
// digits and turns anything above 255, such as 300, into "FF".
TEST(ShellExtensions, ColourTextsAndThemeTint)
{
    struct Case {
        std::optional<pf::Color> color;
        const char* text;
    } cases[] = {
        {pf::Color::rgb255(33, 193, 161), "#21C1A1"},
        {pf::Color::white(), "#FFFFFF"},
        {pf::Color::black(), "#000000"},
        {std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIColorHtml::changeUIColorToRGB(c.color), c.text);
    EXPECT_EQ(UIColorHtml::ToHex(10), "0A");
    EXPECT_EQ(UIColorHtml::ToHex(171), "AB");
    EXPECT_EQ(UIColorHtml::ToHex(300), "FF");

    // A black icon with a transparent hole keeps its hole and takes the default theme colour.
    auto icon = pf::Image::render({4, 4}, 1, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 2, 4);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    });
    // Resetting the shared setting leaves no theme colour, so the tint falls back to the default
    // theme.
    QNAppSetting::standardSetting().reset();
    auto tinted = UIImageTint::imageWithMobanThemeColor(icon);
    ASSERT_TRUE(tinted);
    // Pixel (0,0) lies in the black half and takes the theme colour, while (3,0) lies in the hole
    // and keeps alpha 0.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(tinted->surface(), 0, 0), pf::Color::defaultTheme()));
    EXPECT_EQ(pf::pixelAt(tinted->surface(), 3, 0).a, 0);
    EXPECT_EQ(UIImageTint::imageWithMobanThemeColor(nullptr), nullptr);
}

// Five tabs with a kind-3 centre tab that has an empty name. The window is saved as a PNG and
// sampled at 2x pixels.
TEST_F(ShellScreensTest, TheTabFrameOnScreen)
{
    storeSettings(settingsWith(Json::array({tab(0, "首页", {}, "tab_home"), tab(1, "社区", {}, "tab_community"),
                                            tab(3, "", {}, "tab_post"), tab(4, "照片墙", {}, "tab_photo"),
                                            tab(2, "我的", {}, "tab_me")})));
    launch();
    pf::test::settle();
    // SHELL_SHOT, when set, chooses where the picture goes; otherwise it goes into the temporary
    // home.
    std::string path = std::getenv("SHELL_SHOT") ? std::getenv("SHELL_SHOT") : home->file("tab-frame.png");
    ASSERT_TRUE(pf::renderViewToPNG(*app->window, path));
    auto shot = pf::test::render(*app->window);
    auto surface = shot.get();
    // This is the same colour the start tests expect as the navigation bar tint under the fixture
    // settings.
    const pf::Color theme = pf::Color::rgb255(0x2E, 0x8B, 0xC0);
    // The navigation bar of the first tab in the theme colour (2x pixels).
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface, 20, 60), theme, 0.08));
    // The raised centre button: above the bar's top edge (y 519) in the middle of the screen,
    // the theme colour.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface, 320, 2 * 515), theme, 0.08));
    // Beside it, above the bar, the screen's white.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface, 40, 2 * 515), pf::Color::white(), 0.08));
    // The selected tab's picture in the theme colour, the others in grey.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface, 64, 1075), theme, 0.08));
    // A looser tolerance of 0.2 makes sure this unselected tab's icon is clearly not in the theme
    // colour.
    EXPECT_FALSE(pf::test::colorNear(pf::pixelAt(surface, 576, 1060), theme, 0.2));
    EXPECT_EQ(tabFrame()->tabBar()->items()[0]->title(), "首页");
}

}  // namespace

namespace {
// A custom-type Button subclass with an empty frame. Its constructor is private, so instances come
// only from create() as shared pointers.
class RoundButton : public pf::Button {
public:
    static std::shared_ptr<RoundButton> create() { return std::shared_ptr<RoundButton>(new RoundButton()); }

private:
    RoundButton() : pf::Button({}, pf::ButtonType::Custom) {}
};
}  // namespace

// After install(), a scroll view cancels content touches only when the view is a plain Button.
// Button subclasses, labels and bare views keep the drag.
TEST(ShellExtensions, ScrollViewsTakeDragsOverFromPlainButtonsOnly)
{
    UIScrollViewTouch::install();
    auto scroll = pf::ScrollView::create({0, 0, 320, 480});
    struct Case {
        std::shared_ptr<pf::View> view;
        bool takenOver;
    } cases[] = {
        {pf::Button::create(), true},
        {RoundButton::create(), false},  // a button subclass keeps its drag
        {pf::Label::create(), false},
        {pf::View::create(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scroll->touchesShouldCancelInContentView(*c.view), c.takenOver) << typeid(*c.view).name();
}
