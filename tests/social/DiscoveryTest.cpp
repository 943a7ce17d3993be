// Finding people and channels: recommended users (cache first, failures, the activity line and
// the badge), the user search with its manager pick, and the channel search with its follow
// buttons and the followed-channel store.
#include <functional>
#include <set>

#include "core/ScreenKeys.h"
#include "social/RecommendFriendTableVC.h"
#include "social/SearchTableViewController.h"
#include "social/SearchUserViewController.h"

#include "channels/PindaoCacher.h"
#include "channels/PindaoFansViewController.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "platform/foundation/Home.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/social/SocialTestSupport.h"

namespace socialtest {
namespace {

// Builds on SocialTest and reloads the application settings, then puts placeholders in place of
// the personal page and the fans page. A tap that should open one of them can then be checked by
// the placeholder's screen class name and the arguments it was given, without building the real
// screen.
class DiscoveryTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // The community's words, as the application applies them at launch.
        QNAppSetting::standardSetting().updateData();
        Screens::addPlaceholder("PersonageSlideVC");
        Screens::addPlaceholder("PindaoFansViewController");
    }
    // Makes the named screen through Screens::make, casts it to the type the test expects, pushes
    // it without animation and settles, so its first load has already started when the test goes
    // on. A screen of another type fails the check and comes back as null.
    template <class Screen>
    std::shared_ptr<Screen> open(const std::string& name, const ScreenArgs& args = {})
    {
        auto screen = std::dynamic_pointer_cast<Screen>(Screens::make(name, args));
        EXPECT_TRUE(screen);
        nav->pushViewController(screen, false);
        pf::test::settle();
        return screen;
    }
    // Stores a settings document of the form {ret: 1, list: items} in the file the settings object
    // reads, using the file name as the archive key as well, then reloads it. Words given here,
    // such as the channel name, replace the defaults only for screens and cells made after the
    // call.
    static void settings(const Json& items)
    {
        const Json document = {{"ret", 1}, {"list", items}};
        const std::string name = QNAppSetting::appSettingFileName();
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        QNAppSetting::standardSetting().updateData();
    }
    // Rows named after the keyword; a keyword starting with "慢" is answered once `slow` opens.
    void serveSearch(const std::string& action, std::size_t total, const pf::test::FixtureGate* slow = nullptr)
    {
        // Each request is answered from its own begin and plen. With total 30 and plen 20, begin 0
        // gives rows 0 to 19 and begin 20 gives rows 20 to 29. A page past the end is empty. The
        // uid, id and img_id fields are offset by the row index, so row 3 has uid 20003 and every
        // row is distinct.
        server.onAction(action, [total, slow](const FixtureRequest& request) {
            const std::string key = request.param("key");
            const std::size_t begin = std::stoul(request.param("begin"));
            Json rows = Json::array();
            // std::stoul needs begin and plen to be numeric, so every search request served here
            // must carry both. The loop stops at total or at plen rows, whichever comes first.
            for (std::size_t i = begin; i < total && rows.size() < std::stoul(request.param("plen")); ++i)
                rows.push_back({{"name", key + std::to_string(i)}, {"kind", key + std::to_string(i)}, {"uid", 20000 + i},
                                {"id", 300 + i}, {"img_id", 80 + i}, {"tx_id", 9101}, {"save_time", 1.7e9}});
            FixtureReply reply = FixtureReply::json({{"ret", 1}, {"list", rows}});
            // Only keywords that begin with the prefix are held at the gate; rfind from position 0
            // tests just the start of the key. The reply is built before it is held, so its rows
            // match the request and not the moment of release.
            if (slow && key.rfind("慢", 0) == 0)
                return slow->hold(reply)(request);
            return reply;
        });
    }
};

