// The web screens, their load bar, the portal tab, the reading history screen and the scanner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sample-media/QRPicture.h"
#include "core/ScreenKeys.h"
#include "core/CoreNotifications.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/QRCodeReader.h"
#include "platform/services/Vibration.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"
#include "web/BoxView.h"
#include "web/CSHistory.h"
#include "web/CSHistoryViewController.h"
#include "web/CSHistoryViewCell.h"
#include "web/CSPortalParser.h"
#include "web/QNSuperCSTabJumpVC.h"
#include "web/QNSuperCSTabVC.h"
#include "web/QNVSuperCSWebVC.h"
#include "web/QNWebProgressView.h"
#include "web/ScanViewController.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;

// Each test gets a manual run-loop clock and a fixture server that answers /a and /b with titled
// pages and /empty with a page that has no title. Timed steps such as the load bar's creep or a
// dismissal then move only when a test calls pf::test::advance.
class WebScreensTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // With the manual clock, progress and hiding depend only on the advances a test makes.
        // That is what lets the load bar test compare exact values such as 0.09 after one second.
        pf::RunLoop::main().useManualClock();
        server.onPath("/a", FixtureReply::text("<title>页面甲</title><p>a</p>"));
        server.onPath("/b", FixtureReply::text("<title>页面乙</title><p>b</p>"));
        // /empty has no title element. It is used to show that an empty first title is kept even
        // after a titled page loads.
        server.onPath("/empty", FixtureReply::text("<p>no title</p>"));
    }
    // Loaded, and the page's answers to what the screen asked it after the load are in.
    bool loaded(const std::shared_ptr<pf::WebView>& web, const std::string& path)
    {
        // Waits until loading has stopped and the web view is at this fixture path. It then drains
        // the run loop so that the answers to scripts the screen ran after the load have arrived.
        // Only the first wait decides the result; the drain always runs.
        const bool done = pf::RunLoop::main().runUntil([&] { return !web->isLoading() && web->currentUrl() == server.url(path); });
        pf::RunLoop::main().runUntilIdle();
        return done;
    }
    // Declared in the fixture, so every test here has its own server and its own request log.
    pf::test::FixtureServer server;
};

// A worked timeline on the manual clock: one second after a start the bar reads 0.09. An end from
// 0.5 keeps it visible through the first four 0.1-second steps, and it is hidden once 0.5 seconds
// have passed.
TEST_F(WebScreensTest, TheLoadBarCreepsRunsToTheEndAndHides)
{
    auto bar = QNWebProgressView::create({0, 0, 320, 2});
    bar->startProgress();
    pf::test::advance(1.0);
    EXPECT_NEAR(bar->progress(), 0.09, 1e-6);
    EXPECT_FALSE(bar->isHidden());
    bar->setProgress(0.5);
    bar->endProgress();
    // Each pass checks before advancing, so the fifth check happens at 0.4 seconds. The hidden
    // check after the loop happens at 0.5 seconds.
    for (int step = 1; step <= 5; ++step) {
        EXPECT_FALSE(bar->isHidden()) << step;
        pf::test::advance(0.1);
    }
    EXPECT_TRUE(bar->isHidden());

    // A start during an end keeps the bar, creeping from nothing again.
    bar->setProgress(0.2);
    bar->endProgress();
    pf::test::advance(0.1);
    // This start comes 0.1 seconds into an end begun from 0.2. Two seconds later the bar reads
    // 0.19, the same as a fresh creep, not a continuation from 0.2.
    bar->startProgress();
    pf::test::advance(2.0);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_NEAR(bar->progress(), 0.19, 1e-6);
    // An end at 1 hides at once.
    bar->setProgress(1);
    // At progress 1 there is nothing left to run, so the bar hides with no advance at all.
    bar->endProgress();
    EXPECT_TRUE(bar->isHidden());
}

