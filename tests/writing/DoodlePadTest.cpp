// The doodle pad: strokes as a finger draws them, undo, redo and clear, the pen each stroke
// keeps, and two pads that keep their own drawings.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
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

// A finger's move draws only the stroke in progress over a picture of the finished strokes; after
// every kind of edit the pad must look exactly as a fresh pad given the same strokes.
TEST_F(DoodlePadTest, TheDrawingAfterEachEditLooksAsAFreshPadsWithTheSameStrokes)
{
    auto pad = padOnScreen(0);
    auto strokeAcross = [&](int color, int width, double y) {
        pad->setLineColor(color);
        pad->setlineWidth(width);
        for (double x = 20; x <= 300; x += 14)
            pad->addPoint({x, y + 30 * std::sin(x / 40)});
        pad->endStroke();
    };
    // Every byte of the two pictures within rounding of each other.
    auto samePixels = [](cairo_surface_t* a, cairo_surface_t* b) {
        cairo_surface_flush(a);
        cairo_surface_flush(b);
        const int h = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
        if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) ||
            h != cairo_image_surface_get_height(b) || stride != cairo_image_surface_get_stride(b))
            return false;
        const unsigned char* pa = cairo_image_surface_get_data(a);
        const unsigned char* pb = cairo_image_surface_get_data(b);
        for (int i = 0; i < h * stride; ++i)
            if (std::abs(pa[i] - pb[i]) > 3)
                return false;
        return true;
    };
    struct Edit {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Edit> edits{
        {"three strokes", [&] { strokeAcross(1, 9, 60), strokeAcross(5, 3, 100), strokeAcross(4, 21, 80); }},
        {"undo", [&] { pad->revocation(); }},
        {"undo again", [&] { pad->revocation(); }},
        {"redo", [&] { pad->refrom(); }},
        {"a new stroke", [&] { strokeAcross(7, 12, 90); }},
        {"a stroke in progress with another pen",
         [&] {
             pad->setLineColor(2);
             pad->setlineWidth(15);
             pad->addPoint({30, 30});
             pad->addPoint({290, 170});
         }},
        {"a finger's drag on it cancelled",
         [&] {
             const std::size_t strokes = pad->strokes().size(), points = pad->strokeInProgress().size();
             std::vector<std::pair<pf::Log::Level, std::string>> lines;
             pf::Log::setSink([&lines](pf::Log::Level level, const std::string& line) { lines.emplace_back(level, line); });
             pf::test::drag({{40, 160}, {120, 100}, {250, 60}}, false);
             pad->window()->touchCancelled();
             pf::Log::setSink(nullptr);
             // Only the log hears of it: the points so far stay in the stroke in progress.
             EXPECT_EQ(lines, (std::vector<std::pair<pf::Log::Level, std::string>>{
                                  {pf::Log::Level::Info, "doodle touch cancelled"}}));
             EXPECT_EQ(pad->strokes().size(), strokes);
             EXPECT_EQ(pad->strokeInProgress().size(), points + 2);
         }},
        {"the stroke in progress finished", [&] { pad->endStroke(); }},
        {"another background", [&] { pad->setBackgroundColor(pf::Color::rgb255(252, 211, 217)); }},
        {"clear", [&] { pad->clear(); }},
        {"a stroke after the clear", [&] { strokeAcross(0, 5, 120); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.act();
        auto fresh = DrawPad::create(pad->frame());
        fresh->setBackgroundColor(pad->backgroundColor());
        for (const auto& s : pad->strokes()) {
            fresh->setLineColor(s.color);
            fresh->setlineWidth(s.width);
            for (const auto& p : s.points)
                fresh->addPoint(p);
            fresh->endStroke();
        }
        fresh->setLineColor(pad->lineColor());
        fresh->setlineWidth(pad->lineWidth());
        for (const auto& p : pad->strokeInProgress())
            fresh->addPoint(p);
        EXPECT_TRUE(samePixels(pf::test::render(*pad).get(), pf::test::render(*fresh).get()));
        // Drawn at another scale (a 1x snapshot, as the upload takes) and back, it stays right.
        if (&edit == &edits[2] || &edit == &edits.back()) {
            EXPECT_TRUE(samePixels(pf::test::render(*pad, 1).get(), pf::test::render(*fresh, 1).get()));
            EXPECT_TRUE(samePixels(pf::test::render(*pad).get(), pf::test::render(*fresh).get()));
        }
    }
}

}  // namespace
