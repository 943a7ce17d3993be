// A channel's home page: its header from the cache and the server, the follow button, the
// pinned topics, the topic list in three sorts and the topic page's callbacks.
#include <algorithm>
#include <functional>
#include <optional>

#include "core/ScreenKeys.h"
#include "channels/ChannelText.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "tests/channels/ChannelTestSupport.h"

#include "home/PindaoHomeNewsCell.h"
#include "home/QNSarvoPostCell.h"
#include "channels/PindaoThemeTitleView.h"
#include "channels/PindaoIndexViewController.h"
#include "core/Pindao.h"
#include "core/Post.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClientActivity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "reading/ReplyManagerView.h"
#include "web/CSHistory.h"

using namespace channeltest;

namespace {

// A topic with `pictures` pictures numbered from 9201. Each picture is listed in img_list and
// given a 1080 × 720 size under the keys "w9201" and "h9201", and so on.
Json topic(int id, const std::string& title, int pictures = 0)
{
    Json list = Json::array();
    Json whs = Json::object();
    for (int i = 0; i < pictures; ++i) {
        const std::string picture = std::to_string(9201 + i);
        list.push_back(picture);
        whs["w" + picture] = 1080;
        whs["h" + picture] = 720;
    }
    return {{"post_id", id}, {"subject", title}, {"kind", "湖畔"}, {"uid", 10003}, {"img_list", list}, {"img_wh", whs},
            {"create_time", 1700000000}};
}

// A successful page of `count` topics with ids first to first+count-1, each titled "话题" followed
// by its id.
Json page(int first, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(topic(first + i, "话题" + std::to_string(first + i)));
    return {{"ret", 1}, {"list", list}};
}

class ChannelPageTest : public ChannelTest {
protected:
    // The default replies are the details, five pinned topics 800 to 804, and the newest sort as
    // 15 topics from 100 + begin. So begin 0 gives 100 to 114 and begin 15 gives 115 to 129. The
    // interaction sort always gives 500 to 502 and the hot sort 600 and 601.
    void SetUp() override
    {
        ChannelTest::SetUp();
        server.onAction("lbbs/bbs_info", FixtureReply::json(info));
        Json pinned = Json::array();
        for (int i = 0; i < 5; ++i)
            pinned.push_back(topic(800 + i, "置顶" + std::to_string(i)));
        server.onAction("lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", pinned}}));
        server.onAction("lbbs/new_bbs_posts2", [](const FixtureRequest& r) {
            return FixtureReply::json(page(100 + std::stoi(r.param("begin")), 15));
        });
        server.onAction("lbbs/new_bbs_posts", FixtureReply::json(page(500, 3)));
        server.onAction("lbbs/hot_bbs_posts2", FixtureReply::json(page(600, 2)));
    }
    // Each call makes a new root and navigation controller, shows them, and pushes a page made
    // through the screen registry for `id`, with no animation. The page is also kept in pageVC and
    // is null if the registry returns another type.
    std::shared_ptr<PindaoIndexViewController> open(const std::string& id = "101")
    {
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        pageVC = std::dynamic_pointer_cast<PindaoIndexViewController>(Screens::make("PindaoIndexViewController", {keys::pindaoId(id)}));
        nav->pushViewController(pageVC, false);
        pf::test::settle();
        return pageVC;
    }
    // A sort chosen from the sort menu.
    void choose(const std::string& title)
    {
        if (!pageVC->themeTitleManagerView)
            pageVC->clickedThemeTitleBtn();
        pageVC->postManagerView(*pageVC->themeTitleManagerView, title);
    }
    // Dereferences nePostList and each postId, so it is only called once the list has loaded.
    std::vector<std::string> ids()
    {
        std::vector<std::string> out;
        for (auto& p : *pageVC->nePostList)
            out.push_back(*p->postId);
        return out;
    }
    // The details the server gives by default; their name and description are what the header and
    // follow tests expect.
    Json info = {{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "湖边的日常"}, {"img_id", 9001}, {"post_num", 12345},
                 {"today_num", 3}, {"user_num", 88}};
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<PindaoIndexViewController> pageVC;
};

TEST_F(ChannelPageTest, TheHeaderPaintsFromTheCacheThenFromTheServerWithOneHistoryEntry)
{
    // Holding the details shows what the page paints before they come.
    pf::test::FixtureGate details;
    server.onAction("lbbs/bbs_info", details.hold(FixtureReply::json(info)));
    open();
    // No sections are drawn until the channel's details are known.
    EXPECT_EQ(pageVC->tableView()->numberOfSections(), 0);  // nothing known yet
    EXPECT_EQ(pageVC->nameLabel->text(), "频道名");
    EXPECT_EQ(pageVC->descLabel->text(), "频道简介");
    EXPECT_EQ(pageVC->title(), "频道主页");
    // The page only enters the history once the details have come.
    EXPECT_TRUE(CSHistory::getCSHistors().empty());
    details.open();
    // Waits for the details and all five pinned topics.
    ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value() && pageVC->postList.size() == 5; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(pageVC->nameLabel->text(), "湖畔闲话");
    EXPECT_EQ(pageVC->postNumLabel->text().empty(), false);
    EXPECT_EQ(pageVC->tableView()->numberOfSections(), 3);
    EXPECT_EQ(pageVC->tableView()->numberOfRowsInSection(1), 4);
    const auto requests = sent("lbbs/bbs_info");
    EXPECT_EQ(requests.size(), 2u);  // load and first appearance
    EXPECT_EQ(requests[0].param("id"), "101");
    // Pinned topics are asked 3 at a time.
    EXPECT_EQ(sent("lbbs/bbs_tag_post")[0].param("plen"), "3");
    auto history = CSHistory::getCSHistors();
    ASSERT_EQ(history.size(), 1u);

    // A second visit paints the stored header at once.
    server.onAction("lbbs/bbs_info", FixtureReply::json({{"ret", 0}}));
    open();
    EXPECT_EQ(pageVC->nameLabel->text(), "湖畔闲话");
    EXPECT_EQ(pageVC->tableView()->numberOfSections(), 3);
    EXPECT_EQ(CSHistory::getCSHistors().size(), 1u);
}