// The screen is shown inside a navigation controller here and bare further down, so the bar
// offsets of both layouts can be compared.
TEST_F(WebScreensTest, TitlesBarsAndTheAddressWithoutItsToken)
{
    auto screen = QNSuperCSTabJumpVC::create(server.url("/a"));
    auto nav = pf::NavigationController::create(screen);
    show(nav);
    ASSERT_TRUE(loaded(screen->webView(), "/a"));
    EXPECT_EQ(screen->title(), "页面甲");
    // 64 is where the navigation bar ends. Without a bar, as for the bare screen below, the load
    // bar sits at 20, right under the status strip.
    EXPECT_EQ(screen->progressView()->frame(), pf::Rect(0, 64, 320, 2));
    // The page begins below the bar that the screen reaches under, also once loaded.
    EXPECT_EQ(screen->webView()->scrollView()->contentInset().top, 64);
    EXPECT_EQ(screen->webView()->scrollView()->contentOffset().y, -64);
    screen->webView()->loadRequest(server.url("/b"));
    ASSERT_TRUE(loaded(screen->webView(), "/b"));
    // The second load brings the title 页面乙, but the screen keeps the title of its first page.
    EXPECT_EQ(screen->title(), "页面甲");

    // An empty first title stays; a preset title is kept.
    auto empty = QNSuperCSTabJumpVC::create(server.url("/empty"));
    // Shown without a navigation controller, so there is no bar to reach under: the load bar is at
    // 20 and the page is not offset.
    show(empty);
    ASSERT_TRUE(loaded(empty->webView(), "/empty"));
    EXPECT_EQ(empty->progressView()->frame().y(), 20);
    EXPECT_EQ(empty->webView()->scrollView()->contentOffset().y, 0);
    empty->webView()->loadRequest(server.url("/a"));
    ASSERT_TRUE(loaded(empty->webView(), "/a"));
    // The first page had no title, and the titled /a loaded afterwards does not fill it in.
    EXPECT_EQ(empty->title(), "");
    auto preset = QNVSuperCSWebVC::create(server.url("/a"), "12");
    // The title is set before the load, and the loaded page's own title does not replace it.
    preset->setTitle("链接名");
    show(pf::NavigationController::create(preset));
    ASSERT_TRUE(loaded(preset->webView(), "/a"));
    EXPECT_EQ(preset->title(), "链接名");

    // stringRemoveToken drops kt_uid and kt_token together with the '?' or '&' that joins them to
    // the address. An address without them, or a string that only starts like one as "?kt_ui"
    // does, comes back unchanged.
    for (const auto& [url, bare] : std::vector<std::pair<std::string, std::string>>{
             {"http://p/x?kt_uid=1&kt_token=2", "http://p/x"},
             {"http://p/x?a=1&kt_uid=1&kt_token=2", "http://p/x?a=1"},
             {"http://p/x", "http://p/x"},
             {"?kt_ui", "?kt_ui"}})
        EXPECT_EQ(QNVSuperCSWebVC::stringRemoveToken(url), bare);
    // Worked case of shareText's padding: an address of 78 characters comes back with two trailing
    // spaces, and one of 79 with a single space.
    std::string url78(78, 'u');
    EXPECT_EQ(QNVSuperCSWebVC::shareText(url78), url78 + "  ");
    EXPECT_EQ(QNVSuperCSWebVC::shareText(url78 + "v"), url78 + "v ");

    // The menu argument is built from empty title lists, so only the chosen title decides the
    // action. "复制网址" copies the screen's address. "截图分享" writes screenShow.png under the documents
    // path and records that path in saveImagePath.
    preset->postManagerView(*PostManagerView::initWithButtonTitles({}, {}), "复制网址");
    EXPECT_EQ(pf::Pasteboard::general().string(), server.url("/a"));
    preset->postManagerView(*PostManagerView::initWithButtonTitles({}, {}), "截图分享");
    EXPECT_EQ(preset->saveImagePath, pf::Home::documentPath("screenShow.png"));
    EXPECT_TRUE(pf::file::exists(preset->saveImagePath));
}

// An engine that, like a browser engine, knows a page's title from the page's script while
// its own title property lags behind the load.
class LaggingTitleEngine : public pf::WebEngine {
public:
    // Navigation calls go through attach so that the inner engine reports progress to the client
    // this engine has at that moment.
    void load(const std::string& url) override { attach()->load(url); }
    void reload() override { attach()->reload(); }
    void stopLoading() override { inner_->stopLoading(); }
    bool canGoBack() const override { return inner_->canGoBack(); }
    void goBack() override { attach()->goBack(); }
    bool isLoading() const override { return inner_->isLoading(); }
    std::string currentUrl() const override { return inner_->currentUrl(); }
    // Always empty, so a screen can only learn the page's title by asking the page's script, which
    // evaluateScript forwards to the inner engine.
    std::string title() const override { return {}; }
    std::string text() const override { return inner_->text(); }
    void evaluateScript(const std::string& script, pf::WebScriptCompletion completion) override
    {
        inner_->evaluateScript(script, std::move(completion));
    }
    void pageNavigates(const std::string& url, pf::WebNavigationType type, bool mainFrame) override
    {
        attach()->pageNavigates(url, type, mainFrame);
    }

private:
    // The client is set again before each call that can start or report a navigation, because it
    // can be set on this engine after construction. Calls that only read state, such as isLoading
    // or currentUrl, skip it.
    pf::HttpWebEngine* attach()
    {
        inner_->setClient(client());
        return inner_.get();
    }
    // Each engine made by the factory gets its own inner engine, so two web views never share a
    // page or a history.
    std::shared_ptr<pf::HttpWebEngine> inner_ = pf::HttpWebEngine::create();
};

TEST_F(WebScreensTest, TheTitleIsWhatThePageSaysItIs)
{
    // The factory applies to web views created after this call. The Restore guard clears it in its
    // destructor, even when an assertion returns early, so later tests do not get this engine.
    pf::WebEngine::setFactory([] { return std::make_shared<LaggingTitleEngine>(); });
    struct Restore {
        ~Restore() { pf::WebEngine::setFactory(nullptr); }
    } restore;
    auto screen = QNSuperCSTabJumpVC::create(server.url("/a"));
    show(pf::NavigationController::create(screen));
    ASSERT_TRUE(loaded(screen->webView(), "/a"));
    EXPECT_EQ(screen->title(), "页面甲");
    // The engine reports no title while the screen shows 页面甲, so the screen's title can only have
    // come from the page's script.
    EXPECT_EQ(screen->webView()->title(), "");
}

