// The topic page's own views: segment stacks, the header, reply and sub-reply rows, the
// likers row and the bar, measured and laid out as the page uses them.
#include <gtest/gtest.h>

#include "core/Post.h"
#include "core/QNReply.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/PlainText.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Label.h"
#include "reading/PostVisitorsCell.h"
#include "reading/PostZanAndReplyView.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextGetView.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNCoreTextView.h"
#include "reading/QNPostReplyCell.h"
#include "reading/QNPostSubReplyCell.h"
#include "reading/QNPostView.h"
#include "reading/QNAudioPlayerManger.h"
#include "reading/QNAudioPlayView.h"
#include "platform/ui/Button.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace {

using pf::Json;

// Parses `content` into segments and measures each one's height for a column `width` wide, using
// the 17-point system font. A parse failure yields an empty list. A null `wh` passes no server
// image sizes, so pictures are measured without them.
QNCoreTextView::Segments measured(const std::string& content, const Json& wh = nullptr, double width = 300)
{
    auto segments = QNCoreTextRegularMatch::arrayFromString(content).value_or(QNCoreTextView::Segments{});
    std::optional<pf::Json> sizes;
    if (!wh.is_null())
        sizes = wh;
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(sizes), pf::Font::systemFontOfSize(17), 6, width);
    return segments;
}

// Each test gets the UI fixture, whose `window` the tap tests attach views to.
class TopicViewsTest : public pf::test::UITest {};

// The topic header of `post`, laid out as the topic page lays it out.
std::shared_ptr<QNPostView> laidOutHeader(const QNCoreTextView::Segments& segments, const Post& post)
{
    // The frame is exactly the height the page computes for these segments, so the position checks
    // below compare against the same figure the page uses.
    auto view = QNPostView::create({0, 0, 320, QNPostView::heightFromRegularMatchArray(segments, post)});
    view->post = std::make_shared<Post>(post);
    view->regularMatchArray = segments;
    // Data goes in before layout, the order the page uses; the tests then read both the labels'
    // text and their frames.
    view->updateData();
    view->layoutSubviews();
    return view;
}

TEST_F(TopicViewsTest, SegmentStackPlacesEachKindAndRebuildsOnlyOnNewSegments)
{
    // The portal card's link is the fixture server's, so its request stays on this machine.
    pf::test::FixtureServer portal;
    std::string host = portal.url("").substr(7);
    if (!host.empty() && host.back() == '/')
        host.pop_back();
    QNCoreTextRegularMatch::setPortalHost(host);
    // Restores the empty portal host when the test leaves, even after a failed ASSERT, so later
    // tests don't match links against this server.
    struct HostBack {
        ~HostBack() { QNCoreTextRegularMatch::setPortalHost(""); }
    } hostBack;
    auto segments = measured("看[img:1001]\n[yy:5:3000]\nhttp://" + host + "/Ab12", Json{{"w1001", 800}, {"h1001", 1200}});
    // Six segments: the picture at index 1, the voice clip at 3 and the portal link last at 5.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[5]->kind, QNCoreText::PortalLink);
    auto view = QNCoreTextView::create({0, 0, 300, QNCoreTextView::heightFromRegularMatchArray(segments)});
    view->setRegularMatchArray(segments);
    view->layoutSubviews();
    ASSERT_EQ(view->subviews().size(), 6u);
    // Segments stack with no gaps. Each one's top is the sum of the heights above it, and all the
    // heights together equal the view's height.
    double y = 0;
    for (const auto& segment : segments) {
        EXPECT_EQ(segment->rect.origin.y, y);
        y += segment->rect.size.height;
    }
    EXPECT_EQ(y, view->frame().size.height);
    // An 800×1200 picture scaled to the 300-point width is 300 × 1200 / 800 = 450 high.
    EXPECT_DOUBLE_EQ(segments[1]->rect.size.height, 450);
    auto picture = pf::test::findViewWithTag(view, 1001);
    ASSERT_TRUE(picture);
    // The image view sits 4 points inside its segment at top and bottom: 450 − 8 = 442.
    EXPECT_EQ(picture->frame(), (pf::Rect{0, 4, 300, 442}));
    // Subviews are built in segment order, so the voice player for segment 3 is the fourth
    // subview.
    auto voice = std::dynamic_pointer_cast<QNAudioPlayView>(view->subviews()[3]);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->audioID(), 5);
    EXPECT_EQ(voice->audioLen(), 3000);
    EXPECT_EQ(voice->frame().size.height, 44);
    // Its tap goes to the one clip player.
    voice->playBtn.lock()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_EQ(QNAudioPlayerManger::sharedQNAudioPlayerManger().audioID, 5);

    // A second layout builds nothing new.
    std::vector<pf::View*> before;
    for (const auto& v : view->subviews())
        before.push_back(v.get());
    view->layoutSubviews();
    ASSERT_EQ(view->subviews().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(view->subviews()[i].get(), before[i]);

    // A taller portal card pushes what follows down.
    segments[5]->rect.size.height = 200;
    view->layoutSubviews();
    EXPECT_EQ(view->subviews().back()->frame().size.height, 200);

    // New segments (a reused row): no view of the old ones stays.
    view->setRegularMatchArray(measured("只有一行"));
    view->layoutSubviews();
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QNRichTextView>(view->subviews()[0]));

    using Clip = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(QNCoreTextGetView::voiceClipFromTag("[yy:5:3000]"), Clip(5, 3000));
    // A tag without its colon-separated id and length gives (0, 0).
    EXPECT_EQ(QNCoreTextGetView::voiceClipFromTag("[yy5]"), Clip(0, 0));
}

