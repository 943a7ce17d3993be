/*
 * Checks how views are drawn into cairo image surfaces, using the UITest fixture's window, test
 * clock and pixel helpers. Animations run on that clock through advance: a view's model values
 * change at once, while its presentation values and its drawn picture move over time.
 * inkRowsOnWhite measures where dark ink lands vertically for label and text field tests, by
 * placing a view on a white stage, rendering it and scanning the rows. SlowToDraw advances the
 * clock from inside its own draw, so a single frame can outlast an animation.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UITest.h"

#include <cairo.h>

#include <cstdio>

using namespace pf;
using namespace pf::test;

namespace {
class RenderTest : public UITest {};

// The rows, in points, that hold dark ink when `view` is drawn on a white stage 100 points high.
struct InkRows {
    // The value -1 marks "no ink found"; an empty result then has height 0, which is why callers
    // assert a positive height before comparing middles.
    double top = -1, bottom = -1;
    // Example: ink from 40 to 60 points gives a middle of 50, the stage's vertical centre.
    double middle() const { return (top + bottom) / 2; }
    double height() const { return bottom - top; }
};
InkRows inkRowsOnWhite(const std::shared_ptr<View>& view)
{
    auto stage = View::create({0, 0, 320, 100});
    stage->setBackgroundColor(Color::white());
    stage->addSubview(view);
    auto pixels = render(*stage, 2);
    InkRows ink;
    // The loop bounds of 200 rows and 640 columns are the 320 by 100 point stage rendered at scale
    // 2. The first dark pixel in a row ends the scan of that row. Top is set once, and bottom
    // follows the last inked row. Example: ink in pixel rows 80 to 119 gives top 40 and bottom 60
    // points.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixelAt(pixels.get(), x, y).r < 0.5) {
                ink.top = ink.top < 0 ? y / 2.0 : ink.top;
                ink.bottom = (y + 1) / 2.0;
                break;
            }
    // Detaching the view lets a caller measure the same view again after changing it, as the
    // password test does.
    view->removeFromSuperview();
    return ink;
}

// A view that takes long to draw: the clock moves on while the frame is drawn.
class SlowToDraw : public View {
public:
    static std::shared_ptr<SlowToDraw> create(double seconds)
    {
        // The view sits at y 300, away from the pixels the test reads, and has no background. Its
        // only effect is on the clock.
        auto view = std::shared_ptr<SlowToDraw>(new SlowToDraw(Rect{0, 300, 10, 10}));
        view->seconds_ = seconds;
        return view;
    }
    // Every draw moves the test clock forward by seconds_, as if drawing this view took that long.
    void draw(cairo_t*, const Rect&) override { advance(seconds_); }

private:
    using View::View;
    double seconds_ = 0;
};

TEST_F(RenderTest, AnimationsMoveOnTheClockKeepFinalValuesAndCompleteInOrder)
{
    auto box = View::create({0, 0, 100, 100});
    box->setBackgroundColor(Color::red());
    window->addSubview(box);
    std::vector<std::string> done;
    // A half-second move from x 0 to 200. Its completion must report that it finished.
    Animation::animateWithDuration(0.5, [&] { box->setFrame({200, 0, 100, 100}); }, [&](bool finished) {
        EXPECT_TRUE(finished);
        done.push_back("move");
    });
    // The fade starts after a 0.25 delay and runs for 0.25 seconds, so it ends at 0.5, the same
    // moment as the move. The expected order "move" then "fade" follows the order of registration.
    Animation::animateWithDuration(0.25, 0.25, AnimationOptions{AnimationCurve::Linear},
                                   [&] { box->setAlpha(0.5); }, [&](bool) { done.push_back("fade"); });
    // Hit testing uses the model frame: point (250, 50) falls in the new frame, which spans x 200
    // to 300, even though the box has not yet moved on screen.
    EXPECT_EQ(box->frame().x(), 200) << "the model takes the final value at once";
    EXPECT_EQ(window->hitTest({250, 50}), box);
    // This is half way through the move, so the presentation centre lies strictly between the
    // start at 50 and the end at 250.
    advance(0.25);
    EXPECT_GT(box->presentationCenter().x, 50);
    EXPECT_LT(box->presentationCenter().x, 250);
    // Drawn where it is on screen now, not where it will end.
    auto mid = render(*window, 1);
    EXPECT_TRUE(colorNear(pixelAt(mid.get(), int(box->presentationCenter().x), 50), Color::red()));
    EXPECT_TRUE(done.empty());
    // A total of 0.55 seconds is past the 0.5 second end of both animations.
    advance(0.3);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "fade"}));
    EXPECT_EQ(box->presentationCenter().x, 250);
    EXPECT_DOUBLE_EQ(box->presentationAlpha(), 0.5);
    EXPECT_FALSE(box->isAnimating());

    // Turned off, blocks apply at once and completions still come on the loop.
    Animation::setAnimationsEnabled(false);
    bool completed = false;
    Animation::animateWithDuration(2, [&] { box->setCenter({10, 10}); }, [&](bool) { completed = true; });
    // With animations off, the presentation value matches the new centre before any clock time
    // passes.
    EXPECT_EQ(box->presentationCenter().x, 10);
    // The completion is delivered only when the run loop turns, even with no time passing.
    advance(0);
    EXPECT_TRUE(completed);
}

TEST_F(RenderTest, AFrameThatCatchesAnAnimationPartWayAsksForTheNextEvenWhenTheAnimationEndsMeanwhile)
{
    auto box = View::create({0, 0, 100, 100});
    box->setBackgroundColor(Color::red());
    window->addSubview(box);
    // Drawn after the box, and slower than the whole move.
    window->addSubview(SlowToDraw::create(0.5));
    // frame() draws the whole window once into this 320 by 568 surface at one pixel per point, as
    // a screen refresh would. The surface keeps the latest picture for reading.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 568), cairo_surface_destroy);
    auto frame = [&] {
        cairo_t* cr = cairo_create(surface.get());
        window->renderWindow(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
    };
    // A first frame clears any pending request, so a later needsFrame can come only from the
    // animation.
    frame();
    ASSERT_FALSE(window->needsFrame());

    Animation::animateWithDuration(0.25, [&] { box->setFrame({200, 0, 100, 100}); });
    advance(0.1);
    // While this frame is drawn, SlowToDraw pushes the clock from 0.1 to 0.6, past the 0.25 end of
    // the move. The box was already painted part way by then, so the picture is stale.
    frame();
    EXPECT_FALSE(colorNear(pixelAt(surface.get(), 250, 50), Color::red())) << "this picture has the box part way";
    EXPECT_TRUE(window->needsFrame()) << "the half-way picture is not the last";
    // This frame paints the box at its end, and needs no further frame after it.
    frame();
    EXPECT_TRUE(colorNear(pixelAt(surface.get(), 250, 50), Color::red()));
    EXPECT_FALSE(window->needsFrame()) << "once the picture shows the end, frames stop";
}

TEST_F(RenderTest, ComposedScreenRendersItsPiecesWhereTheyBelong)
{
    auto vc = ViewController::create();
    vc->setTitle("社区");
    auto nav = NavigationController::create(vc);
    nav->navigationBar()->setBarTintColor(Color::defaultTheme());
    show(nav);
    auto label = Label::create({20, 100, 280, 30});
    label->setText("欢迎来到社区");
    label->setFont(Font::boldSystemFontOfSize(20));
    label->setTextColor(Color::black());
    label->setTextAlignment(TextAlignment::Center);
    vc->view()->addSubview(label);
    auto button = Button::create({60, 200, 200, 44});
    button->setBackgroundColor(Color::blue());
    button->setCornerRadius(8);
    button->setTitle("登录", ControlState::Normal);
    vc->view()->addSubview(button);

    // Scale 2 gives 640 by 1136 pixels, which makes the window 320 by 568 points.
    auto png = render(*window, 2);
    ASSERT_EQ(cairo_image_surface_get_width(png.get()), 640);
    ASSERT_EQ(cairo_image_surface_get_height(png.get()), 1136);
    // Converts a point position to its pixel at scale 2.
    auto at = [&](double x, double y) { return pixelAt(png.get(), int(x * 2), int(y * 2)); };
    // Point y 5 is above the bar's usual area, yet it shows the bar tint. Point y 80 is below the
    // bar and shows the white content.
    EXPECT_TRUE(colorNear(at(5, 5), Color::defaultTheme())) << "the bar paints the status bar too";
    EXPECT_TRUE(colorNear(at(5, 40), Color::defaultTheme()));
    EXPECT_TRUE(colorNear(at(5, 80), Color::white()));
    // (62, 222) lies inside the button's frame of x 60 to 260 and y 200 to 244.
    EXPECT_TRUE(colorNear(at(62, 222), Color::blue()));
    // With a radius of 8, the extreme corner at (60.5, 200.5) lies outside the rounded shape, so
    // the white behind it shows.
    EXPECT_TRUE(colorNear(at(60.5, 200.5), Color::white())) << "the rounded corner is cut";
    // Some dark title pixels in the bar's middle and text in the label's middle.
    auto hasInk = [&](Rect r, Color background) {
        // Half-point steps visit every pixel at scale 2. Any pixel more than 0.2 from the
        // background counts as ink.
        for (double y = r.minY(); y < r.maxY(); y += 0.5)
            for (double x = r.minX(); x < r.maxX(); x += 0.5)
                if (!colorNear(at(x, y), background, 0.2))
                    return true;
        return false;
    };
    // The region is centred on x 160, the middle of the 320-point bar, where the title is drawn.
    EXPECT_TRUE(hasInk({140, 30, 40, 24}, Color::defaultTheme()));
    EXPECT_TRUE(hasInk({130, 105, 60, 20}, Color::white()));
    EXPECT_TRUE(hasInk({140, 210, 40, 24}, Color::blue()));
    // The empty area below the button must hold no stray drawing.
    EXPECT_FALSE(hasInk({20, 300, 280, 100}, Color::white()));

    std::string path = home->file("screen.png");
    EXPECT_TRUE(renderViewToPNG(*window, path, 1));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char sig[8] = {};
    // A PNG file starts with an 8-byte signature whose second byte is 'P'.
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    // Writing into a folder that does not exist makes the call report failure.
    EXPECT_FALSE(renderViewToPNG(*window, home->file("no/such/folder/x.png"), 1));
}

// Under a finger a button's picture is drawn darker, on any background, and its transparent
// parts stay clear; a disabled one fades instead.
TEST_F(RenderTest, APressedButtonDarkensItsPictureAndADisabledOneFadesIt)
{
    // The checks at x 45 and 55 expect the 20-point image to be centred in the 100-point button.
    // That puts its red half over 40 to 50 and its clear half over 50 to 60.
    auto stage = View::create({0, 0, 100, 40});
    stage->setBackgroundColor(Color::white());
    auto button = Button::create({0, 0, 100, 40});
    // A red square with a clear stripe down its right half.
    button->setImage(Image::render({20, 20}, 1, [](cairo_t* cr) {
                         cairo_set_source_rgb(cr, 1, 0, 0);
                         cairo_rectangle(cr, 0, 0, 10, 20);
                         cairo_fill(cr);
                     }),
                     ControlState::Normal);
    stage->addSubview(button);
    stage->layoutIfNeeded();
    auto at = [&](double x) {
        // Laying out again before each render lets changes of state, such as highlight or enabled,
        // reach the drawn picture.
        stage->layoutIfNeeded();
        auto pixels = render(*stage, 1);
        return pixelAt(pixels.get(), int(x), 20);
    };
    EXPECT_TRUE(colorNear(at(45), Color::red()));
    button->setHighlighted(true);
    const Color pressed = at(45);
    // A red channel below 0.8 with green kept near 0 means the red was darkened. Blending towards
    // white would have raised the green.
    EXPECT_LT(pressed.r, 0.8) << "darker, not washed out towards the white behind it";
    EXPECT_LT(pressed.g, 0.1);
    EXPECT_TRUE(colorNear(at(55), Color::white())) << "the clear part stays clear";
    button->setHighlighted(false);
    EXPECT_TRUE(colorNear(at(45), Color::red()));
    button->setEnabled(false);
    // A green value above 0.3 can only come from the white stage showing through the faded image.
    EXPECT_GT(at(45).g, 0.3) << "faded towards the white behind it";
}

TEST_F(RenderTest, LabelDrawsAColouredRangeOfItsAttributedText)
{
    auto label = Label::create({0, 0, 200, 40});
    label->setBackgroundColor(Color::white());
    label->setFont(Font::boldSystemFontOfSize(30));
    AttributedString text("黑黑红红");
    // Colours the last two of the four characters red. The checks below expect red only in the
    // right half and the label's black only in the left, each with a 2-pixel margin.
    text.setColor(Color::red(), {2, 2});
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), "黑黑红红");
    Size s = label->sizeThatFits({});
    EXPECT_GT(s.width, 100);
    // A measured height above 30 is what makes the 30-point frame below shorter than the line.
    EXPECT_GT(s.height, 30);
    // Shorter than the line: the line still shows, cut by the label's height.
    label->setFrame({0, 0, s.width, 30});
    auto pixels = render(*label, 1);
    int red = 0, dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < int(s.width); ++x) {
            Color c = pixelAt(pixels.get(), x, y);
            bool isRed = c.r > 0.8 && c.g < 0.3 && c.b < 0.3;
            bool isDark = c.r < 0.3 && c.g < 0.3 && c.b < 0.3;
            if (isRed) {
                ++red;
                EXPECT_GT(x, s.width / 2 - 2);
            }
            if (isDark) {
                ++dark;
                EXPECT_LT(x, s.width / 2 + 2);
            }
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(dark, 20) << "characters without a colour take the label's";
    label->setText("plain");
    // Setting plain text drops the attributed text.
    EXPECT_FALSE(label->attributedText().has_value());
}

TEST_F(RenderTest, LabelTextStaysCentredWhenItsLineIsTallerThanTheLabel)
{
    struct Case {
        std::shared_ptr<Font> font;
        std::string text;
        bool attributed;
        double height;  // shorter than the font's line
    };
    const Case cases[] = {
        {Font::systemFontOfSize(17), "设置", false, 18},  // a settings or own-profile row
        {Font::systemFontOfSize(19), "点击登录", false, 21},
        {Font::systemFontOfSize(12), "UID：10001", false, 14},
        {Font::systemFontOfSize(14), "Settings", false, 16},
        {Font::boldSystemFontOfSize(17), "我的话题", true, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto make = [&](double height) {
            // Every label is centred on y 50 of the stage.
            auto label = Label::create({45, 50 - height / 2, 220, height});
            label->setFont(c.font);
            if (c.attributed)
                label->setAttributedText(AttributedString(c.text));
            else
                label->setText(c.text);
            return label;
        };
        // Each case's height must be below the font's line height, or the case would not test
        // cutting.
        ASSERT_LT(c.height, c.font->lineHeight());
        // A label 20 points taller than its line gives the reference placement of the ink.
        const auto roomy = inkRowsOnWhite(make(c.font->lineHeight() + 20));
        ASSERT_GT(roomy.height(), 0);
        // The tolerance is 20% of the point size, for example 3.4 points for a 17-point font.
        EXPECT_NEAR(roomy.middle(), 50, 0.2 * c.font->pointSize()) << "the ink sits about the label's middle";
        // Cutting the label must move the ink by less than half a point compared with the roomy
        // label.
        EXPECT_NEAR(inkRowsOnWhite(make(c.height)).middle(), roomy.middle(), 0.5)
            << "a label shorter than its line draws the text where a tall one does";
    }
}

TEST_F(RenderTest, TibetanSitsInALabelWhereChineseSits)
{
    // Tibetan's font reaches far below its baseline, for the letters stacked under others, so
    // its line is taller than the label's font's. Letters without stacks (headline to baseline)
    // are compared with Chinese in the same label: rows of tables, the own-profile head row.
    struct Case {
        std::shared_ptr<Font> font;
        double height;
    };
    const Case cases[] = {
        {Font::systemFontOfSize(17), 44},  // a table row's text
        {Font::systemFontOfSize(17), 18},  // a settings row's label, shorter than its line
        {Font::systemFontOfSize(19), 21},
        {Font::boldSystemFontOfSize(17), 30},
        {Font::systemFontOfSize(12), 14},
        {Font::fontWithName("TrebuchetMS-Bold", 15), 20},  // Chinese is taller than its Latin here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.font->pointSize()) + " in " + std::to_string(c.height));
        auto make = [&](const std::string& text) {
            auto label = Label::create({45, 50 - c.height / 2, 220, c.height});
            label->setFont(c.font);
            label->setText(text);
            return label;
        };
        // The same label frame and font are measured with each script, so only the text differs.
        const InkRows chinese = inkRowsOnWhite(make("设置"));
        const InkRows tibetan = inkRowsOnWhite(make("ཀཁག"));
        ASSERT_GT(tibetan.height(), 0);
        // The tolerance is 10% of the point size, for example 1.5 points at 15.
        EXPECT_NEAR(tibetan.middle(), chinese.middle(), 0.1 * c.font->pointSize());
    }
}

TEST_F(RenderTest, PasswordDotsAreNoTallerThanTheLettersTheyStandFor)
{
    auto field = TextField::create({20, 35, 280, 30});
    field->setFont(Font::systemFontOfSize(14));
    field->setText("secret12");
    // The field spans y 35 to 65 on the 100-point stage, so its middle is at 50.
    const auto letters = inkRowsOnWhite(field);
    field->setSecureTextEntry(true);
    const auto dots = inkRowsOnWhite(field);
    ASSERT_GT(dots.height(), 0);
    // A height of 0.3 × 14 = 4.2 points is the least height allowed for the dots of a 14-point
    // font.
    EXPECT_GT(dots.height(), 0.3 * 14) << "the dots are seen";
    EXPECT_LT(dots.height(), letters.height());
    EXPECT_NEAR(dots.middle(), 50, 1.5) << "in the middle of the field";
}

}  // namespace
