// The community tab: the followed channels with their counts, the recommendations, the swipe
// delete, the follow button and the channel square.
#include "tests/channels/ChannelTestSupport.h"

#include "channels/PlateCell.h"
#include "channels/PlateTableViewController.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/NotifyCenter.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/ScreenKeys.h"
#include "core/YTLocalizable.h"
#include "core/Screens.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TableView.h"
#include "tests/support/ListTest.h"
#include "users/LoginViewController.h"
#include "writing/NewPostViewController.h"

#include <mutex>

using namespace channeltest;

namespace {

// Builds a recommendation entry in the shape the recommendation action returns: the id as decimal
// text, the name under "kind" and a description made from the name. Members and topics default to
// 10 and 20, which differ from every news count in SetUp.
Json channel(int id, const std::string& name, int members = 10, int topics = 20)
{
    return {{"id", std::to_string(id)}, {"kind", name}, {"img_id", 7}, {"desc", name + "简介"},
            {"user_num", members}, {"post_num", topics}};
}

// Each test starts from the same state. The followed store holds channel 101, a "topic" entry and
// channel "102". The recommendations are 101 and 201 to 203, and the news counts name 101 twice
// and an unknown 999.
class CommunityTabTest : public ChannelTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so the fixture server and the user id exist before any reply
        // or stored document refers to them.
        ChannelTest::SetUp();
        server.onAction("pindao/user_pindaolist", FixtureReply::json({{"ret", 0}, {"msg", "已是最新"}}));
        server.onAction("comm/user_status_all", FixtureReply::json({{"ret", 0}}));
        // Three news entries: kind_id "101" as text, an unknown 999, and numeric 101 with
        // cur_post_num given as the text "3". The first test shows the last entry for 101 supplies
        // the row's counts (90, 50, today 3) and 999 matches no row.
        server.onAction("pindao/user_pindaolist2",
                        FixtureReply::json({{"ret", 1},
                                            {"list", Json::array({{{"kind_id", "101"}, {"post_num", 5}, {"cur_post_num", 1}, {"user_num", 9}},
                                                                  {{"kind_id", 999}, {"post_num", 1}},
                                                                  {{"kind_id", 101}, {"post_num", 50}, {"cur_post_num", "3"}, {"user_num", 90}}})}}));
        // 101 is already followed, so three unfollowed recommendations remain (201, 202, 203) and
        // the tab has to pick two of them.
        recommend({channel(101, "湖畔"), channel(201, "骑行"), channel(202, "读书"), channel(203, "摄影")});
        // The stored document mixes two channel items with a "topic" entry. Only the channel-kind
        // items become rows, so jsonArr ends up with 101 and "102".
        PindaoFocusSQL::sharedManager()->insertUid(
            kUserA, {{"ret", "1"},
                     {"list", Json::array({item(101, "湖畔"), {{"id", 5}, {"kind", "topic"}}, item("102", "美食")})}});
        // Seeding the tab's shared random source fixes which two recommendations are drawn, so
        // drawn ids repeat from run to run.
        PlateTableViewController::random().seed(7);
    }
    // Replaces the recommendation reply. It takes effect only if called before showTab, because
    // the request goes out once the tab loads.
    void recommend(const Json& list)
    {
        server.onAction("pindao/qnv_app_tjpd", FixtureReply::json({{"ret", 1}, {"list", list}}));
    }
    // Each call makes a new tab through the screen registry and a new navigation controller,
    // replacing tab and nav. The loops over languages and square cases depend on this fresh start.
    std::shared_ptr<PlateTableViewController> showTab()
    {
        tab = std::dynamic_pointer_cast<PlateTableViewController>(Screens::make("PlateTableViewController"));
        nav = pf::NavigationController::create(tab);
        show(nav);
        return tab;
    }
    // Both parts must be present because the followed rows and the recommendations come from
    // separate requests that can finish in either order.
    bool loaded() { return waitFor([&] { return tab->focusList.has_value() && !tab->displayPindaos.empty(); }); }
    // Lays the table out first so a cell exists for row r of section 0. The cast yields null if
    // that cell is not a PlateCell.
    std::shared_ptr<PlateCell> row(int r)
    {
        tab->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PlateCell>(tab->tableView()->cellForRowAtIndexPath({0, r}));
    }
    std::vector<std::string> shownIds()
    {
        std::vector<std::string> out;
        for (auto& p : tab->displayPindaos)
            out.push_back(*p->pindaoId);
        return out;
    }
    std::shared_ptr<PlateTableViewController> tab;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(CommunityTabTest, LoadingAsksForTheListCountsAndRecommendationsAndShowsThemMerged)
{
    SQLDataBase().updateValue("4", "pdlist-ver");
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    auto download = sent("pindao/user_pindaolist");
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(download[0].param("ver"), "4");
    // Counts may be asked more than once during loading, so at least one request is enough; the
    // first must carry kUserA.
    EXPECT_GE(sent("pindao/user_pindaolist2").size(), 1u);
    EXPECT_EQ(sent("pindao/user_pindaolist2")[0].param("uid"), kUserA);
    ASSERT_EQ(sent("pindao/qnv_app_tjpd").size(), 1u);
    // The recommendations are asked as one page of 50 starting at 0.
    EXPECT_EQ(sent("pindao/qnv_app_tjpd")[0].param("plen"), "50");
    EXPECT_EQ(sent("pindao/qnv_app_tjpd")[0].param("begin"), "0");
    EXPECT_EQ(sent("comm/user_status_all").size(), 1u);  // the extra poll of the appearance

    // Other kinds are not shown; the last matching news item wins.
    ASSERT_EQ(tab->jsonArr.size(), 2u);
    auto first = row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel->text(), "湖畔");
    // 90 and 50 come from the third news entry, not from the first (9 and 5), so a later entry for
    // the same kind_id overrides an earlier one.
    EXPECT_EQ(first->fansNum->text(), "90");
    EXPECT_EQ(first->topicNum->text(), "50");
    // The badge shows cur_post_num of that same last entry, given as text "3".
    EXPECT_EQ(first->commentStr(), "今天:3话题");
    EXPECT_FALSE(first->comment->isHidden());
    auto second = row(1);
    // Row 1 is "102", which no news entry names, so its badge is hidden and both counts fall back
    // to "0".
    EXPECT_TRUE(second->comment->isHidden());
    EXPECT_EQ(second->fansNum->text(), "0");
    EXPECT_EQ(second->topicNum->text(), "0");
    // Badge on the right: x = W - w - 8.
    const pf::Rect badge = first->comment->frame();
    EXPECT_DOUBLE_EQ(badge.maxX(), first->bounds().size.width);
    EXPECT_DOUBLE_EQ(badge.origin.y, 8);

    const auto texts = pf::test::visibleTexts(tab->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "我关注的社区频道"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "点击关注更多频道"), texts.end());
    // Three unfollowed recommendations: two shown, the change button offered.
    EXPECT_EQ(tab->displayPindaos.size(), 2u);
    // A followed channel must never be drawn as a recommendation.
    for (const auto& id : shownIds())
        EXPECT_NE(id, "101");
    EXPECT_FALSE(tab->changeBtn.lock()->isHidden());
    EXPECT_FALSE(tab->recommendLabel.lock()->isHidden());
}

