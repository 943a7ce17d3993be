// UTF-16 helpers, white space, ICU regular expressions, attributed strings and the Pango layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Regex.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"
#include "platform/text/WhiteSpace.h"

namespace {

using pf::TextRange;

class TextEngineTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
};

TEST_F(TextEngineTest, CountsAndSlicesByUtf16Units)
{
    const std::string text = "a中😀b";  // 1 + 1 + 2 + 1 units
    EXPECT_EQ(pf::utf16::length(text), 5u);
    EXPECT_EQ(pf::utf16::substring(text, {1, 3}), "中😀");
    EXPECT_EQ(pf::utf16::substring(text, {4, 10}), "b");
    EXPECT_EQ(pf::utf16::substring(text, {9, 1}), "");
    EXPECT_EQ(pf::utf16::replace(text, {2, 2}, " "), "a中 b");
    // Cutting a pair apart leaves a replacement character, never broken UTF-8.
    EXPECT_EQ(pf::utf16::substring(text, {2, 1}), "\xEF\xBF\xBD");
    EXPECT_EQ(pf::utf16::length("\xFF\xFEok"), 4u);
    EXPECT_EQ(pf::utf16::toUtf8(pf::utf16::fromUtf8("\xC3")), "\xEF\xBF\xBD");
}

