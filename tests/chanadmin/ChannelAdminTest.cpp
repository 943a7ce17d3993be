// The channel square's newest and nearby lists, a channel's managers and fans, and the form
// that creates or edits a channel, against the fixture server with the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ScreenKeys.h"
#include "channels/CreatePindaoTableVC.h"
#include "channels/ChannelText.h"
#include "channels/NearHotPindaoTableVC.h"
#include "channels/PindaoIndexViewController.h"
#include "channels/PindaoFansCells.h"
#include "channels/PindaoFansViewController.h"
#include "channels/QNFocusTableCell.h"
#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/RefreshFooterView.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "social/SearchUserViewController.h"
#include "tests/channels/ChannelTestSupport.h"
#include "users/PersonageSlideVC.h"
#include "tests/support/Idle.h"

namespace {

using namespace channeltest;

// Builds `count` channel items starting at index `begin`: channels(20, 5) gives kind_id 520 to
// 524, named "频道20" to "频道24". Every item has distance 250 and place "宇拓路", which the nearby row
// check relies on.
Json channels(int begin, int count)
{
    Json list = Json::array();
    for (int i = begin; i < begin + count; ++i)
        list.push_back({{"kind_id", 500 + i},
                        {"kind", "频道" + std::to_string(i)},
                        {"desc", "简介" + std::to_string(i)},
                        {"img_id", 7},
                        {"user_num", 1200 + i},
                        {"cur_post_num", 3},
                        {"distance", 250},
                        {"addr", "宇拓路"}});
    return list;
}

// Shared base for the channel tests. Each push starts a fresh navigation controller, so `nav`
// always holds the stack of the page under test.
class ChannelAdminTest : public ChannelTest {
protected:
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Pushes without animation, lets the UI settle, waits for every fixture reply, and settles
    // again. The page's first request has therefore been answered before the test reads it.
    template <class T>
    std::shared_ptr<T> push(const std::shared_ptr<T>& page)
    {
        nav = pf::NavigationController::create(pf::ViewController::create());
        show(nav);
        nav->pushViewController(page, false);
        pf::test::settle();
        waitForReplies();
        pf::test::settle();
        return page;
    }
    std::shared_ptr<pf::NavigationController> nav;
};

// Both lists send the position and the count held, 20 a page, and follow through the store.
TEST_F(ChannelAdminTest, NewestAndNearbyListsPageAndFollow)
{
    // One case per list: the action it sends, whether it is the nearby list, and the row height
    // expected for it.
    struct Case {
        const char* action;
        bool nearby;
        double rowHeight;
    } cases[] = {{"lbbs/bbs_kinds_new2", false, 95}, {"lbbs/bbs_kind_nearby2", true, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The first page (begin 0) returns 20 channels and any later page 5, so one pull takes the
        // list from 20 to 25 rows.
        const pf::test::FixtureHandler pages = [](const FixtureRequest& r) {
            const int begin = std::stoi(r.param("begin"));
            return FixtureReply::json({{"ret", 1}, {"list", channels(begin, begin == 0 ? 20 : 5)}});
        };
        server.onAction(c.action, pages);
        server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}}));
        // The stored address is what the request is expected to send as "addr".
        QNAppSetting::standardSetting().setAddress("城关区");
        // Assigning NearHotPindaoTableVC to this pointer relies on it deriving from
        // ShequPindaoTableVC, so both cases share one body.
        std::shared_ptr<ShequPindaoTableVC> list = c.nearby ? NearHotPindaoTableVC::create() : ShequPindaoTableVC::create();
        push(list);
        auto sentPages = sent(c.action);
        ASSERT_EQ(sentPages.size(), 1u);
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"uid", kUserA}, {"day", "30"}, {"begin", "0"}, {"plen", "20"}, {"addr", "城关区"},
                 {"gps_lng", QNAppSetting::standardSetting().longitudeStr()}})
            EXPECT_EQ(sentPages[0].param(key), value) << key;
        // The reply to the first request has already been applied, since push waited for every
        // reply.
        ASSERT_EQ(list->dataList.size(), 20u);

        // A pull asks for the next page; the footer ends a second after the pull, whatever
        // the reply, and a pull while that page is still on its way asks nothing more: the
        // page, let go, is added once.
        pf::test::FixtureGate page;
        server.onAction(c.action, page.hold(pages));
        list->footer->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return page.waiting() == 1; }));
        ASSERT_EQ(sent(c.action).size(), 2u);
        // The next page starts at the 20 rows already held.
        EXPECT_EQ(sent(c.action)[1].param("begin"), "20");
        // At 0.9 s the footer is still refreshing. After a further 0.4 s, 1.3 s in all, it has
        // ended even though the page is still held.
        pf::test::advance(0.9);
        EXPECT_TRUE(list->footer->isRefreshing());
        pf::test::advance(0.1 + 0.3);
        EXPECT_FALSE(list->footer->isRefreshing()) << "ended with the page still held";
        // A pull while the held page is out sends nothing more (the count stays 2) but starts a
        // new footer wait.
        list->footer->beginRefreshing();
        page.open();
        waitForReplies();
        EXPECT_EQ(sent(c.action).size(), 2u);
        // Released once, the page adds its 5 channels once: 20 + 5 = 25.
        EXPECT_EQ(list->dataList.size(), 25u);
        // The footer keeps refreshing after the reply and ends only 1.3 s after the second pull.
        EXPECT_TRUE(list->footer->isRefreshing()) << "the reply does not end it";
        pf::test::advance(1.0 + 0.3);
        EXPECT_FALSE(list->footer->isRefreshing());
        pf::test::settle();

        auto table = list->tableView();
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, c.rowHeight);
        auto row = std::dynamic_pointer_cast<QNFocusTableCell>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        row->layoutIfNeeded();
        if (c.nearby) {
            // Distance 250 is expected to read "200m", followed by two spaces and the place.
            EXPECT_EQ(row->content->text(), "200m  宇拓路");
            ASSERT_TRUE(row->content->attributedText());
            EXPECT_EQ(row->content->attributedText()->attributesAt(0).color, pf::Color::rgb255(50, 55, 62));
            // The content label starts at x 99 in the nearby row.
            EXPECT_EQ(row->content->frame().origin.x, 99);
        } else {
            EXPECT_EQ(row->content->text(), "简介0");
            // In the newest list, the fan count sits at (103, 38), the topic icon 10 points after
            // it, and the topic count 5 points after the icon, 80 by 13.
            EXPECT_EQ(row->fansNum->frame().origin, (pf::Point{103, 38}));
            EXPECT_EQ(row->topicIco->frame().origin.x, row->fansNum->frame().maxX() + 10);
            EXPECT_EQ(row->topicNum->frame(), (pf::Rect{row->topicIco->frame().maxX() + 5, 38, 80, 13}));
        }

        // Following the first channel (kind_id 500) is recorded in the store at once. After 61 s
        // the store uploads the list once.
        row->concernBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        EXPECT_TRUE(row->concernBtn->isSelected());
        EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "500"));
        pf::test::advance(61);
        waitForReplies();
        EXPECT_EQ(sent("pindao/save_user_pindaolist").size(), 1u) << "one upload a minute later";
        // A second tap unfollows: the store drops "500" at once.
        row->concernBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "500"));
        // A channel that came without an id is followed all the same, as the id 0.
        list->dataList[1]->pindaoId.reset();
        auto second = std::dynamic_pointer_cast<QNFocusTableCell>(table->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(second);
        second->concernBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        EXPECT_TRUE(second->concernBtn->isSelected());
        EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "0"));

        // A failed page adds nothing; the footer still ends a second after the pull.
        server.onAction(c.action, FixtureReply::json(Json::object()));
        list->footer->beginRefreshing();
        waitForReplies();
        EXPECT_EQ(list->dataList.size(), 25u);
        pf::test::advance(1.0 + 0.3);
        EXPECT_FALSE(list->footer->isRefreshing());
        // Letting the store's pending upload run, then clearing the log, makes the next case count
        // its own requests from zero.
        pf::test::advance(61);
        waitForReplies();
        server.clearLog();
    }
}

