/*
 * End-to-end start-up tests for the app shell on the ShellStartTest fixture. A fixture server
 * answers the app's actions, storeSettings may archive a settings document beforehand, and
 * launch() runs the delegate. After that, root(), tabFrame() and tabFrameShown() inspect the
 * window. The tests cover the first start (register, fetch, archive, then build the tabs), later
 * starts built from the archive, fallbacks to the property list's default, the tab frame and its
 * centre button, the start advert and its timer, launch notifications, language rebuilds and the
 * sharing keys. Timed behaviour is stepped with pf::test::advance and finished with settle or
 * waitUntilIdle.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/ScreenKeys.h"
#include "core/AboutViewController.h"
#include "core/ApiUrl.h"
#include "core/AppDelegate.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/NotifyCenter.h"
#include "core/QNAdVC.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/RootViewController.h"
#include "core/Screens.h"
#include "web/QNSuperCSTabVC.h"
#include "core/UpdateSoftware.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AppBadge.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "reading/PostViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "users/LoginViewController.h"

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

using namespace shelltest;

// On a first start the root stays empty until the settings arrive. The first three actions are the
// two device registrations and then the settings fetch. The fetched document is archived
// unchanged, and the tabs follow its order.
TEST_F(ShellStartTest, FirstStartRegistersFetchesAndArchivesThenBuildsTheTabsInOrder)
{
    launch();
    EXPECT_EQ(root(), nullptr);  // nothing while the settings are fetched
    ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
    auto firstThree = actions();
    // Only the first three actions are fixed; what the start tasks send afterwards depends on
    // timing.
    firstThree.resize(3);
    EXPECT_EQ(firstThree, (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session", "app/get_app_settings"}));
    auto archived = pf::KeyedArchive::unarchiveJson(pf::Home::documentPath(QNAppSetting::appSettingFileName()),
                                                    QNAppSetting::appSettingFileName());
    ASSERT_TRUE(archived);
    EXPECT_EQ(*archived, settings);

    auto frame = tabFrame();
    ASSERT_EQ(frame->viewControllers().size(), 4u);
    EXPECT_EQ(titleOf(frame->viewControllers()[0]), "首页");
    EXPECT_EQ(titleOf(frame->viewControllers()[1]), "社区");
    EXPECT_EQ(titleOf(frame->viewControllers()[2]), "");
    EXPECT_EQ(titleOf(frame->viewControllers()[3]), "我的");
    auto community = std::dynamic_pointer_cast<pf::NavigationController>(frame->viewControllers()[1]);
    ASSERT_TRUE(community);
    EXPECT_EQ(community->topViewController()->title(), "社区");
    // The centre button over the third of four tabs: 80 wide, centred at x 200.
    ASSERT_TRUE(frame->btn);
    // On a 320-point bar with four tabs each slot is 320 / 4 = 80 wide, and the third slot's
    // centre is 2 × 80 + 40 = 200.
    EXPECT_EQ(frame->btn->frame().width(), 80);
    EXPECT_EQ(frame->btn->center().x, 200);
    EXPECT_EQ(frame->btn->superview(), frame->tabBar());
    EXPECT_EQ(pf::NavigationBar::appearance().barTintColor, pf::Color::rgb255(0x2E, 0x8B, 0xC0));

    // The start tasks follow once the tab frame is there.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("lbbs/class_api").size() == 1; }));
    EXPECT_EQ(server.requestsForAction("lbbs/class_api")[0].param("op"), "class_list");
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("comm/user_status_all").size() == 1; }));
    // The start tasks register five sharing connections.
    EXPECT_EQ(pf::SharingKit::shared().connections().size(), 5u);
    EXPECT_TRUE(pf::AnalyticsService::usage().isStarted());
    EXPECT_EQ(pf::AnalyticsService::pageStats().channel(), pf::Bundle::main().string("app_kind"));
}

// With an archive present, the tab frame is built at once from it. These two tabs give no centre
// button.
TEST_F(ShellStartTest, ASecondStartBuildsTheInterfaceBeforeAnyRequest)
{
    storeSettings(settingsWith(Json::array({tab(1, "社区"), tab(2, "我的")})));
    launch();
    ASSERT_TRUE(tabFrameShown());
    EXPECT_EQ(tabFrame()->viewControllers().size(), 2u);
    EXPECT_EQ(tabFrame()->btn, nullptr);
    // The refresh by the start tasks is stored for the next launch, not applied now.
    ASSERT_TRUE(waitFor([&] { return !server.requestsForAction("app/get_app_settings").empty(); }));
    // The refreshed document is archived, but the live tabs stay at two until a later start.
    ASSERT_TRUE(waitFor([&] { return QNAppSetting::sd_json() == settings; }));
    EXPECT_EQ(QNAppSetting::standardSetting().tabs().size(), 2u);
}

// When the fetch fails on a first start, the bundle's "app_setting" default is both used and
// archived, and it gives at least one tab.
TEST_F(ShellStartTest, AFirstStartWithoutTheServerUsesAndStoresThePropertyListDefault)
{
    server.refuseConnections();
    launch();
    ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
    auto defaults = pf::json::parse(*pf::Bundle::main().string("app_setting"));
    EXPECT_EQ(QNAppSetting::sd_json(), defaults);
    EXPECT_EQ(tabFrame()->viewControllers().size(), QNAppSetting::standardSetting().tabs().size());
    EXPECT_GT(tabFrame()->viewControllers().size(), 0u);
}

// A settings archive overwritten or cut short is kept aside, and the start is a first one: the
// property list's default, shown and stored, never a tab frame without tabs.
TEST_F(ShellStartTest, ADamagedSettingsArchiveIsKeptAsideAndTheStartTakesTheDefault)
{
    const std::string name = QNAppSetting::appSettingFileName();
    const std::string path = pf::Home::documentPath(name);
    storeSettings(settingsWith(Json::array({tab(1, "社区"), tab(2, "我的")})));
    // The intact archive's bytes are the base for each kind of damage below.
    const std::string sound = pf::file::read(path).value_or("");
    ASSERT_GT(sound.size(), 2u);
    const std::pair<const char*, std::string> damages[] = {
        {"overwritten", std::string(sound.size(), 'x')},
        {"halved", sound.substr(0, sound.size() / 2)},
    };
    const auto defaults = pf::json::parse(*pf::Bundle::main().string("app_setting"));
    for (const auto& [how, bytes] : damages) {
        SCOPED_TRACE(how);
        // Removing the previous round's set-aside file makes the check below see only this round's
        // bytes.
        pf::file::removeAll(path + ".damaged");
        ASSERT_TRUE(pf::file::write(path, bytes));
        server.refuseConnections();
        launch();
        ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
        EXPECT_EQ(pf::test::visibleAlert(), nullptr);
        EXPECT_GT(tabFrame()->viewControllers().size(), 0u);
        EXPECT_EQ(tabFrame()->viewControllers().size(), QNAppSetting::standardSetting().tabs().size());
        // The damaged bytes are moved aside unchanged next to the archive, under the ".damaged"
        // suffix.
        EXPECT_EQ(pf::file::read(path + ".damaged"), bytes);
        EXPECT_EQ(QNAppSetting::sd_json(), defaults);
        // Clearing the root, the app and the shared setting lets the next round start from
        // nothing.
        app->window->setRootViewController(nullptr);
        app.reset();
        QNAppSetting::standardSetting().reset();
    }
}

// The bar is 49 high. A 60-high image has its bottom on the bar's bottom, so its centre y is 49 −
// 30 = 19, while a 30-high image is centred at 24.5. Six tabs use five slots of 64, putting the
// third slot's centre at 160, and index 5 lies past the fifth slot, so no button is made.
TEST_F(ShellStartTest, CentreButtonGeometry)
{
    struct Case {
        int tabs, index;
        double imageHeight;
        std::optional<pf::Point> center;  // nullopt: no button
        double width;
    } cases[] = {
        {4, 2, 60, pf::Point{200, 19}, 80},    // taller than the bar: bottom on the bar's bottom
        {4, 2, 30, pf::Point{200, 24.5}, 80},  // shorter: centred in the bar
        {6, 2, 49, pf::Point{160, 24.5}, 64},  // six tabs count as five
        {6, 5, 30, std::nullopt, 0},           // past the fifth slot: no button
    };
    storeSettings(settingsWith(kFourTabs));
    launch();
    for (const auto& c : cases) {
        auto frame = tabFrame();
        // Clearing the button first makes each case's result, including the no-button case, its
        // own.
        frame->btn = nullptr;
        frame->addButtonWithImage(pf::Image::withColor(pf::Color::black(), {40, c.imageHeight}), nullptr, c.tabs, c.index);
        if (!c.center) {
            EXPECT_EQ(frame->btn, nullptr);
            continue;
        }
        ASSERT_TRUE(frame->btn);
        EXPECT_EQ(frame->btn->center(), *c.center) << c.tabs << "/" << c.imageHeight;
        EXPECT_EQ(frame->btn->frame().width(), c.width);
        EXPECT_EQ(frame->btn->frame().height(), c.imageHeight);
    }
}

TEST_F(ShellStartTest, SixTabsShowFourAndMoreWithTheCentreButtonOverTheThirdSlot)
{
    // Placeholder factories stand for these two screen names, so their tabs can be built and
    // identified by class name.
    for (const char* name : {"MyTableViewController", "QNWaterfallVC"})
        Screens::add(name, [name](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            return PlaceholderViewController::create(name, args);
        });
    storeSettings(settingsWith(Json::array({tab(0, "首页"), tab(1, "社区"), tab(3, "发帖", {}, "tab_post"),
                                            tab(5, "服务", {{"url", server.url("/portal")}}), tab(4, "照片墙"),
                                            tab(2, "我的")})));
    server.onPath("/portal", FixtureReply::text("<p>portal</p>"));
    launch();
    pf::test::settle();
    auto frame = tabFrame();
    auto bar = frame->tabBar();
    ASSERT_EQ(frame->viewControllers().size(), 6u);
    // Six tabs show as four items plus More. The fifth and sixth tabs, the photo wall and "我的",
    // are reached through More.
    ASSERT_EQ(bar->items().size(), 5u);
    EXPECT_EQ(bar->items()[1]->title(), "社区");
    EXPECT_EQ(bar->items()[3]->title(), "服务");
    EXPECT_EQ(bar->items()[4]->title(), "更多");
    // The centre button's placeholder takes the tab's name as its title, its bar item none.
    auto post = std::dynamic_pointer_cast<pf::NavigationController>(frame->viewControllers()[2]);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->topViewController()->title(), "发帖");
    EXPECT_EQ(bar->items()[2]->title(), "");
    // The centre button covers the third of five slots, not the photo wall.
    ASSERT_TRUE(frame->btn);
    // Five slots of 64 put the third slot's centre at 2 × 64 + 32 = 160, matching the item frame.
    EXPECT_EQ(frame->btn->frame().width(), 64);
    EXPECT_EQ(frame->btn->center().x, 160);
    EXPECT_EQ(bar->itemFrame(2).midX(), 160);

    // Taps the More item at its point in window coordinates.
    ASSERT_TRUE(pf::test::tapAt(bar->convertPointToView(bar->itemFrame(4).center(), nullptr)));
    pf::test::settle();
    auto more = frame->moreNavigationController();
    EXPECT_EQ(frame->selectedViewController(), more);
    ASSERT_TRUE(pf::test::tapText("照片墙"));
    pf::test::settle();
    // Picking from the More list selects the tab's own index, 4, not a bar slot.
    EXPECT_EQ(frame->selectedIndex(), 4);
    auto wall = std::dynamic_pointer_cast<PlaceholderViewController>(more->topViewController());
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->screenClassName(), "QNWaterfallVC");
    // Going back to the More list before the next pick keeps the two selections apart.
    ASSERT_TRUE(pf::test::tap(more->navigationBar()->backButton()));
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("我的"));
    pf::test::settle();
    EXPECT_EQ(frame->selectedIndex(), 5);
    auto top = std::dynamic_pointer_cast<PlaceholderViewController>(more->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->screenClassName(), "MyTableViewController");
    EXPECT_TRUE(pf::test::isOnScreen(*top->view()));
}

// The stored document names the server it came from in its addresses (the advert's target,
// the portal tab's page). A client started again against another server (a demo server on
// another port) takes them on that server at once, not only after the next refresh.
TEST_F(ShellStartTest, AStoredDocumentsAddressesFollowTheServerInUse)
{
    // Both the portal tab's page and the advert's target are addresses on the first fixture
    // server.
    settings = settingsWith(Json::array({tab(5, "服务", {{"url", server.url("/portal")}}), tab(1, "社区")}),
                            {{{"key", "app_start_ad"}, {"setting", Json{{"img_id", 0}, {"url", server.url("/advert")}}.dump()}}});
    server.onPath("/portal", FixtureReply::text("<p>first portal</p>"));
    launch();  // a first start stores this server's document
    ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());

    pf::test::FixtureServer moved;
    moved.onPath("/portal", FixtureReply::text("<p>moved portal</p>"));
    // Tears down the first app so that the second launch reads only the archive.
    app->window->setRootViewController(nullptr);
    app.reset();
    QNAppSetting::standardSetting().reset();
    // From here, requests go to the second server.
    ApiUrl::setServerRoot(moved.baseUrl());
    launch();
    ASSERT_TRUE(tabFrameShown()) << "built from the stored document";
    ASSERT_TRUE(QNAppSetting::standardSetting().ad());
    // The advert address stored for the first server is read as the same path on the moved server.
    EXPECT_EQ(QNAppSetting::standardSetting().ad()->urlStr, moved.url("/advert"));
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(tabFrame()->viewControllers()[0]);
    auto portal = std::dynamic_pointer_cast<QNSuperCSTabVC>(nav ? nav->topViewController() : nullptr);
    ASSERT_TRUE(portal);
    ASSERT_TRUE(waitFor([&] { return portal->webView()->contentLabel()->text() == "moved portal"; }))
        << portal->webView()->contentLabel()->text();
    moved.stop();
}

// Each round stores a one-portal document, then launches or rebuilds, and checks the page's
// position. The short page must fit; the long one must scroll.
TEST_F(ShellStartTest, ThePortalPageStartsBelowTheBarAndALongPageScrolls)
{
    std::string longPage = "<p>第一行</p><p>第二行</p>";
    for (int i = 0; i < 80; ++i)
        longPage += "<p>又一行</p>";
    server.onPath("/short", FixtureReply::text("<p>第一行</p><p>第二行</p>"));
    server.onPath("/long", FixtureReply::text(longPage));
    for (const char* path : {"/short", "/long"}) {
        storeSettings(settingsWith(Json::array({tab(5, "服务", {{"url", server.url(path)}}), tab(1, "社区")})));
        // updateData makes the rebuild in the second round read the newly stored document.
        QNAppSetting::standardSetting().updateData();
        if (!app)
            launch();
        else
            app->toRootViewControllerWithIsGotoAd(false);
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(tabFrame()->viewControllers()[0]);
        auto portal = std::dynamic_pointer_cast<QNSuperCSTabVC>(nav->topViewController());
        ASSERT_TRUE(portal);
        ASSERT_TRUE(waitFor([&] { return !portal->webView()->contentLabel()->text().empty(); }));
        // Layout runs before the label's window rectangle is measured.
        app->window->layoutIfNeeded();
        auto label = portal->webView()->contentLabel();
        pf::Rect line = label->convertRectToView(label->bounds(), nullptr);
        // Without its bar the portal page starts under the status strip.
        EXPECT_GE(line.y(), 20) << path;
        if (std::string(path) == "/short") {
            // The first line's ink lies in the band of its line height under the bar.
            auto shot = pf::test::render(*app->window, 1);
            int ink = 0;
            // Counts dark pixels in a band 60 points wide and one line high, starting at the
            // label's top.
            for (int y = int(line.y()); y < int(line.y() + label->font()->lineHeight()); ++y)
                for (int x = int(line.x()); x < int(line.x() + 60); ++x)
                    ink += pf::pixelAt(shot.get(), x, y).r < 0.5;
            EXPECT_GT(ink, 10);
            EXPECT_LE(portal->webView()->scrollView()->contentSize().height, portal->webView()->bounds().height());
            continue;
        }
        auto scroll = portal->webView()->scrollView();
        ASSERT_GT(scroll->contentSize().height, scroll->bounds().height());
        // An upward drag of 200 points in steps. An offset above 100 shows the scroll view
        // followed it.
        pf::test::drag({{160, 400}, {160, 350}, {160, 300}, {160, 250}, {160, 200}});
        pf::test::settle();
        EXPECT_GT(scroll->contentOffset().y, 100);
    }
}

// Tab kinds 7 and −1 are dropped and only kind 1 stays. When no known tab remains, the alert is
// shown and the frame has no tabs.
TEST_F(ShellStartTest, UnknownTabKindsAreLeftOutAndNoTabsShowsTheConfigurationAlert)
{
    storeSettings(settingsWith(Json::array({tab(7, "七"), tab(1, "社区"), tab(-1, "负")})));
    launch();
    EXPECT_EQ(tabFrame()->viewControllers().size(), 1u);
    EXPECT_EQ(pf::test::visibleAlert(), nullptr);

    storeSettings(settingsWith(Json::array({tab(9, "九")})));
    QNAppSetting::standardSetting().updateData();
    // Rebuilds the root from the document just applied.
    app->toRootViewControllerWithIsGotoAd(false);
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "应用配置信息出错，请设置底部Tab！");
    EXPECT_TRUE(tabFrame()->viewControllers().empty());
}

// A numeric "kind_id" gives the photo wall no channel id, while the text "12" passes through.
// Tapping the portal tab again reloads its page once and clears its badge.
TEST_F(ShellStartTest, TabsOpenTheirScreensAndReTappingThePortalReloadsIt)
{
    server.onPath("/portal", FixtureReply::text("<title>服务</title><p>portal</p>"));
    storeSettings(settingsWith(Json::array({tab(5, "服务", {{"url", server.url("/portal")}, {"isShowTitle", "1"}}),
                                            tab(4, "照片", {{"kind_id", 12}}), tab(4, "照片墙", {{"kind_id", "12"}}),
                                            tab(1, "社区")})));
    // A numeric channel id is no channel: the wall gets none at all.
    std::vector<std::optional<std::string>> photoWalls;
    Screens::add("QNWaterfallVC", [&](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        photoWalls.push_back(args.find(keys::pindaoId));
        return PlaceholderViewController::create("QNWaterfallVC", args);
    });
    launch();
    EXPECT_EQ(photoWalls, (std::vector<std::optional<std::string>>{std::nullopt, "12"}));
    auto frame = tabFrame();
    auto portal = std::dynamic_pointer_cast<QNSuperCSTabVC>(
        std::dynamic_pointer_cast<pf::NavigationController>(frame->viewControllers()[0])->topViewController());
    ASSERT_TRUE(portal);
    // Counts every request the portal page has made to the server.
    auto pageLoads = [&] {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == "/portal";
        return n;
    };
    // The title comes from the tab at once; wait for the page itself, so the re-tap below reloads
    // a finished page rather than cancelling one still on its way.
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1 && !portal->webView()->isLoading() && portal->title() == "服务"; }));
    EXPECT_EQ(pageLoads(), 1u);

    // The first tap on tab 0 counts as a re-tap.
    frame->viewControllers()[0]->tabBarItem()->setBadgeValue("3");
    frame->selectFromTabBar(0);
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 2; }));
    EXPECT_EQ(frame->viewControllers()[0]->tabBarItem()->badgeValue(), "");
    // Switching away and back is not a re-tap, so the page is not reloaded.
    frame->selectFromTabBar(3);
    frame->selectFromTabBar(0);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(pageLoads(), 2u);
    EXPECT_EQ(frame->oldIndex, 0);
}

// Without a signed-in user, the centre button presents the log-in screen.
TEST_F(ShellStartTest, SignedOutTheCentreButtonOpensTheLogInScreen)
{
    storeSettings(settings);
    launch();
    ASSERT_TRUE(pf::test::tap(tabFrame()->btn));
    pf::test::settle();
    auto login = presentedScreen<LoginViewController>(*tabFrame());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "登录");
}

// The cached channel-kind reply counts at once. The server's later "ret 0" reply then switches the
// flag off and replaces the cache entry.
TEST_F(ShellStartTest, CachedChannelKindsCountBeforeTheRequestReturns)
{
    QNVUrlCacher().insertUrlStr("lbbs/class_api", {{"ret", 1}});
    server.onAction("lbbs/class_api", FixtureReply::json({{"ret", 0}, {"msg", "closed"}}));
    storeSettings(settings);
    launch();
    EXPECT_TRUE(QNAppSetting::standardSetting().isOpenPindaoKind());
    ASSERT_TRUE(waitFor([&] { return !QNAppSetting::standardSetting().isOpenPindaoKind(); }));
    EXPECT_EQ(QNVUrlCacher().queryByUrlStr("lbbs/class_api"), (Json{{"ret", 0}, {"msg", "closed"}}));
}

// The advert stays for 2.9 seconds and gives way at 3.0. The skip button's right edge is at 270 +
// 50 = 320, the screen's edge.
TEST_F(ShellStartTest, TheAdvertGivesWayAfterThreeSeconds)
{
    storeSettings(settingsWith(kFourTabs, {{{"key", "app_start_ad"}, {"setting", R"({"img_id":5,"url":""})"}}}));
    launch();
    auto advert = std::dynamic_pointer_cast<QNAdVC>(root());
    ASSERT_TRUE(advert);
    EXPECT_EQ(advert->imageID, "5");
    pf::test::advance(2.9);
    EXPECT_EQ(root(), advert);
    pf::test::advance(0.1);
    EXPECT_TRUE(tabFrameShown());

    // The skip button sits in the top right corner.
    auto skip = advert->adView->ignoreBtn();
    EXPECT_EQ(skip->frame(), (pf::Rect{270, 28, 50, 30}));
}

TEST_F(ShellStartTest, SkippingTheAdvertInstallsTheTabFrameOnce)
{
    storeSettings(settingsWith(kFourTabs, {{{"key", "app_start_ad"}, {"setting", R"({"img_id":"5"})"}}}));
    launch();
    auto advert = std::dynamic_pointer_cast<QNAdVC>(root());
    ASSERT_TRUE(advert);
    // Skipping before the timer fires, and then letting the timer pass, must not install a second
    // frame.
    pf::test::advance(1);
    ASSERT_TRUE(pf::test::tapText("跳过"));
    auto frame = tabFrame();
    ASSERT_TRUE(frame);
    pf::test::advance(3);
    EXPECT_EQ(tabFrame(), frame);
}

// Tapping the advert presents its target and marks the advert opened, which stops the timer.
// Dismissing the target installs the tab frame once.
TEST_F(ShellStartTest, TappingTheAdvertOpensItsTargetAndComingBackInstallsTheTabFrame)
{
    server.onPath("/ad", FixtureReply::text("<title>湖畔市集</title><p>ad</p>"));
    storeSettings(settingsWith(
        kFourTabs, {{{"key", "app_start_ad"}, {"setting", Json{{"img_id", 5}, {"url", server.url("/ad")}}.dump()}}}));
    launch();
    auto advert = std::dynamic_pointer_cast<QNAdVC>(root());
    ASSERT_TRUE(advert);
    pf::test::advance(1);
    ASSERT_TRUE(pf::test::tap(advert->adView->imageBtn()));
    pf::test::settle();
    auto target = std::dynamic_pointer_cast<pf::NavigationController>(advert->presentedViewController());
    ASSERT_TRUE(target);
    EXPECT_TRUE(advert->isOpenedAd);
    pf::test::advance(3);
    EXPECT_EQ(root(), advert);  // the timer does not end an opened advert

    int installs = 0;
    auto last = root();
    target->dismissViewControllerAnimated(true);
    // Watches the root for a second, one tenth at a time, and counts each change, so a double
    // install would show as 2.
    for (int i = 0; i < 10; ++i) {
        pf::test::advance(0.1);
        if (root() != last) {
            ++installs;
            last = root();
        }
    }
    EXPECT_EQ(installs, 1);
    EXPECT_TRUE(tabFrameShown());
}

// When the tap opens nothing, the advert still counts as opened, so only the skip button ends it.
TEST_F(ShellStartTest, AnAdvertWhoseTargetOpensNothingStaysUntilSkipped)
{
    // No "url" in the settings, and an address the jump tool does not handle.
    const std::pair<const char*, const char*> cases[] = {{R"({"img_id":5})", ""},
                                                         {R"({"img_id":5,"url":"qinghu://nothing"})", "qinghu://nothing"}};
    for (const auto& [setting, url] : cases) {
        SCOPED_TRACE(setting);
        storeSettings(settingsWith(kFourTabs, {{{"key", "app_start_ad"}, {"setting", setting}}}));
        launch();
        auto advert = std::dynamic_pointer_cast<QNAdVC>(root());
        ASSERT_TRUE(advert);
        ASSERT_TRUE(QNAppSetting::standardSetting().ad());
        EXPECT_EQ(QNAppSetting::standardSetting().ad()->urlStr, url);
        ASSERT_TRUE(pf::test::tap(advert->adView->imageBtn()));
        pf::test::settle();
        EXPECT_TRUE(advert->isOpenedAd);
        EXPECT_EQ(advert->presentedViewController(), nullptr);
        pf::test::advance(5);
        EXPECT_EQ(root(), advert);  // the timeout no longer ends it
        ASSERT_TRUE(pf::test::tapText("跳过"));
        EXPECT_TRUE(tabFrameShown());
    }
}

// A "topics" payload with a "post_id" opens that post two seconds after the launch, and only once.
TEST_F(ShellStartTest, TheLaunchNotificationsTopicOpensOnceAfterTwoSeconds)
{
    storeSettings(settings);
    launch({{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"type", "topics"}, {"post_id", 123}}}});
    pf::test::advance(1.9);
    EXPECT_EQ(tabFrame()->presentedViewController(), nullptr);
    pf::test::advance(0.1);
    pf::test::settle();
    auto page = presentedScreen<PostViewController>(*tabFrame());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->postID, "123");

    // A rebuild for a new language does not open it again.
    app->toRootViewControllerWithIsGotoAd(false);
    pf::test::advance(3);
    EXPECT_EQ(tabFrame()->presentedViewController(), nullptr);
}

// A payload of another type, or a "topics" payload without a "post_id", opens nothing.
TEST_F(ShellStartTest, OtherNotificationsOpenNothing)
{
    storeSettings(settings);
    for (Json payload : {Json{{"type", "news"}, {"post_id", 1}}, Json{{"type", "topics"}}}) {
        launch({{"UIApplicationLaunchOptionsRemoteNotificationKey", payload}});
        pf::test::advance(3);
        EXPECT_EQ(tabFrame()->presentedViewController(), nullptr) << payload.dump();
    }
}

// An empty tab list raises the configuration alert, which must be dismissed before the start tasks
// are counted. The rebuild shows the alert in the new language and sends no second start request.
TEST_F(ShellStartTest, ALanguageSwitchRebuildsTheTabFrameWithoutRepeatingTheStartTasks)
{
    storeSettings(settingsWith(Json::array()));
    launch();
    ASSERT_TRUE(pf::test::chooseAlertButton(0));
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("comm/user_status_all").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("lbbs/class_api").size() == 1; }));
    auto first = tabFrame();

    YTLocalizable::setUserlanguage("en");
    AppDelegate::sharedDelegate()->toRootViewControllerWithIsGotoAd(false);
    ASSERT_NE(tabFrame(), first);
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Notice");
    EXPECT_EQ(alert->message(), "The app's configuration is broken: please set the bottom tabs!");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestsForAction("lbbs/class_api").size(), 1u);
    EXPECT_EQ(server.requestsForAction("comm/user_status_all").size(), 1u);
    EXPECT_EQ(server.requestsForAction("app/get_app_settings").size(), 1u);
}

TEST_F(ShellStartTest, SharingKeysComeFromTheURLSchemesOrTheBuildsFallbacks)
{
    // Writes a second URL scheme list and fallback keys, rebuilds the sharing kit from a fresh
    // delegate, and returns each connection's values.
    auto connect = [&](const Json& schemes) {
        InfoOverride info([&](Json& info) {
            info["CFBundleURLTypes"] = Json::array({{{"CFBundleURLSchemes", {"qinghu"}}}, {{"CFBundleURLSchemes", schemes}}});
        });
        info.write("services.json", R"({"share_fallback_wechat_id":"wxfallback","share_fallback_sina_key":"111111111",
                                        "share_fallback_sina_secret":"fallbacksecret","share_fallback_qq_id":"2222222222",
                                        "share_fallback_qq_key":"qqfallbackkey"})");
        pf::SharingKit::shared().reset();
        AppDelegate::create()->initializePlat();
        std::vector<std::map<std::string, std::string>> values;
        for (const auto& c : pf::SharingKit::shared().connections())
            values.push_back(c.values);
        return values;
    };
    // Empty schemes take every key from the fallbacks in "services.json".
    auto empty = connect(Json::array({"", "", "", "", "", ""}));
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[0].at("appKey"), "111111111");
    EXPECT_EQ(empty[0].at("appSecret"), "fallbacksecret");
    EXPECT_EQ(empty[1].at("appKey"), "2222222222");
    EXPECT_EQ(empty[2].at("appId"), "wxfallback");

    auto given = connect(Json::array({"wx123", "sina555", "sinaSECRET", "tencent100", "qqkey", "qq"}));
    // The letters before each key are dropped: the second scheme gives appKey 555, and the third
    // gives appSecret SECRET.
    EXPECT_EQ(given[0].at("appKey"), "555");
    EXPECT_EQ(given[0].at("appSecret"), "SECRET");
    EXPECT_EQ(given[1].at("appKey"), "100");
    EXPECT_EQ(given[1].at("appSecret"), "qqkey");
    EXPECT_EQ(given[3].at("appId"), "wx123");
    EXPECT_EQ(given[4].at("appKey"), "100");

    // A short list is a broken build, but it must not crash the start.
    auto shortList = connect(Json::array({"wx9"}));
    EXPECT_EQ(shortList[2].at("appId"), "wx9");
    EXPECT_EQ(shortList[0].at("appKey"), "111111111");
}

}  // namespace
