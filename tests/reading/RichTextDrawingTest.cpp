// What the rich-text view draws against what it measured: every line of a text drawn in the
// height it was measured at, no added hyphen, faces inside the box, links wrapped over lines,
// and a kept layout given up when the text, width or font changes.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PangoContext.h"
#include "platform/graphics/PlainText.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNRichTextView.h"

namespace {

// Pictures are rendered at two pixels per point, and every helper multiplies point coordinates by
// this, so the point band from 10 to 11 reads pixel rows 20 and 21.
constexpr double kScale = 2;
// The same spacing goes to the measurer, to bodyView and to allLines, so all three lay out the
// same lines; if one used another value, the measured height and the lines checked would disagree.
constexpr double kLineSpace = 6;

class RichTextDrawingTest : public ::testing::Test {
protected:
    // Each test starts with the main run loop on a manual clock set to 1.7e9, so any timing in the
    // view runs from the same fixed time.
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
};

std::shared_ptr<pf::Font> bodyFont()
{
    // measuredHeight and allLines both take their font from here, so their lines break at the same
    // places.
    return pf::Font::systemFontOfSize(17);
}

// The height a text segment is given, as the topic page measures it.
double measuredHeight(const std::string& text, double width)
{
    QNCoreText segment;
    segment.string = text;
    segment.kind = QNCoreText::Text;
    // A text segment has no picture size, so none is passed, and only the height of the returned
    // size is used.
    return QNCoreTextGetSize::coreTextSizeFromCoreText(segment, std::nullopt, bodyFont(), kLineSpace, width).height;
}

std::shared_ptr<QNRichTextView> bodyView(const std::string& text, double width, double height)
{
    auto view = QNRichTextView::create({0, 0, width, height});
    view->setBackgroundColor(pf::Color::white());
    view->setTextColor(pf::Color::rgb255(50, 55, 62));
    view->setLineSpace(kLineSpace);
    view->setText(text);
    return view;
}

// Every line of the text at that width, with no height limit.
std::vector<pf::TextLine> allLines(const std::string& text, double width, pf::AttributedString* decorated = nullptr)
{
    pf::AttributedString s = QNRichTextView::createAttributedStringWithText(text, bodyFont(), kLineSpace);
    // The runs returned are dropped: the call is made because it rewrites s, turning face keys
    // into placeholder characters and marking the runs, and the lines are then laid out over that
    // rewritten text.
    QNRichTextView::createTextRunsWithAttString(s, 7);
    // A height of 1e7 points leaves room for every line, so the list holds the whole text and not
    // just what one box shows.
    pf::TextLayout layout(s, {width, 1e7});
    if (decorated)
        *decorated = s;
    return {layout.lines().begin(), layout.lines().end()};
}

bool isInk(pf::Color c)
{
    // White is 1 in every channel; a pixel counts as ink once any channel falls below 0.8, so very
    // light edge shading is ignored.
    return c.r < 0.8 || c.g < 0.8 || c.b < 0.8;
}

// Whether any pixel of the rows [top, bottom) and columns [left, right) (points) is not white.
bool inkIn(cairo_surface_t* s, double left, double top, double right, double bottom)
{
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Rows and columns are clamped to the surface, so a band partly outside the picture is read
    // only where it exists, and a band wholly outside gives false.
    for (int y = std::max(0, int(top * kScale)); y < std::min(h, int(bottom * kScale)); ++y)
        for (int x = std::max(0, int(left * kScale)); x < std::min(w, int(right * kScale)); ++x)
            if (isInk(pf::pixelAt(s, x, y)))
                return true;
    return false;
}

// The rightmost inked column between two rows, in points (-1: none).
double inkRight(cairo_surface_t* s, double top, double bottom)
{
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Columns are scanned from the right, so the first inked one found is the rightmost. Its right
    // edge is returned, so pixel column 199 at scale 2 reads 100 points.
    for (int x = w - 1; x >= 0; --x)
        for (int y = std::max(0, int(top * kScale)); y < std::min(h, int(bottom * kScale)); ++y)
            if (isInk(pf::pixelAt(s, x, y)))
                return (x + 1) / kScale;
    return -1;
}

TEST_F(RichTextDrawingTest, DrawsEveryMeasuredLineWithoutHyphensAndFacesInsideTheBox)
{
    const std::string cjk =
        "周末去湖边走走，天气很好，风也不大。湖面上有几只白鹭，岸边的柳树刚刚发芽，游人不多，"
        "适合慢慢散步。我们沿着湖走了一圈，在茶馆里坐了一下午，聊到天黑才回家。";
    // Faces come alone and in groups of two and three between characters, so at some widths a line
    // ends on a face or a group wraps.
    const std::string faces = "看[f012]看[f012][f012]看看[f012]看看看[f012][f012][f012]看[f012]看看看看[f012][f012]";
    const std::string texts[] = {
        "一行",
        "一行\n两行",
        cjk,
        "We walked along the lakeside promenade. Incomprehensibilities notwithstanding, we walked on.",
        faces,
        "链接 http://www.qinghu.cn/post/1234567890 见",
    };
    for (const std::string& text : texts) {
        // From 40 to 300 points, the same text breaks into many lines at the narrow widths and
        // into one at the wide ones.
        for (double width : {40.0, 75.0, 120.0, 211.0, 300.0}) {
            SCOPED_TRACE(text + " @ " + std::to_string(width));
            const double height = measuredHeight(text, width);
            pf::AttributedString decorated;
            const std::vector<pf::TextLine> lines = allLines(text, width, &decorated);
            ASSERT_FALSE(lines.empty());
            auto view = bodyView(text, width, height);
            pf::SurfacePtr drawn = pf::renderView(*view, kScale);

            // The last line measured is on the picture.
            const pf::TextLine& last = lines.back();
            // The band reaches from 0.7 of the ascent above the last baseline to one point below
            // it, so it is inked only if that line was drawn.
            EXPECT_TRUE(inkIn(drawn.get(), 0, last.baseline - last.ascent * 0.7, width, last.baseline + 1));

            // What is drawn in the measured height is what a taller box shows: nothing cut,
            // nothing added.
            auto tall = bodyView(text, width, height + 60);
            pf::SurfacePtr whole = pf::renderView(*tall, kScale);
            int differing = 0;
            // The last point of the measured height is left out, and every other pixel row of the
            // two pictures must match exactly.
            for (int y = 0; y < int((height - 1) * kScale); ++y)
                for (int x = 0; x < int(width * kScale); ++x)
                    differing += !(pf::pixelAt(drawn.get(), x, y) == pf::pixelAt(whole.get(), x, y));
            EXPECT_EQ(differing, 0);

            // Each line ends with its own characters: nothing inked to the right of them (an
            // added hyphen would be).
            std::size_t covered = 0;
            for (const pf::TextLine& line : lines) {
                covered += line.range.length;
                double end = line.x;
                // Placeholder runs are skipped, so end is the right edge of the line's own
                // characters and not of a face.
                for (const pf::GlyphRun& run : line.runs)
                    if (!decorated.attributesAt(run.range.location).placeholder)
                        end = std::max(end, line.x + run.offset + run.width);
                std::u16string own = pf::utf16::substring(decorated.units(), line.range);
                // Trailing line breaks and spaces draw nothing, so they are removed before the
                // line's last character is compared.
                while (!own.empty() && (own.back() == u'\n' || own.back() == u' '))
                    own.pop_back();
                const bool endsInFace = !own.empty() && own.back() == u'\uFFFC';
                // A line with nothing left, or one that ends in a face, has no text edge to
                // measure, so it is skipped.
                if (own.empty() || endsInFace)
                    continue;
                const double ownWidth = pf::plaintext::lineWidth(pf::utf16::toUtf8(own), bodyFont());
                // The plain width is compared only for a single run; a line of several runs is
                // checked by its ink alone, within 0.6 points.
                if (line.runs.size() == 1) {
                    EXPECT_NEAR(end - line.x, ownWidth, 0.6) << pf::utf16::toUtf8(own);
                }
                // The band is the line's ascent and descent less one point. Ink more than a point
                // past the last run's edge would be an added character such as a hyphen.
                EXPECT_LE(inkRight(drawn.get(), line.baseline - line.ascent, line.baseline + line.descent - 1), end + 1)
                    << pf::utf16::toUtf8(own);
            }
            // Every character is on a line (line breaks end their line without belonging to it).
            const auto breaks = std::count(decorated.units().begin(), decorated.units().end(), u'\n');
            // For "一行\n两行" the two lines cover 2 and 2 units and there is 1 break, which gives the
            // length of 5.
            EXPECT_EQ(covered + static_cast<std::size_t>(breaks), decorated.length());

            // Every face lies inside the box and is on the picture.
            for (const auto& [rect, run] : view->runRectDictionary) {
                // Only runs that draw themselves, the faces, are checked.
                if (!run->isDrawSelf())
                    continue;
                EXPECT_GE(rect.x(), 0);
                EXPECT_LE(rect.maxX(), width + 0.01);
                const double side = rect.width();
                // Run rects are y-up from the bottom, and a face square sits a quarter of its side
                // below the baseline. With a height of 40, y of 20 and a side of 16, its top in
                // the picture is 40 - (20 - 4) - 16 = 8.
                const double top = height - (rect.y() - side / 4) - side;
                int yellow = 0;
                // Five points down the square's diagonal, from 0.3 to 0.7 of the side, are
                // sampled, and one yellow point is enough.
                for (double d = 0.3; d < 0.75; d += 0.1) {
                    pf::Color c = pf::pixelAt(drawn.get(), int((rect.x() + side * d) * kScale), int((top + side * d) * kScale));
                    yellow += c.r > 0.7 && c.g > 0.5 && c.b < 0.4;
                }
                EXPECT_GT(yellow, 0) << "face at " << rect.x() << ", " << rect.y();
            }
        }
    }
}

TEST_F(RichTextDrawingTest, TheTwoLinesOfAWrappedLinkAreBothTouchable)
{
    struct Ends : QNRichTextViewDelegate {
        std::vector<std::string> ended;
        // Only the end of a touch is recorded, with the text of the run.
        void richTextViewTouchEndRun(QNRichTextView*, const QNRichTextRunPtr& run) override { ended.push_back(run->text); }
    };
    auto window = pf::Window::create();
    const std::string text = "详见 http://www.qinghu.cn/post/1234567890 欢迎";
    const double width = 250;
    auto view = bodyView(text, width, measuredHeight(text, width));
    window->addSubview(view);
    auto ends = std::make_shared<Ends>();
    view->setDelegage(ends);
    // The run rects are filled when the view is drawn, so drawing has to come before they are
    // read.
    pf::renderView(*window, 1);

    std::vector<pf::Rect> areas;
    for (const auto& [rect, run] : view->runRectDictionary)
        if (run->text == "http://www.qinghu.cn/post/1234567890")
            areas.push_back(rect);
    // The link wraps at 250 points, so it has one rect on each of its two lines.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_GT(areas[0].y(), areas[1].y());  // the first part above the second (y up)
    for (const pf::Rect& area : areas) {
        // Run rects are y-up, so the middle is flipped with the frame's height before it is turned
        // into a window point.
        const pf::Point inWindow = view->convertPointToWindow({area.midX(), view->frame().height() - area.midY()});
        window->touchBegan(inWindow);
        window->touchEnded(inWindow);
    }
    EXPECT_EQ(ends->ended, (std::vector<std::string>{"http://www.qinghu.cn/post/1234567890",
                                                    "http://www.qinghu.cn/post/1234567890"}));
}

TEST_F(RichTextDrawingTest, AMeasuredTextIsShapedOnceForItsMeasureAndEveryDrawing)
{
    const std::string text = "湖边散步[f012]，详见 http://www.qinghu.cn/a 或拨打13812345678。We walked along.";
    const double width = 180;
    // Texts measured before are forgotten, so the count starts from a text no one has shaped yet.
    QNRichTextView::forgetMeasuredTexts();
    const std::uint64_t before = pf::shapingCount();
    const double height = measuredHeight(text, width);
    auto view = bodyView(text, width, height);
    pf::renderView(*view, kScale);
    view->setNeedsDisplay();
    pf::renderView(*view, 1);
    // A single shaping has to serve the measuring and both drawings, the second drawing at another
    // scale after the view was marked for display.
    EXPECT_EQ(pf::shapingCount() - before, 1u);
    // The three runs are the face, the link and the phone number.
    EXPECT_EQ(view->runs.size(), 3u);
}

TEST_F(RichTextDrawingTest, AKeptLayoutGivesWayToANewTextWidthOrFont)
{
    // Pictures of different sizes never match; otherwise every pixel must be equal.
    auto same = [](cairo_surface_t* a, cairo_surface_t* b) {
        const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
        if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
            return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(pf::pixelAt(a, x, y) == pf::pixelAt(b, x, y)))
                    return false;
        return true;
    };
    auto view = bodyView("湖边[f012]散步 http://www.qinghu.cn/a", 200, 80);
    pf::SurfacePtr before = pf::renderView(*view, kScale);
    // Drawing twice with nothing changed gives the same picture.
    EXPECT_TRUE(same(before.get(), pf::renderView(*view, kScale).get()));

