// Labels keep their shaped text: drawing again, a scroll of the table they sit in, or setting
// the text they already show costs no shaping; a new text, font, width or line setting does.
// A styled text longer than its label's lines ends in "…" as a plain one does.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using namespace pf;

class LabelShapingTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(1.7e9); }

    // How many shapings `step` costs.
    template <class Step>
    std::uint64_t shapingsOf(Step step)
    {
        const std::uint64_t before = shapingCount();
        step();
        return shapingCount() - before;
    }
};

TEST_F(LabelShapingTest, ALabelIsShapedAgainOnlyWhenWhatItShowsChanges)
{
    for (bool attributed : {false, true}) {
        SCOPED_TRACE(attributed ? "attributed" : "plain");
        auto label = Label::create({0, 0, 120, 40});
        const std::string text = "湖边的第一个话题 a topic title that runs on";
        if (attributed)
            label->setAttributedText(AttributedString(text));
        else
            label->setText(text);
        renderView(*label, 2);
        label->sizeThatFits({120, 0});
        if (attributed) {
            // Drawn cut to its one line: the cut text's shaping is kept as well.
            const auto shown = label->shownAttributedText();
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->string().ends_with("…")) << shown->string();
        }

        EXPECT_EQ(shapingsOf([&] {
                      renderView(*label, 2);
                      label->sizeThatFits({120, 0});
                      if (!attributed)
                          label->setText(text);
                      label->setFrame({0, 0, 120, 40});
                      label->setTextColor(Color::red());
                      label->setHighlighted(true);
                      renderView(*label, 2);
                  }),
                  0u);

        struct Change {
            const char* what;
            std::function<void()> apply;
        } changes[] = {
            {"text", [&] { attributed ? label->setAttributedText(AttributedString("另一个标题，比一行长的另一个标题")) : label->setText("另一个标题"); }},
            {"font", [&] { label->setFont(Font::boldSystemFontOfSize(15)); }},
            {"width", [&] { label->setFrame({0, 0, 60, 40}); }},
            {"lines", [&] { label->setNumberOfLines(2); }},
        };
        for (const auto& change : changes) {
            if (attributed && std::string(change.what) == "lines")
                continue;  // an attributed label lays out all its lines; a line count only cuts them
            EXPECT_GT(shapingsOf([&] {
                          change.apply();
                          renderView(*label, 2);
                      }),
                      0u)
                << change.what;
            EXPECT_EQ(shapingsOf([&] { renderView(*label, 2); }), 0u) << change.what;
        }
    }
}