// Records the ids of tapped pictures in the order the delegate reports them.
class TapRecorder : public QNCoreTextViewDelegate {
public:
    void coreTextViewClickedImageView(QNCoreTextView&, const std::shared_ptr<pf::ImageView>&, const std::string& id) override
    {
        ids.push_back(id);
    }
    std::vector<std::string> ids;
};

TEST_F(TopicViewsTest, APictureTapReportsItsIdInDigits)
{
    // 123456789012 is above 2^32 = 4294967296, so a tag narrowed to 32 bits could not hold it.
    auto segments = measured("[img:123456789012]", Json{{"w123456789012", 100}, {"h123456789012", 100}});
    auto view = QNCoreTextView::create({0, 0, 300, QNCoreTextView::heightFromRegularMatchArray(segments)});
    auto recorder = std::make_shared<TapRecorder>();
    view->setDelegate(recorder);
    view->setRegularMatchArray(segments);
    // The view is put into the test window so the simulated tap below has a window to land in.
    window->addSubview(view);
    view->layoutSubviews();
    auto pictures = pf::test::findViews<pf::ImageView>(view);
    ASSERT_EQ(pictures.size(), 1u);
    // The whole id, past 32 bits, is the picture's tag as it is the tap's.
    EXPECT_EQ(pictures[0]->tag(), 123456789012);
    EXPECT_EQ(view->viewWithTag(123456789012), pictures[0]);
    ASSERT_TRUE(pf::test::tap(pictures[0]));
    EXPECT_EQ(recorder->ids, std::vector<std::string>{"123456789012"});
}

