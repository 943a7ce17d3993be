// The home tab: which container it builds from the server's tabs and the archives, the own
// container's title bar and paging, and the editor.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "home/HotGeneralPindaoTableVC.h"
#include "home/HotNavigationController.h"
#include "home/ManagerHotDotPindaoView.h"
#include "home/NaviButton.h"
#include "home/QNVSlideSegmentController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/SlideSegmentController.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace hometest;

// Tests of the home tab through its real screens; settings, show, navi, window, server and waitFor
// are inherited from HomeTest.
class HomeScreenTest : public HomeTest {
protected:
    // Makes the home by its registered name, so a page factory that a subclass registered with
    // Screens::add beforehand is used. The settle after show lets the view load and the container
    // be built before the caller reads viewControllers.
    std::shared_ptr<HotNavigationController> showHome()
    {
        auto home = std::dynamic_pointer_cast<HotNavigationController>(Screens::make("HotNavigationController"));
        show(home);
        pf::test::settle();
        return home;
    }
    // Keeps the order of the pages, so comparing with a vector checks the order as well as the
    // titles.
    static std::vector<std::string> titlesOf(const std::vector<std::shared_ptr<pf::ViewController>>& pages)
    {
        std::vector<std::string> out;
        for (auto& page : pages)
            out.push_back(page->title());
        return out;
    }
    // IDs in archive order, e.g. {"1", "0", "250"} after hiding 最新 from 热点, 最新, 图片, 摄影.
    static std::vector<std::string> ids(const std::vector<NaviPindao>& list)
    {
        std::vector<std::string> out;
        for (auto& r : list)
            out.push_back(r.ID);
        return out;
    }
};