// A followed row's name is its title as it is, a null one showing nothing; only an item without
// a title shows its kind.
TEST_F(CommunityTabTest, AFollowedRowShowsItsTitleAsItIs)
{
    // With its title key removed, this item is the only one that falls back to showing its kind,
    // TAVIMBO_PD.
    Json untitled = item(303, "");
    untitled.erase("title");
    Json list = Json::array({item(301, ""), item(302, ""), untitled});
    // A null title shows as empty text, and the number 12 shows as its decimal text "12". Neither
    // falls back to the kind.
    list[0]["title"] = nullptr;
    list[1]["title"] = 12;
    PindaoFocusSQL::sharedManager()->insertUid(kUserA, {{"ret", "1"}, {"list", list}});
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    const std::vector<std::string> names = {"", "12", TAVIMBO_PD};
    ASSERT_EQ(tab->jsonArr.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto cell = row(int(i));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->titleLabel->text(), names[i]) << i;
    }
}

TEST_F(CommunityTabTest, TheSettingsWordsNameTheHeaders)
{
    // The two setting words are substituted into all three headers, for the followed list, the
    // more button and the recommendations.
    settings(Json::array({{{"key", "app_pindao_name"}, {"setting", "圈子"}},
                          {{"key", "app_focus_btn_name"}, {"setting", "加入"}}}));
    showTab();
    ASSERT_TRUE(loaded());
    const auto texts = pf::test::visibleTexts(tab->view());
    for (const char* expected : {"我加入的社区圈子", "点击加入更多圈子", "你有可能感兴趣的圈子"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

// The button that leads to more channels joins the language's words with the settings' names
// (the demo community's are Chinese in every language) as they stand: a language that sets
// blanks between words carries them in its own table entries.
TEST_F(CommunityTabTest, TheMoreChannelsButtonJoinsItsWordsAsTheyStand)
{
    settings(Json::array({{{"key", "app_pindao_name"}, {"setting", "频道"}},
                          {{"key", "app_focus_btn_name"}, {"setting", "关注"}}}));
    const struct {
        std::string language, title;
    } cases[] = {
        {"zh-Hans", "点击关注更多频道"},
        {"en", "Tap to 关注 More 频道"},
        {"bo-CN", "མནན་ནས་关注དེ་བས་མང་བ་频道"},
    };
    // Each language gets a fresh tab, so the button title is built under that language. The title
    // must fit its button at the 15-point system font and match the expected joining exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        YTLocalizable::setUserlanguage(c.language);
        showTab();
        ASSERT_TRUE(loaded());
        const auto buttons = pf::test::findViews<pf::Button>(tab->changeView);
        ASSERT_FALSE(buttons.empty());
        const std::string title = buttons.front()->currentTitle();
        EXPECT_LE(pf::plaintext::lineWidth(title, pf::Font::systemFontOfSize(15)), buttons.front()->frame().size.width)
            << title;
        EXPECT_EQ(title, c.title);
    }
    // Resets the language to zh-Hans so it does not carry into later tests.
    YTLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(CommunityTabTest, RecommendationsLeaveOutFollowedOnesAndAFollowMovesTheChannelUp)
{
    // With 101 followed, only 201 and 202 are left to recommend. Both are shown, so the change
    // button stays hidden.
    recommend({channel(101, "湖畔"), channel(201, "骑行"), channel(202, "读书")});
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(tab->changeBtn.lock()->isHidden());  // two left: both shown, nothing to change
    ASSERT_EQ(tab->displayPindaos.size(), 2u);
    // Keeps the first drawn id so the follow below can be checked against the channel that row
    // showed.
    const std::string followed = *tab->displayPindaos[0]->pindaoId;

    tab->tableView()->layoutIfNeeded();
    // Section 1 holds the recommendation rows; section 0 holds the followed ones.
    auto cell = std::dynamic_pointer_cast<ShequPindaoTableCell>(tab->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(cell);
    // The follow button is 64 wide and ends 8 points before the table's right edge: x = W − 72.
    EXPECT_EQ(cell->concernBtn->frame(), (pf::Rect{tab->tableView()->bounds().size.width - 72, 25, 64, 30}));
    EXPECT_EQ(cell->titleLabel->frame(), (pf::Rect{87, 12, 100, 16}));
    EXPECT_EQ(cell->fansIco->frame().origin.y, 44);
    EXPECT_EQ(cell->lineView->frame(), (pf::Rect{0, 87, cell->bounds().size.width, 8}));
    ASSERT_TRUE(pf::test::tap(cell->concernBtn));

    // The follow takes effect in the store at once, without waiting for an upload.
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, followed));
    // The new channel is appended after 101 and "102". It has no news entry, so its counts read
    // "0".
    ASSERT_EQ(tab->jsonArr.size(), 3u);
    EXPECT_EQ(pf::json::describe(tab->jsonArr[2], "id"), followed);
    EXPECT_EQ(row(2)->fansNum->text(), "0");
    EXPECT_EQ(row(2)->topicNum->text(), "0");
    // The followed channel leaves the recommendations and is not replaced, so one of the two
    // remains.
    EXPECT_EQ(tab->displayPindaos.size(), 1u);
    EXPECT_NE(*tab->displayPindaos[0]->pindaoId, followed);

    // The upload reply is registered only now. The save request goes out when the 60-second window
    // that the follow opened has passed.
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
}

TEST_F(CommunityTabTest, ASwipeDeleteRemovesTheRowAtOnceAndUnfollowsASecondLater)
{
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    auto cell = row(0);
    const pf::Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
    const double y = frame.origin.y + 40;
    // Drags 120 points leftward in 8 steps, starting 20 points inside the row's right edge and 40
    // points below its top.
    pf::test::dragAlong(*window, pf::test::linePath({frame.maxX() - 20, y}, {frame.maxX() - 140, y}, 8));
    EXPECT_TRUE(cell->isOpen());
    ASSERT_EQ(cell->rightButtons().size(), 1u);
    EXPECT_EQ(cell->rightButtons()[0]->frame().size.width, 80);
    // Views on the cell stay put while the content slides.
    EXPECT_EQ(cell->lineView->frame().origin.x, 0);
    // The title's x within the cell is under its laid-out 87 while lineView stays at 0. This shows
    // that only the content slid.
    EXPECT_LT(cell->titleLabel->convertRectToView(cell->titleLabel->bounds(), cell.get()).origin.x, 87);
    ASSERT_TRUE(pf::test::tap(cell->rightButtons()[0]));

    // The row leaves the table at once, but the store still follows 101 until the one-second delay
    // has passed.
    EXPECT_EQ(tab->jsonArr.size(), 1u);
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "101"));
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    pf::test::advance(1.0);
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "101"));
    // The unfollow at t=1 opens the window, so it ends at t=61. At 60.9 nothing has gone up, and
    // at 61.1 exactly one save request has.
    pf::test::advance(59.9);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(sent("pindao/save_user_pindaolist").empty());
    pf::test::advance(0.2);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
}