// The cache is keyed by action and signed-in uid. The server's reply is held at a gate, so any row
// present right after opening can only have come from the cache.
TEST_F(DiscoveryTest, RecommendedPaintsCacheFirstAndKeepsItOverAnEmptyPullDown)
{
    const std::string key = "sns/recommend_friends#uid:10001";
    QNVUrlCacher().insertUrlStr(key, {{"ret", 1}, {"list", Json::array({{{"uid", 20001}, {"name", "缓存里的人"}}})}});
    pf::test::FixtureGate empty;
    server.onAction("sns/recommend_friends", empty.hold(FixtureReply::json({{"ret", 1}, {"list", Json::array()}})));
    auto page = open<RecommendFriendTableVC>("RecommendFriendTableVC", {keys::title("推荐好友")});
    EXPECT_EQ(page->title(), "推荐好友");
    EXPECT_EQ(page->urlCacherStr(), key);
    // One row here means the cached list was drawn before any network reply. The gate is still
    // closed at this point.
    ASSERT_EQ(page->dataList.size(), 1u);  // before the server answers
    ASSERT_TRUE(waitForRequests("sns/recommend_friends", 1));
    const auto first = server.requestsForAction("sns/recommend_friends")[0];
    EXPECT_EQ(first.param("uid"), kMe);
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("len"), "20");
    // Releasing the empty reply empties the shown list. The cache still holds its one row
    // afterwards, so an empty answer replaces what is drawn but is not written over the cached
    // document.
    empty.open();
    ASSERT_TRUE(waitFor([&] { return page->dataList.empty(); }));
    EXPECT_EQ(QNVUrlCacher().queryByUrlStr(key).value_or(Json())["list"].size(), 1u);

    // The end of the list says so; the rows stay.
    server.onAction("sns/recommend_friends", FixtureReply::json({{"ret", 0}, {"not_have", 1}}));
    // Waits until the pull-down from opening has ended before the pull-up starts, so the footer's
    // request is the second one the server logs.
    ASSERT_TRUE(waitFor([&] { return !page->header->isRefreshing(); }));
    page->footer->beginRefreshing();
    ASSERT_TRUE(waitForRequests("sns/recommend_friends", 2));
    ASSERT_TRUE(waitFor([&] { return pf::test::findViewWithText(page->footer, "没有更多") != nullptr; }));
    EXPECT_TRUE(page->dataList.empty());

    // Nobody signed in: "0" in the key as in the request.
    signOut();
    // With nobody signed in, a saved record whose phone_uid is "0" makes the cache key end in uid
    // 0.
    ASSERT_TRUE(SQLDataBase().save(Json{{"phone", "0"}, {"phone_uid", "0"}}));
    EXPECT_EQ(page->urlCacherStr(), "sns/recommend_friends#uid:0");
}

TEST_F(DiscoveryTest, RecommendedActivityLineAndBadgeWords)
{
    // Each case gives a dynamic field and the activity title expected for it: a JSON object with a
    // title, an object without one, text that does not parse, a null, and no field at all.
    const struct {
        Json item;
        const char* title;
    } cases[] = {
        {{{"dynamic", R"({"title":"周末去爬山"})"}}, "周末去爬山"},
        {{{"dynamic", R"({"id":12})"}}, ""},
        {{{"dynamic", "{不是JSON"}}, ""},
        {{{"dynamic", nullptr}}, ""},
        {Json::object(), ""},
    };
    // Only the first case yields text. Every other form yields an empty title instead of failing,
    // and the dump names the case that went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(RecommendFriendTableCell::activityTitle(c.item), c.title) << c.item.dump();

    // This cell is made before any setting is stored, so it shows the default wording. The second
    // cell is made after both words are set, and its button title combines them.
    auto plain = RecommendFriendTableCell::create(pf::TableViewCellStyle::Default, "RecommendFriendTableCell");
    EXPECT_EQ(plain->recommendIco->currentTitle(), "关注相同频道");
    settings(Json::array({{{"key", "app_pindao_name"}, {"setting", "圈子"}}, {{"key", "app_focus_btn_name"}, {"setting", "加入"}}}));
    auto worded = RecommendFriendTableCell::create(pf::TableViewCellStyle::Default, "RecommendFriendTableCell");
    EXPECT_EQ(worded->recommendIco->currentTitle(), "加入相同圈子");
}