// The place line writes the distance and the place as the reply gave them: a missing place
// as "(null)", a null one as "<null>", a number as its digits.
TEST_F(ChannelAdminTest, NearbyPlaceLines)
{
    // Each row gives a distance, an optional place (absent means the key is left out), and the
    // expected content line.
    struct Row {
        Json distance;
        std::optional<Json> addr;
        std::string line;
    };
    // The expected lines read 100 as "100m", 250 as "200m" and 1500 as "1km". A missing place
    // shows "(null)", a null one "<null>", and the number 12 its digits.
    const std::vector<Row> rows = {{100, Json("北京中路"), "100m  北京中路"}, {250, std::nullopt, "200m  (null)"},
                                   {1500, Json(nullptr), "1km  <null>"},   {250, Json(12), "200m  12"},
                                   {250, Json("null"), "200m  null"},      {250, Json(""), "200m  "}};
    Json list = Json::array();
    for (const Row& row : rows) {
        Json item = {{"kind_id", 500}, {"kind", "频道"}, {"distance", row.distance}};
        if (row.addr)
            item["addr"] = *row.addr;
        list.push_back(item);
    }
    server.onAction("lbbs/bbs_kind_nearby2", FixtureReply::json({{"ret", 1}, {"list", list}}));
    auto nearby = push(NearHotPindaoTableVC::create());
    ASSERT_EQ(nearby->dataList.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row is scrolled into place and laid out before its cell is read.
        nearby->tableView()->scrollToRowAtIndexPath({0, int(i)}, pf::TableViewScrollPosition::None, false);
        nearby->tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<QNFocusTableCell>(nearby->tableView()->cellForRowAtIndexPath({0, int(i)}));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->content->text(), rows[i].line) << i;
    }
}

