// The topic rows of the home lists: heights from the class, frames after a layout pass, and
// what a reused cell leaves behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/PostLockedSQL.h"
#include "core/TimeUtil.h"
#include "home/HotActivityPindaoTableCell3.h"
#include "home/HotPhotoPindaoTableCell.h"
#include "home/PindaoHomeNewsCell.h"
#include "home/QNPostListButton.h"
#include "home/QNSarvoPostCell.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Label.h"
#include "tests/support/UITest.h"

namespace {

// A topic with id "77" and pictures named "900", "901" and so on. imageList is set even for zero
// pictures, so it is empty rather than absent. The author, channel, time and zero replies are
// fixed.
std::shared_ptr<Post> post(const std::string& title, int pictures, std::int64_t reads = 40, std::int64_t likes = 3)
{
    auto p = std::make_shared<Post>();
    p->postId = "77";
    p->title = title;
    p->imageList = std::vector<std::string>{};
    for (int i = 0; i < pictures; ++i)
        p->imageList->push_back(std::to_string(900 + i));
    p->readNum = reads;
    p->zan = likes;
    p->replyNum = 0;
    p->userName = "小满";
    p->pindaoName = "摄影";
    p->createTime = "12-14 09:30";
    return p;
}

// Sets a 320-wide frame and runs layout directly, so frames can be read without a window.
template <class Cell>
void lay(Cell& cell, double height)
{
    cell.setFrame({0, 0, 320, height});
    cell.layoutSubviews();
}

// Only image views still attached to a superview are counted. A thumbnail a reused cell removed
// drops out even if the cell still holds it.
std::vector<double> xs(const std::vector<std::shared_ptr<pf::ImageView>>& views, const pf::View& cell)
{
    std::vector<double> out;
    for (const auto& v : views)
        if (v->superview())
            out.push_back(v->frame().origin.x);
    return out;
}

// Turns a time text into its interval and then into friendly text, the same way the card's
// expected times are built.
std::string friendly(const std::string& text)
{
    return TimeUtil::getFriendlyTime(pf::Json(std::int64_t(TimeUtil::getTimeIntervalFromString(text))));
}

// Long titles are expected to stop at two lines in the measuring font.
double twoLines(const std::shared_ptr<pf::Font>& font) { return 2 * font->lineHeight(); }

using TopicCellTest = pf::test::UITest;

// Too long for two lines in every row tested, so it exercises the two-line cap.
const std::string kLong = "这是一个非常非常长的话题标题，长到一行两行三行都放不下，还要继续写下去直到第五行才结束，"
                          "湖边的故事说也说不完，邻居们每天都有新鲜事要分享给大家听一听";

TEST_F(TopicCellTest, SarvoRowsAndCounts)
{
    // Sarvo titles are measured in bold 18, so a long title adds exactly two lines of that font.
    const double bold2 = twoLines(pf::Font::fontWithName("HelveticaNeue-Bold", 18));
    struct Case {
        std::string title;
        int pictures;
        double height;
    };
    // Titles of ASCII blanks, ideographic spaces or a line separator measure as empty: 122 without
    // pictures and 212 with them, so the picture row adds 90.
    for (const Case& c : {Case{"", 0, 122}, Case{"  \n ", 5, 212}, Case{"\u3000\u3000", 0, 122}, Case{"\u2028", 5, 212},
                          Case{kLong, 0, bold2 + 122}, Case{kLong, 2, bold2 + 212}}) {
        SCOPED_TRACE(c.title + " / " + std::to_string(c.pictures));
        EXPECT_DOUBLE_EQ(QNSarvoPostCell::getCellHeightByPost(*post(c.title, c.pictures)), c.height);
    }
    auto cell = QNSarvoPostCell::create();
    // 12345 reads and 0 likes: reads are shown as "1.2万" and likes as the bare word with no count.
    auto p = post("湖边的雾", 5, 12345, 0);
    const double T = QNSarvoPostCell::getPostTitleHeightByPost(*p);
    cell->setPost(p);
    lay(*cell, QNSarvoPostCell::getCellHeightByPost(*p));
    // Five pictures, but only three thumbnails: each is 90 wide with a 3-point gap, so 10 + 93 =
    // 103 and 103 + 93 = 196.
    EXPECT_EQ(xs(cell->imgs, *cell), (std::vector<double>{10, 103, 196}));
    // Thumbnails start 12 points below the title, which ends at 64 + T.
    EXPECT_EQ(cell->imgs[1]->frame(), (pf::Rect{103, T + 76, 90, 90}));
    EXPECT_EQ(cell->postTitleLab->frame(), (pf::Rect{10, 64, 300, T}));
    EXPECT_EQ(cell->browseBtn->currentTitle(), "1.2万");
    EXPECT_EQ(cell->praiseBtn->currentTitle(), "赞");
    EXPECT_EQ(cell->replyBtn->currentTitle(), "") << "no replies: the picture alone";
    // A 26 × 16 button 10 points from the right edge and 28 above the bottom: x = 284, y = T +
    // 184.
    EXPECT_EQ(cell->replyBtn->frame(), (pf::Rect{320 - 26 - 10, T + 212 - 28, 26, 16}));
    EXPECT_EQ(cell->timeLab->text(), "12-14 09:30   摄影");
    // The title keeps the label's own font: the bold 18 only measures it.
    EXPECT_EQ(*cell->postTitleLab->font(), *pf::Label::create()->font());
    // A thumbnail waits on its square tiled with the bundle picture.
    const auto tile = pf::Image::named("default_bg.png");
    ASSERT_TRUE(tile);
    const auto waiting = cell->imgs[2]->image();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->size(), (pf::Size{90, 90}));
    // Points in the waiting image shifted by 84 and 52 must match the tile's pixels at the
    // unshifted points.
    for (const pf::Point at : {pf::Point{0.5, 0.5}, pf::Point{1.5, 2.5}, pf::Point{3.5, 1.5}})
        EXPECT_EQ(waiting->pixelAt({at.x + 4 * 21, at.y + 4 * 13}), tile->pixelAt(at)) << at.x << "," << at.y;
    // Without a channel name only the channel is missing.
    p->pindaoName.reset();
    lay(*cell, QNSarvoPostCell::getCellHeightByPost(*p));
    // The three-space separator stays even when no channel name follows it.
    EXPECT_EQ(cell->timeLab->text(), "12-14 09:30   ");
    // Reused for a topic without pictures: no thumbnail stays.
    cell->setPost(post("没有图", 0));
    // The height is given directly because it plays no part in whether thumbnails remain.
    lay(*cell, 150);
    EXPECT_TRUE(xs(cell->imgs, *cell).empty());
    // Selecting marks the topic read and greys the title at once.
    cell->setSelected(true);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("77"));
    EXPECT_TRUE(pf::test::colorNear(cell->postTitleLab->textColor(), pf::Color::rgb255(137, 137, 137)));
}