    view->setText("茶馆里坐了一下午 13812345678");
    auto fresh = bodyView("茶馆里坐了一下午 13812345678", 200, 80);
    pf::SurfacePtr changed = pf::renderView(*view, kScale);
    EXPECT_FALSE(same(before.get(), changed.get()));
    // After the text changes, the view draws exactly as a new view made with that text.
    EXPECT_TRUE(same(changed.get(), pf::renderView(*fresh, kScale).get()));
    // Only the phone number is left as a run; the face and the link went with the old text.
    ASSERT_EQ(view->runs.size(), 1u);
    EXPECT_EQ(view->runs[0]->text, "13812345678");

    view->setFrame({0, 0, 90, 80});
    fresh->setFrame({0, 0, 90, 80});
    // After the width changes, both views are laid out again at 90 points and must agree.
    EXPECT_TRUE(same(pf::renderView(*view, kScale).get(), pf::renderView(*fresh, kScale).get()));

    view->setFont(pf::Font::systemFontOfSize(12));
    auto small = bodyView("茶馆里坐了一下午 13812345678", 90, 80);
    small->setFont(pf::Font::systemFontOfSize(12));
    // After the font changes, the view matches a view built with the 12-point font and no longer
    // matches the 17-point view.
    EXPECT_TRUE(same(pf::renderView(*view, kScale).get(), pf::renderView(*small, kScale).get()));
    EXPECT_FALSE(same(pf::renderView(*view, kScale).get(), pf::renderView(*fresh, kScale).get()));
}

}  // namespace
