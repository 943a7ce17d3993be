// Topic, reply, sub-reply and channel records built from reply dictionaries.
#include <gtest/gtest.h>

#include "core/Pindao.h"
#include "core/PindaoSetting.h"
#include "core/Post.h"
#include "core/QNReply.h"
#include "platform/foundation/RunLoop.h"

using pf::Json;

namespace {

// A fixed "now" for the manual clock, so the relative time texts below come out the same on every
// run.
constexpr double kNow = 1700000000;  // 2023-11-15 06:13:20 in Shanghai

class RecordTest : public ::testing::Test {
protected:
    // Set before each test, so every record built in it reads times against kNow.
    void SetUp() override { pf::RunLoop::main().useManualClock(kNow); }
};

// Builds the img_list ids into *list and returns img_wh with a "w" + id and an "h" + id key per
// picture; widths are numbers and heights are texts, so both forms are read.
Json sizesFor(const std::vector<std::tuple<std::string, int, int>>& pictures, Json* list)
{
    Json wh = Json::object();
    *list = Json::array();
    for (const auto& [id, w, h] : pictures) {
        list->push_back(id);
        wh["w" + id] = w;
        wh["h" + id] = std::to_string(h);  // sizes arrive as numbers or numeric texts
    }
    return wh;
}

TEST_F(RecordTest, PostIdAndCountsReadLeniently)
{
    struct Case {
        Json json;
        std::string postId;
    } cases[] = {
        {Json::object(), "0"},
        {{{"post_id", nullptr}}, "0"},
        {{{"post_id", 12.7}}, "12"},
        {{{"post_id", "345abc"}}, "345"},
        {{{"post_id", "9223372036854775808999"}}, "9223372036854775807"},
        {{{"post_id", Json::array({1})}}, "0"},
    };
    // 12.7 truncates to "12", "345abc" keeps its leading digits, a value past int64 clamps to
    // 9223372036854775807, and null, a missing key or an array all give "0".
    for (const auto& c : cases)
        EXPECT_EQ(Post::getPostByJson(c.json)->postId, c.postId) << c.json.dump();

    // "7" is read as text, 3.9 truncates to 3, null gives 0, and the number 42 becomes the text
    // "42".
    auto post = Post::getPostByJson({{"praise_num", "7"}, {"reply_num", 3.9}, {"read_num", nullptr}, {"uid", 42}});
    EXPECT_EQ(post->zan, 7);
    EXPECT_EQ(post->replyNum, 3);
    EXPECT_EQ(post->readNum, 0);
    EXPECT_EQ(post->uid, "42");
    EXPECT_FALSE(post->isLocked);
}

TEST_F(RecordTest, PostTextFallbacks)
{
    // "kind" wins over "bbs_kind" unless it is null; a null "bbs_kind" alone gives "", and neither
    // key gives no name at all.
    auto name = [](Json j) { return Post::getPostByJson(j)->pindaoName; };
    EXPECT_EQ(name({{"bbs_kind", "A"}, {"kind", "B"}}), "B");
    EXPECT_EQ(name({{"bbs_kind", "A"}, {"kind", nullptr}}), "A");
    EXPECT_EQ(name({{"bbs_kind", nullptr}}), "");
    EXPECT_EQ(name(Json::object()), std::nullopt);

    // With no keys, title, tag and URL are absent, while start and end times come out as the text
    // "(null)".
    auto empty = Post::getPostByJson(Json::object());
    EXPECT_EQ(empty->title, std::nullopt);
    EXPECT_EQ(empty->startTime, "(null)");
    EXPECT_EQ(empty->endTime, "(null)");
    EXPECT_EQ(empty->activtyTag, std::nullopt);
    EXPECT_EQ(empty->postUrl, std::nullopt);

    // Null tag and URL give "" but a null subject leaves the title absent; a numeric start_time
    // becomes its digits.
    auto nulls = Post::getPostByJson({{"act_time_info", nullptr}, {"url", nullptr}, {"subject", nullptr}, {"start_time", 1700}});
    EXPECT_EQ(nulls->activtyTag, "");
    EXPECT_EQ(nulls->postUrl, "");
    EXPECT_EQ(nulls->title, std::nullopt);
    EXPECT_EQ(nulls->startTime, "1700");
}

TEST_F(RecordTest, TimesWithoutAUsableValueAreEmpty)
{
    struct Case {
        Json value;
        std::string text;
    } cases[] = {
        {Json(), ""},  // null
        {"soon", ""},
        {kNow - 30, "刚刚"},
        {std::to_string(static_cast<long>(kNow) - 7200), "2小时前"},
        {kNow - 86400 * 3, "11-12 06:13"},
        {1600000000, "2020-09-13"},
    };
    // Post and Pindao share the rules: 30 s before now gives "刚刚", 7200 s given as text gives
    // "2小时前", three days gives month-day and time, and an older time gives a full date.
    for (const auto& c : cases) {
        EXPECT_EQ(Post::getPostByJson({{"create_time", c.value}})->createTime, c.text) << c.value.dump();
        EXPECT_EQ(Pindao::getPindaoByJson({{"create_time", c.value}})->createTime, c.text) << c.value.dump();
    }
    // A missing create_time gives "" too, just as null and unreadable values do.
    EXPECT_EQ(Post::getPostByJson(Json::object())->createTime, "");
    EXPECT_EQ(Pindao::getPindaoByJson(Json::object())->createTime, "");
}

TEST_F(RecordTest, PictureFilterKeepsThreeBigEnoughPictures)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, int, int>> pictures;
        std::vector<std::string> kept;
    } cases[] = {
        {"exactly the width is too small", {{"1", 120, 120}, {"2", 122, 122}}, {"2"}},
        {"ratio of two is dropped", {{"1", 200, 400}, {"2", 400, 200}, {"3", 200, 399}}, {"3"}},
        {"zero sides are dropped", {{"1", 0, 300}, {"2", 300, 0}}, {}},
        {"only the first three", {{"1", 300, 300}, {"2", 300, 300}, {"3", 300, 300}, {"4", 300, 300}, {"5", 300, 300}},
         {"1", "2", "3"}},
        {"small ones give way to later ones", {{"1", 10, 10}, {"2", 10, 10}, {"3", 10, 10}, {"4", 300, 300}}, {"4"}},
    };
    // Passing 60 applies the filter to each case's sizes; without it every id is kept, so the
    // second record must hold all the pictures.
    for (const auto& c : cases) {
        Json list;
        Json wh = sizesFor(c.pictures, &list);
        auto post = Post::getPostByJson({{"img_list", list}, {"img_wh", wh}}, 60);
        ASSERT_TRUE(post->imageList) << c.what;
        EXPECT_EQ(*post->imageList, c.kept) << c.what;
        auto all = Post::getPostByJson({{"img_list", list}, {"img_wh", wh}});
        EXPECT_EQ(all->imageList->size(), c.pictures.size()) << c.what;
    }

    // When img_wh is null, both the list and the sizes are absent, with or without the filter.
    auto noSizes = Post::getPostByJson({{"img_list", {"1", "2"}}, {"img_wh", nullptr}}, 60);
    EXPECT_FALSE(noSizes->imageList);
    EXPECT_FALSE(noSizes->imageWHs);
    EXPECT_FALSE(Post::getPostByJson({{"img_list", {"1"}}, {"img_wh", nullptr}})->imageList);

    // The width text "801" and the height 1200 are both read, and the size is returned halved,
    // 400.5 × 600; an id with no sizes gives 0 × 0.
    auto sized = Post::getPostByJson({{"img_list", {"7"}}, {"img_wh", {{"w7", "801"}, {"h7", 1200}}}});
    EXPECT_EQ(sized->getImageWidthAndHeightByImageId("7"), (pf::Size{400.5, 600}));
    EXPECT_EQ(sized->getImageWidthAndHeightByImageId("8"), (pf::Size{0, 0}));
}