// The header shows the channel's name and description as the details give them, the texts
// "null" and "<null>" too; only details without them show the channel word's defaults.
// The details are asked for the channel the opener named, an empty id as it is; only a page
// opened without a channel asks for "0".
TEST_F(ChannelPageTest, TheDetailsAreAskedForTheIdAsGiven)
{
    struct Case {
        const char* name;
        ScreenArgs args;
        std::string id;
    };
    // An explicit empty id is sent as the empty string; a page opened with no id argument asks for
    // "0".
    const Case cases[] = {{"empty id", {keys::pindaoId("")}, ""}, {"no id", {}, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log makes sent() see only this case's requests.
        server.clearLog();
        nav = pf::NavigationController::create(pf::ViewController::create());
        show(nav);
        // The pushed page is kept alive only by the navigation controller.
        nav->pushViewController(Screens::make("PindaoIndexViewController", c.args), false);
        ASSERT_TRUE(waitFor([&] { return !sent("lbbs/bbs_info").empty(); }));
        EXPECT_EQ(sent("lbbs/bbs_info")[0].param("id"), c.id);
        // Waiting for quiet keeps this case's replies from landing in the next one.
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
}

TEST_F(ChannelPageTest, TheHeaderShowsTheNameAndDescriptionAsTheyCame)
{
    struct Case {
        std::optional<Json> kind, desc;  // none: left out of the details
        std::string name, description;
    };
    // The texts "null" and "<null>" show as they came. Missing fields give the default words, a
    // number shows as its digits, an empty string stays empty, and a JSON null shows as empty.
    for (const Case& c : {Case{Json("null"), Json("<null>"), "null", "<null>"}, Case{Json("<null>"), Json("null"), "<null>", "null"},
                          Case{std::nullopt, std::nullopt, "频道名", "频道简介"}, Case{Json(7), Json(""), "7", ""},
                          Case{Json(nullptr), Json(nullptr), "", ""}}) {
        SCOPED_TRACE((c.kind ? c.kind->dump() : "-") + " " + (c.desc ? c.desc->dump() : "-"));
        // A copy of the default details without name and description, to which each case adds its
        // own values.
        Json details = info;
        details.erase("kind");
        details.erase("desc");
        if (c.kind)
            details["kind"] = *c.kind;
        if (c.desc)
            details["desc"] = *c.desc;
        server.onAction("lbbs/bbs_info", FixtureReply::json(details));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value(); }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(pageVC->nameLabel->text(), c.name);
        EXPECT_EQ(pageVC->descLabel->text(), c.description);
    }
}

TEST_F(ChannelPageTest, TheHeaderLoadsFromTheFirstFrameAndItsBandGoesWithThePage)
{
    // A second visit, as in the window: the page paints from the cache at once.
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15 && pageVC->pindaoInfo; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    nav->popViewControllerAnimated(false);
    pf::test::settle();
    pf::test::FixtureGate posts;
    // The second visit's topic request is held, so the header must already show loading while it
    // is out.
    server.onAction("lbbs/new_bbs_posts2", posts.hold(FixtureReply::json(page(100, 15))));
    pageVC = std::dynamic_pointer_cast<PindaoIndexViewController>(Screens::make("PindaoIndexViewController", {keys::pindaoId("101")}));
    nav->pushViewController(pageVC, true);
    // Rendering draws the first frame of the animated push.
    pf::test::render(*window);
    EXPECT_EQ(pageVC->header->state(), RefreshBaseView::Refreshing) << "loading from the first frame drawn";
    EXPECT_EQ(pageVC->header->statusLabel()->text(), "加载中...");
    posts.open();
    // A short advance lets the released reply be delivered before the wait.
    pf::test::advance(0.1);
    ASSERT_TRUE(waitFor([&] { return pageVC->header->state() == RefreshBaseView::Normal; }));
    // After the header's animation no top inset is left, and the drawn bounds are back at 0.
    pf::test::advance(RefreshBaseView::kAnimationSeconds);
    EXPECT_EQ(pageVC->tableView()->contentInset().top, 0);
    EXPECT_EQ(pageVC->tableView()->presentationBounds().y(), 0) << "the band is drawn away with the page";
}

TEST_F(ChannelPageTest, EachHeaderCountStandsApartFromItsWordInEitherLanguage)
{
    // The destructor puts the language back even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { YTLocalizable::setUserlanguage("zh-Hans"); }
    } restore;
    for (const std::string language : {"zh-Hans", "en"}) {
        SCOPED_TRACE(language);
        YTLocalizable::setUserlanguage(language);
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value(); }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        const auto& views = pageVC->headView->subviews();
        // Each count's word label must be the subview just before it in the header.
        for (const auto& count : {pageVC->postNumLabel, pageVC->todayNumLabel}) {
            ASSERT_FALSE(count->text().empty());
            const auto at = std::find(views.begin(), views.end(), count);
            ASSERT_TRUE(at != views.begin() && at != views.end());
            const auto word = std::dynamic_pointer_cast<pf::Label>(*(at - 1));  // the word before its count
            ASSERT_TRUE(word);
            // find_first_of matches single bytes, so any byte of those UTF-8 characters counts. An
            // ASCII English word has none of them, while the Chinese words do.
            EXPECT_EQ(word->text().find_first_of("话题今天") == std::string::npos, language == "en") << word->text();
            EXPECT_EQ(word->frame().y(), count->frame().y());
            // A count starts at least 4 points right of where its word's fitted text ends.
            EXPECT_GE(count->frame().x(), word->frame().x() + word->sizeThatFits({}).width + 4) << word->text() << count->text();
        }
        if (language == "zh-Hans") {
            // With the Chinese words the counts sit at x 128 and 224.
            EXPECT_EQ(pageVC->postNumLabel->frame().x(), 128);  // where the Chinese words leave them
            EXPECT_EQ(pageVC->todayNumLabel->frame().x(), 224);
        }
        // The page is popped so the next language opens a fresh one.
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(ChannelPageTest, WithoutCachedDetailsAFailedDetailsReplyShowsNoRows)
{
    server.onAction("lbbs/bbs_info", FixtureReply::json({{"ret", 0}, {"msg", "坏了"}}));
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->postList.size() == 5 && pageVC->nePostList && !pageVC->nePostList->empty(); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // With the details failing and nothing stored, no sections show, even though pinned topics and
    // the topic page did arrive.
    EXPECT_EQ(pageVC->tableView()->numberOfSections(), 0);
}

TEST_F(ChannelPageTest, TheFollowButtonWaitsForTheDetailsThenFollowsAndUploads)
{
    pf::test::FixtureGate details;
    server.onAction("lbbs/bbs_info", details.hold(FixtureReply::json(info)));
    open();
    // Before the details arrive the button is selected, and a tap changes neither the button nor
    // the followed list.
    ASSERT_TRUE(pageVC->focusBtn->isSelected());
    pageVC->focus();
    EXPECT_TRUE(pageVC->focusBtn->isSelected());
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "101"));
    details.open();
    ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value(); }));
    pageVC->focus();
    EXPECT_FALSE(pageVC->focusBtn->isSelected());
    // The stored entry is built from the details: id 101, the channel kind, title, image id and
    // description.
    EXPECT_EQ(PindaoCacher::getPindaoList(), Json::array({{{"id", 101}, {"kind", TAVIMBO_PD}, {"title", "湖畔闲话"},
                                                           {"img_id", 9001}, {"desc", "湖边的日常"}}}));
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    // A minute of clock passes, and then exactly one list upload must reach the server.
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
}