TEST_F(WebScreensTest, TheScreenshotShowsTheScreensWithoutTheMenuOverThem)
{
    auto screen = QNVSuperCSWebVC::create(server.url("/a"), "12");
    show(pf::NavigationController::create(screen));
    ASSERT_TRUE(loaded(screen->webView(), "/a"));
    // One second of the manual clock passes before the plain shot, as it does before the menu
    // shot, so both pictures are taken at the same stage.
    pf::test::advance(1.0);
    auto plain = screen->screenShot();
    ASSERT_TRUE(plain);
    // The picture is at scale 2, so 320 by 568 points give 640 by 1136 pixels. This is why points
    // are doubled when pixels are compared below.
    EXPECT_EQ(plain->pixelWidth(), 640);
    EXPECT_EQ(plain->pixelHeight(), 1136);

    // "截图分享" chosen in the menu: the menu and its backdrop are on the window, not in the picture.
    screen->managerBtnClicked();
    pf::test::advance(1.0);
    auto row = pf::test::findViewWithText(window, "截图分享");
    ASSERT_TRUE(row);
    // The row's frame is converted to window coordinates before the tap, because the menu is gone
    // afterwards. Its centre and the point (20, 300) on the backdrop must read the same in the
    // saved shot as in the plain one.
    const pf::Rect rowFrame = row->convertRectToView(row->bounds(), nullptr);
    ASSERT_TRUE(pf::test::tap(row));
    pf::test::advance(1.0);
    auto shot = pf::Image::fromFile(screen->saveImagePath);
    ASSERT_TRUE(shot);
    for (const pf::Point p : {pf::Point{rowFrame.midX(), rowFrame.midY()}, pf::Point{20, 300}})
        EXPECT_EQ(pf::pixelAt(shot->surface(), int(p.x * 2), int(p.y * 2)), pf::pixelAt(plain->surface(), int(p.x * 2), int(p.y * 2)))
            << p.x << "," << p.y;

    // A web screen presented over the tabs shows itself, not what lies under it.
    const pf::Color before = pf::pixelAt(plain->surface(), 20, 200);
    auto cover = pf::ViewController::create();
    cover->view()->setBackgroundColor(pf::Color::rgb255(200, 30, 30));
    // A red cover is presented over the window's root. The next shot must differ from the plain
    // one at that pixel and carry the cover's exact colour.
    window->rootViewController()->presentViewController(cover, false);
    pf::test::settle();
    auto covered = screen->screenShot();
    ASSERT_TRUE(covered);
    EXPECT_NE(pf::pixelAt(covered->surface(), 20, 200), before);
    EXPECT_EQ(pf::pixelAt(covered->surface(), 20, 200), pf::Color::rgb255(200, 30, 30));
}

// Arguments false, true give a portal with its navigation bar hidden and its ball shown. The
// screen made below with true, false has the bar and no ball.
TEST_F(WebScreensTest, ThePortalTabItsBarBallAndMenus)
{
    int portalLoads = 0;
    server.onPath("/portal", [&](const pf::test::FixtureRequest&) {
        ++portalLoads;
        return FixtureReply::text("<title>服务</title><p>portal</p>");
    });
    auto portal = QNSuperCSTabVC::create(server.url("/portal"), false, true);
    auto nav = pf::NavigationController::create(portal);
    show(nav);
    ASSERT_TRUE(loaded(portal->webView(), "/portal"));
    // The ball is placed from the view's height: 15 points from the left and 110 points above the
    // bottom.
    const double H = portal->view()->bounds().height();
    EXPECT_EQ(portal->statusIv()->frame(), pf::Rect(0, 0, 320, 20));
    EXPECT_EQ(portal->managerBtn()->frame(), pf::Rect(15, H - 110, 44, 44));
    EXPECT_EQ(portal->progressView()->frame(), pf::Rect(0, 20, 320, 2));
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The page fills the view and begins below the status strip; the tab bar keeps its end.
    auto pageStart = [](QNSuperCSTabVC& screen) {
        EXPECT_EQ(screen.webView()->frame(), screen.view()->bounds());
        return std::make_pair(screen.webView()->scrollView()->contentInset(), screen.webView()->scrollView()->contentOffset().y);
    };
    // The top inset of 20 clears the status strip and the bottom inset of 49 clears the tab bar.
    // The offset of -20 starts the page right under the strip.
    EXPECT_EQ(pageStart(*portal), std::make_pair(pf::EdgeInsets{20, 0, 49, 0}, -20.0));
    EXPECT_FALSE(portal->managerBtn()->isHidden());
    // The status strip is the last subview, so it is drawn over the web view that fills the view.
    EXPECT_EQ(portal->view()->subviews().back(), portal->statusIv());
    auto& engine = static_cast<pf::HttpWebEngine&>(portal->webView()->engine());
    // The last script run after the load is the link rewrite, which a later test relies on to turn
    // new-window links into screens of their own.
    EXPECT_EQ(engine.evaluatedScripts().back(), QNSuperCSTabVC::linkRewriteScript());

    // The ball's menu opens 10 points above it.
    ASSERT_TRUE(pf::test::tap(portal->managerBtn()));
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("复制网址"));
    pf::test::settle();
    // The page shown is the start page, so the copied address is the portal's own.
    EXPECT_EQ(pf::Pasteboard::general().string(), server.url("/portal"));

    // Log-in and log-out load the start page again, whatever page is shown.
    portal->webView()->loadRequest(server.url("/a"));
    ASSERT_TRUE(loaded(portal->webView(), "/a"));
    // The notification reloads the start page even though /a is shown, which makes the fetch count
    // 2.
    pf::NotificationCenter::defaultCenter().post(notify::kUserLoginStatus);
    ASSERT_TRUE(loaded(portal->webView(), "/portal"));
    EXPECT_EQ(portalLoads, 2);
    // "刷新" reloads the page shown, which is /portal at this point. The wait needs both the third
    // fetch and the end of loading.
    portal->choose("刷新");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return portalLoads == 3 && !portal->webView()->isLoading(); }));

    // Arguments true, false: the navigation bar is shown and the ball is hidden.
    auto hidden = QNSuperCSTabVC::create(server.url("/portal"), true, false);
    auto nav2 = pf::NavigationController::create(hidden);
    show(nav2);
    EXPECT_FALSE(nav2->isNavigationBarHidden());
    EXPECT_TRUE(hidden->managerBtn()->isHidden());
    // With its bar the view lies under it, and the page begins below it.
    EXPECT_EQ(hidden->view()->frame().y(), 0);
    // With the bar shown, the top inset becomes 64 and the page starts at -64; the bottom inset
    // stays 49 for the tab bar.
    EXPECT_EQ(pageStart(*hidden), std::make_pair(pf::EdgeInsets{64, 0, 49, 0}, -64.0));
}