// A manager entry named "管" plus its uid, with role `pm` and `creator` as given.
Json manager(const std::string& uid, int pm, int creator)
{
    return {{"uid", uid}, {"name", "管" + uid}, {"pm", pm}, {"creator", creator}, {"jia_time", 1700000000}, {"tx_id", 3}};
}

class FansPageTest : public ChannelAdminTest {
protected:
    // Fans run from 300 to 322, ten a page: pages start at 0, 10 and 20, and begin 23 finds none
    // and gets "not_have". `pm` and `managers` may be changed by a test before open() and reach
    // only the first page.
    void SetUp() override
    {
        ChannelAdminTest::SetUp();
        server.onAction("lbbs/bbs_index_mems2", [this](const FixtureRequest& r) {
            const int begin = std::stoi(r.param("begin"));
            Json fans = Json::array();
            for (int i = begin; i < std::min(begin + 10, 23); ++i)
                fans.push_back({{"uid", std::to_string(300 + i)}, {"name", "粉" + std::to_string(i)}, {"distance", 1500},
                                {"save_time", 1700000000}, {"tx_id", 4}});
            if (fans.empty())
                return FixtureReply::json({{"ret", 0}, {"not_have", 1}});
            // Later pages name other managers and roles: only the first page's count.
            return FixtureReply::json({{"ret", 1},
                                       {"pm", begin == 0 ? pm : 1},
                                       {"mlist", begin == 0 ? managers : Json::array()},
                                       {"list", fans}});
        });
    }
    // Opens the fans page of channel "101" and waits for its first page.
    std::shared_ptr<PindaoFansViewController> open() { return push(PindaoFansViewController::create("101")); }
    Json managers = Json::array({manager("1", 1, 1), manager("2", 2, 0), manager("3", 0, 0)});
    int pm = 1;
};