TEST_F(TopicCellTest, CountButtonTitles)
{
    auto button = QNPostListButton::create({0, 0, 90, 16});
    button->setTitle("0", pf::ControlState::Normal);
    // A count of "0" shows no title and measures zero width.
    EXPECT_EQ(button->currentTitle(), "");
    EXPECT_EQ(button->buttonTitleWidth(), 0);
    button->setTitle(std::string(80, '8'), pf::ControlState::Normal);
    // Eighty digits measure 100, the width expected for a title far wider than the button.
    EXPECT_EQ(button->buttonTitleWidth(), 100);
}

TEST_F(TopicCellTest, DefaultRowsByPictureCount)
{
    // One line of this title, measured once and reused by every case with the same title.
    const double h = PindaoHomeNewsCell::getPostTitleHeightByPost(*post("湖边的雾", 0));
    struct Case {
        std::string title;
        int pictures;
        double height;
        std::vector<double> pictureXs;
    };
    // One or two pictures give a fixed 123-high row with a single picture at x 212, whatever the
    // title. Three or more show three pictures and add 133 below the title. Blank titles add
    // nothing: 48 and 133.
    const std::vector<Case> cases = {
        {"湖边的雾", 0, h + 48, {}},
        {"湖边的雾", 1, 123, {212}},
        {"湖边的雾", 2, 123, {212}},
        {"湖边的雾", 3, h + 133, {10, 111, 212}},
        {"", 0, 48, {}},
        {"   ", 3, 133, {10, 111, 212}},
        {"\u3000\u3000", 0, 48, {}},
        {"\u2028\u00A0", 3, 133, {10, 111, 212}},
        {kLong, 0, twoLines(pf::Font::systemFontOfSize(18)) + 48, {}},
    };
    // One cell is reused through every case, so leftover thumbnails from an earlier case would
    // show up in xs.
    auto cell = PindaoHomeNewsCell::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " / " + std::to_string(c.pictures));
        auto p = post(c.title, c.pictures);
        EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*p), c.height);
        cell->setPost(p);
        lay(*cell, c.height);
        EXPECT_EQ(xs(cell->postImages, *cell), c.pictureXs) << "a reused cell keeps no old picture";
        // The name label and the manager button are placed from the bottom, at 23 and 40 points
        // above it.
        EXPECT_EQ(cell->userNameLabel->frame(), (pf::Rect{10, c.height - 23, 80, 13}));
        EXPECT_EQ(cell->managerBtn->frame(), (pf::Rect{280, c.height - 40, 40, 40}));
    }
    // The last case has no pictures, so the vector itself is emptied, not just detached from the
    // cell.
    EXPECT_EQ(cell->postImages.size(), 0u);
    cell->setPost(post("湖边的雾", 1));
    lay(*cell, 123);
    // 192 = 212 − 20, which leaves the title clear of the single picture on the right.
    EXPECT_EQ(cell->postTitleLabel->frame().size.width, 192);
    EXPECT_EQ(cell->postImages[0]->frame(), (pf::Rect{212, 10, 98, 75}));
}

