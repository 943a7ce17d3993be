// A topic followed from its reply to drawn rich text: records, segments, measuring, runs,
// face pictures in their placeholders and touches on runs.
#include <gtest/gtest.h>

#include "core/Post.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNRichTextRunEmoji.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"
#include "reading/QNRichTextView.h"

namespace {

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
};

// The content has a face, two phone numbers and a link, then two pictures, one with the tag in
// capitals, and a voice tag. h1001 arrives as a string; 1003 is listed but never named in the
// content.
const char* kTopicReply = R"({
  "ret": 1, "post_id": "501", "subject": "周末湖边", "user_name": "湖畔", "create_time": 1699999000,
  "content": "约起[f012]！电话13812345678或0571-87654321，详见 http://www.qinghu.cn/a?b=1 \n[img:1001]\n看[IMG:1002]\n[yy:77:3000]\n",
  "img_list": ["1001", "1002", "1003"],
  "img_wh": {"w1001": 800, "h1001": "1200", "w1002": 100, "h1002": 90, "w1003": 1000, "h1003": 300}
})";

std::vector<std::string> runTexts(const std::string& text, std::uint64_t types)
{
    // A line spacing of 2; only the texts of the runs are returned, in the order they are made.
    pf::AttributedString s = QNRichTextView::createAttributedStringWithText(text, pf::Font::systemFontOfSize(17), 2);
    std::vector<std::string> out;
    for (const auto& run : QNRichTextView::createTextRunsWithAttString(s, types))
        out.push_back(run->text);
    return out;
}

