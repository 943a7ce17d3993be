/*
 * Tests PointerInput, which turns desktop mouse buttons, pointer motion, wheel events and
 * Ctrl-wheel pinches into touches, scroll offsets and pinch gestures on a Window. The fixture
 * drives the run loop with a manual clock, so long-press delays, the end of a wheel burst and
 * spring-backs happen only when a test calls advance. place adds a view that carries one
 * recognizer. The cases cover how the phone screen is fitted into the area, taps, long presses and
 * drags, which button counts and clamping to the screen, wheel routing by axis, pulls past an edge
 * that start the refresh bands, and pinch bursts.
 */
#include "app/desktop/PointerInput.h"

#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

class PointerInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time moves only through advance, so each delay below is exact.
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();
    }
    // A view covering `frame` with `recognizer` on it.
    void place(const Rect& frame, const std::shared_ptr<GestureRecognizer>& recognizer)
    {
        // Each placed view is a direct subview of the window, so its frame is in screen points.
        auto view = View::create(frame);
        view->addGestureRecognizer(recognizer);
        window->addSubview(view);
    }

    std::shared_ptr<Window> window;
    PointerInput input{window};
};

TEST_F(PointerInputTest, TheScreenIsFittedCentredIntoTheArea)
{
    // The screen is scaled to fit the area and centred. At 640x1136 the scale is 2, so area {100,
    // 200} is screen {50, 100}. At 800x1136 the height still sets the scale to 2, leaving (800 -
    // 640) / 2 = 80 pixels on each side, so x 180 becomes (180 - 80) / 2 = 50. At 640x1336 there
    // are 100 pixels above and below, so y 300 becomes (300 - 100) / 2 = 100.
    struct Case {
        double width, height;
        Point area, screen;
    } cases[] = {
        {640, 1136, {100, 200}, {50, 100}},  // the phone's 2x, pixel for pixel
        {320, 568, {100, 200}, {100, 200}},  // scaled down to fit a small display
        {800, 1136, {180, 200}, {50, 100}},  // wider: margins left and right
        {640, 1336, {100, 300}, {50, 100}},  // taller: margins above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        input.setAreaSize(c.width, c.height);
        // Mapping both ways checks that toArea undoes toScreen.
        EXPECT_EQ(input.toScreen(c.area), c.screen);
        EXPECT_EQ(input.toArea(c.screen), c.area);
    }

    // A press on a margin touches nothing.
    input.setAreaSize(800, 1136);
    // x 50 is inside the 80-pixel left margin of an 800-wide area.
    input.buttonPressed(1, {50, 200});
    EXPECT_FALSE(input.isTouching());
    EXPECT_FALSE(window->isTouchDown());
}

