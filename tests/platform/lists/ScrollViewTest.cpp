/*
 * Exercises the scroll view through simulated touches and a run-loop clock that moves only when a
 * test calls advance. Each test puts a 320×480 scroll view over 2000 points of content in a
 * window, then drags or flicks across the window and advances time. It then checks the content
 * offset against what the Recorder delegate and the offset observers were told. Drag, overscroll
 * and spring-back, flick deceleration, paging, the application-wide content touch rule, and
 * animated offset and zoom are covered. Because time is stepped by hand, intermediate and final
 * animation states are checked at exact points.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/ListTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pf;
using pf::test::dragAlong;
using pf::test::linePath;

namespace {

// Records what the scroll view tells its delegate, in order.
class Recorder : public ScrollViewDelegate {
public:
    // Every callback other than didScroll and didZoom is stored here by name, in arrival order, so
    // tests can compare the whole sequence at once.
    std::vector<std::string> events;
    // The vertical offset at each didScroll, compared with what offset observers saw to show that
    // both get the same steps.
    std::vector<double> offsetsSeen;
    // Runs inside didEndDragging, after it is recorded, so a test can change the view at release,
    // before willBeginDecelerating is sent.
    std::function<void(ScrollView&)> onEndDragging;
    std::shared_ptr<View> zoomView;
    // Counts didZoom calls, so the zoom test can show each animation step reported.
    int zooms = 0;

    void scrollViewDidScroll(ScrollView& s) override { offsetsSeen.push_back(s.contentOffset().y); }
    void scrollViewWillBeginDragging(ScrollView&) override { events.emplace_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override
    {
        // The decelerate flag is folded into the name so a recorded sequence shows whether the
        // release left the content moving.
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        if (onEndDragging)
            onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.emplace_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.emplace_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.emplace_back("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView&) override { ++zooms; }
};

// Differs from Button only in its dynamic type, which is exactly what the typeid rule in the touch
// test tells apart.
class ButtonSubclass : public Button {
public:
    static std::shared_ptr<ButtonSubclass> create(const Rect& frame)
    {
        // The constructor is protected, so create calls new itself; make_shared could not reach
        // it.
        return std::shared_ptr<ButtonSubclass>(new ButtonSubclass(frame));
    }

protected:
    explicit ButtonSubclass(const Rect& frame) : Button(frame, ButtonType::Custom) {}
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time moves only through advance, so animations stop exactly where the tests look.
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        // A 480-tall viewport over 2000 of content makes 2000 - 480 = 1520 the largest resting
        // offset, the bound the flick test checks.
        scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        window->addSubview(scroll);
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }
    // The content touch rule is static and shared by every scroll view, so it is cleared after
    // each test; otherwise the touch test's rule would apply in later tests.
    void TearDown() override { ScrollView::setContentTouchRule(nullptr); }

    // A slow drag: the finger rests before lifting, so nothing moves on by itself.
    void slowDrag(Point from, Point to) { dragAlong(*window, linePath(from, to), 1.0 / 60, 0.5); }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, DragMovesContentWithTheFingerAndObserversSeeEveryStep)
{
    std::vector<double> observed;
    std::vector<bool> draggingWhenObserved;
    scroll->addContentOffsetObserver([&](ScrollView& s) {
        observed.push_back(s.contentOffset().y);
        draggingWhenObserved.push_back(s.isDragging());
    });

    // The finger moves up 300 points, so the content follows to offset 300. The rest before
    // lifting leaves no velocity, hence plain didEndDragging.
    slowDrag({160, 400}, {160, 100});

    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    ASSERT_GE(observed.size(), 5u) << "each move of the finger is seen";
    EXPECT_EQ(observed.back(), 300);
    // During an upward drag the offset only grows, so the observed steps must be non-decreasing.
    EXPECT_TRUE(std::is_sorted(observed.begin(), observed.end()));
    // The last step was still seen while dragging; isDragging turns off only after release.
    EXPECT_TRUE(draggingWhenObserved.back());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(recorder->offsetsSeen, observed) << "didScroll and the observers see the same steps";
}

TEST_F(ScrollViewTest, OverscrollFollowsTheFingerThenSpringsBackOnTheClock)
{
    std::vector<double> whileDragging;
    scroll->addContentOffsetObserver([&](ScrollView& s) {
        if (s.isDragging())
            whileDragging.push_back(s.contentOffset().y);
    });
    // Dragging down 100.5 from the top pulls the offset to exactly -100.5, fraction included. The
    // release is slow, but because the content is out of bounds it still starts a spring back.
    dragAlong(*window, linePath({160, 100}, {160, 200.5}), 1.0 / 60, 0.5);
    EXPECT_EQ(whileDragging.back(), -100.5) << "pulled down past the top by exactly the drag";
    EXPECT_EQ(recorder->events.back(), "willBeginDecelerating");
    EXPECT_TRUE(scroll->isDecelerating());

    // Two seconds are enough for the spring back to reach 0 and report its end.
    RunLoop::main().advance(2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");

    // With bouncing off, a downward drag at the top cannot pass offset 0.
    scroll->setBounces(false);
    slowDrag({160, 100}, {160, 300});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})) << "without bouncing the edge holds";
}

TEST_F(ScrollViewTest, InsetOpenedOnReleaseBecomesTheRestingPlace)
{
    // A refresh band opens its inset when the list is let go while pulled far enough.
    recorder->onEndDragging = [](ScrollView& s) { s.setContentInset({64, 0, 0, 0}); };
    // The drag pulls 100 past the top, and the release callback opens a 64-point top inset. The
    // spring back then settles at -64, the top of the inset, instead of 0.
    dragAlong(*window, linePath({160, 100}, {160, 200}), 1.0 / 60, 0.5);
    RunLoop::main().advance(2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -64}));
}

TEST_F(ScrollViewTest, FlickDeceleratesOnTheClockAndEndsOnce)
{
    // With no rest and only five steps, the finger lifts while moving. That gives about 1200
    // points per second at release, so deceleration follows.
    dragAlong(*window, linePath({160, 400}, {160, 300}, 5));  // 100 points in 1/12 s, lifted at once
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"willBeginDragging", "didEndDragging(decelerate)", "willBeginDecelerating"}));
    double atRelease = scroll->contentOffset().y;
    RunLoop::main().advance(0.2);
    // At roughly 1200 points per second, 0.2 s carries the content well beyond 50 points further.
    EXPECT_GT(scroll->contentOffset().y, atRelease + 50) << "the content moves on by itself";
    RunLoop::main().advance(10);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "didEndDecelerating"), 1);
    double resting = scroll->contentOffset().y;
    EXPECT_GE(resting, 0);
    // The resting offset must stay within 0..1520, content height less viewport.
    EXPECT_LE(resting, 2000 - 480);
    // Another second without change shows deceleration really ended, not merely slowed.
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, resting);

    // A touch stops a moving list where it is.
    dragAlong(*window, linePath({160, 400}, {160, 300}, 5));
    RunLoop::main().advance(0.1);
    double caught = scroll->contentOffset().y;
    // A new touch during deceleration halts it, and the offset stays at caught for the following
    // second.
    window->touchBegan({160, 200});
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, caught);
    EXPECT_FALSE(scroll->isDecelerating());
    window->touchEnded({160, 200});
}

TEST_F(ScrollViewTest, PagingSettlesOnThePageTheDragEndsNearest)
{
    // Four 320-wide pages and no vertical room, so pages rest at offsets 0, 320, 640 and 960.
    scroll->setContentSize({320 * 4, 480});
    scroll->setPagingEnabled(true);
    struct Case {
        double startPage;
        double dragBy;  // finger movement to the left, in points
        bool flick;
        double expectedPage;
    } cases[] = {
        {0, 100, false, 0},  // less than half a page goes back
        {0, 200, false, 1},  // more than half goes on
        {1, -200, false, 0},
        {0, 60, true, 1},   // a quick stroke turns the page however short
        {0, 500, true, 1},  // ... but only one
        {3, 200, false, 3}, // the last page stays the last
    };
    for (const auto& c : cases) {
        // Each case starts on a page boundary; a leftward finger (positive dragBy) moves toward
        // later pages.
        scroll->setContentOffset({c.startPage * 320, 0});
        auto path = linePath({200, 240}, {200 - c.dragBy, 240}, c.flick ? 3 : 10);
        // Flicks use three steps and no rest so the release carries velocity; slow cases use ten
        // steps and a 0.5 s rest so only position decides.
        dragAlong(*window, path, 1.0 / 60, c.flick ? 0 : 0.5);
        RunLoop::main().advance(2);
        // For example, from page 0 a slow drag of 200 leaves the offset at 200, past half of 320,
        // so it settles at 320.
        EXPECT_EQ(scroll->contentOffset(), (Point{c.expectedPage * 320, 0}))
            << "from page " << c.startPage << " dragged by " << c.dragBy << (c.flick ? " quickly" : "");
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewTest, ContentTouchesAreTakenOverByTheRuleOnlyAfterTheyReachedTheView)
{
    // The application-wide rule: only a plain button gives its touch up to scrolling.
    ScrollView::setContentTouchRule([](ScrollView&, View& v) { return typeid(v) == typeid(Button); });
    auto plain = Button::create({0, 500, 320, 200});
    auto special = ButtonSubclass::create({0, 700, 320, 200});
    scroll->addSubview(plain);
    scroll->addSubview(special);
    // A row of plain views above them (on screen at 0..100), and a plain view inside the
    // button subclass (on screen at 450..480).
    auto row = View::create({0, 400, 320, 100});
    row->addSubview(View::create({0, 0, 320, 100}));
    scroll->addSubview(row);
    special->addSubview(View::create({0, 150, 320, 50}));
    // At offset 400 the row covers 0..100 on screen, and the plain button covers 100..300. The
    // subclass covers 300..480, with its inner view at 450..480.
    scroll->setContentOffset({0, 400});  // both buttons on screen: plain at 100..300, special at 300..480

    struct Case {
        const char* what;
        double y;
        double rest;  // how long the finger rests before moving
        bool scrolls;
    } cases[] = {
        {"quick drag on a plain button", 200, 0, true},
        {"quick drag on a button subclass", 400, 0, true},
        {"resting on a plain button", 200, 0.3, true},
        {"resting on a button subclass", 400, 0.3, false},
        // Plain views track no finger: resting on one first (as a mouse does after its
        // press) still scrolls, while inside a control the control's answer holds.
        {"resting on a plain view of a row", 50, 0.3, true},
        {"resting on a plain view inside a button subclass", 465, 0.3, false},
    };
    for (const auto& c : cases) {
        scroll->setContentOffset({0, 400});
        // The finger rests c.rest seconds on its start point, moves up 60 points, then rests 0.5 s
        // before lifting.
        dragAlong(*window, linePath({160, c.y}, {160, c.y - 60}), 1.0 / 60, 0.5, c.rest);
        RunLoop::main().advance(1);
        // Scrolling happened if the offset left 400. Quick drags scroll on either button, but
        // after resting on the subclass or a view inside it, the control keeps the touch.
        EXPECT_EQ(scroll->contentOffset().y != 400, c.scrolls) << c.what;
    }

    scroll->setContentOffset({0, 400});
    // With scrolling switched off, even a plain drag leaves the offset alone.
    scroll->setScrollEnabled(false);
    slowDrag({160, 200}, {160, 100});
    EXPECT_EQ(scroll->contentOffset().y, 400) << "scrolling switched off";
}

TEST_F(ScrollViewTest, AnimatedOffsetAndZoomFinishOnTheClock)
{
    // Animated: the offset is still 0 right after the call and reaches 600 only as the clock
    // advances.
    scroll->setContentOffset({0, 600}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    RunLoop::main().advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 600);
    RunLoop::main().advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 600);
    // Only didEndScrollingAnimation is sent; no drag or deceleration events, since no finger was
    // involved.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"didEndScrollingAnimation"}));

    scroll->setContentOffset({0, 0});
    recorder->zoomView = View::create({0, 0, 320, 480});
    scroll->addSubview(recorder->zoomView);
    scroll->setContentSize({320, 480});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(5);
    // Asking for 8, beyond the maximum of 5, ends at 5.
    scroll->setZoomScale(8, true);  // beyond the maximum
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->zoomScale(), 5);
    // A 320×480 content scaled by 5 gives 1600×2400, and the zoom view's frame grows to match.
    EXPECT_EQ(scroll->contentSize(), (Size{1600, 2400}));
    EXPECT_EQ(recorder->zoomView->frame(), (Rect{0, 0, 1600, 2400}));
    EXPECT_GT(recorder->zooms, 2) << "the zoom is told at each step";
    // The center (160, 240) scales to (800, 1200); less half the viewport (160, 240), that gives
    // offset (640, 960).
    EXPECT_EQ(scroll->contentOffset(), (Point{640, 960})) << "the middle stays in the middle";

    // Without the animation flag the scale applies at once, returning the content to its unscaled
    // size.
    scroll->setZoomScale(1);
    EXPECT_EQ(scroll->contentSize(), (Size{320, 480}));
}

}  // namespace