TEST_F(DiscoveryTest, UserSearchDropsEarlierRepliesAndPagesTheBarsText)
{
    // The gate holds only keywords that start with the slow prefix. This lets the first of two
    // searches answer after the second.
    pf::test::FixtureGate slow;
    serveSearch("sns/search_users", 30, &slow);
    auto search = open<SearchUserViewController>("SearchUserViewController");
    EXPECT_EQ(search->title(), "搜索用户");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Opening the screen sends no search; the first request waits for the search button.
    EXPECT_TRUE(server.requestsForAction("sns/search_users").empty());

    // Two searches are made back to back. The older one is held. The test waits until the newer
    // page of 20 is shown and the older reply is waiting, then releases it. The page must still be
    // the newer one afterwards.
    search->searchBar->setText("慢");
    search->searchBarSearchButtonClicked(*search->searchBar);
    search->searchBar->setText("小");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(waitForRequests("sns/search_users", 2));
    ASSERT_TRUE(waitFor([&] { return search->dataList.size() == 20 && slow.waiting() == 1; }));
    slow.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());  // the slow reply comes and goes
    ASSERT_EQ(search->dataList.size(), 20u);
    EXPECT_EQ(pf::json::describe(search->dataList[0], "name"), "小0");
    // The two searches travel at once, so the server may see them in either order.
    const auto searches = server.requestsForAction("sns/search_users");
    const auto asked = searches[0].param("key") == "小" ? searches[0] : searches[1];
    EXPECT_EQ(asked.param("key"), "小");
    EXPECT_EQ(asked.param("begin"), "0");
    EXPECT_EQ(asked.param("plen"), "20");

    // A pull-up after the bar was edited, without a new search, asks for the edited text.
    search->searchBar->setText("改了没搜");
    // The user search's pull-up reads the bar's current text, not the last keyword searched. It
    // begins at the count already shown: begin 20 with total 30 brings rows 20 to 29, named after
    // the edited text.
    search->beginRefreshing(*search->footer);
    ASSERT_TRUE(waitFor([&] { return search->dataList.size() == 30; }));
    EXPECT_EQ(server.requestsForAction("sns/search_users").back().param("key"), "改了没搜");
    EXPECT_EQ(server.requestsForAction("sns/search_users").back().param("begin"), "20");
    EXPECT_EQ(pf::json::describe(search->dataList[20], "name"), "改了没搜20");

    // Normal mode: a row opens the personal page.
    search->didSelectRowAtIndexPath(*search->tableView(), {0, 3});
    pf::test::settle();
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screenClassName(), "PersonageSlideVC");
    // Row 3 carries uid 20003 because serveSearch offsets uid by the row index.
    EXPECT_EQ(page->args().get(keys::userId), "20003");
    EXPECT_EQ(page->title(), "个人主页");
}

TEST_F(DiscoveryTest, ManagerPickShowsTheFansPageWithoutWaitingForTheServer)
{
    serveSearch("sns/search_users", 3);
    // A channel id among the arguments puts the search in manager mode. There a row asks for
    // confirmation instead of opening the personal page.
    auto search = open<SearchUserViewController>("SearchUserViewController", {keys::pindaoId("301")});
    search->searchBar->setText("青");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(waitFor([&] { return search->dataList.size() == 3; }));

    // "取消" asks nothing and stays.
    search->didSelectRowAtIndexPath(*search->tableView(), {0, 1});
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->title(), "确定添加为管理员吗？");
    pf::test::chooseAlertButton("取消");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(server.requestsForAction("pindao/pd_manager_set").empty());
    EXPECT_EQ(nav->topViewController(), search);

    // "确定": the fans page comes at once, whatever the server says later, also a refusal.
    pf::test::FixtureGate refused;
    // The refusal is held, so the screen change seen next cannot depend on the server's answer.
    server.onAction("pindao/pd_manager_set", refused.hold(FixtureReply::json({{"ret", 0}, {"msg", "不是频道主"}})));
    search->didSelectRowAtIndexPath(*search->tableView(), {0, 1});
    pf::test::chooseAlertButton("确定");
    // The fans page is on top before the manager request is even logged. Releasing the refusal
    // later shows no alert and leaves the fans page in place.
    pf::test::settle();
    auto fans = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(fans);
    EXPECT_EQ(fans->screenClassName(), "PindaoFansViewController");
    EXPECT_EQ(fans->args().get(keys::pindaoId), "301");
    ASSERT_TRUE(waitForRequests("pindao/pd_manager_set", 1));
    refused.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_FALSE(pf::test::visibleAlert());
    EXPECT_EQ(nav->topViewController(), fans);
    const auto asked = server.requestsForAction("pindao/pd_manager_set")[0];
    // Row 1 is uid 20001 by serveSearch's offset. kind_id is the channel id taken from the
    // screen's arguments.
    EXPECT_EQ(asked.param("uid"), "20001");
    EXPECT_EQ(asked.param("kind_id"), "301");
}