TEST_F(RecordTest, BadgeByFlag)
{
    struct Case {
        std::int64_t flag;
        std::string name;
    } cases[] = {
        {0x41, "顶_cell.png"}, {0x2, "精_cell.png"}, {0x48, "热_cell.png"}, {0x20, "荐_cell.png"},
        {0x40, ""},            {0xC0, ""},           {0x80, "活_cell.png"}, {0x100, "团_cell.png"},
        {0x200, ""},           {0, ""},
    };
    // 0x40 alone and 0xC0 give no badge while 0x80 alone does, so a bit's badge can depend on the
    // other bits set; 0x200 and 0 give none.
    for (const auto& c : cases)
        EXPECT_EQ(Post::imageNameByPostFlag(c.flag), c.name) << c.flag;
}

// The entry 5 in sub_list is not an object, so only three sub-replies are expected.
TEST_F(RecordTest, ReplyWithSubReplies)
{
    Json json = {
        {"reply_id", "901"},
        {"content", "楼上说得对"},
        {"reply_time", 1699990000},
        {"layer", 3},
        {"img_wh", {{"w12", 10}}},
        {"sub_list",
         {{{"sub_id", 1}, {"user_name", "小明"}, {"content", "同意"}, {"reply_time", kNow - 30}},
          5,
          {{"sub_id", 2}, {"content", "无名"}, {"reply_time", nullptr}},
          {{"sub_id", 3}, {"user_name", nullptr}, {"reply_time", kNow - 30}}}},
    };
    auto reply = QNReply::replyFromJson(json);
    EXPECT_EQ(reply->ID, 901);
    EXPECT_EQ(reply->createTime, 1699990000);
    EXPECT_EQ(reply->layerNumber, 3);
    ASSERT_TRUE(reply->imageWHs);
    EXPECT_EQ(reply->range, (QNPost::Range{0, 0}));
    ASSERT_TRUE(reply->subReplys);
    ASSERT_EQ(reply->subReplys->size(), 3u);
    // The combined text is name, ": ", content, three spaces and the relative time; a null
    // reply_time leaves the time empty.
    EXPECT_EQ((*reply->subReplys)[0]->combinationContent, "小明: 同意   刚刚");
    EXPECT_EQ((*reply->subReplys)[0]->combinationCreateTime, "刚刚");
    // A missing name (or content) shows as "(null)", with its colon.
    EXPECT_EQ((*reply->subReplys)[1]->combinationContent, "(null): 无名   ");
    EXPECT_EQ((*reply->subReplys)[1]->userName, std::nullopt);
    EXPECT_EQ((*reply->subReplys)[2]->combinationContent, "(null): (null)   刚刚");

    // A null or non-array sub_list leaves the list absent, while an empty array gives a present,
    // empty list.
    EXPECT_FALSE(QNReply::replyFromJson({{"sub_list", nullptr}})->subReplys);
    EXPECT_FALSE(QNReply::replyFromJson({{"sub_list", "x"}})->subReplys);
    EXPECT_TRUE(QNReply::replyFromJson({{"sub_list", Json::array()}})->subReplys->empty());
}

