// Random bytes and random JSON through the markup parser, the measuring, the rich-text runs
// and the record parsers: nothing a server or another user sends may crash them.
#include <gtest/gtest.h>

#include <limits>

#include <cairo.h>
#include <random>

#include "core/Pindao.h"
#include "core/Post.h"
#include "core/QNReply.h"
#include "platform/foundation/RunLoop.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNRichTextView.h"
#include "reading/QNVFaceImage.h"

namespace {

class FuzzTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
    // A fixed seed makes every run draw the same inputs, so a failing round repeats.
    std::mt19937 random{20261214};

    // Uniform in 0 to n-1, so n must be at least 1. below(40) can give 0, and then markup()
    // returns an empty string.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Text made of markup pieces, digits, emoji, broken UTF-8 and plain bytes.
    std::string markup()
    {
        // The pieces mix markup openers, an 18-digit run that joined with other digits passes 64
        // bits, cut-off UTF-8 ("\xF0\x9F"), stray lead bytes, and a keycap and a variation
        // selector without their bases.
        static const char* pieces[] = {"[img:", "[yy:", "]", ":", "[f", "0", "12", "999999999999999999",
                                       "http://", "www.", ".cn", "/", "138", "-", "\n", "😀", "1\u20E3",
                                       "中", "\xF0\x9F", "\xFF", "\xC3", " ", "[", "\u2764", "\uFE0F"};
        std::string s;
        const int n = below(40);
        for (int i = 0; i < n; ++i) {
            // One draw in four appends a raw byte from 0 to 255, so embedded NUL bytes can occur.
            if (below(4) == 0)
                s += static_cast<char>(below(256));
            else
                s += pieces[below(static_cast<int>(std::size(pieces)))];
        }
        return s;
    }

    pf::Json value(int depth)
    {
        // Past depth 2, only choices 0 to 6 remain: no arrays or objects. This bounds the nesting.
        switch (below(depth > 2 ? 7 : 9)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 0;
        case 2:
            // The three lowest signed 64-bit values.
            return std::numeric_limits<std::int64_t>::min() + below(3);
        case 3:
            return std::uniform_real_distribution<double>(-1e300, 1e300)(random);
        case 4:
            // The three highest unsigned 64-bit values, none of which fits a signed 64-bit
            // integer.
            return static_cast<std::uint64_t>(std::numeric_limits<std::uint64_t>::max() - below(3));
        case 5:
        // Two choices lead to text, so strings come up twice as often as each other scalar kind.
        case 6:
            return markup();
        case 7: {
            pf::Json a = pf::Json::array();
            for (int i = below(5); i > 0; --i)
                a.push_back(value(depth + 1));
            return a;
        }
        default:
            return object(depth + 1);
        }
    }

    pf::Json object(int depth)
    {
        // Field names the record parsers read, so random values of any type land where a number,
        // list or text is expected.
        static const char* keys[] = {"post_id", "uid", "subject", "content", "bbs_kind", "kind", "create_time",
                                     "img_list", "img_wh", "start_time", "url", "sub_list", "reply_time",
                                     "user_name", "isPraise", "id", "kind_id", "title", "gps_lat", "k_status",
                                     "w12", "h12", "h1234", "w1234", "distance", "act_time_info"};
        pf::Json o = pf::Json::object();
        // Zero to eleven entries. A repeated key overwrites the earlier value.
        for (int i = below(12); i > 0; --i)
            o[keys[below(static_cast<int>(std::size(keys)))]] = value(depth);
        return o;
    }
};

TEST_F(FuzzTest, MarkupAndRichTextSurviveRandomText)
{
    auto font = pf::Font::systemFontOfSize(17);
    for (int round = 0; round < 300; ++round) {
        const std::string text = markup();
        auto segments = QNCoreTextRegularMatch::arrayFromString(text);
        ASSERT_TRUE(segments);
        std::size_t units = 0;
        for (const auto& s : *segments)
            units += pf::utf16::length(s->string);
        // The segments must cover the text exactly, measured in UTF-16 units: nothing dropped and
        // nothing repeated.
        EXPECT_EQ(units, pf::utf16::length(text));
        // The image sizes come from a random object, so missing or mistyped size fields reach the
        // measuring as well.
        QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            *segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(object(0)), font, 6, 300);
        for (const auto& s : *segments)
            EXPECT_GE(s->rect.height(), 0);
        // The results are not checked: only that measuring, stripping and converting finish on any
        // text.
        QNRichTextView::boundingRectWithSize({300, 999}, font, text, 4);
        QNVFaceImage::stringContainsEmoji(text);
        QNVFaceImage::wordToFace(text);
    }
}

TEST_F(FuzzTest, RichTextViewDrawsRandomText)
{
    // An off-screen 300 by 120 ARGB surface to draw into. It is destroyed after the rounds.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 120);
    cairo_t* cr = cairo_create(surface);
    auto view = QNRichTextView::create({0, 0, 300, 120});
    for (int round = 0; round < 100; ++round) {
        // Two joined pieces make a seam between unrelated markup. Each draw fills
        // runRectDictionary, whose widths are checked.
        view->setText(markup() + markup());
        view->draw(cr, view->bounds());
        for (const auto& [rect, run] : view->runRectDictionary)
            EXPECT_GE(rect.width(), 0);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(FuzzTest, RecordsSurviveRandomJson)
{
    for (int round = 0; round < 500; ++round) {
        // Every tenth round feeds a value of any kind, such as null, a number or an array, where
        // the parsers expect an object.
        const pf::Json json = round % 10 == 0 ? value(0) : object(0);
        auto post = Post::getPostByJson(json, 60);
        post->removeSmallImageWithWidth(0);
        QNReply::replyFromJson(json);
        QNSubReply::subReplyFromJson(json);
        Pindao::getPindaoByJson(json);
    }
}

}  // namespace
