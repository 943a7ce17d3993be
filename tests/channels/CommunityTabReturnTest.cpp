// Coming back to the community tab draws a new pair of recommendations; the rows show that pair
// and a tap on a row or on its follow button acts on the channel the row shows.
#include "tests/channels/ChannelTestSupport.h"

#include "channels/PlateTableViewController.h"
#include "channels/QNFocusTableCell.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <map>

using namespace channeltest;

namespace {

Json recommended(int id, const std::string& name)
{
    return {{"id", std::to_string(id)}, {"kind", name}, {"img_id", 7}, {"desc", name + "简介"},
            {"user_num", 10}, {"post_num", 20}};
}

class CommunityTabReturnTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        server.onAction("pindao/user_pindaolist", FixtureReply::json({{"ret", 0}, {"msg", "已是最新"}}));
        // No counts come back, so nothing but the return itself reloads the list.
        server.onAction("pindao/user_pindaolist2", FixtureReply::json({{"ret", 0}, {"msg", "无"}}));
        server.onAction("comm/user_status_all", FixtureReply::json({{"ret", 0}}));
        server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
        Json list = Json::array();
        for (const auto& [id, name] : names)
            list.push_back(recommended(id, name));
        server.onAction("pindao/qnv_app_tjpd", FixtureReply::json({{"ret", 1}, {"list", list}}));
        PlateTableViewController::random().seed(7);
        Screens::add("PindaoIndexViewController", [this](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            opened.push_back(args.get(keys::pindaoId));
            args.markAllRead();
            return pf::ViewController::create();
        });

        // The tab frame: another tab first, the community tab second, as the registry makes it.
        auto other = pf::NavigationController::create(pf::ViewController::create());
        other->tabBarItem()->setTitle("首页");
        community = std::dynamic_pointer_cast<PlateTableViewController>(Screens::make("PlateTableViewController"));
        ASSERT_TRUE(community);
        auto nav = pf::NavigationController::create(community);
        nav->tabBarItem()->setTitle("社区");
        tabs = pf::TabBarController::create();
        tabs->setViewControllers({other, nav});
        show(tabs);
    }

    // Taps the slot of the tab with this title on the bar.
    void goToTab(const std::string& title)
    {
        auto bar = tabs->tabBar();
        int index = -1;
        for (std::size_t i = 0; i < bar->items().size(); ++i)
            if (bar->items()[i]->title() == title)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0) << title;
        const pf::Rect slot = bar->convertRectToView(bar->itemFrame(index), nullptr);
        ASSERT_TRUE(pf::test::tapAt({slot.midX(), slot.midY()}));
        pf::test::settle();
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }

    // The recommendation rows on screen, as the person reads them.
    std::vector<std::shared_ptr<ShequPindaoTableCell>> shownRows()
    {
        std::vector<std::shared_ptr<ShequPindaoTableCell>> rows;
        for (auto& cell : pf::test::findViews<ShequPindaoTableCell>(community->tableView()))
            if (pf::test::isOnScreen(*cell))
                rows.push_back(cell);
        std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a->frame().origin.y < b->frame().origin.y; });
        return rows;
    }
    // The names of the pair the tab has drawn now.
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> out;
        for (const auto& p : community->displayPindaos)
            out.push_back(p->name.value_or(""));
        out.resize(2);
        return out;
    }
    std::string idNamed(const std::string& name) const
    {
        for (const auto& [id, n] : names)
            if (n == name)
                return std::to_string(id);
        return "(no channel named " + name + ")";
    }

    const std::map<int, std::string> names = {{301, "职场经验"}, {302, "素食生活"}, {303, "老街坊"},
                                              {304, "骑行"},     {305, "读书"},     {306, "摄影"}};
    std::vector<std::string> opened;
    std::shared_ptr<PlateTableViewController> community;
    std::shared_ptr<pf::TabBarController> tabs;
};

TEST_F(CommunityTabReturnTest, AfterComingBackARowOpensAndFollowsTheChannelItShows)
{
    goToTab("社区");
    ASSERT_TRUE(waitFor([&] { return shownRows().size() == 2; }));

    goToTab("首页");
    const auto before = drawn();
    goToTab("社区");
    // The return drew a new pair (the seed makes it so): rows built before the draw would show
    // the old one.
    ASSERT_NE(drawn()[0], before[0]);
    auto rows = shownRows();
    ASSERT_EQ(rows.size(), 2u);
    const std::string firstName = rows[0]->titleLabel->text();
    ASSERT_TRUE(pf::test::tap(rows[0]->titleLabel));
    pf::test::settle();
    EXPECT_EQ(opened, std::vector<std::string>{idNamed(firstName)}) << "the row showed " << firstName;

    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(community->navigationController());
    ASSERT_TRUE(nav);
    nav->popViewControllerAnimated(false);
    goToTab("首页");
    const auto again = drawn();
    goToTab("社区");
    ASSERT_NE(drawn()[1], again[1]);
    rows = shownRows();
    ASSERT_EQ(rows.size(), 2u);
    const std::string secondName = rows[1]->titleLabel->text();
    ASSERT_TRUE(pf::test::tap(rows[1]->concernBtn));
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, idNamed(secondName))) << "the row showed " << secondName;
    for (const auto& [id, name] : names) {
        if (name != secondName) {
            EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, std::to_string(id))) << name << " was followed";
        }
    }
}

}  // namespace
