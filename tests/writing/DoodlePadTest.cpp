// The doodle pad: strokes as a finger draws them, undo, redo and clear, the pen each stroke
// keeps, and two pads that keep their own drawings.
#include <gtest/gtest.h>

#include "platform/ui/ViewController.h"
#include "tests/writing/WritingFixture.h"
#include "writing/DrawPad.h"

namespace {

class DoodlePadTest : public WritingTest {
protected:
    std::shared_ptr<DrawPad> padOnScreen(double y)
    {
        auto pad = DrawPad::create({0, y, 320, 200});
        pad->setBackgroundColor(pf::Color::white());
        host->view()->addSubview(pad);
        return pad;
    }
    void SetUp() override
    {
        WritingTest::SetUp();
        host = pf::ViewController::create();
        show(host);
    }
    // The colour of the pad's pixel at a point of the pad, drawn at 2x.
    static pf::Color pixel(DrawPad& pad, pf::Point p)
    {
        auto surface = pf::test::render(pad);
        return pf::pixelAt(surface.get(), static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    }

    std::shared_ptr<pf::ViewController> host;
};

TEST_F(DoodlePadTest, UndoRedoAndClearMoveWholeStrokes)
{
    auto pad = padOnScreen(0);
    // A red horizontal stroke and a blue vertical one, crossing at (100, 100).
    pad->setLineColor(1);
    pad->setlineWidth(9);
    for (double x = 40; x <= 160; x += 10)
        pad->addPoint({x, 100});
    pad->endStroke();
    pad->setLineColor(5);
    for (double y = 40; y <= 160; y += 10)
        pad->addPoint({100, y});
    pad->endStroke();
    EXPECT_TRUE(pf::test::colorNear(pixel(*pad, {100, 100}), pf::Color::blue()));

    struct Step {
        const char* name;
        std::function<void()> act;
        std::size_t strokes, redo;
        pf::Color crossing;
    };
    const std::vector<Step> steps{
        {"undo", [&] { pad->revocation(); }, 1, 1, pf::Color::red()},
        {"new green stroke",
         [&] {
             pad->setLineColor(4);
             for (double y = 80; y <= 120; y += 10)
                 pad->addPoint({100, y});
             pad->endStroke();
         },
         2, 1, pf::Color::green()},
        // The undone blue stroke comes back after the green one, on top of it.
        {"redo", [&] { pad->refrom(); }, 3, 0, pf::Color::blue()},
        {"redo with nothing to redo", [&] { pad->refrom(); }, 3, 0, pf::Color::blue()},
        {"clear", [&] { pad->clear(); }, 0, 0, pf::Color::white()},
        {"undo with nothing to undo", [&] { pad->revocation(); }, 0, 0, pf::Color::white()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(pad->strokes().size(), step.strokes);
        EXPECT_EQ(pad->redoStrokes().size(), step.redo);
        EXPECT_TRUE(pf::test::colorNear(pixel(*pad, {100, 100}), step.crossing));
    }
    // The pen stays after a clear; indexes outside the tables are clamped.
    EXPECT_EQ(pad->lineColor(), 4);
    pad->setLineColor(40);
    pad->setlineWidth(-3);
    EXPECT_EQ(pad->lineColor(), DrawPad::kColorCount - 1);
    EXPECT_EQ(pad->lineWidth(), 0);
}

TEST_F(DoodlePadTest, AFingerDrawsFromItsFirstMoveAndTwoPadsKeepTheirOwn)
{
    auto first = padOnScreen(100);
    auto second = padOnScreen(320);
    first->setlineWidth(5);
    pf::test::drag({{20, 150}, {60, 150}, {200, 150}});
    EXPECT_EQ(first->strokes().size(), 1u);
    ASSERT_FALSE(first->strokes()[0].points.empty());
    EXPECT_NEAR(first->strokes()[0].points.front().x, 60, 0.5);  // not where the finger came down
    EXPECT_EQ(first->strokes()[0].width, 5);
    EXPECT_TRUE(second->strokes().empty());
    EXPECT_EQ(second->lineWidth(), 0);
    EXPECT_TRUE(pf::test::colorNear(pixel(*first, {120, 50}), pf::Color::black()));
    EXPECT_TRUE(pf::test::colorNear(pixel(*second, {120, 50}), pf::Color::white()));

    // A tap adds an empty stroke, which an undo takes away unseen.
    ASSERT_TRUE(pf::test::tap(second));
    EXPECT_EQ(second->strokes().size(), 1u);
    EXPECT_TRUE(second->strokes()[0].points.empty());
}

}  // namespace