// The today badge is a button of no action: a tap on it is taken and opens nothing; the rest
// of the row opens the channel.
TEST_F(CommunityTabTest, TheTodayBadgeTakesItsTapAndTheRestOfTheRowOpensTheChannel)
{
    std::vector<std::string> opened;
    // Records each opened channel id instead of building the real channel screen.
    Screens::add("PindaoIndexViewController", [&opened](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        opened.push_back(args.get(keys::pindaoId));
        args.markAllRead();
        return pf::ViewController::create();
    });
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    auto cell = row(0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->commentStr(), "今天:3话题");
    ASSERT_FALSE(cell->comment->isHidden());
    // A tap on the badge must open nothing, keep the tab on top and leave no row selected.
    ASSERT_TRUE(pf::test::tap(cell->comment));
    pf::test::settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(nav->topViewController(), tab);
    EXPECT_FALSE(tab->tableView()->indexPathForSelectedRow());
    ASSERT_TRUE(pf::test::tap(cell->titleLabel));
    pf::test::settle();
    EXPECT_EQ(opened, std::vector<std::string>{"101"});
}

TEST_F(CommunityTabTest, ASwipeDeleteUnderAnotherUserAfterASecondChangesNothing)
{
    showTab();
    ASSERT_TRUE(loaded());
    // Calls the delete handler directly for row 0's first button, skipping the swipe.
    tab->buttonTouchedOnCell(*row(0), {0, 0}, 0);
    // User B signs in with 101 followed before the one-second delay ends. The delayed unfollow
    // must then neither remove B's 101 nor queue an upload.
    signIn(kUserB);
    PindaoFocusSQL::sharedManager()->insertUid(kUserB, {{"ret", "1"}, {"list", Json::array({item(101, "湖畔")})}});
    pf::test::advance(1.0);
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "101"));
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 0);
}