// The ball's "后退" goes back one page of the portal's own history; "浏览器打开", from either
// menu, hands the page shown now (not the start page) to the outside browser, without the
// user's token.
TEST_F(WebScreensTest, ThePortalGoesBackAPageAndOpensThePageShownInTheBrowser)
{
    // The page shown carries kt_uid, kt_app_kind and kt_token. The browser is expected to receive
    // bare /b, with all three removed.
    const std::string shown = "/b?kt_uid=10001&kt_app_kind=qinghu&kt_token=t0k";
    auto portal = QNSuperCSTabVC::create(server.url("/a"), true, true);
    auto nav = pf::NavigationController::create(portal);
    show(nav);
    ASSERT_TRUE(loaded(portal->webView(), "/a"));
    portal->webView()->loadRequest(server.url(shown));
    ASSERT_TRUE(loaded(portal->webView(), shown));

    auto& application = pf::Application::sharedApplication();
    // The ball's menu opens from managerBtn; the bar's menu opens from the bar button with this
    // image. openThroughBar returns false when no such button exists, which fails the assert.
    auto openThroughBall = [&] { return pf::test::tap(portal->managerBtn()); };
    auto openThroughBar = [&] {
        for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named("更多操作_帖子_查看话题.png"))
                return pf::test::tap(button);
        return false;
    };
    // The same check runs once through each menu. The count taken before each pass proves that
    // exactly one address was handed out per tap.
    for (const auto& [menu, open] : {std::pair<const char*, std::function<bool()>>{"ball", openThroughBall},
                                     std::pair<const char*, std::function<bool()>>{"bar", openThroughBar}}) {
        SCOPED_TRACE(menu);
        const std::size_t before = application.openedURLs().size();
        ASSERT_TRUE(open());
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapText("浏览器打开"));
        pf::test::settle();
        ASSERT_EQ(application.openedURLs().size(), before + 1);
        EXPECT_EQ(application.openedURLs().back(), server.url("/b"));
    }

    ASSERT_TRUE(openThroughBall());
    pf::test::settle();
    // "后退" steps back within the web view's own history, to /a, and after that nothing is left
    // behind it.
    ASSERT_TRUE(pf::test::tapText("后退"));
    pf::test::settle();
    ASSERT_TRUE(loaded(portal->webView(), "/a"));
    EXPECT_FALSE(portal->webView()->canGoBack());
    // With no page behind it, "后退" leaves the page as it is.
    ASSERT_TRUE(openThroughBall());
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("后退"));
    pf::test::settle();
    // EXPECT rather than ASSERT, since the page is expected to have stayed at /a, not to have
    // loaded again.
    EXPECT_TRUE(loaded(portal->webView(), "/a"));
}

// A link for a new window: the portal's rewritten link opens a web screen of its own; in that
// screen, which runs no rewrite, such a link is one of the screen's pages and loads in place.
TEST_F(WebScreensTest, ANewWindowLinkOpensAScreenFromThePortalAndStaysInPlaceInAWebScreen)
{
    // Both pages hold only a target="_blank" link: the portal's points to /news, and the news
    // page's points to /b.
    server.onPath("/portal", FixtureReply::text("<title>服务</title><a target=\"_blank\" href=\"/news\">新闻</a>"));
    server.onPath("/news", FixtureReply::text("<title>新闻</title><a target=\"_blank\" href=\"/b\">下一篇</a>"));
    auto portal = QNSuperCSTabVC::create(server.url("/portal"), true, false);
    auto nav = pf::NavigationController::create(portal);
    show(nav);
    ASSERT_TRUE(loaded(portal->webView(), "/portal"));
    // The fixture engine follows the link by its text. Through the portal's rewrite this presents
    // a navigation controller whose top screen loads /news, while the portal itself stays at
    // /portal.
    ASSERT_TRUE(static_cast<pf::HttpWebEngine&>(portal->webView()->engine()).tapLink("新闻"));
    pf::test::settle();
    auto shown = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(shown);
    auto screen = std::dynamic_pointer_cast<QNSuperCSTabJumpVC>(shown->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen->webView(), "/news"));
    EXPECT_EQ(portal->webView()->currentUrl(), server.url("/portal"));

    // The jump screen runs no rewrite, so the same kind of link loads /b in place. Nothing is
    // presented, and /news remains behind it in the history.
    ASSERT_TRUE(static_cast<pf::HttpWebEngine&>(screen->webView()->engine()).tapLink("下一篇"));
    ASSERT_TRUE(loaded(screen->webView(), "/b"));
    pf::test::settle();
    EXPECT_FALSE(shown->presentedViewController());
    EXPECT_EQ(shown->topViewController(), screen);
    EXPECT_TRUE(screen->webView()->canGoBack());
}

