// The pinch: two fingers measured against their first spread, and the host-driven pinch a
// desktop without two fingers uses, found at a point of the window.
#include "platform/ui/PinchGestureRecognizer.h"
#include "tests/support/UITest.h"

using namespace pf;
using namespace pf::test;

namespace {

class PinchTest : public UITest {
protected:
    // Current and previous locations start equal, so the first move is measured from where the
    // finger landed.
    std::shared_ptr<Touch> finger(Point at)
    {
        auto t = std::make_shared<Touch>();
        t->windowLocation = t->previousWindowLocation = at;
        return t;
    }
    // Keeps the prior location so the recognizer can compare consecutive positions.
    static void move(Touch& t, Point to)
    {
        t.previousWindowLocation = t.windowLocation;
        t.windowLocation = to;
    }
};

TEST_F(PinchTest, TwoFingersScaleByTheirSpreadOnceTheyHaveMovedEnough)
{
    std::vector<GestureState> states;
    std::vector<double> scales;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) {
        states.push_back(g.state());
        scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale());
    });
    auto a = finger({100, 300}), b = finger({200, 300});
    pinch->touchesBegan({a});
    pinch->touchesBegan({b});
    EXPECT_EQ(pinch->numberOfTouches(), 2);
    // The spread goes from 100 to 103.
    move(*b, {203, 300});
    pinch->touchesMoved({b});
    EXPECT_TRUE(states.empty()) << "three points is a wobble, not a pinch";
    move(*a, {75, 300});
    move(*b, {225, 300});
    // A spread of 75 to 225 is 150 against the first 100, giving scale 1.5, reported as Began.
    pinch->touchesMoved({a, b});
    move(*b, {275, 300});
    // A spread of 75 to 275 is 200, giving scale 2.
    pinch->touchesMoved({b});
    // The location is the fingers' midpoint: (75 + 275) / 2 = 175.
    EXPECT_EQ(pinch->locationInView(nullptr).x, 175);
    pinch->touchesEnded({b});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_DOUBLE_EQ(scales[0], 1.5);
    EXPECT_DOUBLE_EQ(scales[1], 2);

    // One finger alone is no pinch: it fails when lifted, and nothing is told.
    pinch->reset();
    states.clear();
    auto lone = finger({50, 50});
    pinch->touchesBegan({lone});
    move(*lone, {150, 50});
    pinch->touchesMoved({lone});
    pinch->touchesEnded({lone});
    EXPECT_EQ(pinch->state(), GestureState::Failed);
    EXPECT_TRUE(states.empty());
}

TEST_F(PinchTest, TheHostPinchesTheViewUnderThePointAndLeavesOneFingerToTheOthers)
{
    auto page = View::create({0, 0, 320, 568});
    auto inner = View::create({20, 20, 100, 100});
    page->addSubview(inner);
    auto beside = View::create({0, 400, 320, 100});
    window->addSubview(page);
    window->addSubview(beside);
    std::vector<GestureState> states;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) { states.push_back(g.state()); });
    page->addGestureRecognizer(pinch);
    int taps = 0;
    page->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));

    // (50,50) falls in inner, a subview of page, and the lookup reaches page's pinch.
    EXPECT_EQ(PinchGestureRecognizer::recognizerAt(*window, {50, 50}), pinch) << "through the inner view";
    // (50,450) lies on beside, which carries no pinch.
    EXPECT_EQ(PinchGestureRecognizer::recognizerAt(*window, {50, 450}), nullptr);

    for (int round = 0; round < 2; ++round) {
        pinch->beginPinch({50, 60});
        pinch->changePinch(1.25);
        EXPECT_DOUBLE_EQ(pinch->scale(), 1.25);
        // Window y 60 is 40 below inner's top, since inner starts at y 20 in page, which sits at
        // 0.
        EXPECT_EQ(pinch->locationInView(inner.get()).y, 40);
        pinch->changePinch(0);  // no such scale
        EXPECT_DOUBLE_EQ(pinch->scale(), 1.25);
        pinch->endPinch();
        EXPECT_EQ(pinch->state(), GestureState::Possible) << "ready for the next pinch";
    }
    // Each round reports Began, Changed and Ended, while changePinch(0) adds nothing: 2 × 3 = 6.
    EXPECT_EQ(states.size(), 6u);
    EXPECT_EQ(states.back(), GestureState::Ended);

    // A finger's tap on the page still reaches the tap recognizer beside the pinch.
    tapAt({200, 200});
    EXPECT_EQ(taps, 1);
    pinch->setEnabled(false);
    // A disabled recognizer is no longer found by recognizerAt.
    EXPECT_EQ(PinchGestureRecognizer::recognizerAt(*window, {50, 50}), nullptr);
}

}  // namespace