// A name or description the details give as a number is its digits wherever the page hands it
// on: to the followed channels and to a new topic's channel.
TEST_F(ChannelPageTest, ANumberNameGoesOnAsItsDigits)
{
    // The composer screen is registered as a placeholder, so the arguments it receives can be read
    // back.
    Screens::addPlaceholder("NewPostViewController");
    Json details = info;
    details["kind"] = 7;
    details["desc"] = 8;
    server.onAction("lbbs/bbs_info", FixtureReply::json(details));
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value(); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pageVC->focus();
    // An empty array is used if nothing is stored, so the size check fails cleanly instead of
    // dereferencing.
    const Json followed = PindaoCacher::getPindaoList().value_or(Json::array());
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0]["title"], "7");
    EXPECT_EQ(followed[0]["desc"], "8");

    // Creating a topic presents a navigation controller whose first screen is the composer, handed
    // the channel as selectedPindao.
    pageVC->clickedCreatePostBtn();
    pf::test::settle();
    auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto composer = std::dynamic_pointer_cast<PlaceholderViewController>(presented->viewControllers().front());
    ASSERT_TRUE(composer);
    auto channel = composer->args().get(keys::selectedPindao);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->name, std::optional<std::string>("7"));
}

TEST_F(ChannelPageTest, SortsSwitchFromTheFirstPageAndALateReplyOfAnotherSortIsDropped)
{
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Paging the newest sort.
    pageVC->requestPostsWithTitle(pageVC->themeTitleStr, nullptr);
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList->size() == 30; }));
    pageVC->requestPostsWithTitle(pageVC->themeTitleStr, nullptr);
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList->size() == 45; }));
    auto newest = sent("lbbs/new_bbs_posts2");
    ASSERT_GE(newest.size(), 3u);
    // Pages start at 15 and then 30, 15 topics at a time.
    EXPECT_EQ(newest[newest.size() - 2].param("begin"), "15");
    EXPECT_EQ(newest.back().param("begin"), "30");
    EXPECT_EQ(newest.back().param("plen"), "15");

    // The hot sort is asked for; before it answers, interaction is chosen: hot's late reply
    // is dropped.
    pf::test::FixtureGate hot;
    server.onAction("lbbs/hot_bbs_posts2", hot.hold(FixtureReply::json(page(600, 2))));
    const auto titles = PindaoIndexViewController::themeTitles();
    // Dropping the menu makes clickedThemeTitleBtn build a fresh one.
    pageVC->themeTitleManagerView = nullptr;
    pageVC->clickedThemeTitleBtn();
    // By the requests checked below, titles[2] is the hot sort (hot_bbs_posts2) and titles[1] the
    // interaction sort (new_bbs_posts).
    pageVC->postManagerView(*pageVC->themeTitleManagerView, titles[2]);
    EXPECT_EQ(pageVC->hud->labelText(), "Loading");
    pageVC->postManagerView(*pageVC->themeTitleManagerView, titles[1]);
    // The interaction sort's three topics have replaced the list while hot's page is still held.
    ASSERT_TRUE(waitFor([&] { return sent("lbbs/hot_bbs_posts2").size() == 1 && pageVC->nePostList->size() == 3; }));
    hot.open();
    ASSERT_TRUE(pf::test::waitUntilIdle());  // the hot page comes, late
    EXPECT_EQ(ids(), (std::vector<std::string>{"500", "501", "502"}));
    // Each sort switch asks from the start, begin 0.
    EXPECT_EQ(sent("lbbs/hot_bbs_posts2")[0].param("begin"), "0");
    EXPECT_EQ(sent("lbbs/new_bbs_posts")[0].param("begin"), "0");
    // The list is scrolled back to the top after the switch.
    EXPECT_EQ(pageVC->tableView()->contentOffset().y, 0);
}