// A styled text longer than the lines its label shows ends the last line shown with "…": as
// much of the text as leaves room for it, whole characters, without a blank before it. What
// stays keeps its styles, the "…" takes those of the first character cut (drawn, even where
// that one kept a placeholder's box), and the label's text stays the whole text.
TEST_F(LabelShapingTest, AStyledTextLongerThanItsLinesEndsInAnEllipsisKeepingItsStyles)
{
    const auto regular = Font::systemFontOfSize(16), bold = Font::boldSystemFontOfSize(16);
    const double line = regular->lineHeight();
    struct Case {
        const char* what;
        std::string text;
        int numberOfLines;
        double height;
        std::size_t placeholders;  // boxes at the start, as a tag keeps its room
        bool cut;
    };
    const std::string chinese = "冬至包饺子活动欢迎大家一起来玩，带上家人和朋友，我们在湖边等你，不见不散";
    const std::string english = "Dumplings by the lake on the longest night of the year, bring your family and friends along";
    const std::string tibetan = "ཆུ་ཚོད་སྔོན་ལ། བོད་ཡིག་གི་གླེང་གཞི། ཆུ་ཚོད་སྔོན་ལ། བོད་ཡིག་གི་གླེང་གཞི། ཆུ་ཚོད་སྔོན་ལ།";
    const Case cases[] = {
        {"two lines by count", chinese, 2, 200, 0, true},
        {"two lines by height", chinese, 0, 2 * line, 0, true},
        {"one line", chinese, 1, 200, 0, true},
        {"words", english, 2, 200, 0, true},
        {"stacked letters", tibetan, 2, 200, 0, true},
        {"boxes first", chinese, 0, 2 * line, 10, true},
        {"fits", "冬至包饺子", 2, 200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributedString text(std::string(c.placeholders, ' ') + c.text);
        const std::size_t length = text.length();
        text.setFont(regular, {0, length});
        text.setColor(Color::red(), {0, length / 3});
        text.setFont(bold, {length / 3, length / 3});
        text.setColor(Color::blue(), {length / 3, length - length / 3});
        if (c.placeholders)
            text.setPlaceholder({regular->ascender(), -regular->descender(), 4.5}, {0, c.placeholders});
        auto label = Label::create({0, 0, 200, c.height});
        label->setNumberOfLines(c.numberOfLines);
        label->setAttributedText(text);
        renderView(*label, 2);

        ASSERT_TRUE(label->attributedText());
        EXPECT_EQ(*label->attributedText(), text) << "the label's text stays whole";
        const auto shown = label->shownAttributedText();
        ASSERT_TRUE(shown);
        if (!c.cut) {
            EXPECT_EQ(*shown, text);
            continue;
        }
        ASSERT_TRUE(shown->string().ends_with("…")) << shown->string();
        const std::size_t kept = shown->length() - 1;
        ASSERT_LT(kept, length);
        EXPECT_GT(kept, 0u);
        EXPECT_EQ(shown->units().substr(0, kept), text.units().substr(0, kept));
        for (std::size_t i = 0; i < kept; ++i)
            ASSERT_EQ(shown->attributesAt(i), text.attributesAt(i)) << "at " << i;
        const TextAttributes& ellipsis = shown->attributesAt(kept);
        EXPECT_EQ(ellipsis.font, text.attributesAt(kept).font);
        EXPECT_EQ(ellipsis.color, text.attributesAt(kept).color);
        EXPECT_FALSE(ellipsis.placeholder);
        EXPECT_NE(text.units()[kept - 1], u' ') << "no blank before the \"…\"";
        bool whole = false;
        for (const TextRange& character : utf16::composedCharacterRanges(text.units()))
            whole = whole || character.location == kept;
        EXPECT_TRUE(whole) << "cut inside a character at " << kept;

        // The cut text takes the label's lines and not one more; one character more would.
        const std::size_t lines = c.numberOfLines ? std::size_t(c.numberOfLines) : 2;
        EXPECT_EQ(ShapedText::create(*shown, 200)->lines().size(), lines);
        if (c.text == chinese) {
            EXPECT_GT(ShapedText::create(tailTruncated(text, kept + 1), 200)->lines().size(), lines);
        }
    }
}

// The two-line height of a styled text: the height of its lines, its own fonts and boxes
// counted, at most two lines of the font given.
TEST_F(LabelShapingTest, TheTwoLineHeightOfAStyledTextIsCappedAtTwoLines)
{
    const auto font = Font::systemFontOfSize(16);
    const double line = font->lineHeight();
    EXPECT_EQ(twoLineHeight(AttributedString(""), font, 280), 0);
    const std::string one = "冬至包饺子活动欢迎大家一起来";  // 14 characters of 16 points: one line of 280
    const double single = twoLineHeight(AttributedString(one), font, 280);
    EXPECT_GT(single, 0.5 * line);
    EXPECT_LE(single, line + 1);
    EXPECT_EQ(single, twoLineHeight(one, font, 280)) << "the same as the plain text's";
    // Boxes at the start push the last character onto a second line.
    EXPECT_EQ(twoLineHeight(AttributedString(one + "玩"), font, 280), single);
    AttributedString boxed("          " + one + "玩");
    boxed.setPlaceholder({font->ascender(), -font->descender(), 4.5}, {0, 10});
    EXPECT_EQ(twoLineHeight(boxed, font, 280), 2 * line);
    // A bigger font of the text's own is measured, and three lines are capped at two.
    TextAttributes big;
    big.font = Font::systemFontOfSize(24);
    EXPECT_GT(twoLineHeight(AttributedString("冬至包饺子", big), font, 280), single * 1.2);
    EXPECT_EQ(twoLineHeight(AttributedString(one + one + one), font, 280), 2 * line);
    EXPECT_EQ(twoLineHeight(AttributedString(one + one + one, big), font, 280), 2 * line);
}

class ShapingRows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("话题 " + std::to_string(ip.row) + ": a topic title that runs on and on");
        cell->detailTextLabel()->setText("回复 " + std::to_string(ip.row * 7) + " · 12-14 09:30");
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 64; }
};

TEST_F(LabelShapingTest, AScrollDoesNotShapeTheLabelsOfRowsThatStay)
{
    auto rows = std::make_shared<ShapingRows>();
    auto window = Window::create();
    auto table = TableView::create({0, 0, 320, 568});
    window->addSubview(table);
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    renderView(*window, 2);

    // ShapingRows 0 to 8 are on screen before and after these steps: none comes or goes.
    EXPECT_EQ(shapingsOf([&] {
                  for (double y : {2.0, 5.0, 7.0, 3.0}) {
                      table->setContentOffset({0, y});
                      renderView(*window, 2);
                  }
              }),
              0u);
    // A row coming into view is shaped once, when it is given its text.
    const std::uint64_t entering = shapingsOf([&] {
        table->setContentOffset({0, 80});
        renderView(*window, 2);
    });
    EXPECT_GT(entering, 0u);
    EXPECT_LE(entering, 8u);
}

}  // namespace