TEST_F(RichTextTest, TopicReplyFromRecordToRuns)
{
    const pf::Json reply = pf::Json::parse(kTopicReply);
    // The list keeps only pictures big and square enough; the topic page keeps them all.
    auto listed = Post::getPostByJson(reply, 60);
    // Given 60, only picture 1001 of the three stays in the list.
    EXPECT_EQ(*listed->imageList, std::vector<std::string>{"1001"});
    auto post = Post::getPostByJson(reply);
    EXPECT_EQ(post->imageList->size(), 3u);

    auto segments = *QNCoreTextRegularMatch::arrayFromString(post->content);
    auto sizes = QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(post->imageWHs);
    // The picture and voice segments get their rects from the server's sizes through the converted
    // table.
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(segments, sizes);
    std::vector<std::int64_t> kinds, tags;
    for (const auto& s : segments) {
        kinds.push_back(s->kind);
        tags.push_back(s->tag);
    }
    // The text, picture, text, picture, text, voice and text segments alternate; the pictures are
    // 1 and the voice is 2.
    EXPECT_EQ(kinds, (std::vector<std::int64_t>{0, 1, 0, 1, 0, 2, 0}));
    // Tags number the segments from 0 in order.
    EXPECT_EQ(tags, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
    // 800 by 1200 drawn 300 wide scales to 300 × 1200 / 800 = 450 high.
    EXPECT_EQ(segments[1]->rect, pf::Rect(0, 0, 300, 450));
    // The 100 by 90 picture keeps its height of 90 and is not enlarged to the width.
    EXPECT_EQ(segments[3]->rect, pf::Rect(0, 0, 300, 90));
    // The voice segment gets a fixed height of 44.
    EXPECT_EQ(segments[5]->rect, pf::Rect(0, 0, 300, 44));
    EXPECT_GT(segments[0]->rect.height(), 40);  // the first text wraps at 300 points

    // The first text's runs: the link keeps its place in the original text, the face key
    // shrinks to one placeholder character, and the phone numbers are found in the shortened
    // text.
    const std::string& text = segments[0]->string;
    pf::AttributedString s = QNRichTextView::createAttributedStringWithText(text, pf::Font::systemFontOfSize(17), 6);
    auto runs = QNRichTextView::createTextRunsWithAttString(s, 7);
    // The link comes first, then the face, then the two phone numbers.
    ASSERT_EQ(runs.size(), 4u);
    const std::u16string original = pf::utf16::fromUtf8(text);
    EXPECT_EQ(runs[0]->text, "http://www.qinghu.cn/a?b=1");
    EXPECT_EQ(runs[0]->range.location, original.find(u"http"));
    EXPECT_EQ(runs[1]->text, "[f012]");
    EXPECT_EQ(runs[1]->range, (pf::TextRange{2, 1}));
    EXPECT_TRUE(runs[1]->isDrawSelf());
    EXPECT_EQ(runs[2]->text, "13812345678");
    EXPECT_EQ(runs[2]->range, (pf::TextRange{6, 11}));
    EXPECT_EQ(runs[3]->text, "0571-87654321");
    // 6 + 11 for the first number, plus 1 for "或", gives 18.
    EXPECT_EQ(runs[3]->range, (pf::TextRange{18, 13}));
    EXPECT_EQ(pf::utf16::substring(s.string(), {0, 7}), "约起\uFFFC！电话1");

    // Phone numbers are coloured rgb(61, 115, 227) and links plain blue.
    EXPECT_EQ(*s.attributesAt(6).color, pf::Color::rgb255(61, 115, 227));
    const std::size_t link = s.units().find(u"http");
    EXPECT_EQ(*s.attributesAt(link).color, pf::Color::blue());
    EXPECT_EQ(*s.attributesAt(link + 25).color, pf::Color::blue());
    // The link is 26 units long, so unit 25 is its last blue one and unit 26 has no colour.
    EXPECT_FALSE(s.attributesAt(link + 26).color);
    EXPECT_TRUE(s.attributesAt(2).placeholder);
    // The placeholder character is drawn with zero alpha, so only the picture shows in its place.
    EXPECT_EQ(s.attributesAt(2).color->a, 0);
    // runAt finds the run that covers a unit of the attributed string.
    EXPECT_EQ(QNRichTextRun::runAt(s, 2), runs[1]);
}

TEST_F(RichTextTest, TelephonePattern)
{
    struct Case {
        const char* text;
        std::vector<std::string> numbers;
    } cases[] = {
        {"打14712345678吧", {}},  // the second digit must be 3, 5 or 8
        {"打13812345678吧", {"13812345678"}},
        {"15012345678 18012345678", {"15012345678", "18012345678"}},
        {"138123456789", {}},
        {"010-12345678", {"010-12345678"}},
        {"010-123456789", {}},
        {"0571-1234567", {"0571-1234567"}},
        {"0571-12345678", {"0571-12345678"}},
        {"0571-123456789", {}},
        {"0571-123456", {}},
    };
    // Mobile numbers have 11 digits with 3, 5 or 8 second. Landlines have a 3-digit area code with
    // 8 digits, or a 4-digit one with 7 or 8. A longer or shorter run of digits matches nothing.
    for (const auto& c : cases)
        EXPECT_EQ(runTexts(c.text, QNRichTextView::Telephone), c.numbers) << c.text;
}

TEST_F(RichTextTest, WebAddressPattern)
{
    struct Case {
        const char* text;
        std::vector<std::string> links;
    } cases[] = {
        {"见https://a.qinghu.cn/x/y?z=1。", {"https://a.qinghu.cn/x/y?z=1"}},
        {"FTP://files.example.org:21/a", {"FTP://files.example.org:21/a"}},
        {"www.qinghu.cn/p", {"www.qinghu.cn/p"}},
        {"wwwxqinghu.cn", {"wwwxqinghu.cn"}},  // "www" and any one character
        {"qinghu.cn", {}},
        {"http://localhost", {}},
    };
    // Schemes match in any case and may carry a port. Without a scheme, "www" and any one
    // character starts an address. A bare domain, or a host with no dot, is no address.
    for (const auto& c : cases)
        EXPECT_EQ(runTexts(c.text, QNRichTextView::URL), c.links) << c.text;

    // A post of one endless word makes the pattern backtrack over the whole word from every
    // position; the search is bounded, so the text is still drawn at once and the address
    // before the word still counts.
    const std::string flood = "见 http://a.qinghu.cn/x " + std::string(40000, 'w');
    EXPECT_EQ(runTexts(flood, QNRichTextView::URL), std::vector<std::string>{"http://a.qinghu.cn/x"});
}

TEST_F(RichTextTest, EmoticonKeys)
{
    struct Case {
        const char* text;
        std::vector<std::string> keys;
        std::string after;
    } cases[] = {
        {"a[f000]b[F199]", {"[f000]", "[F199]"}, "a\uFFFCb\uFFFC"},
        {"[f200][f0123][f12]", {}, "[f200][f0123][f12]"},
        {"[f105][f105]", {"[f105]", "[f105]"}, "\uFFFC\uFFFC"},
    };
    for (const auto& c : cases) {
        // runsForAttributedString rewrites s in place, so each range counts units of the rewritten
        // text.
        pf::AttributedString s(c.text);
        std::vector<std::string> keys;
        std::size_t expected = 0;
        for (const auto& run : QNRichTextRunEmoji::runsForAttributedString(s)) {
            keys.push_back(run->text);
            // Each run's range must be the next placeholder after the last one found, so runs come
            // in text order, one character each.
            expected = pf::utf16::fromUtf8(c.after).find(u'\uFFFC', expected);
            EXPECT_EQ(run->range, (pf::TextRange{expected++, 1})) << c.text;
        }
        EXPECT_EQ(keys, c.keys) << c.text;
        EXPECT_EQ(s.string(), c.after) << c.text;
    }
}

TEST_F(RichTextTest, MeasuresOneLineByItsWidthAndMoreByTheBox)
{
    auto font = pf::Font::systemFontOfSize(14);
    // A line spacing of 4 points with a box 248 wide.
    pf::Rect one = QNRichTextView::boundingRectWithSize({248, 999}, font, "小明: 同意   刚刚", 4);
    EXPECT_GT(one.width(), 50);
    EXPECT_LT(one.width(), 248);
    EXPECT_GT(one.height(), font->ascender() - font->descender());  // line spacing included

    pf::Rect two = QNRichTextView::boundingRectWithSize({248, 999}, font, std::string(60, '8'), 4);
    EXPECT_EQ(two.width(), 248);
    // The spacing is counted once and the line height twice: one line of 21 gives two lines of 2 ×
    // 17 + 4 = 38.
    EXPECT_NEAR(two.height(), 2 * (one.height() - 4) + 4, 0.5);

    EXPECT_EQ(QNRichTextView::boundingRectWithSize({248, 999}, font, "", 4), pf::Rect());
    // Empty text, or a box too short for a line, gives an empty rect.
    EXPECT_EQ(QNRichTextView::boundingRectWithSize({248, 5}, font, "cut", 4), pf::Rect());
}

TEST_F(RichTextTest, DrawsTheFacePictureInItsPlaceholder)
{
    auto view = QNRichTextView::create({0, 0, 200, 40});
    view->setBackgroundColor(pf::Color::white());
    view->setText("看[f012]看");
    pf::SurfacePtr plain = pf::renderView(*view, 2);
    ASSERT_EQ(view->runRectDictionary.size(), 1u);
    const pf::Rect hit = view->runRectDictionary[0].first;
    const double side = hit.width();
    // A face square's side is the font's ascender minus its descender.
    EXPECT_NEAR(side, view->font()->ascender() - view->font()->descender(), 0.01);
    // The square, a quarter below the baseline, in view coordinates.
    const double top = view->bounds().height() - (hit.y() - side / 4) - side;
    int coloured = 0;
    // A 7 by 7 grid over the middle of the square; more than 10 of its 49 samples have to be
    // yellow.
    for (double dx = 0.2; dx < 0.85; dx += 0.1) {
        for (double dy = 0.2; dy < 0.85; dy += 0.1) {
            pf::Color c = pf::pixelAt(plain.get(), int((hit.x() + side * dx) * 2), int((top + side * dy) * 2));
            // The face is yellow: strong red and green, weak blue.
            if (c.r > 0.7 && c.g > 0.5 && c.b < 0.4)
                ++coloured;
        }
    }
    EXPECT_GT(coloured, 10);

    // Without the emoticon run the key is plain, dark text: no yellow there.
    view->setRunTypeList(QNRichTextView::URL | QNRichTextView::Telephone);
    pf::SurfacePtr keyText = pf::renderView(*view, 2);
    pf::Color c = pf::pixelAt(keyText.get(), int((hit.x() + side / 2) * 2), int((top + side / 2) * 2));
    EXPECT_FALSE(c.r > 0.7 && c.g > 0.5 && c.b < 0.4);
}

struct Recorder : QNRichTextViewDelegate {
    std::vector<std::string> events;
    void richTextViewTouchBeginRun(QNRichTextView*, const QNRichTextRunPtr& run) override
    {
        events.push_back("begin " + run->text);
    }
    void richTextViewTouchEndRun(QNRichTextView*, const QNRichTextRunPtr& run) override
    {
        events.push_back("end " + run->text);
    }
};

// Answers only the end of touches.
struct EndOnly : QNRichTextViewDelegate {
    std::vector<QNRichTextRunPtr> ended;
    void richTextViewTouchEndRun(QNRichTextView*, const QNRichTextRunPtr& run) override { ended.push_back(run); }
};

class Container : public pf::View {
public:
    static std::shared_ptr<Container> make(const pf::Rect& frame) { return std::shared_ptr<Container>(new Container(frame)); }
    int touches = 0;
    // Counts every end of a touch that reaches the container, so a count of 0 shows that the
    // rich-text view kept the touch.
    void touchesEnded(const pf::TouchSet&) override { ++touches; }

private:
    explicit Container(const pf::Rect& frame) : pf::View(frame) {}
};

TEST_F(RichTextTest, TouchOnAPhoneRunReportsIt)
{
    auto window = pf::Window::create();
    auto container = Container::make({0, 0, 320, 200});
    window->addSubview(container);
    auto view = QNRichTextView::create({10, 20, 300, 60});
    container->addSubview(view);
    view->setText("请拨打13812345678咨询");
    auto recorder = std::make_shared<Recorder>();
    view->setDelegage(recorder);
    pf::renderView(*window, 1);

    ASSERT_EQ(view->runRectDictionary.size(), 1u);
    const pf::Rect hit = view->runRectDictionary[0].first;
    // The rect's middle is flipped from y-up into view coordinates before it is turned into a
    // window point.
    const pf::Point inView{hit.midX(), view->frame().height() - hit.midY()};
    const pf::Point inWindow = view->convertPointToWindow(inView);
    window->touchBegan(inWindow);
    window->touchEnded(inWindow);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin 13812345678", "end 13812345678"}));
    // The view remembers the last run touched.
    ASSERT_TRUE(view->touchRun);
    EXPECT_EQ(view->touchRun->text, "13812345678");
    EXPECT_EQ(container->touches, 0);  // the touch ended at the run

    // A delegate that answers only the end of touches still gets them.
    auto endOnly = std::make_shared<EndOnly>();
    view->setDelegage(endOnly);
    window->touchBegan(inWindow);
    window->touchEnded(inWindow);
    ASSERT_EQ(endOnly->ended.size(), 1u);
    EXPECT_EQ(endOnly->ended[0]->text, "13812345678");

    // Away from the number nobody hears of it, and the touch goes no further than the view.
    endOnly->ended.clear();
    // The point (2, 2) is at the view's top-left corner, away from the number.
    const pf::Point away = view->convertPointToWindow({2, 2});
    window->touchBegan(away);
    window->touchEnded(away);
    EXPECT_TRUE(endOnly->ended.empty());
    EXPECT_EQ(container->touches, 0);
}

TEST_F(RichTextTest, TextWithoutRunsKeepsTouchesToItself)
{
    auto window = pf::Window::create();
    auto container = Container::make({0, 0, 320, 200});
    window->addSubview(container);
    auto view = QNRichTextView::create({0, 0, 300, 60});
    container->addSubview(view);
    view->setText("没有链接");
    auto recorder = std::make_shared<Recorder>();
    view->setDelegage(recorder);
    pf::renderView(*window, 1);
    window->touchBegan({20, 20});
    window->touchEnded({20, 20});
    // With no runs, no rects are kept, so no touch can hit one.
    EXPECT_TRUE(view->runRectDictionary.empty());
    EXPECT_TRUE(recorder->events.empty());
    // The touch still stops at the view and never reaches the container.
    EXPECT_EQ(container->touches, 0);
}

}  // namespace