TEST_F(ChannelPageTest, ALateFailureOfAnotherSortEndsTheSwitchWait)
{
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Hot fails at once; the interaction page is held.
    server.onAction("lbbs/hot_bbs_posts2", FixtureReply::json({{"ret", 0}}));
    pf::test::FixtureGate interaction;
    server.onAction("lbbs/new_bbs_posts", interaction.hold(FixtureReply::json(page(500, 3))));
    const auto titles = PindaoIndexViewController::themeTitles();
    pageVC->clickedThemeTitleBtn();
    EXPECT_TRUE(std::dynamic_pointer_cast<PindaoThemeTitleView>(pageVC->themeTitleManagerView));
    pageVC->postManagerView(*pageVC->themeTitleManagerView, titles[2]);
    pageVC->postManagerView(*pageVC->themeTitleManagerView, titles[1]);
    // The failure of a sort that is no longer current still clears the switch flag.
    ASSERT_TRUE(waitFor([&] { return !pageVC->isClickedThemeTitle; })) << "any reply ends the wait";
    EXPECT_EQ(pageVC->hud->labelText(), "加载失败");
    // The list keeps the newest sort's 15 topics until a page of the current sort comes.
    EXPECT_EQ(pageVC->nePostList->size(), 15u);
    // The current sort's page still replaces the list when it comes.
    interaction.open();
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList->size() == 3; }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"500", "501", "502"}));
}

// A second sort chosen while the first still loads leaves one overlay, the newest: whichever
// answer comes first, and whether the first sort's page fails or not, none is left up once both
// have answered, and the list takes a tap again.
TEST_F(ChannelPageTest, NoLoadingOverlayOutlivesTwoQuickSortChoices)
{
    struct Case {
        const char* name;
        bool firstAnswersFirst;
        bool firstFails;
    } cases[] = {{"first answers first", true, false},
                 {"second answers first", false, false},
                 {"first fails first", true, true},
                 {"first fails last", false, true}};
    const auto titles = PindaoIndexViewController::themeTitles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-registering un-held replies before open() keeps the previous case's gates, now gone,
        // out of this case.
        server.onAction("lbbs/hot_bbs_posts2", FixtureReply::json(page(600, 2)));
        server.onAction("lbbs/new_bbs_posts", FixtureReply::json(page(500, 3)));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::FixtureGate first, second;
        server.onAction("lbbs/hot_bbs_posts2", first.hold(c.firstFails ? FixtureReply::json({{"ret", 0}})
                                                                        : FixtureReply::json(page(600, 2))));
        server.onAction("lbbs/new_bbs_posts", second.hold(FixtureReply::json(page(500, 3))));
        // Each sort chosen from the menu the title button opens.
        for (const std::string& sort : {titles[2], titles[1]}) {
            // Both sorts are chosen through the UI: the title view opens the menu, and the entry's
            // text is tapped.
            ASSERT_TRUE(pf::test::tap(pageVC->navigationItem()->titleView()));
            pf::test::settle();
            ASSERT_TRUE(pf::test::tapText(sort));
            pf::test::settle();
        }
        // Both sort requests are out and held.
        ASSERT_TRUE(waitFor([&] { return first.waiting() == 1 && second.waiting() == 1; }));
        const std::vector<std::string> interaction = {"500", "501", "502"};
        if (c.firstAnswersFirst) {
            first.open();
            // Its answer has run once only the second request is left.
            ASSERT_TRUE(waitFor([&] { return pf::requestsInFlight() == 1; }));
            second.open();
        } else {
            second.open();
            // The interaction rows show before the first sort's late answer is let through.
            ASSERT_TRUE(waitFor([&] { return ids() == interaction; }));
            first.open();
        }
        ASSERT_TRUE(pf::test::waitUntilIdle());
        // 5 s plus the HUD fade gives any timed overlay hide time to finish.
        pf::test::advance(5.0 + pf::ProgressHUD::kFadeDuration);
        pf::test::settle();

        EXPECT_EQ(ids(), interaction);
        // No overlay may be both showing and on screen.
        for (const auto& hud : pf::test::findViews<pf::ProgressHUD>(pageVC->view()))
            EXPECT_FALSE(hud->isShowing() && pf::test::isOnScreen(*hud)) << hud->labelText();
        auto table = pageVC->tableView();
        std::shared_ptr<pf::TableViewCell> row;
        // The first visible row of section 2, the topics section, is the one tapped.
        for (const pf::IndexPath& path : table->indexPathsForVisibleRows())
            if (path.section == 2 && !row)
                row = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(row);
        EXPECT_TRUE(pf::test::tap(row)) << "the list takes the tap";
        pf::test::settle();
    }
}