TEST_F(TopicViewsTest, APictureNarrowerThanItsBoxLeavesTheRowShowingBesideIt)
{
    // A 600×400 picture at 300 wide makes a 200-point segment, so after the 4-point margins the
    // picture's box is 300 × 192.
    auto segments = measured("[img:7]", Json{{"w7", 600}, {"h7", 400}});
    auto row = pf::View::create({0, 0, 300, QNCoreTextView::heightFromRegularMatchArray(segments)});
    // The white row shows through wherever the picture doesn't draw, and the pixel checks look for
    // that white.
    row->setBackgroundColor(pf::Color::white());
    auto view = QNCoreTextView::create(row->bounds());
    row->addSubview(view);
    view->setRegularMatchArray(segments);
    view->layoutSubviews();
    auto picture = std::dynamic_pointer_cast<pf::ImageView>(pf::test::findViewWithTag(view, 7));
    ASSERT_TRUE(picture);
    // The picture that arrives is a tall one: fitted, it leaves bands on both sides.
    picture->setImage(pf::Image::withColor(pf::Color::rgb255(200, 30, 30), {20, 60}));
    // Scale 1, so pixel coordinates equal points.
    const auto pixels = pf::test::render(*row, 1);
    // The box is converted to row coordinates so that midY indexes the rendered pixels.
    const pf::Rect box = picture->convertRectToView(picture->bounds(), row.get());
    const int midY = static_cast<int>(box.midY());
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(pixels.get(), 5, midY), pf::Color::white()));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(pixels.get(), 295, midY), pf::Color::white()));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(pixels.get(), 150, midY), pf::Color::rgb255(200, 30, 30)));
}

TEST_F(TopicViewsTest, HeaderHeightFollowsTitleAndPlace)
{
    auto segments = measured("正文");
    const double content = QNCoreTextView::heightFromRegularMatchArray(segments);
    // The two-line case expects exactly twice this line height, that of the title's bold 18-point
    // font.
    auto titleLine = pf::Font::fontWithName("HelveticaNeue-Bold", 18)->lineHeight();
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> address;
        double extra;  // beyond content + 115, not counting a one- or two-line title
        int lines;
        std::string shown;
    };
    // Three 40-letter words are too wide for one line at this font, so the title wraps to two.
    const std::string wide = std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w');
    // Blank-only titles, including ideographic spaces and U+2028, count as no title. Outer U+3000,
    // U+00A0 and U+2029 are trimmed while the inner U+3000 stays. An empty address or "未知地址" adds
    // nothing; only a real address adds 25 points and shows the location icon.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, 0, ""},
        {" \n ", "", 0, 0, ""},
        // Ideographic blanks and the Unicode line ends are blanks and line ends too.
        {"\u3000\u3000", "", 0, 0, ""},
        {"\u2028", std::nullopt, 0, 0, ""},
        {"\u3000湖边\u3000的雾\u00A0\u2029", std::nullopt, 0, 1, "湖边\u3000的雾"},
        {"湖边", "未知地址", 0, 1, "湖边"},
        {"湖边", "湖滨路", 25, 1, "湖边"},
        {wide, std::nullopt, 0, 2, wide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.title));
        Post post;
        post.title = c.title;
        post.address = c.address;
        const double title = QNPostView::getPostTitleHeightByPost(post);
        // One-line titles are only checked to be positive, since their height depends on the
        // font's metrics.
        if (c.lines == 0)
            EXPECT_EQ(title, 0);
        else if (c.lines == 2)
            EXPECT_DOUBLE_EQ(title, 2 * titleLine);
        else
            EXPECT_GT(title, 0);
        // With no title and no address this is content + 115. A one-line title with "湖滨路" adds the
        // title's height and 25.
        EXPECT_DOUBLE_EQ(QNPostView::heightFromRegularMatchArray(segments, post), content + title + 115 + c.extra);

        auto view = laidOutHeader(segments, post);
        EXPECT_EQ(view->subjectLabel()->text(), c.shown);
        // The body starts 110 points below the top plus the title block, truncated to whole
        // points.
        EXPECT_EQ(view->contentTextView()->frame().origin.y, static_cast<int>(title + 110));
        EXPECT_EQ(view->loctionIco()->isHidden(), c.extra == 0);
        // The address line sits 25 points above the header's bottom in every case, whether shown
        // or hidden.
        EXPECT_EQ(view->loctionAddr()->frame().origin.y, view->frame().size.height - 25);
    }
}