// Each case runs in its own TempHome, writes the server's tabs, may seed the archives, and checks
// which container becomes the home's single root. The cases show that the container follows the
// number of tabs the server sends, not the number of pages: three tabs get the ready container,
// and four get the own one even when only 热点 and 摄影 make a page.
TEST_F(HomeScreenTest, TheHomeBuildsItsContainerFromTheServersTabsAndTheArchives)
{
    struct Case {
        const char* name;
        Json navigation;
        std::vector<NaviPindao> hiddenBefore;
        bool ownContainer;
        std::vector<std::string> pages;
    };
    // With the ready container the tab hidden earlier (最新) still comes back as the last page. The
    // own container leaves its hidden tab (活动) out, as the expected page lists show.
    const Case cases[] = {
        {"three tabs", navi({{1, "热点"}, {2, "最新"}, {0, "图片"}}), {}, false, {"热点", "最新", "图片"}},
        {"a tab hidden earlier shows last", navi({{1, "热点"}, {2, "最新"}, {0, "图片"}}), {{"2", "最新", ""}}, false,
         {"热点", "图片", "最新"}},
        {"four tabs", navi({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}}), {{"-1", "活动", ""}}, true,
         {"热点", "最新", "图片"}},
        {"ids without a page still count", navi({{1, "热点"}, {3, "三"}, {50, "五十"}, {250, "摄影"}}), {}, true,
         {"热点", "摄影"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::TempHome fresh;
        settings(c.navigation);
        // The display archive is written empty and the delete archive holds the hidden tab, so the
        // home reads a tab as hidden earlier rather than as never seen.
        if (!c.hiddenBefore.empty()) {
            NaviPindao::archiveDisplayList({});
            NaviPindao::archiveDeleteList(c.hiddenBefore);
        }
        auto home = showHome();
        ASSERT_EQ(home->viewControllers().size(), 1u);
        auto root = home->viewControllers()[0];
        if (c.ownContainer) {
            auto own = std::dynamic_pointer_cast<QNVSlideSegmentController>(root);
            ASSERT_TRUE(own);
            EXPECT_EQ(titlesOf(own->viewControllers()), c.pages);
            // The own container must show its editor button on screen, and its indicator is inset
            // 8 points on each side, as in the ready container.
            EXPECT_TRUE(own->selectPindaoBtn && pf::test::isOnScreen(*own->selectPindaoBtn));
            EXPECT_EQ(own->indicatorInsets, (pf::EdgeInsets{0, 8, 0, 8}));
        } else {
            auto ready = std::dynamic_pointer_cast<pf::SlideSegmentController>(root);
            ASSERT_TRUE(ready);
            EXPECT_EQ(titlesOf(ready->viewControllers()), c.pages);
            // The ready container takes its indicator colour from the theme colour in the
            // settings.
            EXPECT_EQ(ready->indicatorColor(), pf::Color::rgb255(0x2E, 0x8B, 0xC0));
            EXPECT_EQ(ready->indicatorInsets(), (pf::EdgeInsets{0, 8, 0, 8}));
            // The ready container must not wrap an own container anywhere in the view tree.
            EXPECT_TRUE(pf::test::findViews<QNVSlideSegmentController>(home->view()).empty());
        }
        // New topic rightmost, the scanner to its left; the avatar on the left.
        auto right = root->navigationItem()->rightBarButtonItems();
        // Exactly two right items, index 0 being the rightmost; the avatar on the left is not
        // checked.
        ASSERT_EQ(right.size(), 2u);
        EXPECT_EQ(right[0]->image(), pf::Image::named("编辑_频道主页.png"));
        EXPECT_EQ(right[1]->image(), pf::Image::named("二维码.png"));
        // Clearing the view and the window's root between cases keeps views and alerts of one case
        // from being found by the next.
        home->view()->removeFromSuperview();
        window->setRootViewController(nullptr);
    }
}

// The first half checks that tab id 250 becomes a channel list at index 3, with its id as the
// string "250" and the server's name as its title. The second half shows an empty tab list with an
// archive present.
TEST_F(HomeScreenTest, AChannelTabOpensTheChannelListAndNoTabsGiveTheNotice)
{
    settings(navi({{1, "热点"}, {2, "最新"}, {0, "图片"}, {250, "摄影"}}));
    auto home = showHome();
    auto own = std::dynamic_pointer_cast<QNVSlideSegmentController>(home->viewControllers().at(0));
    ASSERT_TRUE(own);
    ASSERT_EQ(own->viewControllers().size(), 4u);
    auto channel = std::dynamic_pointer_cast<HotGeneralPindaoTableVC>(own->viewControllers()[3]);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->pindaoId, "250");
    EXPECT_EQ(channel->title(), "摄影");

    // This TempHome lives to the end of the test, so only the second home starts from a fresh home
    // directory.
    pf::test::TempHome fresh;
    settings(Json::array());
    NaviPindao::archiveDisplayList({{"1", "热点", ""}});
    auto empty = showHome();
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "暂无首页导航数据！");
    // The notice leaves the display archive as it was, with its single id "1".
    EXPECT_EQ(ids(NaviPindao::unarchiverDisplayList()), std::vector<std::string>{"1"}) << "archives untouched";
}