// The list restarts (a sort chosen, a pull-down) while another page is on its way: whichever
// comes first, the list ends up as the newest restart's pages, in order, each once; a stale
// pull-down page of the newest sort is still the stored first page.
TEST_F(ChannelPageTest, APageAskedBeforeTheListRestartedNeitherMixesNorRepeatsItsRows)
{
    const auto titles = PindaoIndexViewController::themeTitles();
    // Ids as text from `first`, `count` of them; for example range(100, 3) gives 100, 101, 102.
    auto range = [](int first, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(std::to_string(first + i));
        return out;
    };
    struct Case {
        const char* name;
        // Acts with the newest sort's first pages held at `first` and its later pages at `more`.
        std::function<void(pf::test::FixtureGate& first, pf::test::FixtureGate& more)> act;
        // For example 700, the first pull-down's page in the case that switches sort during it,
        // which is kept as the stored first page.
        int firstPageId;  // of the newest sort's first page while held
        std::vector<std::string> rows;
        int storedFirstId;
    };
    const std::vector<Case> cases = {
        {"the same sort chosen during a pull-up, its first page answering first",
         [&](pf::test::FixtureGate& first, pf::test::FixtureGate& more) {
             pageVC->footer->beginRefreshing();
             choose(titles[0]);
             first.open();
             ASSERT_TRUE(waitFor([&] { return !pageVC->isClickedThemeTitle; }));
             more.open();
         },
         100, range(100, 15), 100},
        {"the same sort chosen during a pull-up, the pull-up's page answering first",
         [&](pf::test::FixtureGate& first, pf::test::FixtureGate& more) {
             pageVC->footer->beginRefreshing();
             choose(titles[0]);
             more.open();
             // The footer goes back a moment after its page came.
             ASSERT_TRUE(waitFor([&] {
                 pf::test::advance(RefreshBaseView::kAnimationSeconds);
                 return pageVC->footer->state() != RefreshBaseView::Refreshing;
             }));
             first.open();
         },
         100, range(100, 15), 100},
        {"a pull-up while a chosen sort's first page is out asks nothing",
         [&](pf::test::FixtureGate& first, pf::test::FixtureGate& more) {
             choose(titles[0]);
             ASSERT_TRUE(waitFor([&] { return first.waiting() == 1; }));
             const std::size_t asked = sent("lbbs/new_bbs_posts2").size();
             pageVC->footer->beginRefreshing();
             pf::test::advance(0.3);
             EXPECT_EQ(sent("lbbs/new_bbs_posts2").size(), asked);
             EXPECT_NE(pageVC->footer->state(), RefreshBaseView::Refreshing);
             first.open();
             more.open();
         },
         100, range(100, 15), 100},
        {"another sort chosen during a pull-down: its page stays, the pull-down's is stored",
         [&](pf::test::FixtureGate& first, pf::test::FixtureGate& more) {
             pageVC->header->beginRefreshing();
             choose(titles[2]);
             ASSERT_TRUE(waitFor([&] { return !pageVC->isClickedThemeTitle; }));
             first.open();
             more.open();
         },
         700, {"600", "601"}, 700},
        {"a sort that fails between two choices of the newest",
         [&](pf::test::FixtureGate& first, pf::test::FixtureGate& more) {
             pf::test::FixtureGate hot;
             server.onAction("lbbs/hot_bbs_posts2", hot.hold(FixtureReply::json({{"ret", 0}})));
             choose(titles[2]);
             choose(titles[0]);
             hot.open();
             ASSERT_TRUE(waitFor([&] { return !pageVC->isClickedThemeTitle; }));
             first.open();
             more.open();
         },
         100, range(100, 15), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction("lbbs/new_bbs_posts2", [](const FixtureRequest& r) {
            return FixtureReply::json(page(100 + std::stoi(r.param("begin")), 15));
        });
        server.onAction("lbbs/hot_bbs_posts2", FixtureReply::json(page(600, 2)));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        pf::test::FixtureGate first, more;
        // Requests from begin 0 go to the `first` gate with the case's page; every other begin
        // goes to `more` with the usual 100 + begin page.
        server.onAction("lbbs/new_bbs_posts2",
                        [firstHeld = first.hold(FixtureReply::json(page(c.firstPageId, 15))),
                         moreHeld = more.hold([](const FixtureRequest& r) {
                             return FixtureReply::json(page(100 + std::stoi(r.param("begin")), 15));
                         })](const FixtureRequest& r) { return r.param("begin") == "0" ? firstHeld(r) : moreHeld(r); });
        c.act(first, more);
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(ids(), c.rows);
        // The newest sort's first page is stored under the request path plus "#id:" and the
        // channel id.
        auto stored = QNVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:101");
        ASSERT_TRUE(stored);
        EXPECT_EQ(pf::json::intValue((*stored)["list"][0], "post_id"), c.storedFirstId);
        // The next pull-up continues the list shown.
        if (c.rows.size() == 15) {
            pf::test::settle();
            pageVC->footer->beginRefreshing();
            ASSERT_TRUE(waitFor([&] { return pageVC->nePostList->size() == 30; }));
            EXPECT_EQ(sent("lbbs/new_bbs_posts2").back().param("begin"), "15");
            EXPECT_EQ(ids().back(), "129");
        }
    }
}

// A topic row's bar (赞, 收藏, 举报) acts on that row's topic. A reply that replaces the rows
// while the bar is open leaves it acting on its topic wherever the list moved it, and on nothing
// once the list no longer holds it.
TEST_F(ChannelPageTest, ATopicRowsBarActsOnThatRowsTopicOnly)
{
    // The bar's actions need a signed-in user.
    signIn("10001");
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "已赞"}}));
    server.onAction("lbbs/bbs_act_add", FixtureReply::json({{"ret", 1}, {"msg", "已收藏"}}));
    struct Case {
        const char* name;
        std::string entry;
        // What happens while the bar is open (nothing when empty).
        std::function<void()> meanwhile;
        // For example "赞 103" is a like sent with support_id 103, and "举报 103" a report sent with
        // op 1.
        std::string acted;  // what was sent, of which topic; empty: nothing
        const char* language = "zh-Hans";
    };
    // A pull-down whose first page is `count` topics from `firstId`, answered while the bar is open.
    auto pullDownBringing = [&](int firstId, int count = 15) {
        return [&, firstId, count] {
            pf::test::FixtureGate gate;
            server.onAction("lbbs/new_bbs_posts2", gate.hold(FixtureReply::json(page(firstId, count))));
            pageVC->header->beginRefreshing();
            ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
            gate.open();
            ASSERT_TRUE(waitFor([&] { return ids().front() == std::to_string(firstId); }));
            pf::test::settle();
        };
    };
    // From 98 the page is 98 to 112, so 103 moves from row 3 to row 5. From 200 the page no longer
    // holds 103, and no request may go out.
    const std::vector<Case> cases = {
        {"赞", "赞", {}, "赞 103"},
        {"收藏", "收藏", {}, "收藏 103"},
        {"举报", "举报", {}, "举报 103"},
        {"赞 after a pull-down moved the topic two rows down", "赞", pullDownBringing(98), "赞 103"},
        {"赞 after a pull-down that no longer holds the topic", "赞", pullDownBringing(200), ""},
        {"收藏 after a pull-down of two rows", "收藏", pullDownBringing(200, 2), ""},
        // The language's word for a like carries a blank for joining a count; the bar's does not.
        {"Like, in English", "Like", {}, "赞 103", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTLocalizable::setUserlanguage(c.language);
        server.onAction("lbbs/new_bbs_posts2", FixtureReply::json(page(100, 15)));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        // The counts of earlier requests, so only this case's new ones are read.
        const std::size_t likes = sent("lbbs/bbs_praise_add").size(), acts = sent("lbbs/bbs_act_add").size();

        // The bar of the row that shows topic 103, from the row's own button.
        auto table = pageVC->tableView();
        // With the list at 100 to 114, row 3 of section 2 shows topic 103.
        table->scrollToRowAtIndexPath(pf::IndexPath::forRow(3, 2), pf::TableViewScrollPosition::Middle, false);
        pf::test::settle();
        auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath(pf::IndexPath::forRow(3, 2)));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(pf::test::tap(cell->managerBtn));
        pf::test::settle();
        // Opening the bar adds exactly one bar view to the window.
        auto bars = pf::test::findViews<ReplyManagerView>(window);
        ASSERT_EQ(bars.size(), 1u);
        if (c.meanwhile) {
            // ASSERT_NO_FATAL_FAILURE stops the case if an assertion inside the pull-down fails.
            ASSERT_NO_FATAL_FAILURE(c.meanwhile());
        }
        std::shared_ptr<pf::Button> entry;
        for (const auto& button : pf::test::findViews<pf::Button>(bars[0]->view)) {
            if (button->currentTitle() == c.entry)
                entry = button;
        }
        ASSERT_TRUE(entry);
        ASSERT_TRUE(pf::test::tap(entry));
        pf::test::settle();
        // A report asks for its reason first.
        if (auto alert = pf::test::visibleAlert()) {
            alert->textFieldAtIndex(0)->setText("广告刷屏");
            ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
        }
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();

        std::vector<std::string> acted;
        const auto likesNow = sent("lbbs/bbs_praise_add");
        // Likes are read by support_id; acts with op "1" count as reports and the others as saves.
        for (auto it = likesNow.begin() + likes; it != likesNow.end(); ++it)
            acted.push_back("赞 " + it->param("support_id"));
        const auto actsNow = sent("lbbs/bbs_act_add");
        for (auto it = actsNow.begin() + acts; it != actsNow.end(); ++it)
            acted.push_back((it->param("op") == "1" ? "举报 " : "收藏 ") + it->param("post_id"));
        EXPECT_EQ(acted, c.acted.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.acted});
    }
}