TEST_F(DiscoveryTest, AFoundOrRecommendedUserOpensThePageOfTheUidAsAFormatWritesIt)
{
    // The uid comes as a number, a JSON null, the text "null" and not at all. The personal page
    // gets "20001", "<null>", "null" and "(null)" in turn.
    const Json rows = Json::array({{{"name", "数"}, {"uid", 20001}},
                                   {{"name", "空"}, {"uid", nullptr}},
                                   {{"name", "字"}, {"uid", "null"}},
                                   {{"name", "无"}}});
    const char* opened[] = {"20001", "<null>", "null", "(null)"};
    server.onAction("sns/recommend_friends", FixtureReply::json({{"ret", 1}, {"list", rows}}));
    server.onAction("sns/search_users", FixtureReply::json({{"ret", 1}, {"list", rows}}));
    // Taps each row, checks that the personal page opened with the expected id, and pops back. The
    // same rows are then run through both screens.
    auto eachRowOpens = [&](pf::TableViewController& screen) {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            SCOPED_TRACE(opened[row]);
            screen.tableView()->userSelectRowAtIndexPath({0, row});
            pf::test::settle();
            auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
            ASSERT_TRUE(page);
            EXPECT_EQ(page->screenClassName(), "PersonageSlideVC");
            EXPECT_EQ(page->args().get(keys::userId), opened[row]);
            nav->popViewControllerAnimated(false);
            pf::test::settle();
        }
    };
    // The recommended list and the search are fed the same rows, so the two screens must turn each
    // uid into the same id.
    auto recommended = open<RecommendFriendTableVC>("RecommendFriendTableVC");
    ASSERT_TRUE(waitFor([&] { return recommended->dataList.size() == rows.size(); }));
    eachRowOpens(*recommended);
    nav->popViewControllerAnimated(false);
    auto search = open<SearchUserViewController>("SearchUserViewController");
    search->searchBar->setText("人");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(waitFor([&] { return search->dataList.size() == rows.size(); }));
    eachRowOpens(*search);
}

TEST_F(DiscoveryTest, AnEmptyChannelIdFromTheFansPageStillPicksAManager)
{
    // The fans page's member query is answered with pm 1 and empty lists. Its add button is then
    // offered, and it leads to the search screen.
    server.onAction("lbbs/bbs_index_mems2",
                    FixtureReply::json({{"ret", 1}, {"pm", 1}, {"mlist", Json::array()}, {"list", Json::array()}}));
    serveSearch("sns/search_users", 3);
    // The fans page is made with an empty channel id. It is that id which must reach both the
    // confirmation and the request.
    nav->pushViewController(PindaoFansViewController::create(""), false);
    ASSERT_TRUE(waitForRequests("lbbs/bbs_index_mems2", 1));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("+ 添加"));
    pf::test::settle();
    auto search = std::dynamic_pointer_cast<SearchUserViewController>(nav->topViewController());
    ASSERT_TRUE(search);
    search->searchBar->setText("青");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(waitFor([&] { return search->dataList.size() == 3; }));

    search->tableView()->userSelectRowAtIndexPath({0, 1});
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->title(), "确定添加为管理员吗？");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    pf::test::settle();
    auto fans = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(fans);
    EXPECT_EQ(fans->screenClassName(), "PindaoFansViewController");
    // The empty channel id travels on unchanged to the fans page that opens after the pick.
    EXPECT_EQ(fans->args().get(keys::pindaoId), "");
    ASSERT_TRUE(waitForRequests("pindao/pd_manager_set", 1));
    const auto asked = server.requestsForAction("pindao/pd_manager_set")[0];
    EXPECT_EQ(asked.param("uid"), "20001");
    // findParam tells a missing field from an empty one. kind_id must be sent, and sent empty.
    EXPECT_EQ(asked.findParam("kind_id"), std::optional<std::string>(""));
}

