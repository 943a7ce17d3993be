/*
 * Tests the navigation, presentation and tab bar controllers through the UITest helpers: show sets
 * a window's root, tap and tapAt send touches, and advance and settle move the run loop's clock so
 * animated slides finish. Each Screen logs its life cycle into the shared `events` list, and
 * take() empties that list, so every expectation sees only the events since the previous take().
 * Weak pointers check that a screen is released once nothing but the controllers could still hold
 * it.
 */
#include "platform/media/ImagePicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UITest.h"

#include <string>
#include <vector>

using namespace pf;
using namespace pf::test;

namespace {

// Shared by every Screen of every test, so SetUp must clear it and take() drains it between
// checks.
std::vector<std::string> events;

// A screen that writes its life cycle into `events` as "name:event".
class Screen : public ViewController {
public:
    // The title is set to the name, so a back button pointing at this screen reads the same name,
    // as in "A" below.
    static std::shared_ptr<Screen> create(const std::string& name)
    {
        std::shared_ptr<Screen> s(new Screen());
        s->name = name;
        s->setTitle(name);
        return s;
    }
    // Prefix of every event this screen logs.
    std::string name;
    void viewDidLoad() override { events.push_back(name + ":load"); }
    void viewWillAppear(bool) override { events.push_back(name + ":willAppear"); }
    void viewDidAppear(bool) override { events.push_back(name + ":didAppear"); }
    void viewWillDisappear(bool) override { events.push_back(name + ":willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back(name + ":didDisappear"); }
};

using Events = std::vector<std::string>;

class ControllerTest : public UITest {
protected:
    void SetUp() override
    {
        // Clearing after the base setup drops whatever an earlier test left in the shared list.
        UITest::SetUp();
        events.clear();
    }
    // Swapping with an empty vector returns everything logged so far and leaves the list empty; a
    // bare take() just discards events a test does not check.
    Events take()
    {
        Events e;
        e.swap(events);
        return e;
    }
};

TEST_F(ControllerTest, PushAndPopCallAppearanceOnceEachAndReleaseThePoppedScreen)
{
    auto a = Screen::create("A");
    auto nav = NavigationController::create(a);
    show(nav);
    // Showing a root runs the whole appearance at once, with no clock advance needed.
    EXPECT_EQ(take(), (Events{"A:load", "A:willAppear", "A:didAppear"}));

    auto b = Screen::create("B");
    // Used after the pop to check that the navigation controller let go of B once the test's own
    // pointer is dropped.
    std::weak_ptr<Screen> weakB = b;
    nav->pushViewController(b, true);
    // In an animated push the will-events come at once and B loads before A starts to disappear;
    // the did-events wait for the slide.
    EXPECT_EQ(take(), (Events{"B:load", "A:willDisappear", "B:willAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    // Enough clock time for the push slide to end and its did-events to fire.
    advance(0.3);
    EXPECT_EQ(take(), (Events{"A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(a->view()->window(), nullptr) << "the covered screen leaves the window";
    EXPECT_EQ(b->view()->frame().x(), 0);

    // The back button is titled after the screen below and pops.
    auto back = nav->navigationBar()->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "A");
    // Leaves the navigation stack as the only owner of B, so the expired check below shows the pop
    // released it.
    b.reset();
    ASSERT_TRUE(tap(back));
    EXPECT_EQ(take(), (Events{"B:willDisappear", "A:willAppear"}));
    settle();
    EXPECT_EQ(take(), (Events{"B:didDisappear", "A:didAppear"}));
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Popping with only the root left pops nothing and returns null.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
}

// A second animated push while the first still slides ends the first at once, so A:didDisappear
// and B:didAppear come before C:load.
TEST_F(ControllerTest, PushDuringARunningPushFinishesTheFirstOneAtOnce)
{
    auto nav = NavigationController::create(Screen::create("A"));
    show(nav);
    take();
    nav->pushViewController(Screen::create("B"), true);
    nav->pushViewController(Screen::create("C"), true);
    EXPECT_EQ(take(), (Events{"B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear", "C:load",
                              "B:willDisappear", "C:willAppear"}));
    settle();
    EXPECT_EQ(take(), (Events{"B:didDisappear", "C:didAppear"}));
    // Without animation the pop to root delivers both will-events and both did-events with no
    // settle.
    nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(take(), (Events{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
    ASSERT_EQ(nav->view()->subviews().size(), 2u) << "only the root's view and the bar are left";
}

TEST_F(ControllerTest, NoTouchIsTakenWhileAPushOrPopSlides)
{
    // Each screen has a button at the same place; the window's taps are counted per screen.
    int tapsA = 0, tapsB = 0;
    // Every screen gets a button with the same frame, so one window point hits whichever screen is
    // on top; taps are counted through the reference the handler captures.
    auto withButton = [](const std::shared_ptr<Screen>& screen, int& taps) {
        auto button = Button::create({20, 200, 120, 44});
        button->addTarget([&taps](Control&) { ++taps; }, ControlEvent::TouchUpInside);
        screen->view()->addSubview(button);
        return button;
    };
    auto a = Screen::create("A");
    auto buttonA = withButton(a, tapsA);
    auto nav = NavigationController::create(a);
    show(nav);
    // The point is converted once, before B exists, and reused for every tap on every screen.
    const Point spot = buttonA->convertPointToView(buttonA->bounds().center(), nullptr);

    auto b = Screen::create("B");
    auto buttonB = withButton(b, tapsB);
    // A finger resting on A's button when the push begins does not tap on lifting.
    window->touchBegan(spot);
    nav->pushViewController(b, true);
    window->touchEnded(spot);
    EXPECT_FALSE(buttonA->isTracking());
    // 0.1 lands mid-slide; the further 0.25 brings the push past its end.
    advance(0.1);
    EXPECT_FALSE(tapAt(spot)) << "mid-push";
    advance(0.25);
    EXPECT_TRUE(tapAt(spot)) << "pushed";
    EXPECT_EQ(tapsB, 1);

    nav->popViewControllerAnimated(true);
    advance(0.1);
    EXPECT_FALSE(tapAt(spot)) << "mid-pop";
    // While the pop slides, the navigation bar must refuse taps as well as the screens.
    EXPECT_FALSE(tap(nav->navigationBar())) << "the bar takes none either";
    advance(0.25);
    EXPECT_TRUE(tapAt(spot)) << "popped";
    EXPECT_EQ(tapsA, 1);
    EXPECT_EQ(tapsB, 1);

    // A screen that goes away in the middle of its push takes the pause with it.
    nav->pushViewController(Screen::create("C"), true);
    window->setRootViewController(nullptr);
    nav.reset();
    a.reset();
    b.reset();
    auto d = Screen::create("D");
    int tapsD = 0;
    withButton(d, tapsD);
    show(d);
    // The new root D gets the tap at once, so the block ended with the controllers that started
    // it.
    EXPECT_TRUE(tapAt(spot));
    EXPECT_EQ(tapsD, 1);
}

TEST_F(ControllerTest, PresentAndDismissCoverTheWholeWindowAndRunCompletionsAfterTheAnimation)
{
    auto a = Screen::create("A");
    auto nav = NavigationController::create(a);
    show(nav);
    take();
    auto c = Screen::create("C");
    auto wrapper = NavigationController::create(c);
    bool presented = false;
    // The completion must wait for the slide: it is still false right after the call and true
    // after advance.
    a->presentViewController(wrapper, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Events{"C:load", "A:willDisappear", "C:willAppear"}));
    EXPECT_FALSE(presented);
    // Although A asks, the presentation is recorded on its navigation controller, and that
    // container becomes C's presenter.
    EXPECT_EQ(nav->presentedViewController(), wrapper) << "presented from the outermost container";
    EXPECT_EQ(c->presentingViewController(), nav);
    advance(0.3);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Events{"A:didDisappear", "C:didAppear"}));
    EXPECT_EQ(wrapper->view()->frame(), window->bounds());
    EXPECT_EQ(a->view()->window(), nullptr);

    bool dismissed = false;
    c->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Events{"C:willDisappear", "A:willAppear"}));
    // A comes back into the window as soon as the dismissal starts, before its slide ends.
    EXPECT_EQ(a->view()->window(), window);
    settle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Events{"C:didDisappear", "A:didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(wrapper->view()->window(), nullptr);
}

// Dismissed while it still slides in (a picker answered at once): the screen under it comes
// back and stays in the window, and each screen ends its transition once, when the slide is over.
TEST_F(ControllerTest, ADismissalWhileTheScreenSlidesInBringsTheScreenUnderItBack)
{
    auto a = Screen::create("A");
    auto nav = NavigationController::create(a);
    show(nav);
    auto c = Screen::create("C");
    // The dismissal starts while the presentation still slides in.
    a->presentViewController(c, true);
    c->dismissViewControllerAnimated(true);
    // Discards the will-events of both starts, so the check after settle sees only the single pair
    // of did-events.
    take();
    settle();
    EXPECT_EQ(take(), (Events{"C:didDisappear", "A:didAppear"}));
    EXPECT_EQ(a->view()->window(), window);
    EXPECT_EQ(c->view()->window(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A picker is presented like any screen, over what the window shows: the screen under it goes
// when it opens and comes back when it closes, by itself once answered, or when its opener
// dismisses it if the opener keeps it open.
TEST_F(ControllerTest, APickerCoversTheScreenUnderItUntilItCloses)
{
    auto a = Screen::create("A");
    auto nav = NavigationController::create(a);
    show(nav);
    // Runs once for a picker that closes on its own answer and once for one its opener must
    // dismiss; SCOPED_TRACE names the mode in failures.
    for (const bool closesItself : {true, false}) {
        SCOPED_TRACE(closesItself ? "closes itself" : "kept by its opener");
        take();
        auto picker = ImagePicker::create();
        picker->closesItself = closesItself;
        picker->present();
        settle();
        // The picker is no Screen, so only A's events are logged when it covers A.
        EXPECT_EQ(take(), (Events{"A:willDisappear", "A:didDisappear"}));
        EXPECT_TRUE(nav->presentedViewController());
        picker->cancel();
        settle();
        // A kept picker stays up after cancel with no events, and A returns only after its own
        // dismiss.
        if (!closesItself) {
            EXPECT_EQ(take(), Events{});
            a->dismissViewControllerAnimated(true);
            settle();
        }
        EXPECT_EQ(take(), (Events{"A:willAppear", "A:didAppear"}));
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_EQ(a->view()->window(), window);
    }
}

TEST_F(ControllerTest, TabsSwitchAppearanceAskTheDelegateOnlyForTapsAndHideForPushedScreens)
{
    // Records the selected index when told of a selection; `allow` is the answer to every
    // should-select question.
    struct Delegate : TabBarControllerDelegate {
        std::vector<int> selected;
        bool allow = true;
        bool shouldSelectViewController(TabBarController&, ViewController&) override { return allow; }
        void didSelectViewController(TabBarController& tab, ViewController&) override
        {
            selected.push_back(tab.selectedIndex());
        }
    };
    auto a = Screen::create("A");
    auto b = Screen::create("B");
    auto nav = NavigationController::create(a);
    auto tab = TabBarController::create();
    auto delegate = std::make_shared<Delegate>();
    tab->delegate = delegate;
    tab->setViewControllers({nav, b});
    show(tab);
    EXPECT_EQ(take(), (Events{"A:load", "A:willAppear", "A:didAppear"}));

    auto bar = tab->tabBar();
    // The second slot's frame is in the bar's coordinates and is converted to the window point
    // tapAt uses.
    Rect slot = bar->itemFrame(1);
    ASSERT_TRUE(tapAt(bar->convertPointToView(slot.center(), nullptr)));
    EXPECT_EQ(tab->selectedIndex(), 1);
    EXPECT_EQ(delegate->selected, std::vector<int>{1});
    // Unlike a push, switching tabs starts A's disappearance before B loads.
    EXPECT_EQ(take(), (Events{"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear", "B:didAppear"}));

    tab->setSelectedIndex(0);
    EXPECT_EQ(delegate->selected, std::vector<int>{1}) << "selection in code tells no delegate";
    EXPECT_EQ(take(), (Events{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    // With the delegate refusing, a tap on B's slot leaves tab 0 selected.
    delegate->allow = false;
    tapAt(bar->convertPointToView(slot.center(), nullptr));
    EXPECT_EQ(tab->selectedIndex(), 0);

    auto pushed = Screen::create("P");
    // The tab bar is hidden only while this screen is on top of the stack and shows again once it
    // is popped.
    pushed->hidesBottomBarWhenPushed = true;
    nav->pushViewController(pushed, false);
    EXPECT_TRUE(tab->isTabBarHidden());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tab->isTabBarHidden());

    // A badge draws a red mark on its item.
    b->tabBarItem()->setBadgeValue("3");
    auto pixels = render(*window, 1);
    // Samples a point 12 right of the item's center and 11 below its top, expecting red of 255,
    // 59, 48 within a tolerance of 0.1.
    Point badge = bar->convertPointToView({slot.midX() + 12, slot.y() + 11}, nullptr);
    EXPECT_TRUE(colorNear(pixelAt(pixels.get(), int(badge.x), int(badge.y)), Color::rgb255(255, 59, 48), 0.1));
}

TEST_F(ControllerTest, ScreensExtendUnderTheBarsUnlessTheyOptOut)
{
    auto a = Screen::create("A");
    a->edgesForExtendedLayout = RectEdge::None;
    auto nav = NavigationController::create(a);
    auto tab = TabBarController::create();
    tab->setViewControllers({nav});
    show(tab);
    // A opts out, so its view sits between the 64-point top bar area and the 49-point tab bar of a
    // 320 by 568 window: 568 - 64 - 49 = 455 high.
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 320, 568 - 64 - 49));
    auto b = Screen::create("B");
    nav->pushViewController(b, false);
    // B keeps the default and spans the whole window, under both bars.
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 320, 568));
    // Bar items: ordered right items from the edge inwards, tapping one runs its action.
    int taps = 0;
    // The first right item is the outermost, so it must lie further right than the second.
    b->navigationItem()->setRightBarButtonItems(
        {BarButtonItem::create("一", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++taps; }),
         BarButtonItem::create("二", BarButtonItemStyle::Plain, nullptr)});
    // Layout first, so the bar builds views for the new items before they are searched for by
    // text.
    window->layoutIfNeeded();
    auto one = findViewWithText(nav->navigationBar(), "一");
    auto two = findViewWithText(nav->navigationBar(), "二");
    ASSERT_TRUE(one && two);
    EXPECT_GT(one->convertPointToView({}, nullptr).x, two->convertPointToView({}, nullptr).x);
    EXPECT_TRUE(tapText("一"));
    EXPECT_EQ(taps, 1);
}

TEST_F(ControllerTest, AListUnderTheBarsGetsThemAsInsetsAndFirstShowsBelowTheTopBar)
{
    // A list screen whose own top inset of 10 stays on top of the bars'.
    struct List : TableViewController {
        List() = default;
        void viewDidLoad() override { tableView()->setContentInset({10, 0, 0, 0}); }
    };
    auto list = std::make_shared<List>();
    auto nav = NavigationController::create(list);
    auto tab = TabBarController::create();
    tab->setViewControllers({nav});
    show(tab);
    auto table = list->tableView();
    EXPECT_EQ(table->frame(), Rect(0, 0, 320, 568)) << "under both bars";
    // The top inset is the bars' 64 plus the list's own 10, so 74; the tab bar adds 49 at the
    // bottom.
    EXPECT_EQ(table->contentInset(), (EdgeInsets{74, 0, 49, 0}));
    // The offset matches the top inset, so the first row shows just below the top bar.
    EXPECT_EQ(table->contentOffset().y, -74);

    // Without the bar only the status bar covers the top; content at its top follows.
    nav->setNavigationBarHidden(true);
    window->layoutIfNeeded();
    // With the bar hidden only 20 points cover the top, plus the list's own 10: 30.
    EXPECT_EQ(table->contentInset(), (EdgeInsets{30, 0, 49, 0}));
    EXPECT_EQ(table->contentOffset().y, -30);
    nav->setNavigationBarHidden(false);

    struct Case {
        const char* what;
        unsigned edges;
        bool adjusts;
        bool hidesTabBar;
        EdgeInsets inset;
    };
    // Pushed lists with no inset of their own: hiding the tab bar leaves only the 64 on top;
    // opting out of extension or out of adjustment gives no inset at all.
    for (const Case& c : {Case{"pushed without the tab bar", RectEdge::All, true, true, {64, 0, 0, 0}},
                          Case{"below the bars", RectEdge::None, true, false, {}},
                          Case{"adjusting nothing", RectEdge::All, false, false, {}}}) {
        SCOPED_TRACE(c.what);
        auto pushed = TableViewController::create();
        pushed->edgesForExtendedLayout = c.edges;
        pushed->automaticallyAdjustsScrollViewInsets = c.adjusts;
        pushed->hidesBottomBarWhenPushed = c.hidesTabBar;
        nav->pushViewController(pushed, false);
        window->layoutIfNeeded();
        EXPECT_EQ(pushed->tableView()->contentInset(), c.inset);
        // Each case starts scrolled so its top inset is exactly in view, for example -64 in the
        // first.
        EXPECT_EQ(pushed->tableView()->contentOffset().y, -c.inset.top);
        nav->popViewControllerAnimated(false);
    }
    // After the pushes and pops the first list's insets are the same as before.
    EXPECT_EQ(table->contentInset(), (EdgeInsets{74, 0, 49, 0})) << "back as it was";
}

TEST_F(ControllerTest, ReplacingTheRootReleasesTheOldOneAfterItDisappears)
{
    auto first = Screen::create("A");
    std::weak_ptr<Screen> weakFirst = first;
    show(first);
    first.reset();
    show(Screen::create("B"));
    // The old root fully disappears before the new one loads.
    EXPECT_EQ(take(), (Events{"A:load", "A:willAppear", "A:didAppear", "A:willDisappear", "A:didDisappear",
                              "B:load", "B:willAppear", "B:didAppear"}));
    EXPECT_TRUE(weakFirst.expired());
    // Only the new root's view stays in the window, and the window stays key.
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(ControllerTest, ReplacingTheRootTakesTheScreensItPresentedAlong)
{
    // A picker presented from a screen that was itself presented: the new root replaces them all.
    auto a = Screen::create("A");
    auto b = Screen::create("B");
    auto c = Screen::create("C");
    auto root = NavigationController::create(a);
    auto wrapper = NavigationController::create(c);
    std::weak_ptr<ViewController> oldRoot = root, pickerWrapper = wrapper;
    show(root);
    a->presentViewController(NavigationController::create(b), true);
    settle();
    b->presentViewController(wrapper, false);
    take();
    // After this only the window and the controllers hold the chain.
    a.reset();
    b.reset();
    root.reset();
    wrapper.reset();

    auto d = Screen::create("D");
    show(d);
    // Only C, the top screen, logs leaving; A and B never reappear on the way out.
    EXPECT_EQ(take(), (Events{"C:willDisappear", "C:didDisappear", "D:load", "D:willAppear", "D:didAppear"}))
        << "the screen on top leaves, and nothing under it comes back on screen on the way out";
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), d->view());
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_EQ(c->presentingViewController(), nullptr);
    // The wrapper is checked only after the test's pointer to C is gone.
    c.reset();
    EXPECT_TRUE(pickerWrapper.expired());
    // A point near the window's middle must hit inside D's view, so no leftover view of the old
    // chain takes touches.
    auto touched = window->hitTest({160, 300});
    EXPECT_TRUE(touched && touched->isDescendantOfView(d->view().get())) << "touches reach the new root";
}

TEST_F(ControllerTest, SixScreensShowFourItemsAndMoreWhoseListOpensTheOthers)
{
    // Keeps each selected index together with the controller it was reported for.
    struct Delegate : TabBarControllerDelegate {
        std::vector<std::pair<int, ViewController*>> selected;
        void didSelectViewController(TabBarController& tab, ViewController& vc) override
        {
            selected.emplace_back(tab.selectedIndex(), &vc);
        }
    };
    std::vector<std::shared_ptr<ViewController>> screens;
    for (std::string name : {"A", "B", "C", "D"})
        screens.push_back(Screen::create(name));
    // The fifth has a navigation controller of its own, the sixth none.
    auto e = Screen::create("E");
    auto navE = NavigationController::create(e);
    navE->setTabBarItem(TabBarItem::create("E"));
    auto f = Screen::create("F");
    screens.push_back(navE);
    screens.push_back(f);
    auto tab = TabBarController::create();
    auto delegate = std::make_shared<Delegate>();
    tab->delegate = delegate;
    tab->setViewControllers(screens);
    show(tab);
    take();

    auto bar = tab->tabBar();
    // Six screens give four slots of their own plus the "更多" slot, five in all.
    ASSERT_EQ(bar->items().size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar->items()[i], screens[i]->tabBarItem());
    EXPECT_EQ(bar->items()[4]->title(), "更多");
    // With five slots across the 320-point bar, the middle slot's center is at 160.
    EXPECT_EQ(bar->itemFrame(2).midX(), 160);
    EXPECT_EQ(tab->moreViewControllers(), (std::vector<std::shared_ptr<ViewController>>{navE, f}));
    auto tapSlot = [&](int slot) { return tapAt(bar->convertPointToView(bar->itemFrame(slot).center(), nullptr)); };

    // "更多" shows the list of the fifth and sixth, with the sixth's badge.
    f->tabBarItem()->setBadgeValue("2");
    ASSERT_TRUE(tapSlot(4));
    auto more = tab->moreNavigationController();
    EXPECT_EQ(tab->selectedViewController(), more);
    // While the list shows, the index is kMoreListIndex, yet the bar still highlights its fifth
    // slot.
    EXPECT_EQ(tab->selectedIndex(), TabBarController::kMoreListIndex);
    EXPECT_EQ(bar->selectedIndex(), 4);
    ASSERT_EQ(delegate->selected.size(), 1u);
    EXPECT_EQ(delegate->selected[0].second, more.get());
    auto texts = visibleTexts(window);
    for (std::string text : {"更多", "E", "F", "2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // The list itself logs nothing, so only A's departure shows.
    EXPECT_EQ(take(), (Events{"A:willDisappear", "A:didDisappear"}));

    // A row opens its screen on top of the list; the screen's own navigation lends it its screens.
    ASSERT_TRUE(tapText("E"));
    settle();
    EXPECT_EQ(more->topViewController(), e);
    EXPECT_EQ(e->navigationController(), more);
    EXPECT_EQ(e->tabBarController(), tab);
    EXPECT_TRUE(isOnScreen(*e->view()));
    EXPECT_EQ(tab->selectedIndex(), 4);
    EXPECT_EQ(tab->selectedViewController(), navE);
    EXPECT_EQ(delegate->selected.back(), (std::pair<int, ViewController*>{4, navE.get()}));
    EXPECT_EQ(bar->selectedIndex(), 4);

    // Back to the list: the screen goes home.
    ASSERT_TRUE(tap(more->navigationBar()->backButton()));
    settle();
    EXPECT_EQ(more->viewControllers().size(), 1u);
    EXPECT_EQ(navE->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{e}));
    EXPECT_EQ(tab->selectedIndex(), TabBarController::kMoreListIndex);

    // The sixth; another tab and "更多" again bring it back, a further tap on "更多" the list.
    take();
    // F has no navigation of its own, so it is pushed directly and selected as index 5.
    ASSERT_TRUE(tapText("F"));
    settle();
    EXPECT_EQ(more->topViewController(), f);
    EXPECT_EQ(tab->selectedIndex(), 5);
    EXPECT_EQ(take(), (Events{"F:load", "F:willAppear", "F:didAppear"}));
    // Leaving for tab 0 and tapping "更多" again reopens F, not the list; a further tap goes back to
    // the list.
    ASSERT_TRUE(tapSlot(0));
    EXPECT_EQ(tab->selectedIndex(), 0);
    EXPECT_TRUE(isOnScreen(*screens[0]->view()));
    ASSERT_TRUE(tapSlot(4));
    EXPECT_EQ(tab->selectedIndex(), 5);
    EXPECT_TRUE(isOnScreen(*f->view()));
    ASSERT_TRUE(tapSlot(4));
    EXPECT_EQ(tab->selectedIndex(), TabBarController::kMoreListIndex);
    EXPECT_EQ(more->viewControllers().size(), 1u);
    // Once off the list, F's parent is the tab bar controller again.
    EXPECT_EQ(f->parentViewController(), tab);

    // In code: no delegate, the screen opened all the same.
    auto told = delegate->selected.size();
    // Selecting index 4 in code opens e on the list without telling the delegate.
    tab->setSelectedIndex(4);
    settle();
    EXPECT_EQ(more->topViewController(), e);
    EXPECT_EQ(delegate->selected.size(), told);

    // Five screens fit: no "更多", and what was lent is back.
    tab->setViewControllers({screens.begin(), screens.begin() + 5});
    EXPECT_EQ(bar->items().size(), 5u);
    EXPECT_EQ(bar->items()[4], navE->tabBarItem());
    EXPECT_EQ(navE->topViewController(), e);
    EXPECT_TRUE(tab->moreViewControllers().empty());
}

}  // namespace