TEST_F(PointerInputTest, PressDragAndReleaseAreTapsLongPressesAndDrags)
{
    int taps = 0;
    place({0, 0, 160, 100}, TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    std::vector<GestureState> pressStates;
    place({160, 0, 160, 100},
          LongPressGestureRecognizer::create([&](GestureRecognizer& g) { pressStates.push_back(g.state()); }));
    auto pan = PanGestureRecognizer::create();
    place({0, 100, 320, 468}, pan);

    // Tap: a click that barely moves.
    input.buttonPressed(1, {100, 100});
    // A move of a few area pixels still counts as a tap.
    input.pointerMoved({102, 101});
    input.buttonReleased(1, {102, 101});
    EXPECT_EQ(taps, 1);

    // Long press: the button held while the run loop's clock moves on.
    input.buttonPressed(1, {400, 100});
    // The long press has not begun after 0.4 s but has after 0.6 s.
    RunLoop::main().advance(0.4);
    EXPECT_TRUE(pressStates.empty());
    RunLoop::main().advance(0.2);
    EXPECT_EQ(pressStates, std::vector{GestureState::Began});
    input.buttonReleased(1, {400, 100});
    EXPECT_EQ(pressStates, (std::vector{GestureState::Began, GestureState::Ended}));

    // Drag: area pixels at 2x are half points.
    GestureState last = GestureState::Possible;
    Point moved;
    pan->addTarget([&](GestureRecognizer& g) {
        last = g.state();
        moved = pan->translationInView(nullptr);
    });
    // A drag from y 800 to y 680 is 120 area pixels, which is 60 points up at 2x. It starts in the
    // pan's view, so no tap fires.
    input.buttonPressed(1, {300, 800});
    for (double y = 780; y >= 680; y -= 20)
        input.pointerMoved({300, y});
    input.buttonReleased(1, {300, 680});
    EXPECT_EQ(last, GestureState::Ended);
    EXPECT_EQ(moved, (Point{0, -60}));
    EXPECT_EQ(taps, 1);
}

TEST_F(PointerInputTest, OnlyThePrimaryButtonIsAFingerAndItStaysOnTheGlass)
{
    auto pan = PanGestureRecognizer::create();
    place(screenBounds(), pan);
    Point moved;
    GestureState last = GestureState::Possible;
    pan->addTarget([&](GestureRecognizer& g) {
        last = g.state();
        moved = pan->translationInView(nullptr);
    });

    // Button 3 never touches the window.
    input.buttonPressed(3, {300, 300});
    input.pointerMoved({300, 500});
    EXPECT_FALSE(window->isTouchDown()) << "the secondary button is no finger";
    input.buttonReleased(3, {300, 500});

    // Dragged far below the screen, the finger ends on its bottom edge.
    input.buttonPressed(1, {300, 1000});
    input.buttonPressed(1, {10, 10});  // a second press while down changes nothing
    input.pointerMoved({300, 1100});
    input.buttonReleased(1, {300, 3000});
    EXPECT_EQ(last, GestureState::Ended);
    EXPECT_EQ(moved, (Point{0, kScreenHeight - 500}));

    // The desktop taking the pointer away cancels the touch.
    input.buttonPressed(1, {300, 300});
    input.pointerMoved({300, 400});
    EXPECT_EQ(last, GestureState::Began);
    // Cancelling ends the gesture as Cancelled and lifts the touch, so the release that follows is
    // ignored.
    input.cancel();
    EXPECT_EQ(last, GestureState::Cancelled);
    EXPECT_FALSE(window->isTouchDown());
    input.buttonReleased(1, {300, 400});
    EXPECT_EQ(last, GestureState::Cancelled) << "the release after a cancel belongs to no touch";
}

// Logs the start of each drag and its end, with the list's y offset at that moment.
class DragLog : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { log += "begin "; }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override
    {
        log += "end@" + std::to_string(static_cast<int>(s.contentOffset().y)) + " ";
    }
    std::string log;
};

// The strip is at list y 100 to 200, which is area y 200 to 400 at 2x. Its content is 960 wide and
// as tall as the strip itself.
TEST_F(PointerInputTest, TheWheelMovesTheScrollViewUnderThePointer)
{
    // A list with a sideways strip of pictures in it.
    auto list = ScrollView::create({0, 0, 320, 400});
    list->setContentSize({320, 1000});
    window->addSubview(list);
    auto strip = ScrollView::create({0, 100, 320, 100});
    strip->setContentSize({960, 100});
    list->addSubview(strip);
    auto delegate = std::make_shared<DragLog>();
    list->setDelegate(delegate);

    using Unit = PointerInput::WheelUnit;
    struct Case {
        const char* what;
        Point area;
        double dx, dy;
        Unit unit;
        Point list, strip;
    } cases[] = {
        {"one click down", {100, 100}, 0, 1, Unit::Notches, {0, 40}, {0, 0}},
        {"a touchpad's pixels at 2x", {100, 100}, 0, 30, Unit::Pixels, {0, 15}, {0, 0}},
        {"down over the strip moves the list", {100, 300}, 0, 1, Unit::Notches, {0, 40}, {0, 0}},
        {"sideways over the strip moves the strip", {100, 300}, 1, 0, Unit::Notches, {0, 0}, {40, 0}},
        {"sideways over the list alone", {100, 100}, 1, 0, Unit::Notches, {0, 0}, {0, 0}},
        {"no further than the end", {100, 100}, 0, 100, Unit::Notches, {0, 600}, {0, 0}},
        {"no further than the start", {100, 100}, 0, -1, Unit::Notches, {0, 0}, {0, 0}},
        {"below the list", {100, 900}, 0, 1, Unit::Notches, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->setContentOffset({0, 0});
        strip->setContentOffset({0, 0});
        input.wheel(c.area, c.dx, c.dy, c.unit);
        EXPECT_EQ(list->contentOffset(), c.list);
        EXPECT_EQ(strip->contentOffset(), c.strip);
        // A quiet second between cases ends each burst, so every case starts a new one.
        RunLoop::main().advance(1);
    }

    // A burst of wheel clicks is one drag for the screen, ended once the wheel is quiet.
    list->setContentOffset({0, 0});
    delegate->log.clear();
    // Two notches 0.1 s apart make one drag. It ends after the wheel has been quiet, at 2 x 40 =
    // 80.
    input.wheel({100, 100}, 0, 1, Unit::Notches);
    RunLoop::main().advance(0.1);
    input.wheel({100, 100}, 0, 1, Unit::Notches);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(delegate->log, "begin ");
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->log, "begin end@80 ");
}