TEST_F(DiscoveryTest, ChannelSearchFollowsThroughTheStoreAndUploadsAfterLeaving)
{
    server.onAction("lbbs/bbs_kinds_query2",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"kind", "摄影"}, {"id", 301}, {"img_id", 88}, {"desc", "拍照的人"}},
                                                              {{"kind", "徒步"}, {"id", 302}, {"img_id", 89}},
                                                              {{"id", 303}}})}}));
    // Channel 301 is followed beforehand and is also in the search reply. Channel 500 is followed
    // but absent from the reply, so the store's order can be checked.
    ASSERT_TRUE(PindaoCacher::focusPindao("摄影", TAVIMBO_PD, 301, 88, "拍照的人"));
    ASSERT_TRUE(PindaoCacher::focusPindao("读书", TAVIMBO_PD, 500, 90, "书"));
    auto search = open<SearchTableViewController>("SearchTableViewController");
    EXPECT_EQ(search->oneSearchBar->placeholder(), "请搜索你关心的频道");
    search->oneSearchBar->setText("山");
    search->searchBarSearchButtonClicked(*search->oneSearchBar);
    ASSERT_TRUE(waitFor([&] { return search->channelArr.size() == 3; }));
    const auto asked = server.requestsForAction("lbbs/bbs_kinds_query2")[0];
    EXPECT_EQ(asked.param("key"), "山");
    EXPECT_EQ(asked.param("begin"), "0");
    // Channel pages ask for 10 rows, against 20 for the user search.
    EXPECT_EQ(asked.param("plen"), "10");

    auto cellAt = [&](int row) {
        return std::static_pointer_cast<SearchCell>(search->cellForRowAtIndexPath(*search->tableView(), {0, row}));
    };
    // A followed channel shows "已关注" with its button not selected. An unfollowed one shows "关注"
    // with the button selected, so the selected state is the inverse of following.
    EXPECT_EQ(cellAt(0)->concernBtn->currentTitle(), "已关注");
    EXPECT_FALSE(cellAt(0)->concernBtn->isSelected());
    EXPECT_EQ(cellAt(1)->concernBtn->currentTitle(), "关注");
    EXPECT_TRUE(cellAt(1)->concernBtn->isSelected());
    // A missing desc leaves the content empty, and a missing kind leaves the title empty.
    EXPECT_EQ(cellAt(1)->contentLabel->text(), "");
    EXPECT_EQ(cellAt(2)->titleLabel->text(), "");

    // Twice on a followed channel: followed again, now at the end with the search's fields.
    auto button = cellAt(0)->concernBtn;
    // The first toggle removes 301 from the store. The second adds it back at the end, after 500,
    // with the title, img_id and desc of the search row.
    search->conBtnAction(*button);
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "301"));
    EXPECT_EQ(button->currentTitle(), "关注");
    search->conBtnAction(*button);
    const Json list = PindaoCacher::getPindaoList().value_or(Json::array());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(pf::json::describe(list[0], "id"), "500");
    EXPECT_EQ(pf::json::describe(list[1], "id"), "301");
    EXPECT_EQ(pf::json::describe(list[1], "title"), "摄影");
    EXPECT_EQ(pf::json::describe(list[1], "img_id"), "88");
    EXPECT_EQ(pf::json::describe(list[1], "desc"), "拍照的人");
    search->conBtnAction(*cellAt(1)->concernBtn);
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "302"));
    // Channel 302 had no desc in the reply, so its stored desc is empty.
    EXPECT_EQ(pf::json::describe(PindaoCacher::getPindaoList().value_or(Json::array()).back(), "desc"), "");

    // Toggles change only the local store. Uploads are queued once the screen is left, so the
    // count stays zero until the pop.
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 0);
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    EXPECT_GT(PindaoCacher::pendingUploadCount(), 0);
}