TEST_F(FansPageTest, PagesFansUnderTheFirstPagesManagers)
{
    // Names as they came: a number as its digits, a null one as nothing.
    managers[1]["name"] = 2015;
    managers[2]["name"] = nullptr;
    auto page = open();
    // The first page sends the channel id, empty position and address, begin 0 and a page length
    // of 10.
    auto first = sent("lbbs/bbs_index_mems2");
    ASSERT_EQ(first.size(), 1u);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"id", "101"}, {"gps_lng", ""}, {"gps_lat", ""}, {"addr", ""}, {"begin", "0"}, {"plen", "10"}})
        EXPECT_EQ(first[0].param(key), value) << key;
    EXPECT_EQ(page->mList.size(), 3u);

    // Three pulls ask at begin 10, 20 and 23. The last gets "not_have", and the footer then reads
    // "没有更多".
    for (int pull = 0; pull < 3; ++pull) {
        if (pull > 0)
            pf::test::settle();
        page->footer->beginRefreshing();
        waitForReplies();
    }
    EXPECT_EQ(page->footer->statusLabel()->text(), "没有更多");
    pf::test::settle();
    auto pages = sent("lbbs/bbs_index_mems2");
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1].param("begin"), "10");
    EXPECT_EQ(pages[3].param("begin"), "23");
    EXPECT_EQ(page->fansList.size(), 23u);
    // Later pages send no managers and pm 1, yet the three managers and pm 1 of the first page
    // stay.
    EXPECT_EQ(page->mList.size(), 3u) << "managers come from the first page only";
    EXPECT_EQ(page->pm, 1);

    auto table = page->tableView();
    // Rows are expected 51 points tall and the managers' header 41.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 51);
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 41);
    // The role of each manager from its own entry; a fan's distance and last time online.
    const std::vector<std::string> tips = {"(创建人)", "(管理员)", "(创建人)"};
    const std::vector<std::string> names = {"管1", "2015", ""};
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<PindaoFansCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLabel->text(), names[std::size_t(row)]) << row;
        EXPECT_EQ(cell->tipsLabel->text(), tips[std::size_t(row)]) << row;
        EXPECT_EQ(cell->infoLabel->text().rfind("时间: ", 0), 0u);
    }
    auto fan = std::dynamic_pointer_cast<PindaoFansCell>(table->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(fan);
    // A fan at distance 1500 reads "1km".
    EXPECT_EQ(fan->tipsLabel->text(), "1km");
    EXPECT_EQ(fan->infoLabel->text().rfind("最近在线: ", 0), 0u);

    // A fan's row opens that fan's personal page.
    table->userSelectRowAtIndexPath({1, 2});
    pf::test::settle();
    auto person = std::dynamic_pointer_cast<PersonageSlideVC>(nav->topViewController());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->userId, "302");
    EXPECT_EQ(person->title(), "个人主页");
}

TEST_F(FansPageTest, ManagersHeaderButtonFollowsTheViewersRole)
{
    // The managers' header button has a title for pm 0 and 1 and none for pm 2 or −1.
    for (const auto& [role, titled] : std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {-1, false}}) {
        pm = role;
        auto page = open();
        auto header = std::dynamic_pointer_cast<PindaoFansSectionCell>(
            page->viewForHeaderInSection(*page->tableView(), 0));
        ASSERT_TRUE(header);
        EXPECT_EQ(!header->moreBtn->titleForState(pf::ControlState::Normal).empty(), titled) << role;
        if (titled) {
            // Tapping the titled button pushes the user search with the channel "101" as kind_id2.
            header->moreBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
            pf::test::settle();
            // The user search, picking a manager for this channel.
            auto search = std::dynamic_pointer_cast<SearchUserViewController>(nav->topViewController());
            ASSERT_TRUE(search) << role;
            EXPECT_EQ(search->kind_id2, "101");
        }
    }
}

TEST_F(FansPageTest, APullWhileTheFirstPageLoadsEndsWithThatPageAndPagingGoesOn)
{
    // Every reply is delayed 0.3 s, so the pull below lands while the first page is still loading.
    server.setDefaultDelay(0.3);
    auto page = PindaoFansViewController::create("101");
    nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    nav->pushViewController(page, false);
    ASSERT_TRUE(waitFor([&] { return sent("lbbs/bbs_index_mems2").size() == 1; }));
    // The pull while the first page loads sends no second request; the first page's reply ends the
    // footer with 10 fans.
    page->footer->beginRefreshing();
    ASSERT_EQ(page->footer->state(), RefreshBaseView::Refreshing);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(sent("lbbs/bbs_index_mems2").size(), 1u) << "the first page is asked once";
    EXPECT_EQ(page->footer->state(), RefreshBaseView::Normal) << "the first page's reply ends the footer";
    EXPECT_EQ(page->fansList.size(), 10u);

    // Paging then goes on from the 10 held: begin "10", and 20 fans.
    page->footer->beginRefreshing();
    waitForReplies();
    pf::test::settle();
    auto pages = sent("lbbs/bbs_index_mems2");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].param("begin"), "10");
    EXPECT_EQ(page->fansList.size(), 20u);
    EXPECT_EQ(page->footer->state(), RefreshBaseView::Normal);
}