// The page's menu rows are 150 wide: each entry, the channel word joined to its looked-up
// words, fits beside its icon in every language, with the settings' word or the default one.
TEST_F(ChannelPageTest, TheMenuEntriesFitTheirRowsInEveryLanguage)
{
    struct Restore {
        ~Restore() { YTLocalizable::setUserlanguage("zh-Hans"); }
    } restore;
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        for (const Json& word : {Json(nullptr), Json("频道")}) {
            SCOPED_TRACE(language + " " + word.dump());
            YTLocalizable::setUserlanguage(language);
            // With no setting the channel word is the default; otherwise the settings supply "频道"
            // under app_pindao_name.
            settings(word.is_null() ? Json::array() : Json::array({{{"key", "app_pindao_name"}, {"setting", word}}}));
            open();
            ASSERT_TRUE(pf::test::waitUntilIdle());
            pf::test::settle();
            bool tapped = false;
            // The menu button is the navigation bar button showing that image.
            for (const auto& button : pf::test::findViews<pf::Button>(nav->navigationBar()))
                if (button->imageForState(pf::ControlState::Normal) == pf::Image::named("更多操作_帖子_查看话题.png"))
                    tapped = pf::test::tap(button);
            ASSERT_TRUE(tapped);
            pf::test::settle();
            const std::vector<std::string> entries = {channels::text("编辑") + channels::word(),
                                                      channels::word() + channels::text("简介"), channels::text("最近访客")};
            for (const std::string& entry : entries) {
                std::shared_ptr<pf::Button> row;
                for (const auto& button : pf::test::findViews<pf::Button>(window))
                    if (button->currentTitle() == entry && pf::test::isOnScreen(*button))
                        row = button;
                ASSERT_TRUE(row) << entry;
                auto icon = row->imageForState(pf::ControlState::Normal);
                // Room for the text is the row width minus 15 and 25 and the icon's width. For
                // example 150 - 15 - 25 = 110 when there is no icon.
                const double room = PostManagerView::kRowWidth - 15 - 25 - (icon ? icon->size().width : 0);
                EXPECT_LE(pf::plaintext::lineWidth(entry, row->titleLabel()->font()), room) << entry;
            }
            // A tap on the backdrop closes the menu before the page is popped.
            pf::test::tapAt({10, 300});  // the backdrop closes the menu
            pf::test::settle();
            nav->popViewControllerAnimated(false);
            pf::test::settle();
        }
    }
}