// The author row's "楼主", two blanks and the friendly time stand in a label 100 points wide:
// with the widest time of every form, no language cuts it.
TEST_F(TopicViewsTest, TheAuthorMarkAndTimeFitTheirLabelInEveryLanguage)
{
    // Puts the app language back to zh-Hans when the test ends, even after a failed assert, so
    // later tests see their default strings.
    struct Restore {
        ~Restore() { YTLocalizable::setUserlanguage("zh-Hans"); }
    } restore;
    auto segments = measured("正文");
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        YTLocalizable::setUserlanguage(language);
        // The longest form of each kind of friendly time: 59 minutes, 23 hours, a same-year date
        // with time, and a full date.
        for (const std::string& time : {YTLocalizable::localized("刚刚"), "59" + YTLocalizable::localized("分钟前"),
                                       "23" + YTLocalizable::localized("小时前"), std::string("12-28 23:58"),
                                       std::string("2023-12-28")}) {
            Post post;
            post.createTime = time;
            auto view = laidOutHeader(segments, post);
            auto label = view->timeLabel();
            // The label's text measured on one line must fit the frame's width, so nothing is cut
            // off.
            EXPECT_LE(pf::plaintext::lineWidth(label->text(), label->font()), label->frame().size.width)
                << language << ": \"" << label->text() << "\"";
        }
    }
}

TEST_F(TopicViewsTest, TheChannelBarEndsInItsArrowAndTheReadCountIsACountButton)
{
    auto segments = measured("正文");
    Post post;
    post.title = "湖边";
    post.pindaoName = "湖畔闲话";
    auto view = laidOutHeader(segments, post);

    // The arrow is a picture of 6 by 10 points at the bar's right end, drawn in grey on the
    // bar's light background.
    auto sign = view->signImage();
    // Checks the image itself, not only the image view.
    ASSERT_TRUE(sign && sign->image());
    EXPECT_EQ(sign->image()->size(), (pf::Size{6, 10}));
    EXPECT_EQ(sign->frame(), (pf::Rect{305, 17, 6, 10}));
    // Rendered at scale 2, the 6×10 arrow at (305, 17) covers pixels x 610–621 and y 34–53, the
    // region scanned below.
    auto pixels = pf::test::render(*view, 2);
    int drawn = 0;
    for (int y = 34; y < 54; ++y)
        for (int x = 610; x < 622; ++x)
            drawn += !pf::test::colorNear(pf::pixelAt(pixels.get(), x, y), pf::Color::rgb255(242, 245, 247), 0.1);
    EXPECT_GT(drawn, 10);

    // The read count: right-aligned, the picture 5 points to the left, nothing for no reads.
    auto browse = view->browseBtn();
    EXPECT_EQ(browse->contentHorizontalAlignment(), pf::ContentHorizontalAlignment::Right);
    // Insets of −5 on the left and +5 on the right move the image 5 points left of the title.
    EXPECT_EQ(browse->imageEdgeInsets(), (pf::EdgeInsets{0, -5, 0, 5}));
    EXPECT_EQ(browse->titleForState(pf::ControlState::Normal), "");
    view->post->readNum = 12345;
    view->updateData();
    // 12345 reads show as 1.2 of the unit 万 (ten thousand), with one decimal kept.
    EXPECT_EQ(browse->titleForState(pf::ControlState::Normal), "1.2万");
}

