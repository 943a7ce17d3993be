// The pop-up menus: what they build from the caller's entries, where they show, what the delegate
// hears, and how they go away.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "reading/PostManagerView.h"
#include "reading/ReplyManagerView.h"
#include "reading/TabPostManagerView.h"
#include "tests/support/UITest.h"

namespace {

// Listener appends every reported title, from any of the three menu kinds, in order, so a test can
// check both which title came and that none came at all.
struct Listener : PostManagerViewDelegate, TabPostManagerViewDelegate, ReplyManagerViewDelegate {
    std::vector<std::string> chosen;
    void postManagerView(PostManagerView&, const std::string& title) override { chosen.push_back(title); }
    void tabPostManagerView(TabPostManagerView&, const std::string& title) override { chosen.push_back(title); }
    void replyManagerView(ReplyManagerView&, const std::string& title) override { chosen.push_back(title); }
};

class MenusTest : public pf::test::UITest {
protected:
    // Only direct Button subviews of the menu's inner view are collected, in subview order; the
    // tests rely on that order matching the order of the entries.
    std::vector<std::shared_ptr<pf::Button>> entryButtons(const ManagerMenuView& menu) const
    {
        std::vector<std::shared_ptr<pf::Button>> out;
        for (const auto& sub : menu.view->subviews())
            if (auto button = std::dynamic_pointer_cast<pf::Button>(sub))
                out.push_back(button);
        return out;
    }
    // Whether anything of the menu is still in the window.
    bool inWindow(const ManagerMenuView& menu) const
    {
        // The menu counts as gone only when the menu itself, its backdrop button and its container
        // all have no superview; any one still attached counts as shown.
        return menu.superview() || menu.bgButton->superview() || menu.bgView->superview();
    }

    // The fixture makes a fresh Listener for each test, so chosen starts empty every time.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(MenusTest, TheTopicColumnSlidesDownAtTheRightEdgeAndReportsTheRowTitle)
{
    auto menu = PostManagerView::initWithButtonTitles({{"分享", "分享"}, {"收藏", "收藏"}, {"举报", "举报"}}, listener);
    menu->show();
    // The container is 150 wide against the right edge of a 320-wide screen, so x = 320 - 150 =
    // 170; it is 3 rows × 44 = 132 high, starting at y 64.
    EXPECT_EQ(menu->bgView->frame(), (pf::Rect{170, 64, 150, 132}));
    EXPECT_TRUE(menu->bgView->clipsToBounds());
    // The inner view is the full 320 wide, and only the clipping container keeps it to the
    // 150-wide column.
    EXPECT_EQ(menu->view->frame(), (pf::Rect{0, 0, 320, 132}));
    EXPECT_EQ(menu->bgButton->frame(), pf::screenBounds());
    // The column's backdrop is half transparent, unlike the bar's fully clear one below.
    EXPECT_EQ(menu->bgButton->backgroundColor().a, 0.5);
    EXPECT_EQ(window->subviews().back(), menu->bgView) << "the container is on top";

    auto rows = entryButtons(*menu);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i sits at y = 44·i, so the third row starts at 88.
        EXPECT_EQ(rows[i]->frame(), (pf::Rect{0, 44.0 * i, 150, 44}));
        // Every row but the last has its line at the bottom.
        EXPECT_EQ(rows[i]->subviews().size() - (i + 1 < rows.size() ? 1 : 0),
                  rows.back()->subviews().size());
    }
    // Settling first lets the slide-in finish, so the tap lands where the rows finally are.
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("收藏"));
    EXPECT_EQ(listener->chosen, std::vector<std::string>{"收藏"});
    // Waiting 0.19 s and then 0.02 s more brackets the 0.2 s close from both sides.
    pf::test::advance(0.19);
    EXPECT_TRUE(inWindow(*menu));
    pf::test::advance(0.02);
    EXPECT_FALSE(inWindow(*menu)) << "it closes itself 0.2 s after the choice";
}

TEST_F(MenusTest, TheColumnsIconsStandOutOnTheirWhiteAndPressedGreyRows)
{
    std::vector<ManagerMenuEntry> entries;
    for (const char* image : {"删除话题_查看话题", "收藏话题_查看话题", "举报话题_查看话题", "最近访客_查看话题",
                              "分享话题_查看话题", "倒序查看_查看话题", "编辑_频道主页_社区", "新建_频道主页_社区",
                              "查看_频道主页_社区"})
        entries.push_back({"项", image});
    auto menu = PostManagerView::initWithButtonTitles(entries, listener);
    auto rows = entryButtons(*menu);
    ASSERT_EQ(rows.size(), entries.size());
    // This weighted sum turns a colour into one brightness from 0 to 1, with green counting most.
    auto luminance = [](const pf::Color& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_TRUE(row->backgroundImageForState(pf::ControlState::Normal)) << "矩形白.jpg";
        ASSERT_TRUE(row->backgroundImageForState(pf::ControlState::Highlighted)) << "矩形灰.jpg";
        for (bool pressed : {false, true}) {
            row->setHighlighted(pressed);
            row->layoutIfNeeded();
            const auto pixels = pf::test::render(*row, 1);
            // The point (145, 4) lies near the row's right edge, away from the icon, so it reads
            // the plain background: white at 1.0, or 230/255 when pressed.
            const double ground = luminance(pf::pixelAt(pixels.get(), 145, 4));
            EXPECT_NEAR(ground, pressed ? 230.0 / 255 : 1.0, 0.02) << entries[i].image;
            const pf::Rect icon = row->imageView()->frame();
            ASSERT_GT(icon.width(), 0) << entries[i].image;
            double darkest = 1;
            for (int y = static_cast<int>(icon.y()); y < static_cast<int>(icon.maxY()); ++y)
                for (int x = static_cast<int>(icon.x()); x < static_cast<int>(icon.maxX()); ++x)
                    darkest = std::min(darkest, luminance(pf::pixelAt(pixels.get(), x, y)));
            // Somewhere inside the icon frame a pixel must be at least 0.3 darker than the
            // background, so a missing or blank icon image fails here.
            EXPECT_LT(darkest, ground - 0.3) << entries[i].image << (pressed ? " pressed" : "");
        }
    }
}