// Every row shows its title without the blanks and line ends at its ends, ideographic ones
// and Unicode's line ends too, and keeps those between its words.
TEST_F(TopicCellTest, TitlesShowWithoutTheirUnicodeBlanksAndLineEnds)
{
    // Leading ideographic spaces and a trailing line separator and no-break space are trimmed; the
    // ideographic space between the words is kept.
    auto p = post("\u3000\u3000湖边\u3000的雾\u2028\u00A0", 0);
    const std::string shown = "湖边\u3000的雾";
    auto news = PindaoHomeNewsCell::create();
    news->setPost(p);
    lay(*news, PindaoHomeNewsCell::getCellHeightByPost(*p));
    EXPECT_EQ(news->postTitleLabel->text(), shown);
    auto sarvo = QNSarvoPostCell::create();
    sarvo->setPost(p);
    lay(*sarvo, QNSarvoPostCell::getCellHeightByPost(*p));
    EXPECT_EQ(sarvo->postTitleLab->text(), shown);
    auto card = HotActivityPindaoTableCell3::create();
    for (const std::string tag : {"骑行", ""}) {
        p->activtyTag = tag;
        card->setPost(p);
        lay(*card, HotActivityPindaoTableCell3::getCellHeightByPost(*p));
        // Ten ASCII spaces precede the title only when a tag is shown.
        EXPECT_EQ(card->postTitleLab->text(), (tag.empty() ? "" : "          ") + shown) << tag;
    }
    // A card's title of blanks alone is the ten blanks' line.
    EXPECT_DOUBLE_EQ(HotActivityPindaoTableCell3::getPostTitleHeightByPost(*post("\u2028\u3000", 0)),
                     HotActivityPindaoTableCell3::getPostTitleHeightByPost(*post("", 0)));
}