// Text from servers and users may be ill-formed: each maximal part of a broken sequence is one
// U+FFFD (as ICU and the encoding standard's decoder give), and the byte that broke it starts
// the next character.
TEST_F(TextEngineTest, ConvertsIllFormedTextOneReplacementPerMaximalPart)
{
    struct Case {
        std::string utf8;
        std::u16string units;
    } cases[] = {
        {"", u""},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC2\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", u"\u00A9\u4E2D\U0001F600"},
        // Truncated sequences: one replacement each, also at the end of the text.
        {"\xE4\xB8" "a", u"\uFFFDa"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        // Bytes that can never begin a character, and stray continuation bytes: one each.
        {"\xC0\xAF\x80\xBF\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Over-long forms, surrogates and code points above U+10FFFF break at their second byte.
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80" "b", u"\uFFFD\uFFFD\uFFFDb"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // The example of the Unicode standard (U+FFFD substitution of maximal subparts).
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::utf16::fromUtf8(c.utf8), c.units) << testing::PrintToString(c.utf8);
    // Unpaired surrogates go out as U+FFFD; a pair as one four-byte character.
    EXPECT_EQ(pf::utf16::toUtf8(u"\xD83D" "a" u"\xDE00"), "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD");
    EXPECT_EQ(pf::utf16::toUtf8(std::u16string{0xD83D, 0xDE00, 0}), std::string("\xF0\x9F\x98\x80\0", 5));
}

TEST_F(TextEngineTest, WalksUserPerceivedCharacters)
{
    // e + combining acute, a face, a keycap sequence, a flag (two regional indicators).
    auto units = pf::utf16::fromUtf8("e\u0301😀1\u20E3🇨🇳x");
    auto ranges = pf::utf16::composedCharacterRanges(units);
    std::vector<TextRange> expected{{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 1}};
    EXPECT_EQ(ranges, expected);
    EXPECT_TRUE(pf::utf16::composedCharacterRanges(u"").empty());
}

// White space and new lines are Unicode's space separators, tab and every line end: each goes
// at either end, and no other character of the plane of the set does.
TEST_F(TextEngineTest, TrimsEveryUnicodeBlankAndLineEndAtBothEndsAndNothingElse)
{
    std::vector<char32_t> blanks = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029,
                                    0x202F, 0x205F, 0x3000};
    for (char32_t c = 0x2000; c <= 0x200A; ++c)
        blanks.push_back(c);
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string one = pf::utf16::toUtf8(std::u16string(1, char16_t(c)));
        const bool blank = std::find(blanks.begin(), blanks.end(), c) != blanks.end();
        const std::string text = one + one + "标\u3000题" + one;
        ASSERT_EQ(pf::trimWhiteSpaceAndNewlines(text), blank ? "标\u3000题" : text) << "U+" << std::hex << unsigned(c);
    }
    struct Case {
        std::string text, trimmed;
    } cases[] = {
        {"", ""},
        {"\u3000\u3000", ""},
        {" \u2028\r\n\u00A0", ""},
        // A character outside the plane, and text that is not UTF-8, stay as they are.
        {"\U0001F600 ", "\U0001F600"},
        {"\xE3\x80", "\xE3\x80"},
        {" \xC2", "\xC2"},
        {"\x80\x85 ", "\x80\x85"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::trimWhiteSpaceAndNewlines(c.text), c.trimmed) << testing::PrintToString(c.text);
}

TEST_F(TextEngineTest, RegexReportsUtf16Ranges)
{
    struct Case {
        const char* pattern;
        unsigned options;
        const char* text;
        std::vector<TextRange> ranges;
    } cases[] = {
        {"\\[img:[0-9]{1,15}\\]", pf::Regex::CaseInsensitive, "😀[IMG:12]", {{2, 8}}},
        {"\\[img:[0-9]{1,15}\\]", pf::Regex::None, "[IMG:12]", {}},
        {"(\\[\\S{1,8}?\\])", pf::Regex::CaseInsensitive, "[a][bb]c]", {{0, 3}, {3, 4}}},
        {"1[358]\\d{9}(?![0-9])", pf::Regex::None, "13812345678 138123456789", {{0, 11}}},
        {"^\\[yy:[0-9]{1,15}:[0-9]{1,15}\\]$", pf::Regex::CaseInsensitive, "[yy:1:2]", {{0, 8}}},
        {"^\\[yy:[0-9]{1,15}:[0-9]{1,15}\\]$", pf::Regex::CaseInsensitive, " [yy:1:2]", {}},
    };
    for (const auto& c : cases) {
        auto regex = pf::Regex::compile(c.pattern, c.options);
        ASSERT_TRUE(regex) << c.pattern;
        std::vector<TextRange> ranges;
        for (const auto& m : regex->matches(std::string_view(c.text)))
            ranges.push_back(m.range);
        EXPECT_EQ(ranges, c.ranges) << c.pattern << " on " << c.text;
    }
    EXPECT_FALSE(pf::Regex::compile("(unclosed"));
}

TEST_F(TextEngineTest, ReplacementTakesTheAttributesOfTheFirstReplacedCharacter)
{
    pf::AttributedString s("ab[f001]cd");
    s.setColor(pf::Color::red(), {2, 6});
    s.setCustom("tag", std::make_shared<int>(7), {2, 1});
    s.replaceCharacters({2, 6}, " ");
    EXPECT_EQ(s.string(), "ab cd");
    ASSERT_TRUE(s.attributesAt(2).color);
    EXPECT_EQ(*s.attributesAt(2).color, pf::Color::red());
    EXPECT_EQ(*std::static_pointer_cast<int>(s.custom("tag", 2)), 7);
    EXPECT_FALSE(s.attributesAt(3).color);
    EXPECT_EQ(s.attributeRunAt(2), (TextRange{2, 1}));
}

pf::AttributedString styled(const std::string& text, double spacing = 0)
{
    pf::TextAttributes a;
    a.font = pf::Font::systemFontOfSize(17);
    a.paragraph = pf::ParagraphStyle{spacing, true};
    return pf::AttributedString(text, a);
}

TEST_F(TextEngineTest, LayoutBreaksAtAnyCharacterAndDropsLinesBelowTheBox)
{
    pf::TextLayout one(styled("short"), {300, 1000});
    ASSERT_EQ(one.lines().size(), 1u);
    EXPECT_GT(one.lines()[0].width, 10);
    EXPECT_LT(one.lines()[0].width, 100);

    // A word longer than the box still breaks, at any character.
    const std::string word(200, 'w');
    pf::TextLayout wrapped(styled(word, 6), {100, 5000});
    ASSERT_GT(wrapped.lines().size(), 2u);
    const auto& l0 = wrapped.lines()[0];
    const auto& l1 = wrapped.lines()[1];
    EXPECT_NEAR(l1.baseline - l0.baseline, l0.descent + 6 + l1.ascent, 0.01);
    std::size_t covered = 0;
    for (const auto& line : wrapped.lines())
        covered += line.range.length;
    EXPECT_EQ(covered, 200u);

    pf::TextLayout cut(styled(word, 6), {100, l0.ascent + l0.descent + 1});
    EXPECT_EQ(cut.lines().size(), 1u);
    pf::TextLayout none(styled(word), {100, 3});
    EXPECT_TRUE(none.lines().empty());
}

TEST_F(TextEngineTest, PlaceholderTakesItsWidthAndSplitsTheRun)
{
    pf::AttributedString s = styled("ab cd");
    s.setPlaceholder({20, 5, 33}, {2, 1});
    s.setCustom("run", std::make_shared<int>(1), {2, 1});
    pf::TextLayout layout(s, {300, 100});
    ASSERT_EQ(layout.lines().size(), 1u);
    const pf::GlyphRun* hole = nullptr;
    for (const auto& run : layout.lines()[0].runs)
        if (run.range == TextRange{2, 1})
            hole = &run;
    ASSERT_NE(hole, nullptr);
    EXPECT_NEAR(hole->width, 33, 0.01);
    EXPECT_NEAR(hole->ascent, 20, 0.01);
    EXPECT_GT(hole->offset, 5);
}

}  // namespace