TEST_F(FansPageTest, ARemovedManagerLeavesTheListWhateverTheServerAnswers)
{
    // A fourth manager with pm 2 makes four rows, so three removals can each be checked.
    managers.push_back(manager("4", 2, 0));
    auto page = open();
    auto table = page->tableView();
    // The first manager (the creator) and fans cannot be removed.
    for (const pf::IndexPath& path : {pf::IndexPath{0, 0}, pf::IndexPath{1, 0}}) {
        ASSERT_TRUE(pf::test::longPress(table->cellForRowAtIndexPath(path)));
        EXPECT_FALSE(pf::test::visibleAlert());
    }
    // Each case answers the removal differently. The row leaves either way: 4 → 3 → 2 → 1.
    struct Case {
        const char* name;
        Json reply;
        std::size_t managersLeft;
    } cases[] = {{"refused", {{"ret", 0}, {"msg", "只有创建人可以删除管理员"}}, 3},
                 {"no network", Json::object(), 2},
                 {"removed", {{"ret", 1}}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction("pindao/pd_manager_del", FixtureReply::json(c.reply));
        // Row (0, 1) is pressed each time. After each removal the next manager moves up, so uids
        // "2", "3" and "4" are sent in turn.
        ASSERT_TRUE(pf::test::longPress(table->cellForRowAtIndexPath({0, 1})));
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "删除该管理员？");
        ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
        waitForReplies();
        pf::test::settle();
        EXPECT_EQ(page->mList.size(), c.managersLeft);
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(c.managersLeft));
        EXPECT_FALSE(pf::test::visibleAlert()) << "no alert of its own";
    }
    auto removal = sent("pindao/pd_manager_del");
    ASSERT_EQ(removal.size(), 3u);
    EXPECT_EQ(removal[0].param("uid"), "2");
    EXPECT_EQ(removal[2].param("uid"), "4");
    EXPECT_EQ(removal[0].param("kind_id"), "101");
}

class CreateFormTest : public ChannelAdminTest {
protected:
    // Mode 0 creates, 1 shows the channel's introduction and 2 edits; `pindao` is the channel
    // shown or edited.
    std::shared_ptr<CreatePindaoTableVC> open(int mode, std::shared_ptr<Pindao> pindao = nullptr)
    {
        auto form = CreatePindaoTableVC::create();
        form->pindaoMode = mode;
        form->pindao = pindao;
        return push(form);
    }
    static std::shared_ptr<Pindao> channel()
    {
        return Pindao::getPindaoByJson(Json{{"kind_id", 101}, {"kind", "湖畔闲话"}, {"desc", "邻里"}, {"img_id", 9002},
                                            {"k_status", 5}, {"addr", "文三路"}, {"gps_lat", 30.25}, {"gps_lng", 120.5}});
    }
    // Sets the name and description fields and the picture id, as the form's checks read them.
    static void fill(CreatePindaoTableVC& form, const std::string& name, const std::string& desc, std::int64_t image)
    {
        form.pindaoName->setText(name);
        form.pindaoDesc->setText(desc);
        form.pindaoImageID = image;
    }
};