// The store knows a channel by its id as a format writes it, whatever the server sent: each
// channel followed from the search is followed there, and unfollowed by the next toggle.
TEST_F(DiscoveryTest, EveryChannelIdFollowsAndUnfollowsAndOpensItsPage)
{
    // The id comes as a number, as digits in text, as a JSON null, as the text "null" and not at
    // all.
    const Json items = Json::array({{{"kind", "数"}, {"id", 301}},
                                    {{"kind", "字"}, {"id", "302"}},
                                    {{"kind", "空"}, {"id", nullptr}},
                                    {{"kind", "词"}, {"id", "null"}},
                                    {{"kind", "无"}}});
    // Unlike a missing uid, which gave "(null)", a missing channel id opens the channel page with
    // an empty id.
    const char* pageOf[] = {"301", "302", "<null>", "null", ""};
    server.onAction("lbbs/bbs_kinds_query2", FixtureReply::json({{"ret", 1}, {"list", items}}));
    Screens::addPlaceholder("PindaoIndexViewController");
    auto search = open<SearchTableViewController>("SearchTableViewController");
    search->oneSearchBar->setText("频");
    search->searchBarSearchButtonClicked(*search->oneSearchBar);
    ASSERT_TRUE(waitFor([&] { return search->channelArr.size() == items.size(); }));
    auto cellAt = [&](int row) {
        return std::static_pointer_cast<SearchCell>(search->cellForRowAtIndexPath(*search->tableView(), {0, row}));
    };
    // For each id form, following puts exactly one entry in the store and the next toggle removes
    // it. The store therefore matches each id against itself, whatever its form. The tap then
    // opens the page with that id.
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        SCOPED_TRACE(pageOf[row]);
        search->conBtnAction(*cellAt(row)->concernBtn);
        EXPECT_EQ(cellAt(row)->concernBtn->currentTitle(), "已关注");
        EXPECT_EQ(PindaoCacher::getPindaoList().value_or(Json::array()).size(), 1u);
        search->conBtnAction(*cellAt(row)->concernBtn);
        EXPECT_EQ(cellAt(row)->concernBtn->currentTitle(), "关注");
        EXPECT_EQ(PindaoCacher::getPindaoList().value_or(Json::array()).size(), 0u);

        search->tableView()->userSelectRowAtIndexPath({0, row});
        pf::test::settle();
        auto page = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->args().get(keys::pindaoId), pageOf[row]);
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(DiscoveryTest, ChannelSearchDropsEarlierRepliesAndPagesTheLastKeyword)
{
    // The channel word set here must reach the search bar's placeholder text.
    settings(Json::array({{{"key", "app_pindao_name"}, {"setting", "圈子"}}}));
    pf::test::FixtureGate slow;
    // There are 15 channels in total, and a keyword with the slow prefix is held at the gate.
    serveSearch("lbbs/bbs_kinds_query2", 15, &slow);
    auto search = open<SearchTableViewController>("SearchTableViewController");
    EXPECT_EQ(search->oneSearchBar->placeholder(), "请搜索你关心的圈子");
    search->oneSearchBar->setText("慢");
    search->searchBarSearchButtonClicked(*search->oneSearchBar);
    search->oneSearchBar->setText("山");
    search->searchBarSearchButtonClicked(*search->oneSearchBar);
    // The newer search's first page of 10 is shown, and the older reply is waiting at the gate.
    // Releasing it must leave that page in place.
    ASSERT_TRUE(waitFor([&] { return search->channelArr.size() == 10 && slow.waiting() == 1; }));
    slow.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    ASSERT_EQ(search->channelArr.size(), 10u);
    EXPECT_EQ(search->channelArr[0].kind, "山0");

    search->oneSearchBar->setText("改了没搜");
    // Unlike the user search, the channel pull-up reuses the last searched keyword and ignores the
    // edited bar. It begins at 10, so with 15 in total it brings rows 10 to 14.
    search->beginRefreshing(*search->footer);
    ASSERT_TRUE(waitFor([&] { return search->channelArr.size() == 15; }));
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_kinds_query2").back().param("key"), "山");
    EXPECT_EQ(server.requestsForAction("lbbs/bbs_kinds_query2").back().param("begin"), "10");
}

