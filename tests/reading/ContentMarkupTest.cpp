// Content markup: cutting a content into segments and measuring each segment.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/text/Utf16.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"

namespace {

using Kinds = std::vector<std::pair<std::int64_t, std::string>>;

class ContentMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the run loop on a manual clock. It also sets the host whose links count as kind 3;
        // TearDown sets it back after each test.
        pf::RunLoop::main().useManualClock(1.7e9);
        QNCoreTextRegularMatch::setPortalHost("s.qh.cn");
    }
    void TearDown() override { QNCoreTextRegularMatch::setPortalHost(""); }
};

Kinds segmentsOf(const std::string& content)
{
    Kinds out;
    auto segments = QNCoreTextRegularMatch::arrayFromString(content);
    EXPECT_TRUE(segments);
    // Tags are expected to run 0, 1, 2 and so on in segment order.
    std::int64_t expectedTag = 0;
    for (const auto& s : *segments) {
        EXPECT_EQ(s->tag, expectedTag++);
        out.emplace_back(s->kind, s->string);
    }
    return out;
}

TEST_F(ContentMarkupTest, CutsContentIntoSegments)
{
    struct Case {
        std::string content;
        Kinds segments;
    } cases[] = {
        {"只有文字 [f001]", {{0, "只有文字 [f001]"}}},
        {"", {}},
        {"a[img:12]b\n\n[yy:34:5600]\n", {{0, "a"}, {1, "[img:12]"}, {0, "b\n\n"}, {2, "[yy:34:5600]"}, {0, "\n"}}},
        {"[IMG:7][img:8]", {{1, "[IMG:7]"}, {1, "[img:8]"}}},
        {"[img:]x[img:1234567890123456]", {{0, "[img:]x[img:1234567890123456]"}}},
        {"看http://s.qh.cn/abcdefghijklmnoP!", {{0, "看"}, {3, "http://s.qh.cn/abcdefghijklmno"}, {0, "P!"}}},
        {"http://sxqh.cn/abc", {{0, "http://sxqh.cn/abc"}}},  // the host's dots are literal
        {"😀[img:999999999999999]😀", {{0, "😀"}, {1, "[img:999999999999999]"}, {0, "😀"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(segmentsOf(c.content), c.segments) << c.content;
    // A missing string yields no array, while an empty string yields an empty array.
    EXPECT_FALSE(QNCoreTextRegularMatch::arrayFromString(std::nullopt));
}

TEST_F(ContentMarkupTest, KindOfAWholeString)
{
    struct Case {
        std::optional<std::string> text;
        std::int64_t kind;
    } cases[] = {
        {"[img:1]", 1},       {"[Img:1] ", 0},          {"[yy:1:2]", 2},  {"[yy:1]", 0},
        {"HTTP://S.QH.CN/a1", 3}, {"http://s.qh.cn/", 0}, {std::nullopt, 0}, {"text", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNCoreTextRegularMatch::coreTextKindFromString(c.text), c.kind) << c.text.value_or("none");

    EXPECT_TRUE(QNCoreTextRegularMatch::isExistRegularMatchFromString("a[IMG:3]", "\\[img:\\d+\\]"));
    // A pattern that does not compile gives false.
    EXPECT_FALSE(QNCoreTextRegularMatch::isExistRegularMatchFromString("abc", "(broken"));
    EXPECT_FALSE(QNCoreTextRegularMatch::isExistRegularMatchFromString(std::nullopt, "a"));
    EXPECT_FALSE(QNCoreTextRegularMatch::isExistRegularMatchFromString("a", std::nullopt));
}

TEST_F(ContentMarkupTest, ConvertsServerPictureSizes)
{
    // Widths and heights may be numbers or strings. A missing width becomes 0, as id 30 shows. The
    // one-digit id 7 and the key x99 are not kept.
    pf::Json server = {{"w12", "800"}, {"h12", 1200}, {"w7", 5}, {"h7", 9}, {"h30", "40"}, {"x99", 1}};
    auto sizes = QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(server);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->size(), 2u);  // the one-digit id has no size
    EXPECT_EQ(sizes->at("12"), (pf::Size{800, 1200}));
    EXPECT_EQ(sizes->at("30"), (pf::Size{0, 40}));
    // A width without any height, or an empty object, yields no sizes.
    EXPECT_FALSE(QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(pf::Json{{"w12", 1}}));
    EXPECT_FALSE(QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(pf::Json()));
    EXPECT_FALSE(QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(std::nullopt));
}

TEST_F(ContentMarkupTest, MeasuresSegmentsByKind)
{
    const std::string bigId = "123456789012345";  // beyond 32 bits
    pf::Json server = {{"w12", 800}, {"h12", 1200}, {"w13", 100}, {"h13", 1000}, {"w14", 0}, {"h14", 50},
                       {"w15", 40}, {"h15", 30},    {"w" + bigId, 200}, {"h" + bigId, 100}, {"w3", 10}, {"h3", 10}};
    auto sizes = QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(server);
    struct Case {
        std::string content;
        double height;
    } cases[] = {
        {"[img:12]", 450}, {"[img:13]", 300}, {"[img:99]", 60}, {"[img:14]", 0},
        {"[img:15]", 30},  {"[img:" + bigId + "]", 100}, {"[img:3]", 60}, {"[yy:1:2000]", 44},
        {"http://s.qh.cn/x", 60},
    };
    for (const auto& c : cases) {
        auto segments = *QNCoreTextRegularMatch::arrayFromString(c.content);
        ASSERT_EQ(segments.size(), 1u) << c.content;
        QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(segments, sizes);
        // Every segment is given a width of 300.
        EXPECT_EQ(segments[0]->rect, pf::Rect(0, 0, 300, c.height)) << c.content;
    }
    auto noSizes = *QNCoreTextRegularMatch::arrayFromString(std::string("[img:12]"));
    // With no size table, an image segment falls back to 60.
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(noSizes, std::nullopt);
    EXPECT_EQ(noSizes[0]->rect.height(), 60);
}

TEST_F(ContentMarkupTest, TextHeightGrowsWithLinesAndStopsAtTheBox)
{
    auto font = pf::Font::systemFontOfSize(17);
    auto measure = [&](const std::string& text) {
        QNCoreText segment;
        segment.string = text;
        return QNCoreTextGetSize::coreTextSizeFromCoreText(segment, std::nullopt, font, 6, 300).height;
    };
    const double one = measure("一行");
    // The measured height is a whole number of points.
    EXPECT_EQ(one, std::floor(one));
    EXPECT_GT(one, 17);
    const double two = measure("一行\n两行");
    EXPECT_GT(two, one);
    // A text of many short lines is cut at 500 + 14 points per character.
    std::string many;
    // 400 short lines make 800 characters, counting each newline, so the cap is 500 + 14 × 800.
    for (int i = 0; i < 400; ++i)
        many += "x\n";
    EXPECT_LE(measure(many), 500 + 14 * 800);
    // An empty text measures 0 tall.
    EXPECT_EQ(measure(""), 0);
}

}  // namespace