TEST_F(CreateFormTest, ChecksRunInOrderAndSendNothing)
{
    // Each case fails exactly one check, in the order the form makes them: signed in, channel id
    // (edit only), name, description, picture.
    struct Case {
        bool loggedIn;
        bool edit;
        bool withId;
        const char* name;
        const char* desc;
        std::int64_t image;
        const char* toast;
    } cases[] = {{false, false, true, "湖", "简", 3, "您还未登录"}, {false, true, true, "湖", "简", 3, "您还未登录"},
                 {true, true, false, "湖", "简", 3, "未知的频道"},  {true, false, true, "", "简", 3, "请输入频道名"},
                 {true, true, true, "湖", "", 3, "请输入频道简介"},  {true, false, true, "湖", "简", 0, "请选择频道图片"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        // Without sign-in the local database is cleared, and the form is expected to report
        // "您还未登录" before any other check.
        if (c.loggedIn)
            signIn(kUserA);
        else
            SQLDataBase().deleteData();
        auto pindao = channel();
        if (!c.withId)
            pindao->pindaoId.reset();
        auto form = open(c.edit ? 2 : 0, c.edit ? pindao : nullptr);
        fill(*form, c.name, c.desc, c.image);
        form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        EXPECT_TRUE(pf::test::findViewWithText(window, c.toast));
        pf::test::settle();
    }
    // No case sends a create or edit request.
    EXPECT_TRUE(sent("pindao/create_tavimbo_pd").empty());
    EXPECT_TRUE(sent("pindao/edit_tavimbo_pd").empty());
}

TEST_F(CreateFormTest, CreateSendsTheDevicesPositionAndEveryTapThatPassesTheChecksSends)
{
    // The device position, written with six decimals, is what create sends as gps_lng and gps_lat.
    QNAppSetting::standardSetting().setLongitude(91.1);
    QNAppSetting::standardSetting().setLatitude(29.65);
    server.onAction("pindao/create_tavimbo_pd", FixtureReply::json({{"ret", 0}, {"msg", "频道名已被使用"}}));
    auto form = open(0);
    fill(*form, "湖", "简介", 42);
    // The setting callback supplies k_status 5; a place with no name sends an empty loc_addr.
    form->pindaoSettingTableVC(*PindaoSettingTableVC::create(), "  匿名,语音", 5);
    auto place = SelectLocationTVC::create();
    form->selectLocationTVCSelectedLocation(*place, std::nullopt);
    form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    // While the request runs, the button reads "创建中..." and stays enabled.
    EXPECT_EQ(form->createPindaoBtn->titleForState(pf::ControlState::Normal), "创建中...");
    EXPECT_TRUE(form->createPindaoBtn->isEnabled()) << "not disabled while the request runs";
    waitForReplies();
    auto failed = sent("pindao/create_tavimbo_pd");
    ASSERT_EQ(failed.size(), 1u);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"uid", kUserA}, {"name", "湖"}, {"desc", "简介"}, {"img_id", "42"}, {"k_status", "5"}, {"audio_id", ""},
             {"audio_len", ""}, {"gps_lng", "91.100000"}, {"gps_lat", "29.650000"}, {"loc_addr", ""}})
        EXPECT_EQ(failed[0].param(key), value) << key;
    // On refusal the button title returns to "创建频道", and the toast gives the server's message.
    EXPECT_EQ(form->createPindaoBtn->titleForState(pf::ControlState::Normal), "创建频道");
    EXPECT_TRUE(pf::test::findViewWithText(window, "创建失败：频道名已被使用"));
    pf::test::settle();

    // A place with its own coordinates is shown and named; the device's position still goes.
    server.onAction("pindao/create_tavimbo_pd", FixtureReply::json({{"ret", 1}}));
    form->selectLocationTVCSelectedLocation(*place, std::string("宇拓路"));
    // The place picked with coordinates 30.3 and 120.1 is named "宇拓路", yet the device's 91.1 and
    // 29.65 are what is sent.
    form->selectLocationTVCSelectedLocation(*place, std::string("宇拓路"), std::string("30.3"), std::string("120.1"));
    form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    waitForReplies();
    EXPECT_EQ(form->createPindaoBtn->titleForState(pf::ControlState::Normal), "创建成功");
    EXPECT_TRUE(form->createPindaoBtn->isEnabled());
    // After "创建成功" the button is still enabled, and a second tap sends a third create.
    form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    waitForReplies();
    auto sentForms = sent("pindao/create_tavimbo_pd");
    ASSERT_EQ(sentForms.size(), 3u) << "a second tap after \"创建成功\" creates again";
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sentForms[i].param("gps_lng"), "91.100000");
        EXPECT_EQ(sentForms[i].param("gps_lat"), "29.650000");
        EXPECT_EQ(sentForms[i].param("loc_addr"), "宇拓路");
        EXPECT_EQ(sentForms[i].param("name"), "湖");
    }
}

