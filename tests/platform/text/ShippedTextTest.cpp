// The fonts and language tables we ship, as the screens draw them.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"
#include "platform/graphics/PlainText.h"

namespace {

using namespace pf;

class ShippedTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock();
        saved = Bundle::main().resourcePath();
        Bundle::main().setResourcePath(PF_DEFAULT_RESOURCE_DIR);
    }
    void TearDown() override { Bundle::main().setResourcePath(saved); }
    std::string saved;
};

TEST_F(ShippedTextTest, TibetanIsDrawnWithRealGlyphs)
{
    // The language picker's row, and a Tibetan title a screen shows.
    for (const std::string text : {"བོད་ཡིག", "ཆུ་ཚོད་སྔོན་ལ།"})
        for (const auto& font : {Font::systemFontOfSize(17), Font::boldSystemFontOfSize(17),
                                 Font::fontWithName("Helvetica", 14)}) {
            SCOPED_TRACE(text + " in " + font->familyName());
            PangoLayout* layout = newPangoLayout();
            pango_layout_set_font_description(layout, font->description());
            pango_layout_set_text(layout, text.c_str(), -1);
            EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "no missing-glyph boxes";
            PangoRectangle ink;
            pango_layout_get_pixel_extents(layout, &ink, nullptr);
            EXPECT_GT(ink.width, 0);
            g_object_unref(layout);
        }
}

TEST_F(ShippedTextTest, EnglishCountWordsLeaveRoomInATopicRow)
{
    // A topic row of the lists reads "赞%@  评论%@  %@" (likes, replies, time) in 12 points over
    // 180 points; the English words end in a space so that the count does not run into them.
    const auto en = [](const std::string& key) { return Bundle::main().localizedString(key, "en"); };
    const std::string like = en("赞"), reply = en("评论");
    ASSERT_NE(like, "赞");
    ASSERT_NE(reply, "评论");
    EXPECT_EQ(like.back(), ' ');
    EXPECT_EQ(reply.back(), ' ');
    const auto font = Font::systemFontOfSize(12);
    for (const std::string likes : {"0", "999", "1.0万", "10万"})
        for (const std::string replies : {"0", "99"})
            for (const std::string& time : {en("刚刚"), "59" + en("分钟前"), "23" + en("小时前"), std::string("12-15 06:30")}) {
                const std::string row = like + likes + "  " + reply + replies + "  " + time;
                EXPECT_LE(plaintext::lineWidth(row, font), 180) << row;
            }
}


TEST_F(ShippedTextTest, EnglishTextsFitTheRoomTheirViewsGive)
{
    // Each English text as its view draws it, against the width that view has for it.
    const auto en = [](const std::string& key) { return Bundle::main().localizedString(key, "en"); };
    const struct {
        std::string where, text;
        double fontSize, room;
    } cases[] = {
        // The topic menu: rows 150 wide whose titles start 47 in, after the icon.
        {"topic menu", en("删除话题"), 15, 150 - 47},
        {"topic menu", en("收藏话题"), 15, 150 - 47},
        {"topic menu", en("举报话题"), 15, 150 - 47},
        {"topic menu", en("最近访客"), 15, 150 - 47},
        {"topic menu", en("分享话题"), 15, 150 - 47},
        {"topic menu", en("倒序查看"), 15, 150 - 47},
        // The activity cell's people label: 100 wide, the short count and the words.
        {"activity cell", "3456" + en("人想参加"), 13, 100},
        {"activity cell", "9999" + en("人想参加"), 13, 100},
        {"activity cell", "99.9万" + en("人想参加"), 13, 100},
        // The own-profile tab's head row signed out: the name is 90 wide.
        {"head row", en("点击登录"), 19, 90},
        // The log-in screen's forgot-password button, 100 wide.
        {"log-in screen", en("忘记密码"), 14, 100},
        // The channel page's title, centred in 100 points, ends before its arrow at x 86.5.
        {"channel title", "频道" + en("主页"), 18, 2 * (86.5 - 50)},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.text.empty());
        EXPECT_LE(plaintext::lineWidth(c.text, Font::systemFontOfSize(c.fontSize)), c.room) << c.where << ": " << c.text;
    }
    // The activity cell draws the last four characters dark: the English word, whole.
    const std::string people = en("人想参加");
    EXPECT_EQ(people.substr(people.size() - 4), "join");
    EXPECT_EQ(people.front(), ' ');
    // The community tab's badge reads "%@:%d%@" of today, the count and topics: the count
    // needs a blank after it.
    EXPECT_EQ(en("话题").front(), ' ');
}

}  // namespace
