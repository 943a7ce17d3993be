#include "platform/graphics/Path.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

using pf::Color;
using pf::Image;
using pf::Path;
using pf::Point;

namespace {

class PathTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
};

double alphaAt(const pf::ImagePtr& image, Point p) { return image->pixelAt(p).a; }

TEST_F(PathTest, RoundCapsReachPastTheEndsButtCapsDoNot)
{
    auto draw = [](pf::LineCap cap) {
        return Image::render({40, 20}, 1, [&](cairo_t* cr) {
            Path line;
            line.moveTo({10, 10}).lineTo({30, 10});
            line.lineWidth = 8;
            line.lineCap = cap;
            line.stroke(cr, Color::black());
        });
    };
    auto butt = draw(pf::LineCap::Butt), round = draw(pf::LineCap::Round);
    EXPECT_EQ(alphaAt(butt, {20, 10}), 1);
    EXPECT_EQ(alphaAt(butt, {8, 10}), 0);
    EXPECT_EQ(alphaAt(round, {7.5, 10}), 1);
    // The round cap is round: the corner beyond the end stays empty.
    EXPECT_EQ(alphaAt(round, {6.5, 6.5}), 0);
}

TEST_F(PathTest, RoundedRectFillsInsideAndLeavesCornersEmpty)
{
    auto out = Image::render({40, 40}, 2, [](cairo_t* cr) {
        Path::roundedRect({0, 0, 40, 40}, 10).fill(cr, Color::red());
    });
    EXPECT_EQ(alphaAt(out, {0.5, 0.5}), 0);
    EXPECT_EQ(alphaAt(out, {39.5, 39.5}), 0);
    EXPECT_EQ(alphaAt(out, {20, 0.5}), 1);
    EXPECT_EQ(alphaAt(out, {5, 5}), 1);  // inside the corner's arc
    EXPECT_TRUE(Path::roundedRect({0, 0, 40, 40}, 10).contains({20, 20}));
    EXPECT_FALSE(Path::roundedRect({0, 0, 40, 40}, 10).contains({1, 1}));
    // A radius larger than the rect allows becomes a circle-ended shape, not a broken path.
    EXPECT_TRUE(Path::roundedRect({0, 0, 40, 10}, 50).contains({20, 5}));
}

TEST_F(PathTest, ArcsTurnClockwiseOnScreen)
{
    // A quarter from 0 to 90 degrees: clockwise with y down passes through the lower right.
    auto sector = [](bool clockwise) {
        Path p;
        p.moveTo({20, 20}).addArc({20, 20}, 15, 0, M_PI / 2, clockwise).close();
        return p;
    };
    EXPECT_TRUE(sector(true).contains({27, 27}));
    EXPECT_FALSE(sector(true).contains({13, 13}));
    EXPECT_TRUE(sector(false).contains({13, 13}));
}

TEST_F(PathTest, ClipLimitsLaterDrawing)
{
    auto out = Image::render({20, 20}, 1, [](cairo_t* cr) {
        cairo_save(cr);
        Path::oval({0, 0, 20, 20}).addClip(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_restore(cr);
        // Restored: no clip any more.
        Path::rect({0, 18, 2, 2}).fill(cr, Color::red());
    });
    EXPECT_EQ(alphaAt(out, {10, 10}), 1);
    EXPECT_EQ(alphaAt(out, {1, 1}), 0);
    EXPECT_EQ(out->pixelAt({1, 19}).r, 1);
}

TEST_F(PathTest, RoundJoinsRoundTheOuterCorner)
{
    auto corner = [](pf::LineJoin join) {
        return Image::render({40, 40}, 1, [&](cairo_t* cr) {
            Path p;
            p.moveTo({10, 30}).lineTo({10, 10}).lineTo({30, 10});
            p.lineWidth = 10;
            p.lineJoin = join;
            p.stroke(cr, Color::black());
        });
    };
    // The mitre fills the outer corner square; the round join leaves its far tip empty.
    EXPECT_EQ(alphaAt(corner(pf::LineJoin::Miter), {5.5, 5.5}), 1);
    EXPECT_EQ(alphaAt(corner(pf::LineJoin::Round), {5.5, 5.5}), 0);
}

}  // namespace