// A refused create or save shows the server's reason as it came: a number as its digits, the
// text "null" as a text.
TEST_F(CreateFormTest, ARefusalShowsTheServersReasonAsItCame)
{
    struct Case {
        bool edit;
        Json msg;
        std::string toast;
    };
    // A msg of 404 shows "404"; the text "null" shows as "null", for both create and save.
    for (const Case& c : {Case{false, 404, "创建失败：404"}, Case{true, 404, "保存失败：404"},
                          Case{false, "null", "创建失败：null"}}) {
        SCOPED_TRACE(c.toast);
        const char* action = c.edit ? "pindao/edit_tavimbo_pd" : "pindao/create_tavimbo_pd";
        server.onAction(action, FixtureReply::json({{"ret", 0}, {"msg", c.msg}}));
        auto form = open(c.edit ? 2 : 0, c.edit ? channel() : nullptr);
        fill(*form, "湖", "简介", 42);
        form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        waitForReplies();
        ASSERT_EQ(sent(action).size(), 1u);
        EXPECT_TRUE(pf::test::findViewWithText(window, c.toast));
        // Advancing 3 s and clearing the log gives each case a fresh toast and request count.
        pf::test::advance(3);
        server.clearLog();
    }
}

TEST_F(CreateFormTest, ModesAndEdit)
{
    // The introduction (mode 1) hides the button, locks the name, and takes settingValue 5 from
    // the channel's k_status.
    auto intro = open(1, channel());
    EXPECT_EQ(intro->title(), "频道信息");
    EXPECT_TRUE(intro->createPindaoBtn->isHidden());
    EXPECT_FALSE(intro->pindaoName->isUserInteractionEnabled());
    EXPECT_EQ(intro->pindaoName->text(), "湖畔闲话");
    EXPECT_EQ(intro->settingValue, 5);
    // A row tap in the introduction pushes nothing.
    intro->tableView()->userSelectRowAtIndexPath({1, 1});
    pf::test::settle();
    EXPECT_EQ(nav->topViewController(), intro) << "rows are inert in the introduction";

    server.onAction("pindao/edit_tavimbo_pd", FixtureReply::json({{"ret", 0}, {"msg", "只有创建人和管理员可以编辑频道"}}));
    auto edit = open(2, channel());
    EXPECT_EQ(edit->title(), "编辑频道");
    EXPECT_EQ(edit->createPindaoBtn->titleForState(pf::ControlState::Normal), "保存");
    edit->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    waitForReplies();
    auto request = sent("pindao/edit_tavimbo_pd");
    ASSERT_EQ(request.size(), 1u);
    // Edit sends the channel's own id, place and coordinates (120.5, 30.25 with six decimals),
    // with gps_edit "true".
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"id", "101"}, {"gps_edit", "true"}, {"gps_lng", "120.500000"}, {"gps_lat", "30.250000"}, {"addr", "文三路"},
             {"k_status", "5"}, {"img_id", "9002"}})
        EXPECT_EQ(request[0].param(key), value) << key;
    // After the refused save the button reads "保存频道" rather than "保存".
    EXPECT_EQ(edit->createPindaoBtn->titleForState(pf::ControlState::Normal), "保存频道");
    EXPECT_TRUE(pf::test::findViewWithText(window, "保存失败：只有创建人和管理员可以编辑频道"));
    pf::test::settle();

    // A picked place, "不显示位置" too, sends the device's position with the place's name.
    QNAppSetting::standardSetting().setLongitude(91.1);
    QNAppSetting::standardSetting().setLatitude(29.65);
    auto picker = SelectLocationTVC::create();
    // A place picked without a name, even one with coordinates, sends the device's position and an
    // empty "addr".
    edit->selectLocationTVCSelectedLocation(*picker, std::nullopt);
    edit->selectLocationTVCSelectedLocation(*picker, std::nullopt, std::string("30.3"), std::string("120.1"));
    server.onAction("pindao/edit_tavimbo_pd", FixtureReply::json({{"ret", 1}}));
    edit->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(sent("pindao/edit_tavimbo_pd")[1].param("gps_lng"), "91.100000");
    EXPECT_EQ(sent("pindao/edit_tavimbo_pd")[1].param("gps_lat"), "29.650000");
    EXPECT_EQ(sent("pindao/edit_tavimbo_pd")[1].param("addr"), "");
    // A successful save pops the form off the stack.
    EXPECT_NE(nav->topViewController(), edit) << "a saved form closes";
}

