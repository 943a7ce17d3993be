// A chat drawn to pixels: white cells, own bubbles white with a grey edge on the left, the other
// user's green on the right, avatars beside them; faces, a picture and a voice clip inside the
// bubbles.
#include "core/ScreenKeys.h"
#include "social/MyMsgViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Rendering.h"
#include "reading/QNAudioPlayView.h"
#include "reading/QNRichTextView.h"
#include "social/MyMsgCells.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

class ChatDrawingTest : public SocialTest {
protected:
    // The chat with 20002 showing `rows` (newest first), laid out in the window.
    std::shared_ptr<MyMsgViewController> openChat(const Json& rows)
    {
        server.onAction("sns/get_msgs", FixtureReply::json({{"ret", 1}, {"list", rows}, {"not_have", 1}}));
        auto chat = std::static_pointer_cast<MyMsgViewController>(
            Screens::make("MyMsgViewController", ScreenArgs{keys::userId("20002"), keys::title("私信小青")}));
        nav->pushViewController(chat, false);
        pf::test::settle();
        EXPECT_TRUE(waitFor([&] { return chat->dataList.size() == rows.size(); }));
        pf::test::settle();
        window->layoutIfNeeded();
        return chat;
    }
};

TEST_F(ChatDrawingTest, BubblesSitOnTheirSidesWithAvatars)
{
    const Json rows = Json::array({
        {{"msg_id", 4}, {"uid", 20002}, {"tx_id", 0}, {"msg", "好的[f014]"}, {"time", 1.7e9 - 60}},
        {{"msg_id", 3}, {"uid", 10001}, {"tx_id", 0}, {"msg", "\n[yy:9302:2300]\n"}, {"time", 1.7e9 - 120}},
        {{"msg_id", 2}, {"uid", 20002}, {"tx_id", 0}, {"msg", "看看这张\n[img:9202]\n"}, {"time", 1.7e9 - 180}},
        {{"msg_id", 1}, {"uid", 10001}, {"tx_id", 0}, {"msg", "周末去湖边吗？[f001][f003]"}, {"time", 1.7e9 - 240}},
    });
    auto chat = openChat(rows);
    ASSERT_EQ(chat->dataList.size(), 4u);

    auto surface = pf::test::render(*window);
    pf::renderViewToPNG(*window, ::testing::TempDir() + "chat.png");
    const double scale = pf::kScreenScale;
    auto pixel = [&](const std::shared_ptr<pf::View>& view, double x, double y) {
        const pf::Point p = view->convertPointToWindow({x, y});
        return pf::pixelAt(surface.get(), static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
    };
    int checked = 0;
    for (int row = 0; row < 4; ++row) {
        auto cell = std::static_pointer_cast<MyMsgLeftCell>(chat->tableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell) << row;
        // A plain cell: white, its time in a label's black.
        EXPECT_EQ(cell->backgroundColor(), pf::Color::white()) << row;
        EXPECT_EQ(cell->timeLabel.lock()->textColor(), pf::Color::black()) << row;
        const bool own = chat->dataList[row].uid == 10001;
        auto bubble = cell->msgView.lock();
        const pf::Rect frame = bubble->frame();
        auto head = cell->headButton.lock();
        EXPECT_EQ(head->frame().x() < cell->bounds().width() / 2, own) << row;
        // Only what lies between the bars is looked at.
        const double top = bubble->convertPointToWindow({0, 6}).y, bottom = head->convertPointToWindow({0, 17}).y;
        if (top < 70 || bottom > 520 || top > 520)
            continue;
        ++checked;
        // Inside the bubble near its outer edge: white for own messages, green for the other's.
        const pf::Color inside = own ? pixel(bubble, frame.width() - 6, 6) : pixel(bubble, 6, 6);
        EXPECT_TRUE(pf::test::colorNear(inside, own ? pf::Color::white() : pf::Color::rgb255(170, 228, 140)))
            << row << " " << inside.r << "," << inside.g << "," << inside.b;
        // A white bubble on the white cell keeps an edge of its own.
        const pf::Color edge = own ? pixel(bubble, frame.width() - 0.75, frame.height() / 2) : inside;
        EXPECT_FALSE(pf::test::colorNear(edge, pf::Color::white())) << row;
        // The avatar's placeholder is drawn beside the bubble, not the table's grey.
        EXPECT_FALSE(pf::test::colorNear(pixel(head, 17, 17), pf::Color::groupTableViewBackground())) << row;
    }
    EXPECT_GE(checked, 2);

    // A bubble is as wide as the whole text width (screen width - 140) whatever it holds; a
    // message carries no picture sizes, so a picture takes 60 points, a voice clip 44.
    const std::pair<int, double> sized[] = {{2, 44}, {1, 60}};
    for (const auto& [row, segment] : sized) {
        auto cell = std::static_pointer_cast<MyMsgLeftCell>(chat->tableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell) << row;
        const auto& segments = chat->dataList[row].regularMatchArray;
        const auto media = std::find_if(segments.begin(), segments.end(), [](const auto& s) { return s->kind != 0; });
        ASSERT_NE(media, segments.end()) << row;
        EXPECT_EQ((*media)->rect.size, (pf::Size{180, segment})) << row;
        const QNChat& record = chat->dataList[row];
        EXPECT_EQ(cell->msgView.lock()->frame().size, (pf::Size{180 + 35, record.rect.height() + 22})) << row;
    }
}

// The recorder sends a clip on a line of its own ("\n[yy:..]\n"): the bubble holds the clip's 44
// points and the two line breaks around it, each one line of the bubble's text, no more.
TEST_F(ChatDrawingTest, AVoiceBubbleIsItsClipAndOneLineForEachLineBreak)
{
    auto chat = openChat(
        Json::array({{{"msg_id", 3}, {"uid", 10001}, {"tx_id", 0}, {"msg", "\n[yy:9302:2300]\n"}, {"time", 1.7e9}}}));
    ASSERT_EQ(chat->dataList.size(), 1u);

    // One line of text as the bubble measures it: font 17, line spacing 6, the bubble's width.
    const double line =
        std::floor(QNRichTextView::boundingRectWithSize({180, 1000}, pf::Font::systemFontOfSize(17), "好", 6).height());
    ASSERT_GT(line, 17);
    const double content = line + 44 + line;
    auto cell = std::static_pointer_cast<MyMsgLeftCell>(chat->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    auto players = pf::test::findViews<QNAudioPlayView>(cell);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->frame().height(), 44);
    EXPECT_EQ(cell->contentTextView.lock()->frame().height(), content);
    EXPECT_EQ(cell->msgView.lock()->frame().height(), content + 22);
    EXPECT_EQ(chat->heightForRowAtIndexPath(*chat->tableView, {0, 0}), content + 40);
}

}  // namespace
}  // namespace socialtest