TEST_F(ChannelPageTest, TopicRowsTakeTheListStyle)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        const bool sarvo = style == 1;
        // Style 0 gives PindaoHomeNewsCell rows and style 1 QNSarvoPostCell rows, each as tall as
        // its own class computes.
        settings(Json::array({{{"key", "style"}, {"setting", std::to_string(style)}}}));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo && pageVC->nePostList && pageVC->nePostList->size() == 15; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        auto table = pageVC->tableView();
        auto cell = table->cellForRowAtIndexPath({2, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<QNSarvoPostCell>(cell)), sarvo);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<PindaoHomeNewsCell>(cell)), !sarvo);
        const Post& first = *(*pageVC->nePostList)[0];
        EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}).size.height,
                  sarvo ? QNSarvoPostCell::getCellHeightByPost(first) : PindaoHomeNewsCell::getCellHeightByPost(first));
    }
}

TEST_F(ChannelPageTest, OnlyTheNewestSortsFirstPageIsCachedAndNeverEmpty)
{
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    auto cached = QNVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:101");
    ASSERT_TRUE(cached);
    // The stored first page holds the 15 topics shown.
    EXPECT_EQ((*cached)["list"].size(), 15u);

    server.onAction("lbbs/new_bbs_posts2", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    // The flag is set by hand, so the request counts as a pull-down and asks from the start; its
    // empty reply empties the list but leaves the stored 15.
    pageVC->isPullDownRefreshing = true;
    pageVC->requestPostsWithTitle(pageVC->themeTitleStr, nullptr);
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList->empty(); }));
    EXPECT_EQ((*QNVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:101"))["list"].size(), 15u);

    // The next visit paints the stored page, even when the server fails.
    server.onAction("lbbs/new_bbs_posts2", FixtureReply::json({{"ret", 0}}));
    open();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(pageVC->tableView()->numberOfRowsInSection(2), 15);
}

TEST_F(ChannelPageTest, ATopicOpenedFromAPinnedRowIsFollowedByItsId)
{
    server.onAction("lbbs/bbs_tag_post", FixtureReply::json({{"ret", 1}, {"list", Json::array({topic(105, "置顶")})}}));
    open();
    // The pinned row holds 105; the topic list 100 to 114 holds it too, at index 5.
    ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15 && pageVC->postList.size() == 1 &&
                                     pageVC->pindaoInfo.has_value(); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // The topic screen is registered as a placeholder, so selecting the pinned row opens it
    // without a real topic page.
    Screens::addPlaceholder("PostViewController");
    pageVC->didSelectRowAtIndexPath(*pageVC->tableView(), {1, 0});
    Post counts;
    counts.readNum = 77;
    counts.zan = 8;
    counts.replyNum = 9;
    auto topicPage = PostViewController::create();
    topicPage->postID = "105";
    // The counts reach the row that holds topic 105, index 5, and not the index 0 passed in.
    pageVC->postViewControllerWithIndex(*topicPage, 0, &counts);
    EXPECT_EQ((*pageVC->nePostList)[5]->zan, 8);  // topic 105 sits at row 5
    EXPECT_EQ((*pageVC->nePostList)[0]->zan, 0);
    // Deleting 105 removes it from the topic list, 15 to 14, and from the pinned list.
    pageVC->postViewControllerDeleteWithIndex(*topicPage, 0);
    EXPECT_EQ(pageVC->nePostList->size(), 14u);
    EXPECT_EQ(*(*pageVC->nePostList)[0]->postId, "100");
    EXPECT_TRUE(pageVC->postList.empty());
}

// The topic page reports on the topic it shows. Opened while a pull-down is out, whose answer
// moves the rows, its counts and its deletion reach that topic wherever the list holds it now,
// and no row at all once the list has lost it.
TEST_F(ChannelPageTest, TheTopicPageReportsOnTheTopicItShowsWhereverThePullDownMovedIt)
{
    // The topic page's details for 103: read 77, likes 4, replies 6, which appear as "103 77/4/6"
    // in the rows.
    server.onAction("lbbs/post_info2", FixtureReply::json({{"ret", 1}, {"post_id", "103"}, {"subject", "话题103"},
                                                           {"uid", 10003}, {"kind", "湖畔"}, {"read_num", 77},
                                                           {"praise_num", 4}, {"reply_num", 6},
                                                           {"create_time", 1700000000}, {"list", Json::array()}}));
    server.onAction("lbbs/del_post", FixtureReply::json({{"ret", 1}}));
    struct Case {
        const char* name;
        int pulledFirstId;  // the first topic of the page the held pull-down brings
        bool deleted;       // the topic is deleted in its page, else the page is left
    };
    const std::vector<Case> cases = {
        {"counts, the rows unchanged", 100, false},
        {"counts, the topic moved two rows down", 98, false},
        {"counts, the topic gone from the list", 200, false},
        {"deletion, the topic moved two rows down", 98, true},
        {"deletion, the topic gone from the list", 200, true},
    };
    // Each row's topic, with its read, like and reply counts when it has any.
    auto rows = [&] {
        std::vector<std::string> out;
        for (const auto& p : *pageVC->nePostList)
            out.push_back(*p->postId + (p->readNum || p->zan || p->replyNum
                                            ? " " + std::to_string(p->readNum) + "/" + std::to_string(p->zan) + "/" +
                                                  std::to_string(p->replyNum)
                                            : ""));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction("lbbs/new_bbs_posts2", FixtureReply::json(page(100, 15)));
        open();
        ASSERT_TRUE(waitFor([&] { return pageVC->nePostList && pageVC->nePostList->size() == 15 && pageVC->pindaoInfo; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();

        pf::test::FixtureGate pullDown;
        // The pull-down is held so the topic page opens before it changes the rows.
        server.onAction("lbbs/new_bbs_posts2", pullDown.hold(FixtureReply::json(page(c.pulledFirstId, 15))));
        pageVC->header->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return pullDown.waiting() == 1; }));
        // Topic 103 opened from its row, row 3.
        auto table = pageVC->tableView();
        // With the list at 100 to 114, row 3 of section 2 shows topic 103.
        table->scrollToRowAtIndexPath(pf::IndexPath::forRow(3, 2), pf::TableViewScrollPosition::Middle, false);
        pf::test::settle();
        auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(table->cellForRowAtIndexPath(pf::IndexPath::forRow(3, 2)));
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->post->postId, "103");
        ASSERT_TRUE(pf::test::tap(cell->postTitleLabel));
        pf::test::settle();
        auto topicPage = std::dynamic_pointer_cast<PostViewController>(nav->topViewController());
        ASSERT_TRUE(topicPage);
        // The topic page has loaded its topic before the pull-down is let through.
        ASSERT_TRUE(waitFor([&] { return topicPage->post != nullptr; }));
        pullDown.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        // The list is now the pulled page.
        ASSERT_EQ(ids().front(), std::to_string(c.pulledFirstId));

        if (c.deleted) {
            topicPage->delPost();
            ASSERT_TRUE(pf::test::waitUntilIdle());
        } else {
            nav->popViewControllerAnimated(false);
        }
        pf::test::settle();
        std::vector<std::string> expected;
        // The expected rows are the pulled ids: 103 with its counts, or left out if deleted. A
        // page from 200 holds no 103, so nothing changes.
        for (int id = c.pulledFirstId; id < c.pulledFirstId + 15; ++id) {
            if (id != 103)
                expected.push_back(std::to_string(id));
            else if (!c.deleted)
                expected.push_back("103 77/4/6");
        }
        EXPECT_EQ(rows(), expected);
    }
}

