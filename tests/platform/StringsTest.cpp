/*
 * Tests the pf string helpers: printf-style formatting, splitting, replacing, trimming, prefix and
 * suffix checks, and percent-unescaping, which must return nothing rather than bytes that are not
 * well-formed UTF-8.
 */
#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
};

TEST_F(StringsTest, FormatHandlesWideValuesAndLongResults)
{
    // The smallest long long is written as minus the largest minus one because 9223372036854775808
    // does not fit a long long literal; the multibyte characters must pass through unchanged.
    EXPECT_EQ(pf::format("%lld|%.1f万|%s", -9223372036854775807LL - 1, 1.5, "中"), "-9223372036854775808|1.5万|中");
    std::string longText(5000, 'x');
    EXPECT_EQ(pf::format("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(pf::format("%02X:%02X", 0xA, 0xFF), "0A:FF");
}

TEST_F(StringsTest, SplitKeepsEmptyPieces)
{
    struct Case {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    // Empty pieces between or after separators are kept, empty text gives one empty piece, and an
    // empty separator leaves the text whole.
    for (const auto& c : std::vector<Case>{
             {"zh|en|bo", "|", {"zh", "en", "bo"}},
             {"a||b|", "|", {"a", "", "b", ""}},
             {"", "|", {""}},
             {"abc", "", {"abc"}},
             {"a##b", "##", {"a", "b"}},
         })
        EXPECT_EQ(pf::split(c.text, c.separator), c.pieces) << c.text;
}

TEST_F(StringsTest, ReplaceTrimAndAffixes)
{
    // Matches are replaced left to right without overlap: the first two characters of "aaa" become
    // "b" and the last "a" stays.
    EXPECT_EQ(pf::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(pf::replaceAll("a.b.c", ".", ""), "abc");
    EXPECT_EQ(pf::replaceAll("abc", "", "x"), "abc");
    // Inserted text is not searched again, so growing "x" into "xx" finishes.
    EXPECT_EQ(pf::replaceAll("x", "x", "xx"), "xx");
    EXPECT_EQ(pf::trim(" \t\n 中 文 \r\n"), "中 文");
    EXPECT_EQ(pf::trim("   "), "");
    EXPECT_TRUE(pf::hasPrefix("lbbs/post", "lbbs/"));
    EXPECT_FALSE(pf::hasPrefix("lb", "lbbs"));
    EXPECT_TRUE(pf::hasSuffix("a.png", ".png"));
    EXPECT_FALSE(pf::hasSuffix("png", ".png"));
}

TEST_F(StringsTest, PercentUnescapeRefusesMalformedEscapesAndBrokenUtf8)
{
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    // '+' stays literal rather than becoming a space, and a '%' without two hex digits rejects the
    // whole input.
    for (const auto& c : std::vector<Case>{
             {"%E4%B8%AD%e6%96%87", "中文"},
             {"a+b%20c", "a+b c"},
             {"100%", std::nullopt},
             {"%4", std::nullopt},
             {"%zz", std::nullopt},
             {"%FF", std::nullopt},          // not UTF-8
             {"%C0%80", std::nullopt},       // overlong zero
             {"%ED%A0%80", std::nullopt},    // a lone surrogate
             {"%F4%90%80%80", std::nullopt}, // past U+10FFFF
             {"%E4%B8", std::nullopt},       // cut short
             {"", ""},
         })
        EXPECT_EQ(pf::percentUnescape(c.in), c.out) << c.in;
}