TEST_F(WebScreensTest, HistoryRowsTimesAndTaps)
{
    // Registers placeholder screens under these names, so a tap can be checked by the screen name,
    // arguments and title that the pushed page received.
    for (const char* name : {"PostViewController", "PindaoIndexViewController"})
        Screens::addPlaceholder(name);
    double start = pf::RunLoop::main().now();
    // The topic is logged first and the channel 120 seconds later. Newest comes first, so row 0 is
    // the channel at "刚刚" and row 1 is the topic at "2分钟前".
    CSHistory::addCSLog(CSHistory::getPostLog(12, std::string("话题十二")));
    pf::test::advance(120);
    CSHistory::addCSLog(CSHistory::getPindaoLog("12", std::string("频道十二")));
    auto screen = CSHistoryViewController::create();
    auto nav = pf::NavigationController::create(screen);
    show(nav);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    // If the cast fails, a fresh cell is returned after the failure has been recorded, so the
    // label reads below do not dereference null.
    auto row = [&](int i) {
        auto cell = std::dynamic_pointer_cast<CSHistoryViewCell>(screen->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(i, 0)));
        EXPECT_TRUE(cell) << i;
        return cell ? cell : CSHistoryViewCell::create(pf::TableViewCellStyle::Default, "CSHistoryViewCell");
    };
    EXPECT_EQ(row(0)->tipsLabel->text(), "频道十二");
    EXPECT_EQ(row(0)->timeLabel->text(), "刚刚");
    EXPECT_EQ(row(1)->timeLabel->text(), "2分钟前");
    (void)start;

    // Row 1 is the topic. Selecting it pushes PostViewController with postId "12" and the title
    // 查看话题.
    screen->didSelectRowAtIndexPath(*screen->tableView(), pf::IndexPath::forRow(1, 0));
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screenClassName(), "PostViewController");
    EXPECT_EQ(page->args().get(keys::postId), "12");
    EXPECT_EQ(page->title(), "查看话题");
    // Reopening the topic moves it up when the history shows again.
    CSHistory::addCSLog(CSHistory::getPostLog(12, std::string("话题十二")));
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    EXPECT_EQ(row(0)->tipsLabel->text(), "话题十二");
    screen->didSelectRowAtIndexPath(*screen->tableView(), pf::IndexPath::forRow(1, 0));
    page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screenClassName(), "PindaoIndexViewController");
    EXPECT_EQ(page->args().get(keys::pindaoId), "12");
}