TEST_F(RecordTest, ReplyPraisedFlag)
{
    struct Case {
        Json value;
        bool praised;
    } cases[] = {{0, false}, {"0", false}, {Json(), false}, {1, true}, {"1", true}, {2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(QNReply::replyFromJson({{"isPraise", c.value}})->isPraised, c.praised) << c.value.dump();
    EXPECT_FALSE(QNReply::replyFromJson(Json::object())->isPraised);
}

TEST_F(RecordTest, ChannelKeyFallbacks)
{
    struct Case {
        Json json;
        std::string id;
        std::optional<std::string> name;
    } cases[] = {
        {{{"kind_id", 57}}, "57", std::nullopt},
        {{{"id", 9}, {"kind_id", 57}}, "9", std::nullopt},
        {{{"id", nullptr}, {"kind_id", 57}}, "<null>", std::nullopt},
        {{{"id", "x1"}, {"title", "T"}}, "x1", "T"},
        {{{"kind", "K"}, {"title", "T"}, {"bbs_kind", "B"}}, "(null)", "K"},
        {{{"bbs_kind", "B"}}, "(null)", "B"},
    };
    // "id" wins over "kind_id" even when it is null, which shows as "<null>"; with neither, the id
    // is "(null)"; the name comes from "kind", then "title", then "bbs_kind".
    for (const auto& c : cases) {
        auto p = Pindao::getPindaoByJson(c.json);
        EXPECT_EQ(p->pindaoId, c.id) << c.json.dump();
        EXPECT_EQ(p->name, c.name) << c.json.dump();
    }

    // 31.123456789 comes back as 31.123456954956055, the nearest float, so the latitude passes
    // through float; "121.5" is read from text, a null user_num gives "0", and a missing uid gives
    // "(null)".
    auto p = Pindao::getPindaoByJson(
        {{"gps_lat", 31.123456789}, {"gps_lng", "121.5"}, {"user_num", nullptr}, {"k_status", "5"}, {"distance", 1.5}});
    EXPECT_EQ(p->gps_lat, 31.123456954956055);
    EXPECT_EQ(p->gps_lng, 121.5);
    EXPECT_EQ(p->userNum, "0");
    EXPECT_EQ(p->statusValue, 5);
    EXPECT_EQ(p->distance, "1.5");
    EXPECT_EQ(p->uid, "(null)");
    EXPECT_EQ(p->desc, std::nullopt);
}

TEST_F(RecordTest, ChannelRuleTitles)
{
    struct Case {
        std::int64_t bits;
        std::string titles;
    } cases[] = {
        {5, "匿名,语音"}, {31, "匿名,图片,语音,管理员,保护"}, {0, ""}, {32, ""}, {16, "保护"},
    };
    // The low five bits each add one title in a fixed order, 5 = 1 + 4 giving two and 31 giving
    // all five; 32 is past them and gives "".
    for (const auto& c : cases)
        EXPECT_EQ(PindaoSetting::pindaoSettingTitleByValue(c.bits), c.titles) << c.bits;
}

}  // namespace
