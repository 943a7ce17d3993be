// The rule picker of the channel form and the channel chooser of the composer.
#include "core/ScreenKeys.h"
#include "tests/channels/ChannelTestSupport.h"

#include "channels/PindaoSettingTableVC.h"
#include "channels/SelectedPindaoTVC.h"
#include "core/Screens.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace channeltest;

namespace {

struct RuleReceiver : PindaoSettingDelegate {
    // Each delegate call is appended, so a single press of OK must leave exactly one entry.
    std::vector<std::pair<std::string, std::int32_t>> got;
    void pindaoSettingTableVC(PindaoSettingTableVC&, const std::string& title, std::int32_t value) override
    {
        got.emplace_back(title, value);
    }
};

struct ChannelReceiver : SelectedPindaoDelegate {
    std::vector<std::string> got;
    void SelectedPindaoTVC(class SelectedPindaoTVC&, const std::shared_ptr<Pindao>& pindao) override
    {
        // An absent pindaoId is recorded as an empty string.
        got.push_back(pindao->pindaoId.value_or(""));
    }
};

class PickerAndChooserTest : public ChannelTest {
protected:
    // The screen pushed over a plain root, as its opener pushes it.
    template <class T>
    std::shared_ptr<T> open(const std::string& name, const ScreenArgs& args)
    {
        // Each call makes a new root and stack, so cases do not share screens. The screen is
        // pushed without animation.
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        auto screen = std::dynamic_pointer_cast<T>(Screens::make(name, args));
        nav->pushViewController(screen, false);
        pf::test::settle();
        return screen;
    }
    // Reports, for each of the first rows, whether that row shows a checkmark. A row with no cell
    // counts as unticked.
    static std::vector<bool> ticks(pf::TableView& table, int rows)
    {
        std::vector<bool> out;
        for (int row = 0; row < rows; ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            out.push_back(cell && cell->accessoryType() == pf::TableViewCellAccessoryType::Checkmark);
        }
        return out;
    }
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(PickerAndChooserTest, TheRulePickerHandsBackTheTickedRulesAsTextAndBits)
{
    // opened is the value the picker is opened with, taps are the rows toggled in order, and title
    // and value are what the delegate must receive.
    struct Case {
        const char* name;
        std::int32_t opened;
        std::vector<int> taps;
        std::string title;
        std::int32_t value;
        std::vector<bool> ticksAtOpen;
    };
    const std::vector<Case> cases = {
        {"none", 0, {}, " ", 0, {false, false, false, false}},
        {"anonymous and voice", 0, {0, 2}, "  匿名,语音", 5, {false, false, false, false}},
        {"all four", 0, {0, 1, 2, 3}, "  匿名,图片,语音,管理员", 15, {false, false, false, false}},
        {"ticked twice", 0, {1, 1}, " ", 0, {false, false, false, false}},
        // The channel's rules start unticked, so OK alone replies them by nothing but the
        // protected bit, which has no row and survives.
        {"rules at open, OK alone", 1 + 8, {}, " ", 0, {false, false, false, false}},
        {"managers and protected", 8 + 16, {}, " ", 16, {false, false, false, false}},
        {"protected, managers ticked again", 8 + 16, {3}, "  管理员", 24, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_shared<RuleReceiver>();
        auto picker = open<PindaoSettingTableVC>(
            "PindaoSettingTableVC",
            ScreenArgs{keys::value(c.opened), keys::pindaoSettingDelegate(std::weak_ptr<PindaoSettingDelegate>(receiver))});
        ASSERT_TRUE(picker);
        auto table = picker->tableView();
        EXPECT_EQ(ticks(*table, 4), c.ticksAtOpen);
        // Row 1 always shows this detail text, whatever was opened.
        EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->detailTextLabel()->text(), "在此频道发表的话题需要包含图片");
        for (int row : c.taps)
            picker->didSelectRowAtIndexPath(*table, {0, row});
        // The right bar button is OK. It calls the delegate once and pops the picker back to root.
        picker->navigationItem()->rightBarButtonItem()->performAction();
        pf::test::settle();
        ASSERT_EQ(receiver->got.size(), 1u);
        EXPECT_EQ(receiver->got[0].first, c.title);
        EXPECT_EQ(receiver->got[0].second, c.value);
        EXPECT_EQ(nav->topViewController(), root);
    }
}

TEST_F(PickerAndChooserTest, TheChooserListsDefaultsThenFollowedOnesAndHandsTheTapBack)
{
    auto channel = [](const char* id, const char* name) { return Json{{"id", id}, {"kind", name}, {"img_id", 7}}; };
    // The defaults are 101, 104, 101 and the followed channels are 104, 7, 7. The expected list
    // 101, 104, 101, 7 keeps the defaults as they came, duplicate included, and adds a followed
    // channel only if it is not already listed and only once.
    server.onAction("pindao/get_tj_tavimbo_pd",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({channel("101", "湖畔"), channel("104", "晨跑"),
                                                                          channel("101", "湖畔")})}}));
    server.onAction("pindao/user_pindaolist2",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({channel("104", "晨跑"), channel("7", "读书"),
                                                                          channel("7", "读书")})}}));
    auto receiver = std::make_shared<ChannelReceiver>();
    auto chosen = std::make_shared<Pindao>();
    chosen->pindaoId = "104";
    auto chooser = open<SelectedPindaoTVC>("SelectedPindaoTVC", ScreenArgs{keys::selectedPindaoDelegate(std::weak_ptr<SelectedPindaoDelegate>(receiver)),
                                                                             keys::selectedPindao(chosen)});
    ASSERT_TRUE(waitFor([&] { return chooser->pindaos.size() == 4; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    std::vector<std::string> ids;
    for (auto& p : chooser->pindaos)
        ids.push_back(*p->pindaoId);
    EXPECT_EQ(ids, (std::vector<std::string>{"101", "104", "101", "7"}));
    EXPECT_EQ(chooser->title(), "频道");
    // Only row 1 is ticked, though id 104 also appears among the followed channels, where it was
    // left out of the list.
    EXPECT_EQ(ticks(*chooser->tableView(), 4), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(sent("pindao/user_pindaolist2")[0].param("uid"), kUserA);

    // Tapping row 3 hands back id "7" and pops the chooser.
    chooser->didSelectRowAtIndexPath(*chooser->tableView(), {0, 3});
    pf::test::settle();
    EXPECT_EQ(receiver->got, std::vector<std::string>{"7"});
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(PickerAndChooserTest, TwoFailuresGiveTwoToastsAndNotHaveNone)
{
    struct Case {
        const char* name;
        Json reply;
        std::size_t toasts;
    };
    // A reply with msg makes each of the two requests show a toast, while not_have shows none. In
    // both cases the list stays empty.
    const std::vector<Case> cases = {{"failure", {{"ret", 0}, {"msg", "坏了"}}, 2},
                                     {"nothing there", {{"ret", 0}, {"not_have", 1}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::ProgressHUD::clearShownTexts();
        server.clearLog();
        server.onAction("pindao/get_tj_tavimbo_pd", FixtureReply::json(c.reply));
        server.onAction("pindao/user_pindaolist2", FixtureReply::json(c.reply));
        auto chooser = open<SelectedPindaoTVC>("SelectedPindaoTVC", {});
        // clearLog before each case makes this count only the chooser's two requests.
        ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(pf::ProgressHUD::shownTexts().size(), c.toasts);
        for (const auto& text : pf::ProgressHUD::shownTexts())
            EXPECT_EQ(text, "加载失败,请检查网络");
        EXPECT_TRUE(chooser->pindaos.empty());
    }
}

}  // namespace