// Slides answer ret 0, so only the count of requests matters. The hot-spot page must ask once more
// whenever it comes back on screen, whether by tapping its title or by the editor rebuilding the
// pages.
TEST_F(HomeScreenTest, TheHotSpotPageAsksForItsSlidesWhenItComesOnScreenLaterToo)
{
    struct Case {
        const char* name;
        Json navigation;
        bool throughEditor;  // else by tapping its title
    };
    const Case cases[] = {
        {"another tab first", navi({{2, "最新"}, {1, "热点"}, {-1, "活动"}, {0, "图片"}}), false},
        {"pages rebuilt by the editor", navi({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}}), true},
    };
    server.onAction("app/app_main_img_post", FixtureReply::json({{"ret", 0}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::TempHome fresh;
        // The handler registered above serves both cases; only the log is cleared, so counts from
        // the first case don't carry over.
        server.clearLog();
        settings(c.navigation);
        auto home = showHome();
        auto own = std::dynamic_pointer_cast<QNVSlideSegmentController>(home->viewControllers().at(0));
        ASSERT_TRUE(own);
        const auto slidesAsked = [&] { return server.requestsForAction("app/app_main_img_post").size(); };
        ASSERT_TRUE(pf::test::waitUntilIdle());
        const std::size_t before = slidesAsked();
        if (c.throughEditor) {
            ASSERT_TRUE(pf::test::tap(own->selectPindaoBtn));
            ASSERT_TRUE(pf::test::tap(own->selectPindaoBtn));
        } else {
            // With 最新 first, index 1 is the 热点 title.
            ASSERT_TRUE(pf::test::tap(own->titles.at(1)));
        }
        pf::test::settle();
        // After waiting for one more request and for idle, the count is checked again, so a
        // second, duplicate request also fails the case.
        ASSERT_TRUE(waitFor([&] { return slidesAsked() == before + 1; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(slidesAsked(), before + 1);
        home->view()->removeFromSuperview();
        window->setRootViewController(nullptr);
    }
}

// Registers each page kind under its screen name with a factory that records plain view
// controllers in made. loaded() can then tell which pages have had their views loaded.
class ContainerTest : public HomeScreenTest {
protected:
    // Thirteen pages; each one's view load is counted, which is when its first request goes.
    std::shared_ptr<QNVSlideSegmentController> showContainer(int pages = 13)
    {
        // With pages = 4 only these fixed tabs are used. With the default 13, the loop adds ids
        // 104 to 112, named 频道4 to 频道12.
        std::vector<std::pair<long, std::string>> tabs = {{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}};
        for (int i = 4; i < pages; ++i)
            tabs.push_back({100 + i, "频道" + std::to_string(i)});
        for (const char* name : {"HotDotPindaoTableVC", "HotNewInteractionTableVC", "HotActivityPindaoTableVC2",
                                 "HotPhotoPindaoTableVC", "HotGeneralPindaoTableVC"})
            Screens::add(name, [this](const ScreenArgs& args) {
                args.markAllRead();  // a stand-in page: only its view load counts here
                auto page = pf::ViewController::create();
                // made owns every page in the order it was made, so the count of 13 in the paging
                // test means each tab made its page.
                made.push_back(page);
                return page;
            });
        settings(navi(tabs));
        home = showHome();
        return std::dynamic_pointer_cast<QNVSlideSegmentController>(home->viewControllers().at(0));
    }
    // isViewLoaded adds 0 or 1 per page.
    int loaded() const
    {
        int n = 0;
        for (auto& page : made)
            n += page->isViewLoaded();
        return n;
    }
    // Returns the index of the one title whose label has the selected background, -1 if none and
    // -2 if several. Lit titles at 0 and 3 give found 0, then -2, so a test expecting one index
    // fails.
    static long lit(QNVSlideSegmentController& c)
    {
        long found = -1;
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            if (c.titles[i]->lab->backgroundColor() == c.titleSelectedBackgroundCorlor)
                found = found < 0 ? long(i) : -2;
        return found;
    }
    std::vector<std::shared_ptr<pf::ViewController>> made;
    std::shared_ptr<HotNavigationController> home;
};

TEST_F(ContainerTest, TitleBarEditorButtonAndPillsSitWhereTheyShould)
{
    auto c = showContainer(4);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->view()->bounds().size.width, 320);
    // On the 320-point view the bar is 288 wide. The editor button's background (38 wide at x 282)
    // and the 44 × 44 button at x 276 lie over the last points of the bar.
    EXPECT_EQ(c->segmentBar()->frame(), (pf::Rect{0, 0, 288, 32}));
    EXPECT_EQ(c->selectPindaoBtnBg->frame(), (pf::Rect{282, 0, 38, 32}));
    EXPECT_EQ(c->selectPindaoBtn->frame(), (pf::Rect{276, 0, 44, 44}));
    ASSERT_EQ(c->titles.size(), 4u);
    // Layout is forced on the view and on each title so that the label frames are final before
    // they are converted.
    c->view()->layoutIfNeeded();
    for (auto& t : c->titles)
        t->layoutIfNeeded();
    EXPECT_EQ(c->titles[0]->lab->convertRectToView(c->titles[0]->lab->bounds(), c->segmentBar().get()).origin.x, 8);
    for (std::size_t i = 1; i < c->titles.size(); ++i) {
        const pf::Rect a = c->titles[i - 1]->lab->convertRectToView(c->titles[i - 1]->lab->bounds(), c->segmentBar().get());
        const pf::Rect b = c->titles[i]->lab->convertRectToView(c->titles[i]->lab->bounds(), c->segmentBar().get());
        // Gaps between pills are 8 points within 1e-3, allowing for fractional label widths.
        EXPECT_NEAR(b.origin.x - (a.origin.x + a.size.width), 8, 1e-3);
        EXPECT_EQ(b.size.height, 20);
    }
    EXPECT_EQ(c->titleSelectedBackgroundCorlor, pf::Color::rgb255(0x2E, 0x8B, 0xC0));
    EXPECT_EQ(lit(*c), 0);
    // The own container marks the selection by the lit pill and has no indicator view.
    EXPECT_EQ(c->indicator(), nullptr);
}

TEST_F(ContainerTest, PagesAreMadeWhenFirstSelectedAndTitlesFollowTheScroll)
{
    auto c = showContainer();
    ASSERT_TRUE(c);
    ASSERT_EQ(made.size(), 13u);
    // Of 13 pages made at start, only page 0 has loaded its view; the others load when first
    // selected.
    EXPECT_EQ(loaded(), 1) << "only the first page loads";
    const double W = c->slideView()->bounds().size.width;

    // One point forward lights title 1 and makes page 1.
    c->slideView()->setContentOffset({1, 0});
    EXPECT_EQ(lit(*c), 1);
    EXPECT_EQ(loaded(), 2);
    EXPECT_EQ(c->selectedIndex(), 1);
    // Backward, the title waits until the page has arrived.
    c->slideView()->setContentOffset({W, 0});
    // From W, one point back leaves title 1 lit; only at offset 0 does title 0 light again.
    c->slideView()->setContentOffset({W - 1, 0});
    EXPECT_EQ(lit(*c), 1);
    c->slideView()->setContentOffset({0, 0});
    EXPECT_EQ(lit(*c), 0);

    // At rest on page 7 of 13 its own title is lit, and it is in sight by the smallest scroll.
    c->slideView()->setContentOffset({7 * W, 0});
    EXPECT_EQ(lit(*c), 7);
    EXPECT_EQ(c->selectedIndex(), 7);
    pf::test::settle();
    const pf::Rect r = c->titles[7]->convertRectToView(c->titles[7]->bounds(), c->view().get());
    // The right edge of title 7, in the container's coordinates, meets the bar's right edge, so
    // the bar scrolled just far enough. This matches because the bar starts at x 0.
    EXPECT_NEAR(r.origin.x + r.size.width, c->segmentBar()->bounds().size.width, 1e-6);

    // Tapping the current title changes nothing.
    const auto offset = c->segmentBar()->contentOffset();
    ASSERT_TRUE(pf::test::tap(c->titles[7]));
    EXPECT_EQ(c->selectedIndex(), 7);
    EXPECT_EQ(lit(*c), 7);
    // The bar's offset stays the same, so the tap does not scroll again.
    EXPECT_EQ(c->segmentBar()->contentOffset(), offset);
}

// With an empty display archive the editor is refused with a HUD. A container given no pages, own
// or ready, then selects nothing.
TEST_F(ContainerTest, AnEmptyDisplayArchiveRefusesTheEditorAndNoPagesSelectsNothing)
{
    auto c = showContainer(4);
    NaviPindao::archiveDisplayList({});
    pf::ProgressHUD::clearShownTexts();
    ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
    EXPECT_EQ(pf::ProgressHUD::shownTexts(), std::vector<std::string>{"没有读取到数据"});
    EXPECT_FALSE(c->managerView);
    EXPECT_TRUE(pf::ProgressHUD::HUDForView(home->view()));
    // The HUD shows for 3 seconds and then fades; stepping 0.01 past the end of the fade shows it
    // gone.
    pf::test::advance(3.0 + pf::ProgressHUD::kFadeDuration + 0.01);
    EXPECT_FALSE(pf::ProgressHUD::HUDForView(home->view()));

    // Emptying the pages also empties the titles, and scrolling afterwards still selects nothing.
    c->setViewControllers({});
    EXPECT_EQ(c->selectedViewController(), nullptr);
    EXPECT_TRUE(c->titles.empty());
    c->slideView()->setContentOffset({10, 0});
    EXPECT_EQ(c->selectedViewController(), nullptr);

    // A ready container made with no pages reports kNoSelection as its index.
    auto ready = pf::SlideSegmentController::create({});
    show(ready);
    EXPECT_EQ(ready->selectedViewController(), nullptr);
    EXPECT_EQ(ready->selectedIndex(), pf::SlideSegmentController::kNoSelection);
}

// Registers page factories that record nothing. It then taps the editor button once, so the editor
// is open and managerView is returned, or null if it was refused.
class EditorTest : public ContainerTest {
protected:
    std::shared_ptr<ManagerHotDotPindaoView> openEditor(std::vector<std::pair<long, std::string>> tabs)
    {
        for (const char* name : {"HotDotPindaoTableVC", "HotNewInteractionTableVC", "HotActivityPindaoTableVC2",
                                 "HotPhotoPindaoTableVC", "HotGeneralPindaoTableVC"})
            Screens::add(name, [](const ScreenArgs& args) {
                args.markAllRead();  // a stand-in page
                return pf::ViewController::create();
            });
        settings(navi(tabs));
        home = showHome();
        c = std::dynamic_pointer_cast<QNVSlideSegmentController>(home->viewControllers().at(0));
        EXPECT_TRUE(pf::test::tap(c->selectPindaoBtn));
        return c->managerView;
    }
    // x of each shown tile, in the editor's order.
    static std::vector<double> xs(const ManagerHotDotPindaoView& e)
    {
        std::vector<double> out;
        for (auto& t : e.ivs)
            out.push_back(t->frame().origin.x);
        return out;
    }
    static std::vector<std::string> names(const ManagerHotDotPindaoView& e)
    {
        std::vector<std::string> out;
        for (auto& t : e.ivs)
            out.push_back(t->pindao.name);
        return out;
    }
    std::shared_ptr<QNVSlideSegmentController> c;
};

TEST_F(EditorTest, HidingAndRestoringWriteBothArchivesAndMoveTheHiddenArea)
{
    auto e = openEditor({{1, "热点"}, {2, "最新"}, {0, "图片"}, {250, "摄影"}});
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(e->PindaoTitleWidth, 73.5);
    // Tiles step by 75.5 (73.5 wide plus a 2-point gap) from x 10: 10, 85.5, 161, 236.5. The first
    // tile, 热点, has no ×.
    EXPECT_EQ(xs(*e), (std::vector<double>{10, 85.5, 161, 236.5}));
    EXPECT_TRUE(e->ivs[0]->delBtn->isHidden());
    EXPECT_FALSE(e->ivs[1]->delBtn->isHidden());
    EXPECT_FALSE(e->scrollView);
    EXPECT_FALSE(pf::test::findViewWithText(e, "  点击添加"));

    // Hiding 最新 writes both archives, makes the hidden area at y 96 and closes the gap in the row.
    ASSERT_TRUE(pf::test::tap(e->ivs[1]->delBtn));
    EXPECT_EQ(ids(NaviPindao::unarchiverDisplayList()), (std::vector<std::string>{"1", "0", "250"}));
    EXPECT_EQ(ids(NaviPindao::unarchiverDeleteList()), (std::vector<std::string>{"2"}));
    ASSERT_TRUE(e->scrollView);
    EXPECT_EQ(e->scrollView->frame().origin.y, 96);
    EXPECT_EQ(xs(*e), (std::vector<double>{10, 85.5, 161}));
    ASSERT_EQ(e->delIvs.size(), 1u);
    EXPECT_EQ(e->delIvs[0]->titleBtn->currentTitle(), "最新");

    // Restoring appends the tile to the end of the display archive, empties the delete archive and
    // shrinks the hidden area to a zero rect.
    ASSERT_TRUE(pf::test::tap(e->delIvs[0]->titleBtn));
    EXPECT_EQ(ids(NaviPindao::unarchiverDisplayList()), (std::vector<std::string>{"1", "0", "250", "2"}));
    EXPECT_TRUE(NaviPindao::unarchiverDeleteList().empty());
    EXPECT_EQ(e->scrollView->frame(), pf::Rect{});

    // Closing selects the first page, the bar at its start, with one editor button.
    ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
    // On closing, the pages follow the display archive, so the restored 最新 comes last.
    EXPECT_FALSE(c->managerView);
    EXPECT_EQ(titlesOf(c->viewControllers()), (std::vector<std::string>{"热点", "图片", "摄影", "最新"}));
    EXPECT_EQ(c->selectedIndex(), 0);
    EXPECT_EQ(c->segmentBar()->contentOffset().x, 0);
    int buttons = 0;
    for (auto& v : c->view()->subviews())
        buttons += v == c->selectPindaoBtn;
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(c->selectPindaoBtn->isSelected());
}

TEST_F(EditorTest, FiveTilesWrapAndTheLastShownTabCannotBeHidden)
{
    auto e = openEditor({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}, {250, "摄影"}});
    ASSERT_EQ(e->ivs.size(), 5u);
    // Five tiles wrap: the fifth starts a second row at y 86.
    EXPECT_EQ(e->ivs[4]->frame().origin.y, 86);
    ASSERT_TRUE(pf::test::tap(e->ivs[4]->delBtn));
    ASSERT_TRUE(pf::test::tap(e->ivs[1]->delBtn));
    // After hiding two tiles the three shown fit in one row, and the hidden area is back at y 96.
    EXPECT_EQ(e->scrollView->frame().origin.y, 96);

    // Without the hot-spot tab, the last shown tab keeps no ×.
    pf::test::TempHome fresh;
    // A fresh home and a new editor; openEditor points c and home at the new screens.
    auto f = openEditor({{2, "最新"}, {-1, "活动"}, {0, "图片"}, {250, "摄影"}, {251, "湖"}});
    EXPECT_EQ(f->scrollView, nullptr);
    // Hides from the end until one tile is left, which keeps no ×.
    while (f->ivs.size() > 1)
        ASSERT_TRUE(pf::test::tap(f->ivs.back()->delBtn));
    EXPECT_TRUE(f->ivs[0]->delBtn->isHidden());
    EXPECT_EQ(NaviPindao::unarchiverDisplayList().size(), 1u);
    EXPECT_EQ(f->scrollView->frame().origin.y, 96);
}

TEST_F(EditorTest, OnlyTilesThatMakeAPageCountForTheLastShownTab)
{
    // Tab 3 makes no page: with 最新, 活动 and 图片 hidden the home would have none.
    auto e = openEditor({{3, "三"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}});
    ASSERT_TRUE(e);
    // Each tap hides the tile at index 1, first 最新 and then 活动.
    ASSERT_TRUE(pf::test::tap(e->ivs[1]->delBtn));
    ASSERT_TRUE(pf::test::tap(e->ivs[1]->delBtn));
    ASSERT_EQ(names(*e), (std::vector<std::string>{"三", "图片"}));
    EXPECT_TRUE(e->ivs[1]->delBtn->isHidden()) << "the last tab with a page";
    // Left unchecked on purpose: the tap may not reach a hidden button.
    pf::test::tap(e->ivs[1]->delBtn);
    EXPECT_EQ(names(*e), (std::vector<std::string>{"三", "图片"})) << "a tap where its × would be hides nothing";
    ASSERT_FALSE(e->ivs[0]->delBtn->isHidden()) << "a tab without a page may go";
    // Tab 3 makes no page, so it may be hidden while 图片 stays.
    ASSERT_TRUE(pf::test::tap(e->ivs[0]->delBtn));
    ASSERT_EQ(names(*e), std::vector<std::string>{"图片"});
    EXPECT_TRUE(e->ivs[0]->delBtn->isHidden());
    EXPECT_EQ(ids(NaviPindao::unarchiverDisplayList()), std::vector<std::string>{"0"});

    ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
    EXPECT_EQ(titlesOf(c->viewControllers()), std::vector<std::string>{"图片"});
    // The next start builds its home from the archives: the page is there, and so is the editor.
    window->setRootViewController(nullptr);
    // With the root cleared, the home is built again from the archives, so the display archive
    // alone gives the single 图片 page.
    home = showHome();
    auto again = std::dynamic_pointer_cast<QNVSlideSegmentController>(home->viewControllers().at(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(titlesOf(again->viewControllers()), std::vector<std::string>{"图片"});
    EXPECT_TRUE(again->selectPindaoBtn && pf::test::isOnScreen(*again->selectPindaoBtn));
}

TEST_F(EditorTest, DraggingATileReordersAsTheFingerPasses)
{
    auto e = openEditor({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}});
    auto first = e->ivs[0];
    // Touches go to the window, so every point is turned into window coordinates.
    const pf::Point start = first->convertPointToWindow({first->bounds().size.width / 2, 20});
    const auto centre = [&](std::size_t i) {
        const pf::Rect s = e->slot(i);
        return e->convertPointToWindow({s.origin.x + s.size.width / 2, s.origin.y + 20});
    };
    // A long press, then the finger over the second and the third tile.
    pf::test::drag({start, start, centre(1)}, false, 0.6);
    // The tiles reorder as soon as the finger is over the second slot, before release.
    EXPECT_EQ(names(*e), (std::vector<std::string>{"最新", "热点", "活动", "图片"}));
    window->touchMoved(centre(2));
    // The finger stays down until release, so the move over slot 2 continues the same drag.
    pf::test::release();
    EXPECT_EQ(names(*e), (std::vector<std::string>{"最新", "活动", "热点", "图片"}));
    pf::test::settle();
    // After settling, the dragged tile sits in slot 2 with no transform left.
    EXPECT_EQ(first->frame(), e->slot(2));
    EXPECT_EQ(first->transform(), pf::AffineTransform::identity());

    // The new order and the display archive agree after release: 2, -1, 1, 0.
    EXPECT_EQ(ids(e->getNewList()), (std::vector<std::string>{"2", "-1", "1", "0"}));
    EXPECT_EQ(ids(NaviPindao::unarchiverDisplayList()), (std::vector<std::string>{"2", "-1", "1", "0"}));
}

TEST_F(EditorTest, TheHomeTabAndTheOpenEditorAsPixels)
{
    openEditor({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}, {101, "湖畔闲话"}, {102, "美食地图"}});
    // openEditor left the editor open; this tap closes it before the first shot.
    ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
    pf::test::settle();
    auto shot = pf::test::render(*window);
    // A point of the bar right of the last title, and the middle of the first (selected) pill.
    const pf::Point bar = c->segmentBar()->convertPointToWindow({2, 2});
    const auto& pill = c->titles[0]->lab;
    const pf::Point inPill = pill->convertPointToWindow({3, pill->bounds().size.height / 2});
    // Window points are doubled to give the shot's pixels. The bar is checked for its grey, and
    // the selected pill for the theme colour.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(shot.get(), int(bar.x * 2), int(bar.y * 2)), pf::Color::rgb255(225, 226, 229)));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(shot.get(), int(inPill.x * 2), int(inPill.y * 2)),
                                    pf::Color::rgb255(0x2E, 0x8B, 0xC0)));
    // PNGs are written only when HOME_PNG_DIR is set.
    if (const char* dir = std::getenv("HOME_PNG_DIR"))
        pf::renderViewToPNG(*window, std::string(dir) + "/home-tab.png");

    ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
    // Hiding a tile while the editor is reopened brings up the hidden area, so its heading colour
    // can be checked.
    ASSERT_TRUE(pf::test::tap(c->managerView->ivs[1]->delBtn));
    pf::test::settle();
    auto editor = pf::test::render(*window);
    const pf::Point heading = c->managerView->convertPointToWindow({200, 17});
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(editor.get(), int(heading.x * 2), int(heading.y * 2)),
                                    pf::Color::rgb255(235, 239, 240)));
    if (const char* dir = std::getenv("HOME_PNG_DIR"))
        pf::renderViewToPNG(*window, std::string(dir) + "/home-editor.png");
}

}  // namespace