TEST_F(CommunityTabTest, ALogInNotificationRebuildsDownloadsAndAsksCountsButACoveredTabDoesNotReload)
{
    showTab();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Clears the log so only requests caused by the notification below are counted.
    server.clearLog();
    PindaoFocusSQL::sharedManager()->insertUid(kUserA, {{"ret", "1"}, {"list", Json::array({item(101, "湖畔")})}});
    // The login notification rebuilds the rows from the store synchronously, which gives one row
    // right away, and then starts the download and the counts request.
    NotifyCenter::sendLoginStatus(nullptr);
    EXPECT_EQ(tab->jsonArr.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/user_pindaolist").size() == 1 && sent("pindao/user_pindaolist2").size() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());

    // Covered by a pushed screen: the rows change but the table waits for the next appearance.
    nav->pushViewController(pf::ViewController::create(), false);
    pf::test::settle();
    PindaoFocusSQL::sharedManager()->insertUid(kUserA, {{"ret", "1"}, {"list", Json::array({item(101, "湖畔"), item(102, "美食")})}});
    NotifyCenter::sendLoginStatus(nullptr);
    EXPECT_EQ(tab->jsonArr.size(), 2u);
    // While covered, jsonArr already has two entries, but the table still reports one row until
    // the pop makes it appear again.
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 1);
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 2);

    // Nobody registered: no counts are asked and no rows show.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // A phone_uid of "0" means nobody is registered. viewWillAppear is called directly to force
    // the reload without a navigation change.
    SQLDataBase().save({{"phone_uid", "0"}});
    server.clearLog();
    NotifyCenter::sendLoginStatus(nullptr);
    tab->viewWillAppear(false);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(sent("pindao/user_pindaolist2").empty());
    EXPECT_TRUE(tab->jsonArr.empty());
}