TEST_F(PointerInputTest, TheWheelPullsAListPastAnEdgeItRestsAtSoItsBandsLoad)
{
    // A list with both refresh bands, as the paged lists have them.
    auto list = ScrollView::create({0, 0, 320, 400});
    list->setContentSize({320, 1000});
    window->addSubview(list);
    auto header = RefreshHeaderView::header();
    header->setScrollView(list);
    auto footer = RefreshFooterView::footer();
    footer->setScrollView(list);
    std::vector<std::string> started;
    header->setBeginRefreshingBlock([&](RefreshBaseView&) { started.push_back("header"); });
    footer->setBeginRefreshingBlock([&](RefreshBaseView&) { started.push_back("footer"); });
    window->layoutIfNeeded();
    using Unit = PointerInput::WheelUnit;
    // The sign of n sets the direction. With 0.05 s between clicks, they stay inside one burst.
    auto clicks = [&](int n) {
        for (int i = 0; i < std::abs(n); ++i) {
            input.wheel({100, 100}, 0, n > 0 ? 1 : -1, Unit::Notches);
            RunLoop::main().advance(0.05);
        }
    };

    // 30 clicks would be 1200 points, but the burst stops at 600.
    clicks(30);
    EXPECT_EQ(list->contentOffset().y, 600) << "a burst that reaches the end stops there, however long";
    RunLoop::main().advance(1);
    EXPECT_TRUE(started.empty());

    // Only a burst that starts at the edge pulls past it.
    clicks(1);
    EXPECT_EQ(list->contentOffset().y, 640) << "a new burst at the end pulls past it";
    RunLoop::main().advance(1);
    EXPECT_TRUE(started.empty()) << "40 points is not far enough to load";
    EXPECT_EQ(list->contentOffset().y, 600) << "and springs back";

    // Five clicks would be 200 points past the end, but the pull stops at 80, and that is far
    // enough to start the footer.
    clicks(5);
    EXPECT_EQ(list->contentOffset().y, 680) << "a pull goes no further than 80 points";
    RunLoop::main().advance(1);
    EXPECT_EQ(started, (std::vector<std::string>{"footer"}));
    footer->endRefreshing();
    RunLoop::main().advance(1);

    clicks(-30);
    EXPECT_EQ(list->contentOffset().y, 0);
    RunLoop::main().advance(1);
    // Two clicks make an 80-point pull above the top, which starts the header.
    clicks(-2);
    RunLoop::main().advance(1);
    EXPECT_EQ(started, (std::vector<std::string>{"footer", "header"})) << "the top edge reloads the same way";
}

TEST_F(PointerInputTest, CtrlWheelPinchesTheViewUnderThePointerOneBurstAtATime)
{
    std::vector<std::string> log;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) {
        const double scale = static_cast<PinchGestureRecognizer&>(g).scale();
        log.push_back(g.state() == GestureState::Began     ? "began"
                      : g.state() == GestureState::Changed ? "x" + std::to_string(static_cast<int>(scale * 100))
                                                           : "ended");
    });
    place({0, 0, 320, 300}, pinch);

    // Area y 700 is screen y 350, which is below the pinch view. A scale of 0 is refused.
    EXPECT_FALSE(input.pinch({100, 700}, 1.25)) << "nothing pinches down there";
    EXPECT_FALSE(input.pinch({100, 100}, 0)) << "no such scale";
    EXPECT_TRUE(input.pinch({100, 100}, 1.25));
    RunLoop::main().advance(0.1);
    // The second pinch within 0.1 s joins the same burst, so its scales multiply: 1.25 x 1.25 =
    // 1.5625, logged as x156.
    EXPECT_TRUE(input.pinch({300, 500}, 1.25)) << "the burst stays with its view";
    EXPECT_EQ(pinch->locationInView(nullptr), (Point{50, 50})) << "where the burst began, in screen points";
    RunLoop::main().advance(1);
    input.pinch({100, 100}, 0.8);
    RunLoop::main().advance(1);
    // After a quiet second each burst ends, and the 0.8 pinch begins a new gesture.
    EXPECT_EQ(log, (std::vector<std::string>{"began", "x125", "x156", "ended", "began", "x80", "ended"}));
}

}  // namespace