// A row shows its title as it is and opens its id as a format writes it, whatever the history
// file holds: a missing id "(null)", a null one "<null>", a number its digits.
TEST_F(WebScreensTest, HistoryRowsShowTheTitleAndOpenTheIdAsWritten)
{
    for (const char* name : {"PostViewController", "PindaoIndexViewController"})
        Screens::addPlaceholder(name);
    // Each entry is paired with the row text and the opened id expected for it. Entries are
    // written to the file as they are, so odd ids and titles never pass through getPostLog.
    const struct {
        const char* what;
        Json entry;
        const char* title;  // the row's text
        const char* opened; // the id the page opened with
    } rows[] = {
        {"missing id", {{"title", "甲"}, {"kind", "话题"}, {"time", 0}}, "甲", "(null)"},
        {"null id", {{"id", nullptr}, {"title", "乙"}, {"kind", "话题"}, {"time", 0}}, "乙", "<null>"},
        {"number id", {{"id", 12}, {"title", "丙"}, {"kind", "频道"}, {"time", 0}}, "丙", "12"},
        {"id the text null", {{"id", "null"}, {"title", "丁"}, {"kind", "话题"}, {"time", 0}}, "丁", "null"},
        {"number title", {{"id", 5}, {"title", 7}, {"kind", "话题"}, {"time", 0}}, "7", "5"},
        {"null title", {{"id", 6}, {"title", nullptr}, {"kind", "话题"}, {"time", 0}}, "", "6"},
    };
    Json list = Json::array();
    for (const auto& r : rows)
        list.push_back(r.entry);
    ASSERT_TRUE(CSHistory::saveLog(list));
    // Built by name through Screens::make, as other screens would open it.
    auto screen = std::dynamic_pointer_cast<CSHistoryViewController>(Screens::make("CSHistoryViewController", {}));
    ASSERT_TRUE(screen);
    auto nav = pf::NavigationController::create(screen);
    show(nav);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].what);
        auto cell = std::dynamic_pointer_cast<CSHistoryViewCell>(screen->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(i, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->tipsLabel->text(), rows[i].title);
        // Goes through the table's own selection path, as a tap does, unlike the direct
        // didSelectRowAtIndexPath calls in the other tests.
        screen->tableView()->userSelectRowAtIndexPath(pf::IndexPath::forRow(i, 0));
        pf::test::settle();
        auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        // The entry's kind decides which argument key carries the id: 频道 uses pindaoId, and
        // anything else uses postId.
        const bool channel = pf::json::describe(rows[i].entry, "kind") == "频道";
        EXPECT_EQ(page->args().get(channel ? keys::pindaoId : keys::postId), rows[i].opened);
        // Popping returns to the history screen, so each row is selected from the same starting
        // point.
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

// Ids past 32 bits stay whole: the entry of channel or topic 4294977297 neither replaces that of
// 10001 (their low 32 bits agree) nor opens it.
TEST_F(WebScreensTest, HistoryKeepsIdsPast32BitsApart)
{
    Screens::addPlaceholder("PindaoIndexViewController");
    // 4294977297 is 2^32 (4294967296) plus 10001, so cutting it to 32 bits would turn it into
    // 10001.
    const std::int64_t big = 4294977297;
    CSHistory::addCSLog(CSHistory::getPostLog(10001, std::string("小话题")));
    CSHistory::addCSLog(CSHistory::getPostLog(big, std::string("大话题")));
    CSHistory::addCSLog(CSHistory::getPindaoLog("10001", std::string("小频道")));
    CSHistory::addCSLog(CSHistory::getPindaoLog(std::to_string(big), std::string("大频道")));
    // Four entries remain, so no entry replaced another. The newest, the big channel, is first and
    // stores its id as that number, although it was passed as text.
    const pf::Json stored = CSHistory::getCSHistors();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0]["id"], big);
    // The titles differ, so a match is decided by id and kind, not by title.
    EXPECT_TRUE(CSHistory::hasCSLog(CSHistory::getPostLog(10001, std::string("x"))));
    EXPECT_FALSE(CSHistory::hasCSLog(CSHistory::getPindaoLog(std::to_string(big + 1), std::string("x"))));

    auto screen = CSHistoryViewController::create();
    auto nav = pf::NavigationController::create(screen);
    show(nav);
    // Row 0 is the big channel. It must open with all ten digits, not with 10001.
    screen->didSelectRowAtIndexPath(*screen->tableView(), pf::IndexPath::forRow(0, 0));
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->args().get(keys::pindaoId), "4294977297");
}

// The history is the file as it is at each call: a file damaged in place, its size and time
// kept, reads as an empty history on the screen's next appearance and for every question.
TEST_F(WebScreensTest, HistoryIsReadFromItsFileAtEachCall)
{
    Screens::addPlaceholder("PostViewController");
    CSHistory::addCSLog(CSHistory::getPostLog(12, std::string("话题十二")));
    auto screen = CSHistoryViewController::create();
    auto nav = pf::NavigationController::create(screen);
    show(nav);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(CSHistory::hasCSLog(CSHistory::getPostLog(12, std::string("x"))));

    const std::string path = CSHistory::filePath();
    // The file's size and times are recorded so they can be put back after the contents are
    // damaged.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file);
        // Writes exactly as many 'x' bytes as the file held, over the old contents, so the size is
        // unchanged.
        file << std::string(static_cast<std::size_t>(before.st_size), 'x');
    }
    // Restores the access and modification times, so neither the size nor the times show the
    // change. An empty history below can only come from reading the contents.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_EQ(CSHistory::getCSHistors(), pf::Json::array());
    EXPECT_FALSE(CSHistory::hasCSLog(CSHistory::getPostLog(12, std::string("x"))));
    // The table still holds the row it read when it appeared. Only after the pop brings the screen
    // back does it read the damaged file and show no rows.
    screen->didSelectRowAtIndexPath(*screen->tableView(), pf::IndexPath::forRow(0, 0));
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

// Only an absent or null id or kind is missing: the texts "null" and "<null>" are texts, an id
// that reads as the number 0 and a kind like any other.
TEST_F(WebScreensTest, HistoryTakesTheTextsNullAsTexts)
{
    for (const char* text : {"null", "<null>"}) {
        SCOPED_TRACE(text);
        // A text id is taken as a number: "null" and "<null>" give an entry whose id is 0 rather
        // than no entry.
        auto entry = CSHistory::getPostLog(pf::Json(text), std::string("题"));
        ASSERT_TRUE(entry);
        EXPECT_EQ((*entry)["id"], 0);
        const pf::Json kinded = {{"id", 3}, {"kind", text}};
        EXPECT_TRUE(CSHistory::isSameLog(kinded, kinded));
    }
    // A null id gives no entry at all.
    EXPECT_FALSE(CSHistory::getPostLog(pf::Json(), std::string("题")));
    const pf::Json nullKind = {{"id", 3}, {"kind", nullptr}};
    // A null kind never counts as the same log, not even against itself.
    EXPECT_FALSE(CSHistory::isSameLog(nullKind, nullKind));
}

