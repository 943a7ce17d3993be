// A run without a break opportunity (a key held down, a long link) wraps where Pango's own
// word-then-character wrapping puts it, in plain and in attributed text: the run starts on a
// line of its own and fills whole lines, and words around it still wrap at their blanks.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include "platform/graphics/Font.h"
#include "platform/graphics/LongRunBreaks.h"
#include "platform/graphics/PangoContext.h"
#include "platform/graphics/PlainTextLayout.h"
#include "platform/text/ShapedText.h"
#include "platform/text/Utf16.h"

namespace {

using namespace pf;

std::string repeated(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Pango left to itself, as the text's lines have always been wrapped.
PangoLayout* referenceLayout(const std::string& text, const std::shared_ptr<Font>& font, double width)
{
    PangoLayout* layout = newPangoLayout();
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_font_description(layout, font->description());
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    return layout;
}

// Where each line starts, in UTF-16 units.
std::vector<std::size_t> lineStarts(PangoLayout* layout, const std::string& text)
{
    std::vector<std::size_t> starts;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        const auto byte = static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index);
        starts.push_back(utf16::length(text.substr(0, byte)));
    }
    return starts;
}

// The caret before every character stands where it stands in Pango's own layout.
void expectCaretsAsInPango(const PlainTextLayout& plain, PangoLayout* reference, const std::string& text)
{
    int mismatches = 0;
    for (const char* p = text.data();; p = g_utf8_next_char(p)) {
        const auto index = static_cast<std::size_t>(p - text.data());
        PangoRectangle caret;
        pango_layout_get_cursor_pos(reference, static_cast<int>(index), &caret, nullptr);
        const Rect got = plain.caretRect(index);
        if (got.x() != caret.x / double(PANGO_SCALE) || got.y() != caret.y / double(PANGO_SCALE)) {
            if (++mismatches <= 3)
                ADD_FAILURE() << "caret before byte " << index << " at " << got.x() << "," << got.y();
        }
        if (!*p)
            break;
    }
}

struct Case {
    const char* name;
    std::string text;
    double width;
    bool longRun;  // holds a run wider than two lines, which gets breaks of its own
};

std::vector<Case> cases()
{
    const std::string keys = repeated("abcdefghij", 60);
    return {
        {"one long run", keys, 300, true},
        {"words then the run then words", "some words before " + keys + " and words after it", 300, true},
        {"a blank before the run", " " + keys, 300, true},
        {"a short word before the run", "a " + keys, 150, true},
        {"runs in two paragraphs", keys + "\n" + repeated("0123456789", 40), 200, true},
        {"a link among Chinese", "周末去湖边走走，看 http://www.qinghu.cn/" + repeated("xyz", 70) + "?q=1 天气很好", 300, true},
        {"wide and narrow letters", repeated("WWiil.", 50) + " tail", 100, true},
        {"letters with combining accents", repeated("e\xCC\x81", 200), 120, true},
        {"a run ending in a blank", repeated("mn", 120) + " " + repeated("o", 5), 190, true},
        {"a narrow box", repeated("ab", 60), 15, true},
        {"words only", repeated("abcdefghij ", 60), 300, false},
        {"a run a little wider than a line", "begin " + repeated("q", 25) + " end", 150, false},
    };
}

TEST(LongRunWrapTest, WrapsWherePangoAloneWraps)
{
    auto font = Font::systemFontOfSize(17);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        PangoLayout* reference = referenceLayout(c.text, font, c.width);
        const std::vector<std::size_t> expected = lineStarts(reference, c.text);
        ASSERT_GT(expected.size(), 1u);

        // The case reaches what it means to test.
        PangoLayout* broken = pango_layout_copy(reference);
        EXPECT_EQ(LongRunBreaks::apply(broken).empty(), !c.longRun);
        g_object_unref(broken);

        AttributedString attributed(c.text);
        attributed.setFont(font, {0, attributed.length()});
        auto shaped = ShapedText::create(attributed, c.width);
        std::vector<std::size_t> shapedStarts;
        for (const TextLine& line : shaped->lines())
            shapedStarts.push_back(line.range.location);
        EXPECT_EQ(shapedStarts, expected);
        ASSERT_FALSE(shaped->lines().empty());
        EXPECT_EQ(shaped->lines().back().range.end(), attributed.length()) << "no character is lost";

        // The plain layout: the same lines, and the caret before every character where it
        // stands in Pango's own layout.
        TextStyle style;
        style.font = font;
        PlainTextLayout plain(c.text, style, c.width);
        EXPECT_EQ(plain.lineCount(), static_cast<int>(expected.size()));
        expectCaretsAsInPango(plain, reference, c.text);
        g_object_unref(reference);
    }
}

// A text edited in a layout that knows the one before: the lines stay where Pango alone puts
// them, and typing or deleting at the end of a long run, or inside it, measures the text no
// second time; an edit that may move lines before it measures anew.
TEST(LongRunWrapTest, AnEditedTextWrapsWherePangoAloneWraps)
{
    auto font = Font::systemFontOfSize(17);
    TextStyle style;
    style.font = font;
    const std::string keys = repeated("abcdefghij", 60);
    const std::string digits = repeated("0123456789", 60);
    const std::string accents = repeated("e\xCC\x81", 200);
    struct Edit {
        const char* name;
        std::string before, after;
        double width;
        bool measuresAgain;
    } edits[] = {
        {"a key at the end of a long run", keys, keys + "k", 300, false},
        {"the delete key at its end", keys, keys.substr(0, keys.size() - 1), 300, false},
        {"a blank and a word after it", keys, keys + " word", 300, false},
        {"a key at the end, words before the run", "some words before " + keys, "some words before " + keys + "x", 300,
         false},
        {"a key in the middle of the run", keys, keys.substr(0, 300) + "k" + keys.substr(300), 300, false},
        {"a key in a narrow box", repeated("ab", 300), repeated("ab", 300) + "a", 15, false},
        {"a letter after combining accents", accents, accents + "e", 120, false},
        {"a line break after the run", keys, keys + "\n", 300, false},
        {"a long run pasted after it", keys, keys + " " + keys, 300, true},
        {"a Chinese character at its end", keys, keys + "湖", 300, true},
        {"a letter after a run of digits", digits, digits + "a", 300, true},
        {"a key before the run", keys, "k" + keys, 300, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        PlainTextLayout before(e.before, style, e.width);
        const std::uint64_t shapings = shapingCount();
        PlainTextLayout after(e.after, style, e.width, &before);
        EXPECT_EQ(shapingCount() - shapings, e.measuresAgain ? 2u : 1u);

        PangoLayout* reference = referenceLayout(e.after, font, e.width);
        EXPECT_EQ(after.lineCount(), pango_layout_get_line_count(reference));
        expectCaretsAsInPango(after, reference, e.after);
        g_object_unref(reference);
    }
}

}  // namespace