TEST_F(ChannelPageTest, TheMenuOpensTheFormInItsModeOrSaysWhyNot)
{
    // What the form is handed shows on its stand-in.
    Screens::addPlaceholder("CreatePindaoTableVC");
    open();
    ASSERT_TRUE(waitFor([&] { return pageVC->pindaoInfo.has_value(); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // k_status 5 in these details opens the form in mode 2.
    server.onAction("lbbs/get_bbs_info", FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}, {"k_status", 5}}));
    pageVC->requestPindaoInfo("编辑频道");
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() != pageVC; }));
    auto form = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->screenClassName(), "CreatePindaoTableVC");
    EXPECT_EQ(form->args().get(keys::pindaoMode), 2);
    // The form's details are asked for the page's channel, 101.
    EXPECT_EQ(sent("lbbs/get_bbs_info")[0].param("id"), "101");
    nav->popViewControllerAnimated(false);

    // Clearing the record of shown HUD texts lets the next check read only the failure.
    pf::ProgressHUD::clearShownTexts();
    server.onAction("lbbs/get_bbs_info", FixtureReply::json({{"ret", 0}, {"msg", "无权限"}}));
    pageVC->requestPindaoInfo("频道简介");
    ASSERT_TRUE(waitFor([&] { return !pf::ProgressHUD::shownTexts().empty(); }));
    // A failed reply shows "失败：" followed by the server's msg, and nothing is pushed.
    EXPECT_EQ(pf::ProgressHUD::shownTexts()[0], "失败：无权限");
    EXPECT_EQ(nav->topViewController(), pageVC);
}

TEST(PindaoHomeNewsCellTest, RowHeightsFollowThePicturesAndTheTitle)
{
    pf::test::TempHome home;
    // Post and cell code read files under this temporary home.
    pf::Home::setRoot(home.path());
    auto make = [](const std::string& title, int pictures) {
        auto post = Post::getPostByJson(topic(1, title, pictures), 60);
        return post;
    };
    // h is the title's own height; every row height below is that plus a fixed part.
    const double h = PindaoHomeNewsCell::getPostTitleHeightByPost(*make("湖边", 0));
    EXPECT_GT(h, 0);
    // No pictures: the title plus 48. Two pictures: 123 whatever the title. Three pictures: the
    // title plus 133.
    EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*make("湖边", 0)), h + 48);
    EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*make("湖边", 2)), 123);
    EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*make("湖边", 3)), h + 133);
    // A blank or empty title adds nothing, leaving 48 and 133.
    EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*make("  ", 0)), 48);
    EXPECT_DOUBLE_EQ(PindaoHomeNewsCell::getCellHeightByPost(*make("", 3)), 133);
    const double two = PindaoHomeNewsCell::getPostTitleHeightByPost(*make(std::string(300, 'x') + " y z", 0));
    // 300 x's are capped at two lines of the 18-point system font.
    EXPECT_LE(two, 2 * pf::Font::systemFontOfSize(18)->lineHeight() + 0.01);

    auto cell = PindaoHomeNewsCell::create();
    cell->setFrame({0, 0, 320, 200});
    cell->setPost(make("三张", 3));
    cell->layoutIfNeeded();
    ASSERT_EQ(cell->postImages.size(), 3u);
    // Pictures step 101 apart, 10, 111, 212: a 98-wide picture plus a 3-point gap.
    EXPECT_DOUBLE_EQ(cell->postImages[0]->frame().origin.x, 10);
    EXPECT_DOUBLE_EQ(cell->postImages[1]->frame().origin.x, 111);
    EXPECT_DOUBLE_EQ(cell->postImages[2]->frame().origin.x, 212);
    // After reuse with no pictures, no visible 98-wide image view is left from the earlier three.
    cell->prepareForReuse();
    cell->setPost(make("没有图", 0));
    cell->layoutIfNeeded();
    int pictures = 0;
    for (auto& v : cell->contentView()->subviews())
        if (std::dynamic_pointer_cast<pf::ImageView>(v) && v->frame().size.width == 98 && !v->isHidden())
            ++pictures;
    EXPECT_EQ(pictures, 0);
}

}  // namespace