// The text and the answer go to the log together, with or without a reference in the text.
TEST(CSPortalParserTest, ReferencesInFeedTexts)
{
    struct Case {
        const char* text;
        std::optional<std::string> id;
    };
    std::vector<std::string> lines;
    // The sink collects every log line into lines. The Restore guard removes it on scope exit,
    // even after an early return.
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    // Worked cases: digits after the key's dot are taken, up to ten, so 123456789012 gives
    // 1234567890. A non-digit or a missing dot gives no id, and when there are several the first
    // reference with digits wins.
    for (const Case& c : {Case{"看看 Tavimbo.12345 这个", "12345"}, Case{"Tavimbo.123456789012", "1234567890"},
                          Case{"Tavimbo.a12", std::nullopt}, Case{"Tavimbo12", std::nullopt},
                          Case{"Tavimbo.1 and Tavimbo.2", "1"}, Case{"Tavimbo.x Tavimbo.7", "7"}}) {
        lines.clear();
        EXPECT_EQ(CSPortalParser::getPostIdFromCSStr(c.text), c.id) << c.text;
        // Each call logs exactly one line holding the text and the result, with "(null)" when no
        // id was found.
        EXPECT_EQ(lines, std::vector<std::string>{std::string("portal reference text:") + c.text +
                                                  " id:" + c.id.value_or("(null)")});
    }
    // The id must follow the key's dot directly, so ".c" after "a.b" gives nothing. The dot in
    // "x.y" matches only a dot, so "xzy.9" gives nothing.
    EXPECT_EQ(CSPortalParser::getIdByCSKey("a.b.c 7", "a.b"), std::nullopt);
    EXPECT_EQ(CSPortalParser::getIdByCSKey("x.y.9", "x.y"), "9");
    EXPECT_EQ(CSPortalParser::getIdByCSKey("xzy.9", "x.y"), std::nullopt);
}

class ScannerTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pf::RunLoop::main().useManualClock();
        // The host sits inside a navigation controller, so a screen it opens may be presented by
        // either of them; presentedOverHost checks both.
        host = pf::ViewController::create();
        show(pf::NavigationController::create(host));
    }
    // A camera frame (a 2x picture of the screen) with the code in the read window, or elsewhere.
    std::string frameFile(const std::string& bytes, bool inWindow = true)
    {
        // The counter gives every frame file a name of its own within a test.
        std::string path = home->file("frame" + std::to_string(frames++) + ".png");
        // Pixel rectangles at scale 2. The window case is points (55, 179) with side 210, inside
        // the rim at (50, 174) with side 220. The other case is a 45-point square in the corner.
        pf::Rect where = inWindow ? pf::Rect(110, 358, 420, 420) : pf::Rect(0, 0, 90, 90);
        EXPECT_TRUE(pf::test::writeQRPicture(path, bytes, {640, 1136}, where));
        return path;
    }
    std::vector<std::optional<std::string>> scan(const std::vector<std::string>& files)
    {
        std::vector<std::optional<std::string>> reads;
        // The scanner is given the frame files in order. Each call to didFinish is recorded as one
        // read, with nullopt when a code held no text.
        auto scanner = ScanViewController::create(files);
        scanner->didFinish = [&](const std::optional<std::string>& text) { reads.push_back(text); };
        host->presentViewController(scanner, false);
        // One second on the manual clock is enough for every frame given here to be shown.
        pf::test::advance(1.0);
        pf::test::settle();
        return reads;
    }
    // What opened over the host (a screen presents through its navigation controller).
    std::shared_ptr<pf::ViewController> presentedOverHost() const
    {
        if (auto shown = host->presentedViewController())
            return shown;
        return host->navigationController() ? host->navigationController()->presentedViewController() : nullptr;
    }
    std::shared_ptr<pf::ViewController> host;
    int frames = 0;
};

TEST_F(ScannerTest, TheOverlayAndItsReadWindow)
{
    // The scanner's words are its own in every language.
    YTLocalizable::setUserlanguage("en");
    auto scanner = ScanViewController::create({});
    host->presentViewController(scanner, false);
    pf::test::settle();
    EXPECT_EQ(scanner->boxView()->rimView->frame(), pf::Rect(50, 174, 220, 220));
    EXPECT_EQ(scanner->boxView()->hintLabel->frame().y(), 409);
    EXPECT_EQ(scanner->boxView()->hintLabel->text(), "将二维码放入框内，即可自动扫描");
    EXPECT_EQ(scanner->closeButton()->frame(), pf::Rect(0, 30, 44, 30));
    // Worked case: the crop is the rim in screen fractions with the axes swapped. x is 174/568 =
    // 0.3063, y is 50/320 = 0.15625, width is 220/568 = 0.3873 and height is 220/320 = 0.6875.
    pf::Rect crop = ScanViewController::scanCrop(320, 568);
    EXPECT_NEAR(crop.x(), 0.3063, 1e-4);
    EXPECT_NEAR(crop.y(), 0.15625, 1e-4);
    EXPECT_NEAR(crop.width(), 0.3873, 1e-4);
    EXPECT_NEAR(crop.height(), 0.6875, 1e-4);
    // Outside the window the screen is dimmed; inside it is clear.
    auto shot = pf::renderView(*window, 1);
    // Point (10, 100) lies outside the rim, so its red channel stays under 0.3.
    EXPECT_LT(pf::pixelAt(shot.get(), 10, 100).r, 0.3);
    ASSERT_TRUE(pf::test::tap(scanner->closeButton()));
    pf::test::settle();
    EXPECT_FALSE(host->presentedViewController());
    // Plain text matches no address, so the result is an alert that closes with 取消.
    ScanViewController::resultDispalyByString("plain text", host);
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_TRUE(pf::test::chooseAlertButton("取消"));
}