TEST_F(MenusTest, ABackdropTapClosesWithoutTellingTheDelegate)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ManagerMenuView>(const std::shared_ptr<Listener>&)> make;
        // The point (40, 400) lies outside every menu here: the column ends at x 170, and the bar
        // spans x 90 to 300 and y 100 to 132.
        pf::Point outside;
    };
    const std::vector<Case> cases = {
        {"column", [](auto& l) { return PostManagerView::initWithButtonTitles({{"收藏", "收藏"}}, l); }, {40, 400}},
        {"empty column", [](auto& l) { return PostManagerView::initWithButtonTitles({}, l); }, {40, 400}},
        {"tab column", [](auto& l) { return TabPostManagerView::initWithButtonTitles({{"收藏", "收藏"}}, l); }, {40, 400}},
        {"bar", [](auto& l) { return ReplyManagerView::initWithButtonTitles({"回复", "赞"}, l, {300, 100}); }, {40, 400}},
        {"empty bar", [](auto& l) { return ReplyManagerView::initWithButtonTitles({}, l, {300, 100}); }, {40, 400}},
    };
    // One listener serves every case, so a delegate call from any case also fails the cases after
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = c.make(listener);
        menu->show();
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapAt(c.outside));
        pf::test::advance(0.21);
        EXPECT_FALSE(inWindow(*menu));
        EXPECT_TRUE(listener->chosen.empty());
    }
}

TEST_F(MenusTest, WithoutADelegateAChoiceDoesNothingAndTheMenuStays)
{
    // An empty weak_ptr stands for no delegate; waiting a full second, well past the 0.2 s close,
    // shows the menu never closes.
    auto menu = ReplyManagerView::initWithButtonTitles({"回复"}, std::weak_ptr<ReplyManagerViewDelegate>(), {300, 100});
    menu->show();
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("回复"));
    pf::test::advance(1);
    EXPECT_TRUE(inWindow(*menu));
}

TEST_F(MenusTest, TheBarSlidesInLeftOfItsOriginAndReportsByTag)
{
    auto menu = ReplyManagerView::initWithButtonTitles({"回复", "赞", "举报"}, listener, {300, 100});
    menu->show();
    // Three 70-wide buttons make 210, laid out leftwards from the origin's x of 300, so x = 300 -
    // 210 = 90; the top is at the origin's y of 100, and the bar is 32 high.
    EXPECT_EQ(menu->bgView->frame(), (pf::Rect{90, 100, 210, 32}));
    EXPECT_EQ(menu->view->frame().origin, (pf::Point{0, 0}));
    EXPECT_EQ(menu->view->cornerRadius(), 3);
    EXPECT_EQ(menu->bgButton->backgroundColor().a, 0);
    auto buttons = entryButtons(*menu);
    ASSERT_EQ(buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each button's tag equals its index, and that tag is how the bar picks the title it
        // reports.
        EXPECT_EQ(buttons[i]->tag(), i);
        EXPECT_EQ(buttons[i]->frame(), (pf::Rect{70.0 * i, 0, 70, 32}));
    }
    // The divider is the 1-point column at x 69, the right edge of a 70-wide button.
    EXPECT_EQ(buttons[0]->subviews().back()->frame(), (pf::Rect{69, 9, 1, 32})) << "the divider";
    pf::test::settle();
    ASSERT_TRUE(pf::test::tap(buttons[2]));
    EXPECT_EQ(listener->chosen, std::vector<std::string>{"举报"});
    pf::test::advance(0.21);
    EXPECT_FALSE(inWindow(*menu));

    // A lone button is compared with the last of three, which also has no divider, so their
    // subview counts match.
    auto one = ReplyManagerView::initWithButtonTitles({"回复"}, listener, {300, 100});
    EXPECT_EQ(entryButtons(*one)[0]->subviews().size(), entryButtons(*menu)[2]->subviews().size())
        << "a single button has no divider";
}

TEST_F(MenusTest, TheTabColumnShowsWhereTheCallerPutsIt)
{
    auto menu = TabPostManagerView::initWithButtonTitles({{"全部", "全部"}, {"精华", "精华"}}, listener);
    // viewFrame defaults to a 150 × 88 rect (2 rows × 44) at the origin; the caller moves it
    // before show.
    EXPECT_EQ(menu->viewFrame, (pf::Rect{0, 0, 150, 88}));
    menu->viewFrame = {20, 108, 150, 88};
    menu->show();
    EXPECT_EQ(menu->bgView->frame(), (pf::Rect{20, 108, 150, 88}));
    EXPECT_EQ(menu->view->frame(), (pf::Rect{0, 0, 150, 88}));
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("精华"));
    EXPECT_EQ(listener->chosen, std::vector<std::string>{"精华"});

    // The panel slides in over 0.3 s: what is drawn starts above the container.
    auto again = PostManagerView::initWithButtonTitles({{"收藏", "收藏"}}, listener);
    again->show();
    // Drawing one frame right after show catches the panel mid-slide; 0.31 s is just past the 0.3
    // s slide.
    pf::test::render(*window);
    EXPECT_TRUE(again->view->isAnimating());
    pf::test::advance(0.31);
    EXPECT_FALSE(again->view->isAnimating());
}

}  // namespace