TEST_F(CommunityTabTest, TheSquareHoldsTheDiscoveryPagesAndTheFormUnlessCreatingIsLimited)
{
    struct Case {
        bool byKind;
        bool limited;
        std::vector<std::string> pages;
    };
    // byKind chooses the kind page or the table page as the first page. limited drops the creation
    // form, leaving two pages.
    const std::vector<Case> cases = {
        {false, false, {"ShequPindaoTableVC", "NearHotPindaoTableVC", "CreatePindaoTableVC"}},
        {true, false, {"ShequPindaoKindVC", "NearHotPindaoTableVC", "CreatePindaoTableVC"}},
        {false, true, {"ShequPindaoTableVC", "NearHotPindaoTableVC"}},
        {true, true, {"ShequPindaoKindVC", "NearHotPindaoTableVC"}},
    };
    // The pages as placeholders, which tell their class.
    for (const char* page : {"ShequPindaoKindVC", "ShequPindaoTableVC", "NearHotPindaoTableVC", "CreatePindaoTableVC"})
        Screens::addPlaceholder(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byKind) + std::to_string(c.limited));
        // The second argument to settings is 1 in the limited cases and 0 otherwise.
        settings(Json::array(), c.limited ? 1 : 0);
        QNAppSetting::standardSetting().setOpenPindaoKind(c.byKind);
        showTab();
        // Tapping the more-channels text pushes the square onto the tab's navigation controller.
        ASSERT_TRUE(pf::test::tapText("点击关注更多频道"));
        pf::test::settle();
        auto square = std::dynamic_pointer_cast<pf::SlideSegmentController>(nav->topViewController());
        ASSERT_TRUE(square);
        EXPECT_EQ(square->title(), "频道");
        EXPECT_EQ(square->indicatorInsets(), (pf::EdgeInsets{0, 8, 0, 8}));
        EXPECT_TRUE(pf::test::colorNear(square->indicatorColor(), QNAppSetting::standardSetting().themeColorOrDefault()));
        std::vector<std::string> pages;
        for (auto& page : square->viewControllers())
            if (auto placeholder = std::dynamic_pointer_cast<PlaceholderViewController>(page))
                pages.push_back(placeholder->screenClassName());
        EXPECT_EQ(pages, c.pages);
        // Whichever page comes first, its title is the same.
        EXPECT_EQ(square->viewControllers()[0]->title(), "社区频道");
    }
}