// The camera's current picture fills the screen under the overlay: clear in the window,
// dimmed around it, and the next frame replaces it.
TEST_F(ScannerTest, TheCameraPictureShowsUnderTheOverlay)
{
    // Writes a full-frame 640 by 1136 picture in a single colour, so any pixel tells which frame
    // is shown.
    auto solid = [&](const std::string& name, double r, double g, double b) {
        std::string path = home->file(name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 1136);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    };
    auto scanner = ScanViewController::create({solid("red.png", 1, 0, 0), solid("blue.png", 0, 0, 1)});
    host->presentViewController(scanner, false);
    pf::test::settle();
    // Colours are compared within 0.05 per channel to absorb rounding from drawing and scaling.
    auto near = [](pf::Color a, pf::Color b) {
        return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05;
    };
    auto shown = [&](const char* what, pf::Color colour) {
        SCOPED_TRACE(what);
        auto shot = pf::renderView(*window, 1);
        // The sweeping line covers at most one of two points of the window this far apart.
        EXPECT_TRUE(near(pf::pixelAt(shot.get(), 160, 200), colour) || near(pf::pixelAt(shot.get(), 160, 370), colour));
        // Outside the rim the frame shows at half its brightness: full red reads as 0.5 red.
        EXPECT_TRUE(near(pf::pixelAt(shot.get(), 10, 100), {colour.r * 0.5, colour.g * 0.5, colour.b * 0.5, 1}));
    };
    // The frames change every 0.1 seconds: red first, then blue after the next advance.
    pf::test::advance(0.1);
    shown("the first frame", {1, 0, 0, 1});
    pf::test::advance(0.1);
    shown("the next frame", {0, 0, 1, 1});
}

TEST_F(ScannerTest, ReadsInsideTheWindowOnceAndShowsTheResult)
{
    // Only the first code is reported. The second frame is never read, the device vibrates once,
    // and the scanner dismisses itself.
    EXPECT_EQ(scan({frameFile("http://example.com/a"), frameFile("second")}), (std::vector<std::optional<std::string>>{"http://example.com/a"}));
    EXPECT_EQ(pf::Vibration::count(), 1);
    EXPECT_FALSE(host->presentedViewController());
    // A code outside the window is not read. The scanner stays up, so it is dismissed by hand
    // before the next scan.
    EXPECT_TRUE(scan({frameFile("outside", false)}).empty());
    host->dismissViewControllerAnimated(false);
    pf::test::settle();
    // A code holding the two raw bytes 0xFF 0xFE is still reported as one read, but with no text.
    auto binary = scan({frameFile(std::string("\xFF\xFE", 2))});
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_EQ(binary[0], std::nullopt);

    Screens::addPlaceholder("PostViewController");
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    Screens::addPlaceholder("PindaoIndexViewController");
    struct Case {
        std::string text;
        const char* screen;  // nullptr: an alert
    };
    // The portal address is built from the portal host and the bbs path, as the cases below need
    // it.
    const std::string portal = "http://" + QNCoreTextRegularMatch::portalHost() + "/bbs/" + "ulmapp_qinghu";
    for (const Case& c : {Case{portal + "/post/12", "PostViewController"}, Case{portal + "/channel/34", "PindaoIndexViewController"},
                          Case{"https://" + QNCoreTextRegularMatch::portalHost() + "/bbs/ulmapp_qinghu/post/12", "QNSuperCSTabJumpVC"},
                          Case{"http://example.com/news", "QNSuperCSTabJumpVC"}, Case{"HTTP://example.com", nullptr},
                          Case{"plain text", nullptr}}) {
        SCOPED_TRACE(c.text);
        // Whatever the previous case opened is dismissed, so each case starts from the bare host.
        if (auto shown = presentedOverHost())
            shown->dismissViewControllerAnimated(false);
        pf::test::settle();
        Screens::perform("scanResultDisplay", {keys::text(c.text)}, host);
        pf::test::settle();
        if (!c.screen) {
            auto alert = pf::test::visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), c.text);
            pf::test::chooseAlertButton("取消");
            pf::test::settle();
            continue;
        }
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(presentedOverHost());
        ASSERT_TRUE(nav);
        auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->screenClassName(), c.screen);
        // A web address opens the plain web screen with back-a-page and close, as the bridge
        // opens it; the portal's pages with the one back arrow.
        const bool web = std::string(c.screen) == "QNSuperCSTabJumpVC";
        // The web screen has two left items, back-a-page and close; the portal's screens have only
        // the back arrow.
        EXPECT_EQ(page->navigationItem()->leftBarButtonItems().size(), web ? 2u : 1u);
    }
}

}  // namespace
