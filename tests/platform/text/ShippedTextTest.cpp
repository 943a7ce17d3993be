// The fonts and language tables we ship, as the screens draw them.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"
#include "platform/graphics/PlainText.h"

#include <cctype>
#include <map>
#include <set>
#include <vector>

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

// Every table of a language folder, by table name: each maps the Chinese text to its translation.
std::map<std::string, std::map<std::string, std::string>> shippedTables(const std::string& language)
{
    std::map<std::string, std::map<std::string, std::string>> tables;
    const std::string folder = file::join(PF_DEFAULT_RESOURCE_DIR, language + ".lproj");
    for (const auto& name : file::list(folder)) {
        if (name.size() < 5 || name.substr(name.size() - 5) != ".json")
            continue;
        const auto bytes = file::read(file::join(folder, name));
        const auto parsed = bytes ? json::parse(*bytes) : std::nullopt;
        EXPECT_TRUE(parsed && parsed->is_object()) << language << "/" << name;
        if (!parsed || !parsed->is_object())
            continue;
        for (auto it = parsed->begin(); it != parsed->end(); ++it) {
            EXPECT_TRUE(it.value().is_string()) << language << "/" << name << ": " << it.key();
            if (it.value().is_string())
                tables[name][it.key()] = it.value().get<std::string>();
        }
    }
    return tables;
}

std::set<std::string> shippedKeys(const std::string& language)
{
    std::set<std::string> keys;
    for (const auto& [name, table] : shippedTables(language))
        for (const auto& [key, text] : table)
            keys.insert(key);
    return keys;
}

TEST_F(ShippedTextTest, AKeyReadsTheSameInEveryTableOfItsLanguage)
{
    // The tables of a language are merged and a key keeps the first table's text, so a key
    // that two screens share shows one text in both: a different text in a later table (or
    // other blanks at its ends, which join it to the words around it) is never shown.
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        std::map<std::string, std::pair<std::string, std::string>> first;  // key: table, text
        for (const auto& [name, table] : shippedTables(language))
            for (const auto& [key, text] : table) {
                auto [it, inserted] = first.try_emplace(key, name, text);
                EXPECT_TRUE(inserted || it->second.second == text)
                    << language << ": \"" << key << "\" is \"" << it->second.second << "\" in " << it->second.first
                    << " but \"" << text << "\" in " << name;
            }
    }
}

TEST_F(ShippedTextTest, EnglishAndTibetanTranslateTheSameTexts)
{
    // A key a language lacks shows its Chinese key: English and Tibetan screens translate the
    // same texts, and the Chinese table's own keys (names, not texts) are in both.
    const auto zh = shippedKeys("zh-Hans"), en = shippedKeys("en"), bo = shippedKeys("bo-CN");
    ASSERT_FALSE(en.empty());
    for (const auto& key : zh) {
        EXPECT_TRUE(en.count(key)) << "en lacks " << key;
        EXPECT_TRUE(bo.count(key)) << "bo-CN lacks " << key;
    }
    for (const auto& key : en)
        EXPECT_TRUE(bo.count(key)) << "bo-CN lacks " << key;
    for (const auto& key : bo)
        EXPECT_TRUE(en.count(key)) << "en lacks " << key;
}

// The first and the last code point of a UTF-8 text; 0 for an empty one.
char32_t firstCodePoint(const std::string& text)
{
    if (text.empty())
        return 0;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && i < text.size(); ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

char32_t lastCodePoint(const std::string& text)
{
    std::size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80)
        --i;
    if (i == 0)
        return 0;
    return firstCodePoint(text.substr(i - 1));
}

bool isTibetan(char32_t c) { return c >= 0x0F00 && c <= 0x0FFF; }

TEST_F(ShippedTextTest, TranslatedPiecesKeepTheirWordsApart)
{
    // Screens join looked-up pieces, the settings' follow label and channel word, names and
    // counts without anything between them (the Chinese needs nothing). In English one side of
    // each joint brings its blank; in Tibetan a piece that goes on ends in a syllable mark (or a
    // blank), never in the shad that closes a sentence.
    for (const std::string language : {"en", "bo-CN"}) {
        const auto tr = [&language](const char* key) { return Bundle::main().localizedString(key, language); };
        // The demo community's settings give the follow label and the channel word in Chinese;
        // without settings they are the looked-up defaults.
        for (const auto& [follow, word] : {std::pair<std::string, std::string>{"关注", "频道"}, {tr("关注"), tr("频道")}}) {
            const std::vector<std::vector<std::string>> joined = {
                {tr("我"), follow, tr("的社区"), word},  // the channel square's header
                {tr("点击"), follow, tr("更多"), word},  // and its button
                {tr("你有可能感兴趣的"), word},
                {follow, tr("相同"), word},  // a recommended friend's badge
                {follow, tr("动态")},        // the feeds' third list
                {tr("社区"), word},          // the channel lists' pages
                {tr("创建"), word},
                {tr("编辑"), word},
                {tr("保存"), word},
                {tr("未知的"), word},
                {tr("选择"), word},  // the composer's channel row
                {tr("请选择"), word},
                {tr("请输入"), word, tr("名称")},
                {tr("请输入"), word, tr("名")},
                {tr("请输入"), word, tr("简介")},
                {tr("请搜索你关心的"), word},
                {tr("在此"), word, tr("发表的话题自动匿名")},
                {tr("在此"), word, tr("发表的话题需要管理员权限")},
                {word, tr("主页")},
                {word, tr("信息")},
                {word, tr("名称")},
                {word, tr("图标")},
                {word, tr("设定")},
                {word, tr("简介")},
                {word, tr("粉丝")},
                {tr("私信"), "小青"},  // a chat's title
                {tr("用户"), "UID:10002"},
                {tr("请求加您为"), tr("网友")},
                {tr("赞"), "12"},
                {tr("评论"), "3"},
                {tr("共"), "12", tr("人赞过该帖")},
                {"3456", tr("人想参加")},
                {"59", tr("分钟前")},
                {"23", tr("小时前")},
                {tr("今天") + ":8", tr("话题")},
                {"青湖社区", tr("用户协议")},
            };
            for (const auto& pieces : joined) {
                std::vector<std::string> shown;
                for (const auto& piece : pieces)
                    if (!piece.empty())
                        shown.push_back(piece);
                std::string whole;
                for (const auto& piece : shown)
                    whole += piece;
                for (std::size_t i = 1; i < shown.size(); ++i) {
                    const std::string &left = shown[i - 1], &right = shown[i];
                    SCOPED_TRACE(language + ": \"" + whole + "\" after \"" + left + "\"");
                    if (language == "en") {
                        // A letter, digit or Chinese character on both sides runs the words together.
                        const auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80); };
                        EXPECT_FALSE(inWord(left.back()) && inWord(right.front())) << "no blank between the words";
                        EXPECT_FALSE(left.back() == ' ' && right.front() == ' ') << "two blanks between the words";
                    } else {
                        const char32_t end = lastCodePoint(left), next = firstCodePoint(right);
                        EXPECT_NE(end, U'\u0F0D') << "no shad inside a phrase";
                        if (isTibetan(end) && isTibetan(next)) {
                            EXPECT_EQ(end, U'\u0F0B') << "a syllable mark between Tibetan words";
                        }
                    }
                }
            }
        }
    }
}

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