// A channel whose id is the empty text is a channel the server names so: its details open the
// form from its page, and saving sends that id.
TEST_F(CreateFormTest, AChannelWithAnEmptyIdIsSavedUnderIt)
{
    // The channel's details come back without an id; the page was opened with the id "".
    server.onAction("lbbs/get_bbs_info",
                    FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "邻里"}, {"img_id", 9002}}));
    server.onAction("pindao/edit_tavimbo_pd", FixtureReply::json({{"ret", 0}, {"msg", "没有这个频道"}}));
    auto page = std::dynamic_pointer_cast<PindaoIndexViewController>(
        Screens::make("PindaoIndexViewController", {keys::pindaoId("")}));
    ASSERT_TRUE(page);
    push(page);
    // The form opened from the page keeps the empty id, so saving passes the id check and sends
    // "id" as "".
    page->requestPindaoInfo(channels::text("编辑") + channels::word());
    waitForReplies();
    pf::test::settle();
    auto form = std::dynamic_pointer_cast<CreatePindaoTableVC>(nav->topViewController());
    ASSERT_TRUE(form);
    ASSERT_TRUE(pf::test::tap(form->createPindaoBtn));
    waitForReplies();
    EXPECT_FALSE(pf::test::findViewWithText(window, "未知的频道"));
    auto saved = sent("pindao/edit_tavimbo_pd");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("id"), "");
    EXPECT_TRUE(pf::test::findViewWithText(window, "保存失败：没有这个频道"));
}

// The description's prompt is a disabled label in every mode that shows it.
TEST_F(CreateFormTest, TheDescriptionPromptIsNotEnabled)
{
    // Made through Screens without a mode, the form still shows the description prompt as a
    // disabled label.
    nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    auto form = std::dynamic_pointer_cast<CreatePindaoTableVC>(Screens::make("CreatePindaoTableVC"));
    ASSERT_TRUE(form);
    nav->pushViewController(form, false);
    pf::test::settle();
    EXPECT_FALSE(form->pindaoDescHite->isEnabled());
    EXPECT_EQ(form->pindaoDescHite->text(), "请输入频道简介");
}

TEST_F(CreateFormTest, PictureUploadKeepsThePreviousOnFailure)
{
    auto form = open(0);
    // A text carrying an image id sets pindaoImageID to 77.
    form->uploadFinished(std::string("[img:77]"));
    EXPECT_EQ(form->pindaoImageID, 77);
    // A failed upload keeps 77 and shows the alert "图片上传失败".
    form->uploadFinished(std::nullopt);
    EXPECT_EQ(form->pindaoImageID, 77);
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "图片上传失败");
    pf::test::chooseAlertButton(0);
    // Picking with no edited picture changes nothing.
    form->didFinishPicking({});
    EXPECT_EQ(form->pindaoImageID, 77) << "no edited picture only logs";
}

}  // namespace

namespace {

TEST_F(CreateFormTest, ATapOrTheStartOfADragPutsTheKeyboardAway)
{
    auto form = open(0);
    // Between the picture row and the name row: neither a field nor a control.
    const auto table = form->tableView();
    // The section-1 header lies between the picture row and the name row, so a point in it hits
    // neither a field nor a control.
    const pf::Rect gap = table->rectForHeaderInSection(1);
    const pf::Point start = table->convertPointToWindow({160, gap.midY()});
    struct Case {
        const char* gesture;
        std::function<void()> perform;
    };
    const Case cases[] = {
        {"tap", [&] { pf::test::tapAt(start); }},
        {"drag", [&] { pf::test::drag({start, {start.x, start.y + 20}, {start.x, start.y + 60}}, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        for (const std::shared_ptr<pf::View>& field : {std::shared_ptr<pf::View>(form->pindaoName),
                                                       std::shared_ptr<pf::View>(form->pindaoDesc)}) {
            ASSERT_TRUE(field->becomeFirstResponder());
            c.perform();
            // Both fields must lose focus before the finger lifts, for a tap and for the start of
            // a drag.
            EXPECT_FALSE(field->isFirstResponder()) << "before the finger lifts";
            if (std::string(c.gesture) == "drag")
                pf::test::release();
            pf::test::settle();
        }
    }
}

}  // namespace