TEST_F(TopicCellTest, ActivityCard)
{
    // One line of the 13-point font, counted once in the card's height.
    const double L = pf::Font::systemFontOfSize(13)->lineHeight();
    auto p = post("周末骑行", 0);
    const double T = HotActivityPindaoTableCell3::getPostTitleHeightByPost(*p);
    EXPECT_DOUBLE_EQ(HotActivityPindaoTableCell3::getCellHeightByPost(*p), T + L + 107);
    p->imageList = std::vector<std::string>{"5"};
    // A picture adds 168 to the height.
    EXPECT_DOUBLE_EQ(HotActivityPindaoTableCell3::getCellHeightByPost(*p), T + L + 107 + 168);

    auto cell = HotActivityPindaoTableCell3::create();
    struct Case {
        std::optional<std::string> tag, start, end;
        std::string tagShown, times;
    };
    // A six-character tag shows its first four characters. Empty times give "活动时间：~". A missing
    // time, "(null)", a bare date or "明天" all read as time 0.
    const std::vector<Case> cases = {
        {"湖边摄影大赛", "2026-12-18 09:00:00.000", "2026-12-18 17:30:00.000", "湖边摄影",
         "活动时间：" + friendly("2026-12-18 09:00:00.000") + "~" + friendly("2026-12-18 17:30:00.000")},
        {"骑行", "", "", "骑行", "活动时间：~"},
        // An unreadable time (a missing one reads "(null)") is the time 0: a day in 1970.
        {"", std::nullopt, "(null)", "", "活动时间：" + friendly("") + "~" + friendly("")},
        {"公益", "2026-12-18", "明天", "公益", "活动时间：" + friendly("") + "~" + friendly("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagShown + c.times);
        // The same cell and post are reused, so each case must reset what the one before it
        // showed.
        p->activtyTag = c.tag;
        p->startTime = c.start;
        p->endTime = c.end;
        cell->setPost(p);
        const double H = HotActivityPindaoTableCell3::getCellHeightByPost(*p);
        lay(*cell, H);
        EXPECT_EQ(cell->tagLab->isHidden(), c.tagShown.empty());
        if (!c.tagShown.empty()) {
            EXPECT_EQ(cell->tagLab->text(), c.tagShown);
            EXPECT_EQ(cell->tagLab->frame(), (pf::Rect{20, 44, 44, 15}));
        }
        EXPECT_EQ(cell->activityTimeLab->text(), c.times);
        // The picture sits 52 above the title, then one time line and a 15-point gap. The channel
        // label of height 40 follows, so H = T + L + 275 = T + L + 107 + 168.
        EXPECT_EQ(cell->postImgView->frame(), (pf::Rect{20, T + 52 + L + 15, 280, 168}));
        EXPECT_EQ(cell->pindaoNameLab->frame(), (pf::Rect{20, H - 40, 100, 40}));
        EXPECT_DOUBLE_EQ(cell->pindaoNameLab->frame().origin.y, T + 52 + L + 15 + 168) << "right under the picture";
    }
    // Once its pictures are gone, the image view is both hidden and zero-sized.
    p->imageList = std::vector<std::string>{};
    lay(*cell, HotActivityPindaoTableCell3::getCellHeightByPost(*p));
    EXPECT_TRUE(cell->postImgView->isHidden());
    EXPECT_EQ(cell->postImgView->frame(), pf::Rect{});
    EXPECT_EQ(cell->prosonsLab->text(), "40人想参加");
    // 65 wide at x 235, ending 20 points from the right edge, and 32 above the bottom.
    EXPECT_EQ(cell->joinLab->frame(), (pf::Rect{235, cell->frame().size.height - 32, 65, 24}));
}

// The ten blanks keep the tag's 44 points free at the start of the title's first line, and
// the title's height counts them whether or not a tag is shown, so what is drawn fits it.
TEST_F(TopicCellTest, ActivityTitleStartsRightOfTheTagAndItsHeightCountsTheBlanks)
{
    // One line of the 16-point title font; titles are one or two such lines.
    const double line = pf::Font::systemFontOfSize(16)->lineHeight();
    auto cell = HotActivityPindaoTableCell3::create();
    struct Case {
        std::string title;
        int lines;
    };
    // A Chinese character is 16 points wide: beside the tag's 44 a line of 280 holds 14.
    const std::vector<Case> cases = {{"周末骑行", 1}, {"冬至包饺子", 1}, {"冬至包饺子活动欢迎大家一起来", 1},
                                     {"冬至包饺子活动欢迎大家一起来玩", 2}, {kLong, 2}};
    for (const Case& c : cases) {
        for (const char* tag : {"骑行", ""}) {
            SCOPED_TRACE(c.title + " / " + tag);
            auto p = post(c.title, 0);
            p->activtyTag = tag;
            const double T = HotActivityPindaoTableCell3::getPostTitleHeightByPost(*p);
            // A height above 1.5 lines counts as two lines, and no title may exceed two.
            EXPECT_EQ(T > 1.5 * line ? 2 : 1, c.lines);
            EXPECT_LE(T, 2 * line);
            cell->setPost(p);
            lay(*cell, HotActivityPindaoTableCell3::getCellHeightByPost(*p));
            const pf::Label& title = *cell->postTitleLab;
            ASSERT_EQ(title.frame().size.height, T);
            // Without a tag, only the height is checked.
            if (!*tag)
                continue;
            // The title as the label lays it out, its characters after the blanks marked, which
            // splits the laid-out pieces there and moves no glyph.
            pf::TextAttributes font;
            font.font = title.font();
            ASSERT_TRUE(title.attributedText());
            EXPECT_EQ(title.text(), "          " + c.title) << "the label keeps the whole title";
            pf::AttributedString shown = title.shownAttributedText().value_or(pf::AttributedString(title.text(), font));
            ASSERT_EQ(shown.string().substr(0, 10), "          ");
            // Marking characters 10 onward splits the runs at index 10, so the run starting there
            // gives the x of the first title character.
            shown.setCustom("title", std::make_shared<int>(0), {10, shown.length() - 10});
            const auto shaped = pf::ShapedText::create(shown, title.frame().size.width);
            ASSERT_FALSE(shaped->lines().empty());
            const pf::TextLine& first = shaped->lines().front();
            std::optional<double> titleX;
            for (const pf::GlyphRun& piece : first.runs)
                if (piece.range.location == 10)
                    titleX = title.frame().origin.x + first.x + piece.offset;
            ASSERT_TRUE(titleX);
            // The tag ends at 20 + 44 = 64, and the title's first character must start at or after
            // it.
            EXPECT_GE(*titleX, cell->tagLab->frame().maxX()) << "the tag covers the title's first character";
            // Every line laid out fits the label's height; a title too long for two lines ends
            // its second line with "…".
            EXPECT_EQ(pf::TextLayout(shaped, T).lines().size(), std::size_t(c.lines));
            EXPECT_EQ(shaped->lines().size(), std::size_t(c.lines));
            // For titles that fit, three bytes are the last CJK character in UTF-8, and the shown
            // text ends with it.
            const std::string ending = c.title == kLong ? "…" : c.title.substr(c.title.size() - 3);
            EXPECT_EQ(shown.string().substr(shown.string().size() - ending.size()), ending);
        }
    }
}

TEST_F(TopicCellTest, PhotoRow)
{
    auto cell = HotPhotoPindaoTableCell::create();
    // Three pictures, but two shown, each 159 wide with a 2-point gap: 159 + 2 = 161, and 161 +
    // 159 = 320.
    auto two = post("秋天的青湖", 3, 40, 12345);
    two->replyNum = 7;
    cell->setDataSource(two);
    lay(*cell, 198);
    ASSERT_EQ(cell->postImages.size(), 2u);
    EXPECT_EQ(cell->postImages[0]->frame(), (pf::Rect{0, 0, 159, 160}));
    EXPECT_EQ(cell->postImages[1]->frame(), (pf::Rect{161, 0, 159, 160}));
    // A 30-high strip under the 160-high pictures holds the title, 212 wide from x 5, and the info
    // text, 95 wide from 217 to 312.
    EXPECT_EQ(cell->postTitleBg->frame(), (pf::Rect{0, 160, 320, 30}));
    EXPECT_EQ(cell->postTitleLabel->frame(), (pf::Rect{5, 168, 212, 15}));
    EXPECT_EQ(cell->postInfo->frame(), (pf::Rect{217, 170, 95, 13}));
    // 12345 likes are shown as "1.2万" next to the seven replies.
    EXPECT_EQ(cell->postInfo->text(), "赞1.2万  评论7");
    cell->setDataSource(post("一张", 1));
    lay(*cell, 198);
    ASSERT_EQ(cell->postImages.size(), 1u);
    // A single picture spans the full 320 width.
    EXPECT_EQ(cell->postImages[0]->frame(), (pf::Rect{0, 0, 320, 160}));
    cell->setDataSource(post("没有", 0));
    lay(*cell, 198);
    EXPECT_TRUE(cell->postImages.empty());
    EXPECT_EQ(pf::test::findViews<pf::ImageView>(cell).size(), 1u) << "only the strip is left";
}

}  // namespace
