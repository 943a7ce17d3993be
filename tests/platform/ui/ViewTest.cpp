/*
 * Tests view behaviour outside the UI fixture: hit testing, touch delivery to a control,
 * conversion between coordinate spaces, subview order with window notifications, layout passes
 * with autoresizing, drawing, and font and plain-text measurement. Before each test the fixture
 * puts the main run loop on a manual clock. Probe records how often its layoutSubviews and
 * didMoveToWindow overrides run, and whether it had a window at the last move. The tests use these
 * records to check when the base view calls those hooks.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pf;

namespace {

class ViewTest : public ::testing::Test {
protected:
    // Starts every test on a manual clock set to 1000.
    void SetUp() override { RunLoop::main().useManualClock(1000); }
};

// A view that records what happens to it.
class Probe : public View {
public:
    static std::shared_ptr<Probe> create(const Rect& frame) { return std::shared_ptr<Probe>(new Probe(frame)); }
    int layouts = 0;
    int windowMoves = 0;
    bool inWindowAtLastMove = false;
    // The override only counts calls, so any counts checked come from the view machinery itself.
    void layoutSubviews() override { ++layouts; }
    void didMoveToWindow() override
    {
        ++windowMoves;
        // The value is read inside the callback, which shows whether window() is already updated
        // when the notification arrives.
        inWindowAtLastMove = window() != nullptr;
    }

protected:
    using View::View;
};

TEST_F(ViewTest, HitTestSkipsHiddenTransparentNonInteractiveAndOutsideParentBounds)
{
    auto window = Window::create();
    auto parent = View::create({0, 0, 100, 100});
    parent->setClipsToBounds(true);
    window->addSubview(parent);
    auto child = View::create({50, 50, 100, 100});  // sticks out of the parent
    parent->addSubview(child);

    // (60, 60) lies inside both the parent (0 to 100) and the child (50 to 150).
    EXPECT_EQ(window->hitTest({60, 60}), child);
    // (120, 120) is inside the child's frame but outside its clipping parent, so no part of the
    // parent's subtree is hit.
    EXPECT_EQ(window->hitTest({120, 120}), window) << "outside the parent nothing of it is hit";
    EXPECT_EQ(window->hitTest({10, 10}), parent);

    struct Case {
        const char* what;
        std::function<void(View&)> change;
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01); }},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (auto& c : cases) {
        auto top = View::create({0, 0, 40, 40});
        auto inner = View::create({0, 0, 20, 20});
        top->addSubview(inner);
        // top is the last subview added and covers (5, 5), while the child begins at 50. This
        // means inner is hit until the change.
        parent->addSubview(top);
        ASSERT_EQ(window->hitTest({5, 5}), inner);
        c.change(*top);
        EXPECT_EQ(window->hitTest({5, 5}), parent) << c.what << " hides its whole subtree";
        top->removeFromSuperview();
    }
    // Alpha 0.02 stays hittable where 0.01 did not; the test's limit lies between these two
    // values.
    auto faint = View::create({0, 0, 40, 40});
    faint->setAlpha(0.02);
    parent->addSubview(faint);
    EXPECT_EQ(window->hitTest({5, 5}), faint);
}

TEST_F(ViewTest, DisabledControlSendsNoActionAndPassesTouchesOn)
{
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto control = Control::create({10, 10, 50, 50});
    window->addSubview(control);
    int ups = 0;
    control->addTarget([&](Control&) { ++ups; }, ControlEvent::TouchUpInside);
    window->touchBegan({20, 20});
    window->touchEnded({20, 20});
    EXPECT_EQ(ups, 1);
    control->setEnabled(false);
    window->touchBegan({20, 20});
    window->touchEnded({20, 20});
    EXPECT_EQ(ups, 1);
    // Lifting the finger far away is no tap.
    control->setEnabled(true);
    window->touchBegan({20, 20});
    // The finger ends at (300, 500), well outside the 50 by 50 control, so lifting it there sends
    // no TouchUpInside.
    window->touchMoved({300, 500});
    window->touchEnded({300, 500});
    EXPECT_EQ(ups, 1);
}

TEST_F(ViewTest, ConvertsThroughOffsetsBoundsOriginAndTransforms)
{
    auto window = Window::create();
    auto a = View::create({10, 20, 200, 200});
    a->setBounds({0, 50, 200, 200});  // scrolled down by 50
    auto b = View::create({30, 60, 40, 40});
    window->addSubview(a);
    a->addSubview(b);
    // a's bounds origin moves its contents up by 50, so b's corner is at (10 + 30, 20 + 60 − 50) =
    // (40, 30) in the window.
    Point inWindow = b->convertPointToView({0, 0}, nullptr);
    EXPECT_DOUBLE_EQ(inWindow.x, 40);
    EXPECT_DOUBLE_EQ(inWindow.y, 30);
    Point back = b->convertPointFromView(inWindow, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    b->setTransform(AffineTransform::rotation(M_PI / 2));
    // Rotated a quarter turn about its centre (50, 80 in a): its top-left corner goes top-right.
    Point corner = b->convertPointToView({0, 0}, a.get());
    EXPECT_NEAR(corner.x, 70, 1e-9);
    EXPECT_NEAR(corner.y, 60, 1e-9);
    // A square turned a quarter turn covers the same area, so the frame keeps width 40 and x 30.
    Rect f = b->frame();
    EXPECT_NEAR(f.width(), 40, 1e-9);
    EXPECT_NEAR(f.x(), 30, 1e-9);
    Rect r = a->convertRectToView({0, 50, 10, 10}, b.get());
    EXPECT_NEAR(r.width(), 10, 1e-9);
}

TEST_F(ViewTest, TreeOperationsKeepOrderAndTellViewsAboutTheWindow)
{
    auto window = Window::create();
    auto container = View::create({0, 0, 100, 100});
    auto a = Probe::create({});
    auto b = View::create({});
    auto c = View::create({});
    container->addSubview(a);
    container->addSubview(b);
    // Inserting c at index 0 puts it first: c, a, b.
    container->insertSubview(c, 0);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    container->addSubview(c);  // re-adding brings it to the front
    EXPECT_EQ(container->subviews().back(), c);
    container->bringSubviewToFront(a);
    EXPECT_EQ(container->subviews().back(), a);
    // The container has no window yet, so adding a to it sends no window notification.
    EXPECT_EQ(a->windowMoves, 0);

    window->addSubview(container);
    EXPECT_EQ(a->windowMoves, 1);
    EXPECT_TRUE(a->inWindowAtLastMove);
    EXPECT_EQ(a->window(), window);
    container->removeFromSuperview();
    // Removing the container from the window notifies a, even though a stays inside the container.
    EXPECT_EQ(a->windowMoves, 2);
    EXPECT_FALSE(a->inWindowAtLastMove);
    EXPECT_EQ(a->superview(), container);

    a->setTag(7);
    EXPECT_EQ(container->viewWithTag(7), a);
    EXPECT_EQ(container->viewWithTag(8), nullptr);
    // A view cannot become its own ancestor.
    a->addSubview(container);
    EXPECT_EQ(container->superview(), nullptr);
}

TEST_F(ViewTest, LayoutRunsOnceWhenNeededAndAutoresizingFollowsTheSuperview)
{
    auto parent = View::create({0, 0, 100, 100});
    auto probe = Probe::create({10, 10, 80, 20});
    probe->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    parent->addSubview(probe);
    EXPECT_EQ(probe->layoutCount(), 0);
    parent->layoutIfNeeded();
    // The second call finds nothing pending and does not lay out again.
    parent->layoutIfNeeded();
    EXPECT_EQ(probe->layouts, 1);
    parent->setFrame({0, 0, 200, 150});
    // The parent grows from 100 by 100 to 200 by 150. The flexible width goes from 80 to 180. The
    // bottom margin stays at 70, so the new y is 150 − 70 − 20 = 60.
    EXPECT_EQ(probe->frame(), Rect(10, 60, 180, 20));
    parent->layoutIfNeeded();
    EXPECT_EQ(probe->layouts, 2) << "a size change lays the subview out again";
    // Setting a frame equal to the current one leaves no pending layout.
    probe->setFrame({10, 60, 180, 20});  // no change, no layout
    parent->layoutIfNeeded();
    EXPECT_EQ(probe->layouts, 2);
}

TEST_F(ViewTest, RendersBackgroundsClippingAlphaAndBorderAtTwoX)
{
    auto root = View::create({0, 0, 100, 100});
    root->setBackgroundColor(Color::white());
    auto box = View::create({10, 10, 40, 40});
    box->setBackgroundColor(Color::red());
    box->setClipsToBounds(true);
    auto overflow = View::create({20, 20, 100, 100});
    overflow->setBackgroundColor(Color::blue());
    box->addSubview(overflow);
    auto faded = View::create({60, 60, 30, 30});
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    faded->setBorderWidth(2);
    faded->setBorderColor(Color::green());
    root->addSubview(box);
    root->addSubview(faded);

    // At scale 2, each pixel coordinate below is twice its coordinate in points.
    auto s = renderView(*root, 2);
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02 && std::fabs(a.g - b.g) < 0.02 && std::fabs(a.b - b.b) < 0.02 &&
               std::fabs(a.a - b.a) < 0.02;
    };
    EXPECT_TRUE(near(pixelAt(s.get(), 30, 30), Color::red()));
    // Pixel 70 is point 35. That point lies inside the overflow view, which starts at 10 + 20 =
    // 30.
    EXPECT_TRUE(near(pixelAt(s.get(), 70, 70), Color::blue()));
    // Pixel 110 is point 55. The overflow view extends there, but the box's clipping stops at 50.
    EXPECT_TRUE(near(pixelAt(s.get(), 110, 110), Color::white())) << "clipped by the red box";
    // Black at alpha 0.5 over white gives 0.5 grey.
    EXPECT_TRUE(near(pixelAt(s.get(), 150, 150), Color{0.5, 0.5, 0.5, 1}));
    // Pixel 121 is point 60.5, which falls within the 2-point border drawn from 60. Green at half
    // alpha over white gives (0.5, 1, 0.5).
    EXPECT_TRUE(near(pixelAt(s.get(), 121, 150), Color{0.5, 1, 0.5, 1})) << "half-transparent green border";
}

TEST_F(ViewTest, FontsAndPlainTextMeasureConsistently)
{
    auto font = Font::systemFontOfSize(15);
    EXPECT_GT(font->ascender(), 0);
    EXPECT_LT(font->descender(), 0);
    // The descender is negative, so this requires the line to be at least ascender plus descent,
    // with 0.01 of slack.
    EXPECT_GE(font->lineHeight(), font->ascender() - font->descender() - 0.01);
    EXPECT_GT(Font::boldSystemFontOfSize(15)->lineHeight(), 0);
    EXPECT_TRUE(Font::fontWithName("HelveticaNeue-Bold", 17)->isBold());
    // An unknown font name still yields a font object.
    EXPECT_FALSE(Font::fontWithName("NoSuchFont", 17)->isBold());

    std::string text = "社区的话题列表 and some words that wrap";
    double one = plaintext::lineWidth(text, font);
    EXPECT_GT(one, 100);
    Size unbounded = plaintext::boundingSize(text, font, {1e9, 1e9});
    // An unbounded width equals the single-line width, rounded up, within 1.
    EXPECT_NEAR(unbounded.width, std::ceil(one), 1);
    Size wrapped = plaintext::boundingSize(text, font, {100, 1e9});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * font->lineHeight() - 1);
    // A box 1.5 lines tall holds only one whole line, so the height is one line.
    Size cut = plaintext::boundingSize(text, font, {100, font->lineHeight() * 1.5});
    EXPECT_NEAR(cut.height, std::ceil(font->lineHeight()), 1) << "only whole lines count";
    TextStyle two;
    two.font = font;
    two.numberOfLines = 2;
    // numberOfLines caps the measured height at two lines, even in an unbounded box.
    EXPECT_NEAR(plaintext::boundingSize(text, two, {100, 1e9}).height, std::ceil(2 * font->lineHeight()), 1);
    EXPECT_EQ(plaintext::boundingSize("", font, {100, 100}), Size{});
    // Bytes that are not valid UTF-8 are still measured, with a positive width.
    EXPECT_GT(plaintext::lineWidth(std::string("bad \xff\xfe utf8"), font), 0);
}

}  // namespace