// The square's channel lists and its form ask for a bare back arrow above the screens pushed
// from them; its page of channel kinds asks for nothing, so above those the square's title
// stays. The bar reads the square's item, so it has to follow the page selected.
TEST_F(CommunityTabTest, TheSquaresBackTitleIsThatOfThePageSelected)
{
    settings(Json::array(), 0);
    QNAppSetting::standardSetting().setOpenPindaoKind(true);
    showTab();
    ASSERT_TRUE(pf::test::tapText("点击关注更多频道"));
    pf::test::settle();
    auto square = std::dynamic_pointer_cast<pf::SlideSegmentController>(nav->topViewController());
    ASSERT_TRUE(square);
    struct Case {
        const char* page;
        const char* backTitle;
    };
    // The kind page is visited after each other page, so the back title has to change in both
    // directions.
    const Case cases[] = {{"附近热点", ""}, {"社区频道", "频道"}, {"创建频道", ""}, {"社区频道", "频道"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(pf::test::tapText(c.page));
        pf::test::settle();
        // A blank screen is pushed so the bar shows a back button built from the square's item.
        nav->pushViewController(pf::ViewController::create(), false);
        pf::test::settle();
        auto back = nav->navigationBar()->backButton();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->currentTitle(), c.backTitle);
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

// The new-topic button opens the composer the one way every new-topic opener does, after the
// log-in screen when nobody is signed in, without asking for an action nobody registered.
TEST_F(CommunityTabTest, TheNewTopicButtonOpensTheComposerAfterLogInFirst)
{
    std::mutex mutex;
    std::vector<std::string> warnings;
    // Collects warning-level log lines. The mutex guards the vector between the sink and the check
    // at the end.
    pf::Log::setSink([&](pf::Log::Level level, const std::string& line) {
        std::lock_guard lock(mutex);
        if (level >= pf::Log::Level::Warning)
            warnings.push_back(line);
    });
    // Removes the sink on every exit, including an early ASSERT return, since the sink captures
    // locals by reference.
    struct RestoreLog {
        ~RestoreLog() { pf::Log::setSink(nullptr); }
    } restoreLog;

    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        // The signed-out pass stores phone "0" with phone_uid "600", which must lead to the log-in
        // screen.
        if (signedIn)
            signIn(kUserA);
        else
            ASSERT_TRUE(SQLDataBase().save({{"phone", "0"}, {"phone_uid", "600"}}));
        showTab();
        pf::test::settle();
        std::shared_ptr<pf::Button> newTopic;
        // The new-topic button is found by its image among the navigation bar's buttons.
        for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named("编辑_频道主页.png"))
                newTopic = button;
        ASSERT_TRUE(newTopic);
        ASSERT_TRUE(pf::test::tap(newTopic));
        pf::test::settle();
        // Either screen is presented modally inside its own navigation controller.
        auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(presented);
        auto opened = presented->topViewController();
        if (signedIn) {
            ASSERT_TRUE(std::dynamic_pointer_cast<NewPostViewController>(opened));
            EXPECT_EQ(opened->title(), "发帖");
        } else {
            ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(opened));
            EXPECT_EQ(opened->title(), "登录");
        }
        // Dismisses it so the next pass starts with nothing presented.
        nav->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
    std::lock_guard lock(mutex);
    for (const std::string& line : warnings)
        EXPECT_EQ(line.find("no action registered"), std::string::npos) << line;
}

}  // namespace