TEST_F(TopicViewsTest, ReplyAndSubReplyRowsAreAsHighAsMeasured)
{
    auto reply = QNReply::replyFromJson(Json{{"reply_id", 1}, {"layer", 3}, {"praise_num", 0}, {"content", "你好[f001]"}});
    // The reply text is measured at 320 − 72 = 248 points, the width the text view gets in the
    // cell.
    reply->regularMatchArray = measured(*reply->content, nullptr, 320 - 72);
    const double content = QNCoreTextView::heightFromRegularMatchArray(reply->regularMatchArray);
    // A row is its measured content plus 70 points. An empty reply has no segments, so its row is
    // 70.
    EXPECT_DOUBLE_EQ(QNPostReplyCell::heightFromReply(*reply), content + 70);
    EXPECT_DOUBLE_EQ(QNPostReplyCell::heightFromReply(QNReply()), 70);

    auto cell = QNPostReplyCell::create();
    cell->setFrame({0, 0, 320, QNPostReplyCell::heightFromReply(*reply)});
    cell->reply = reply;
    cell->updateUI();
    cell->layoutSubviews();
    EXPECT_EQ(cell->praiseBtn()->titleForState(pf::ControlState::Normal), "0");
    EXPECT_FALSE(cell->praiseBtn()->isSelected());
    // The text view sits at x 62, 60 points down, 248 wide and exactly the measured height.
    EXPECT_EQ(cell->contentTextView()->frame(), (pf::Rect{62, 60, 248, content}));
    // Layer 3 puts "3楼" and two spaces before the time.
    EXPECT_EQ(cell->timeLabel()->text().find("3楼  "), 0u);
    EXPECT_EQ(cell->nameLabel()->text(), "");  // never "(null)"

    auto sub = std::make_shared<QNSubReply>();
    sub->rect = {0, 0, 120, 17};
    // A sub-reply row is its measured rect's height plus 6: 17 + 6 = 23.
    EXPECT_DOUBLE_EQ(QNPostSubReplyCell::heightFromSubReply(*sub), 23);
}

TEST_F(TopicViewsTest, LikersRowPlacesAtMostFourAvatarsOnce)
{
    auto cell = PostVisitorsCell::create();
    cell->setFrame({0, 0, 320, 50});
    // The label's x for each liker count: 3 avatars put it at 169 and 4 at 209, 40 points per
    // avatar. 0 and 1 likers both leave it at 89, and 6 likers still show only 4 avatars.
    const std::pair<int, double> cases[] = {{0, 89}, {1, 89}, {3, 169}, {6, 209}};
    for (auto [count, x] : cases) {
        cell->dataList = Json::array();
        for (int i = 0; i < count; ++i)
            cell->dataList.push_back({{"img_id", i}});
        cell->layoutSubviews();
        // Layout runs twice, so a second pass that added avatars again would show in the count.
        cell->layoutSubviews();
        EXPECT_EQ(cell->images.size(), static_cast<std::size_t>(std::min(count, 4))) << count;
        EXPECT_EQ(cell->zanLabel->frame().origin.x, x) << count;
        // One liker shows one avatar, and still the label at 89.
    }
    EXPECT_EQ(cell->zanLabel->text(), "共0人赞过该帖");
}

class BarRecorder : public PostZanAndReplyViewDelegate {
public:
    // Records titles in the order the bar reports them.
    void postZanAndReplyViewSelectedTitle(PostZanAndReplyView&, const std::string& title) override { titles.push_back(title); }
    std::vector<std::string> titles;
};

TEST_F(TopicViewsTest, BarReportsItsTwoButtons)
{
    auto bar = PostZanAndReplyView::create({0, 436, 320, 44});
    auto recorder = std::make_shared<BarRecorder>();
    bar->delegate = recorder;
    window->addSubview(bar);
    // The reply button fills the bar after its 50-point left part, less 10 points on the right.
    EXPECT_EQ(bar->replyBtn->frame(), (pf::Rect{50, 8, 260, 28}));
    ASSERT_TRUE(pf::test::tap(bar->zanBtn));
    ASSERT_TRUE(pf::test::tap(bar->replyBtn));
    // The bar reports "zan" and "reply" as its two buttons' titles, in tap order.
    EXPECT_EQ(recorder->titles, (std::vector<std::string>{"zan", "reply"}));
}

}  // namespace