TEST_F(DiscoveryTest, APullUpWhileASearchPageIsOnItsWayAsksNothingSoNoRowComesTwice)
{
    // Each case tells how to start a search on its screen type, how to pull up, and how to read
    // the names of the rows shown, so one loop can check both screens.
    struct Case {
        const char* name;
        const char* action;
        std::size_t page;
        std::function<std::shared_ptr<pf::TableViewController>(const std::string&)> search;
        std::function<void(pf::TableViewController&)> pullUp;
        std::function<std::vector<std::string>(pf::TableViewController&)> rows;
    };
    // The page sizes are 20 for users and 10 for channels. The second pull-up must begin at
    // exactly that count.
    const Case cases[] = {
        {"users", "sns/search_users", 20,
         [this](const std::string& key) -> std::shared_ptr<pf::TableViewController> {
             auto screen = open<SearchUserViewController>("SearchUserViewController");
             screen->searchBar->setText(key);
             screen->searchBarSearchButtonClicked(*screen->searchBar);
             return screen;
         },
         [](pf::TableViewController& s) {
             auto& screen = static_cast<SearchUserViewController&>(s);
             screen.beginRefreshing(*screen.footer);
         },
         [](pf::TableViewController& s) {
             std::vector<std::string> names;
             for (const auto& row : static_cast<SearchUserViewController&>(s).dataList)
                 names.push_back(pf::json::describe(row, "name"));
             return names;
         }},
        {"channels", "lbbs/bbs_kinds_query2", 10,
         [this](const std::string& key) -> std::shared_ptr<pf::TableViewController> {
             auto screen = open<SearchTableViewController>("SearchTableViewController");
             screen->oneSearchBar->setText(key);
             screen->searchBarSearchButtonClicked(*screen->oneSearchBar);
             return screen;
         },
         [](pf::TableViewController& s) {
             auto& screen = static_cast<SearchTableViewController&>(s);
             screen.beginRefreshing(*screen.footer);
         },
         [](pf::TableViewController& s) {
             std::vector<std::string> names;
             for (const auto& channel : static_cast<SearchTableViewController&>(s).channelArr)
                 names.push_back(channel.kind);
             return names;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::FixtureGate slow;
        // A total of 100 means a second page always exists. Only the slow keyword's first reply is
        // held.
        serveSearch(c.action, 100, &slow);
        auto screen = c.search("慢");
        ASSERT_TRUE(waitFor([&] { return slow.waiting() == 1; }));
        c.pullUp(*screen);  // the same rows again, were it sent
        slow.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        // Only the held search reached the server. The pull-up made while it was on its way sent
        // nothing.
        ASSERT_EQ(server.requestsForAction(c.action).size(), 1u);
        auto names = c.rows(*screen);
        ASSERT_EQ(names.size(), c.page);
        // Once the page is in, the next pull-up asks for the rows after it.
        c.pullUp(*screen);
        // Once the first page is in, a pull-up asks from begin equal to the page size and doubles
        // the rows.
        ASSERT_TRUE(waitFor([&] { return c.rows(*screen).size() == 2 * c.page; }));
        EXPECT_EQ(server.requestsForAction(c.action).back().param("begin"), std::to_string(c.page));
        names = c.rows(*screen);
        // A set of the names shrinks only if some row came twice.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a row came twice";
        // The stack is popped to the root and the request log cleared, so the next case counts its
        // requests from zero.
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
        server.clearLog();
    }
}

}  // namespace
}  // namespace socialtest
