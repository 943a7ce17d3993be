// The topic page against the fixture server: what it asks, how it lays out the topic, its
// likers and its flat reply list, how it pages, and what it reports and records.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <cstdlib>

#include "core/ScreenKeys.h"
#include "core/ApiUrl.h"
#include "core/RefreshFooterView.h"
#include "core/Screens.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ProgressHUD.h"
#include "reading/PostViewController.h"
#include "reading/PostVisitorsCell.h"
#include "reading/QNCoreTextView.h"
#include "reading/QNAudioPlayView.h"
#include "reading/QNPostJumpTool.h"
#include "tests/support/Idle.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"
#include "tests/reading/TopicPageFixture.h"
#include "web/CSHistory.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;
using topicpage::CountsDelegate;
using topicpage::replies;
using topicpage::replyJson;
using topicpage::TopicPageTest;

TEST_F(TopicPageTest, OpensTheTopicWithHeaderLikersAndTheFlatReplyList)
{
    auto page = open();
    ASSERT_TRUE(loaded(page));
    ASSERT_TRUE(waitForRequests("lbbs/post_info2", 1));
    const FixtureRequest info = requests("lbbs/post_info2")[0];
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"post_id", "123"}, {"need_pm", "true"}, {"begin", "0"}, {"len", "10"}, {"need_flag", "true"}, {"need_imgs", "yes"}})
        EXPECT_EQ(info.param(key), value) << key;
    EXPECT_TRUE(info.findParam("uid") && info.findParam("gps_lng") && info.findParam("gps_lat") && info.findParam("addr"));
    const FixtureRequest likers = requests("lbbs/bbs_praise_topN")[0];
    EXPECT_EQ(likers.param("support_id"), "123");
    EXPECT_EQ(likers.param("size"), "10");

    // The cover is gone; the header is as high as its rule: content + title + 115.
    EXPECT_EQ(page->maskView()->superview(), nullptr);
    auto header = page->postView();
    ASSERT_TRUE(header);
    const double content = QNCoreTextView::heightFromRegularMatchArray(header->regularMatchArray);
    EXPECT_DOUBLE_EQ(header->frame().size.height, content + QNPostView::getPostTitleHeightByPost(*page->post) + 115);
    EXPECT_EQ(page->tableView()->tableHeaderView(), header);
    EXPECT_EQ(header->timeLabel()->text().find("楼主  "), 0u);
    EXPECT_EQ(header->browseBtn()->titleForState(pf::ControlState::Normal), "356");

    // Ten replies with 0, 1, 2, 0, 1 ... sub-replies, numbered by group without gaps.
    auto r = ranges(*page);
    ASSERT_EQ(r.size(), 19u);
    EXPECT_EQ(r[0], std::make_pair(0, 0));
    EXPECT_EQ(r[1], std::make_pair(1, 0));
    EXPECT_EQ(r[2], std::make_pair(1, 1));
    EXPECT_EQ(r[3], std::make_pair(2, 0));
    EXPECT_EQ(r[5], std::make_pair(2, 2));
    EXPECT_EQ(r.back(), std::make_pair(9, 0));

    // The likers row shows four avatars and the count.
    auto table = page->tableView();
    ASSERT_EQ(page->numberOfRowsInSection(*table, 0), 1);
    EXPECT_EQ(page->heightForRowAtIndexPath(*table, pf::IndexPath::forRow(0, 0)), 50);
    auto likersRow = std::dynamic_pointer_cast<PostVisitorsCell>(page->cellForRowAtIndexPath(*table, pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(likersRow);
    likersRow->setFrame({0, 0, 320, 50});
    likersRow->layoutSubviews();
    EXPECT_EQ(likersRow->images.size(), 4u);
    EXPECT_EQ(likersRow->zanLabel->frame().origin.x, 209);
    EXPECT_EQ(likersRow->zanLabel->text(), "共12人赞过该帖");
    EXPECT_EQ(page->zanView()->zanNum, 12);
    EXPECT_EQ(page->zanView()->replyNum, 30);

    // The reading history has the topic at its front.
    Json history = CSHistory::getCSHistors();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(pf::json::intValue(history[0], "id"), 123);
    EXPECT_EQ(pf::json::describe(history[0], "title"), "周末湖边");
}

// A list topic without an id opens a page that asks for topic "-1"; an empty id is an id, and
// every request of the page carries it as it is.
TEST_F(TopicPageTest, OnlyATopicWithoutAnIdAsksForMinusOne)
{
    server.onAction("post_wap/share_post", FixtureReply::json({{"ret", 1}, {"url", "http://share.example/t"}}));
    auto list = pf::ViewController::create();
    nav = pf::NavigationController::create(list);
    show(nav);
    struct Case {
        std::optional<std::string> postId;
        const char* sent;
    };
    for (const Case& c : {Case{"", ""}, Case{std::nullopt, "-1"}}) {
        SCOPED_TRACE(c.sent);
        server.clearLog();
        nav->popToRootViewControllerAnimated(false);
        QNPostJumpTool::intoPage(c.postId, 2, {}, list, "");
        pf::test::settle();
        auto page = std::dynamic_pointer_cast<PostViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        ASSERT_TRUE(loaded(page));
        page->footer()->beginRefreshing();
        ASSERT_TRUE(waitForRequests("lbbs/post_replys", 1));
        chooseTopicMenu(*page, "分享话题");
        ASSERT_TRUE(waitForRequests("post_wap/share_post", 1));
        EXPECT_EQ(requests("lbbs/post_info2")[0].param("post_id"), c.sent);
        EXPECT_EQ(requests("lbbs/bbs_praise_topN")[0].param("support_id"), c.sent);
        EXPECT_EQ(requests("lbbs/post_replys")[0].param("post_id"), c.sent);
        EXPECT_EQ(requests("post_wap/share_post")[0].param("post_id"), c.sent);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return pf::SharingKit::shared().isSharing(); }));
        ASSERT_TRUE(pf::SharingKit::shared().chooseShareTarget(std::nullopt));
        pf::test::settle();
    }
}

TEST_F(TopicPageTest, PagesOnFromTheGroupsHeldAndTheToggleRestartsInReverseOrder)
{
    auto page = open();
    ASSERT_TRUE(loaded(page));
    auto footer = page->footer();
    auto footerText = [&] { return footer->statusLabel()->text(); };
    page->tableView()->setContentOffset({0, 0});
    // The footer asks for the next page as a pull past the end would.
    auto pull = [&] {
        pf::RunLoop::main().advance(1.3);
        ASSERT_FALSE(footer->isRefreshing());
        footer->beginRefreshing();
        ASSERT_TRUE(footer->isRefreshing());
    };
    pull();
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", 1));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->replyList.back()->range.location == 19; }));
    EXPECT_EQ(requests("lbbs/post_replys")[0].param("begin"), "10");
    pull();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->replyList.back()->range.location == 22; }));
    EXPECT_EQ(requests("lbbs/post_replys")[1].param("begin"), "20");
    pull();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return footerText() == "没有更多"; }));
    EXPECT_EQ(requests("lbbs/post_replys")[2].param("begin"), "23");
    // The end text gives way to the idle one; the toggle's page and a reload leave it there.
    pf::RunLoop::main().advance(1.3);
    EXPECT_EQ(footerText(), "上拉加载更多");

    page->toolBarBtnClicked(1);
    EXPECT_EQ(page->replyList.back()->range.location, 22u);  // the old rows stay meanwhile
    ASSERT_TRUE(waitForRequests("lbbs/post_last_replys", 1));
    EXPECT_EQ(requests("lbbs/post_last_replys")[0].param("begin"), "0");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page->sortNow; }));
    EXPECT_EQ(page->replyList.back()->range.location, 9u);
    EXPECT_EQ(*std::dynamic_pointer_cast<QNReply>(page->replyList[0])->content, "倒序");
    pf::RunLoop::main().advance(1.3);
    EXPECT_EQ(footerText(), "上拉加载更多");
    EXPECT_FALSE(footer->isRefreshing());

    // A reload puts the normal order back, so the footer continues the topic's own first page.
    page->requestPostInfo();
    ASSERT_TRUE(waitForRequests("lbbs/post_info2", 2));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page->pullOrder; }));
    EXPECT_EQ(footerText(), "上拉加载更多");
    pull();
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", 4));
    EXPECT_EQ(requests("lbbs/post_replys")[3].param("begin"), "10");
}

// Only the order toggle's own page starts the list in the new order: a pull-up, a reload, a
// comment's refetch or a sent reply on its way at the same time, answering before or after it,
// neither mixes the orders nor loses or repeats a row. Of a reload and a toggle, the one the
// user chose last decides the order.
TEST_F(TopicPageTest, OnlyTheTogglesOwnPageStartsTheNewOrderWhateverElseIsOnItsWay)
{
    struct Gates {
        pf::test::FixtureGate pullUp, reversed, info;
    };
    struct Case {
        const char* name;
        std::function<void(TopicPageTest&, PostViewController&, Gates&)> run;
        bool reverse;  // the order the list ends in
    };
    auto footerDone = [](PostViewController& page) {
        return pf::RunLoop::main().runUntil([&] {
            pf::RunLoop::main().advance(0.1);
            return !page.footer()->isRefreshing();
        });
    };
    auto toggle = [](PostViewController& page, Gates& g) {
        chooseTopicMenu(page, "倒序查看");
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return g.reversed.waiting() == 1; }));
    };
    auto pullUp = [](PostViewController& page, Gates& g) {
        page.footer()->beginRefreshing();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return g.pullUp.waiting() == 1; }));
    };
    auto reload = [](PostViewController& page, Gates& g) {
        doubleTapTitle(page);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return g.info.waiting() == 1; }));
    };
    // A reload and then the toggle, both held; gives the topic record the reload replaces.
    auto reloadThenToggle = [&](PostViewController& page, Gates& g) {
        auto before = page.post;
        reload(page, g);
        toggle(page, g);
        return before;
    };
    // The reload's answer handled: it brings a new topic record.
    auto reloaded = [](PostViewController& page, const std::shared_ptr<Post>& before) {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page.post != before; }));
    };
    auto untilSorted = [](PostViewController& page) {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page.sortNow; }));
    };
    const std::vector<Case> cases{
        {"a pull-up then the toggle, the pull-up's page first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             pullUp(page, g);
             toggle(page, g);
             g.pullUp.open();
             ASSERT_TRUE(footerDone(page));
             // The old rows stay until the new order's page arrives, which still goes to the top.
             EXPECT_TRUE(page.sortNow);
             EXPECT_EQ(page.replyList.back()->range.location, 9u);
             g.reversed.open();
             untilSorted(page);
         },
         true},
        {"a pull-up then the toggle, the toggle's page first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             pullUp(page, g);
             toggle(page, g);
             g.reversed.open();
             untilSorted(page);
             g.pullUp.open();
             ASSERT_TRUE(footerDone(page));
         },
         true},
        {"the toggle then a pull-up, which asks nothing while the toggle's page is out",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             toggle(page, g);
             page.footer()->beginRefreshing();
             ASSERT_TRUE(footerDone(page));
             EXPECT_EQ(requests("lbbs/post_last_replys").size(), 1u);
             EXPECT_EQ(requests("lbbs/post_replys").size(), 0u);
             g.reversed.open();
             untilSorted(page);
         },
         true},
        {"the toggle then a reload, the reload first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             toggle(page, g);
             reload(page, g);
             g.info.open();
             ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page.pullOrder && !page.sortNow; }));
             g.reversed.open();
         },
         false},
        {"the toggle then a reload, the toggle's page first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             toggle(page, g);
             reload(page, g);
             g.reversed.open();
             untilSorted(page);
             g.info.open();
             ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page.pullOrder; }));
         },
         false},
        // The user chose the order after asking for the topic again: that choice stands.
        {"a reload then the toggle, the reload first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             const auto before = reloadThenToggle(page, g);
             g.info.open();
             reloaded(page, before);
             EXPECT_TRUE(page.pullOrder);
             EXPECT_TRUE(page.sortNow);
             g.reversed.open();
             untilSorted(page);
         },
         true},
        {"a reload then the toggle, the toggle's page first",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             const auto before = reloadThenToggle(page, g);
             g.reversed.open();
             untilSorted(page);
             g.info.open();
             reloaded(page, before);
         },
         true},
        {"the toggle then a comment, whose reply comes with the new order's page",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             toggle(page, g);
             page.subReplySuccessWithIndex(*page.indexOfReplyWithID(1001), "新评论");
             pf::test::settle();
             EXPECT_EQ(requests("lbbs/post_replys").size(), 0u);
             EXPECT_EQ(requests("lbbs/post_last_replys").size(), 1u);
             g.reversed.open();
             untilSorted(page);
         },
         true},
        // The reloaded first page holds the comment already: the refetch asked before the list
        // started again adds nothing, so the comment shows once under 1楼.
        {"a comment, then a reload while the commented reply is fetched again",
         [&](TopicPageTest&, PostViewController& page, Gates& g) {
             const Json commented = replyJson(1000, 1, 1);
             server.onAction("lbbs/post_replys",
                             g.pullUp.hold(FixtureReply::json({{"ret", 1}, {"list", Json::array({commented})}})));
             page.subReplySuccessWithIndex(*page.indexOfReplyWithID(1000), "新评论");
             ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return g.pullUp.waiting() == 1; }));
             Json withComment = topic;
             withComment["list"][0] = commented;
             server.onAction("lbbs/post_info2", FixtureReply::json(withComment));
             const auto before = page.post;
             doubleTapTitle(page);
             reloaded(page, before);
             g.pullUp.open();
             ASSERT_TRUE(pf::test::waitUntilIdle());
             std::vector<std::int64_t> under1;
             for (const auto& item : page.replyList)
                 if (auto sub = std::dynamic_pointer_cast<QNSubReply>(item); sub && item->range.location == 0)
                     under1.push_back(sub->ID);
             EXPECT_EQ(under1, std::vector<std::int64_t>{10001});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        nav.reset();
        auto page = open();
        ASSERT_TRUE(loaded(page));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        Gates gates;
        server.onAction("lbbs/post_replys", gates.pullUp.hold(pages(false)));
        server.onAction("lbbs/post_last_replys", gates.reversed.hold(pages(true)));
        server.onAction("lbbs/post_info2", gates.info.hold(FixtureReply::json(topic)));
        c.run(*this, *page, gates);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_FALSE(page->sortNow);
        EXPECT_EQ(page->pullOrder, c.reverse);
        // No row shows twice: each place of each group is held once.
        EXPECT_TRUE(eachRowOnce(*page));

        // The first page of the order shown alone, groups 0 to 9, each reply once.
        auto firstPageOnly = [&](std::size_t pages) {
            std::size_t replies = 0;
            for (const auto& item : page->replyList)
                if (auto reply = std::dynamic_pointer_cast<QNReply>(item)) {
                    EXPECT_EQ(reply->range.location, replies);
                    EXPECT_EQ(*reply->content, c.reverse ? std::string("倒序")
                                                         : "第" + std::to_string(replies + 1) + "楼 电话13812345678");
                    ++replies;
                }
            EXPECT_EQ(replies, 10 * pages);
        };
        firstPageOnly(1);
        // The next page goes on in that order from the groups held.
        server.onAction("lbbs/post_replys", pages(false));
        server.onAction("lbbs/post_last_replys", pages(true));
        server.onAction("lbbs/post_info2", FixtureReply::json(topic));
        const std::string path = c.reverse ? "lbbs/post_last_replys" : "lbbs/post_replys";
        const auto asked = requests(path).size();
        pf::RunLoop::main().advance(1.3);
        page->footer()->beginRefreshing();
        ASSERT_TRUE(waitForRequests(path, asked + 1));
        EXPECT_EQ(requests(path).back().param("begin"), "10");
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->replyList.back()->range.location == 19; }));
        firstPageOnly(2);
    }
}

// A reply sent while the next page is on its way: the page asks again once that page is in,
// from the rows it brought, so no page is asked twice and no row shows twice.
TEST_F(TopicPageTest, AReplySentWhileAPageIsOutAsksTheNextPageOnceItIsIn)
{
    auto page = open();
    ASSERT_TRUE(loaded(page));
    pf::test::FixtureGate held;
    server.onAction("lbbs/post_replys", held.hold(pages(false)));
    page->footer()->beginRefreshing();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return held.waiting() == 1; }));
    page->finishedReply();
    pf::test::settle();
    EXPECT_EQ(requests("lbbs/post_replys").size(), 1u);
    held.open();
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", 2));
    EXPECT_EQ(requests("lbbs/post_replys")[1].param("begin"), "20");
    ASSERT_TRUE(pf::test::waitUntilIdle());
    std::vector<std::int64_t> ids;
    for (const auto& item : page->replyList)
        if (auto reply = std::dynamic_pointer_cast<QNReply>(item))
            ids.push_back(reply->ID);
    ASSERT_EQ(ids.size(), 23u);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], static_cast<std::int64_t>(1000 + i));
}

TEST_F(TopicPageTest, DeletingAGroupRenumbersAndACommentInsertsOnlyItsSubReply)
{
    topic["list"] = replies(0, 6);  // groups 0..5; reply i has i % 3 sub-replies
    totalReplies = 5;
    auto page = open();
    ASSERT_TRUE(loaded(page));
    // Group 2 carries two sub-replies: its three rows go and the groups behind move up.
    const auto group2 = *page->indexOfReplyWithID(1002);
    page->removeReplyToReplyListWithIndex(group2);
    auto r = ranges(*page);
    EXPECT_EQ(r, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}}));
    page->footer()->beginRefreshing();
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", 1));
    EXPECT_EQ(requests("lbbs/post_replys")[0].param("begin"), "5");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->footer()->statusLabel()->text() == "没有更多"; }));

    // Out of range does nothing.
    page->removeReplyToReplyListWithIndex(99);
    page->subReplySuccessWithIndex(-1, "x");
    EXPECT_EQ(ranges(*page).size(), r.size());

    // A comment on group 1: the refetch asks len 1 at its offset; only the last sub-reply of
    // the answer goes in, right before the next group.
    server.onAction("lbbs/post_replys", [](const FixtureRequest&) {
        return FixtureReply::json({{"ret", 1}, {"list", Json::array({replyJson(1001, 2, 3)})}});
    });
    page->pullOrder = false;
    page->subReplySuccessWithIndex(*page->indexOfReplyWithID(1001), "新评论");
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", 2));
    const FixtureRequest refetch = requests("lbbs/post_replys")[1];
    EXPECT_EQ(refetch.param("begin"), "1");
    EXPECT_EQ(refetch.param("len"), "1");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->replyList.size() == r.size() + 1; }));
    EXPECT_EQ(page->replyList[3]->range, (QNPost::Range{1, 3}));
    EXPECT_EQ(page->replyList[4]->range, (QNPost::Range{2, 0}));
}

TEST_F(TopicPageTest, AFailedLoadToastsAndPopsAfterOneAndAHalfSeconds)
{
    auto below = open("1");
    ASSERT_TRUE(loaded(below));
    auto delegate = std::make_shared<CountsDelegate>();
    topic = {{"ret", 0}, {"msg", "session_error"}};
    auto page = std::dynamic_pointer_cast<PostViewController>(Screens::make(
        "PostViewController",
        ScreenArgs{keys::postId("9"), keys::index(4), keys::postDelegate(std::weak_ptr<PostViewControllerDelegate>(delegate))}));
    nav->pushViewController(page, false);
    ASSERT_TRUE(waitForRequests("lbbs/post_info2", 2));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
        for (const auto& t : pf::ProgressHUD::shownTexts())
            if (t == "原因:会话超时！请重试.")
                return true;
        return false;
    }));
    EXPECT_EQ(page->maskView()->superview(), page->view());
    pf::test::advance(1.4);
    EXPECT_EQ(nav->topViewController(), page);
    pf::test::advance(0.2);
    pf::test::settle();
    EXPECT_EQ(nav->topViewController(), below);
    // Going away told the list that opened it, with its row, but handed back no counts: the
    // page never had any.
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_EQ(delegate->reports.back(), (std::array<std::int64_t, 4>{4, CountsDelegate::kNoCounts,
                                                                     CountsDelegate::kNoCounts, CountsDelegate::kNoCounts}));
}

TEST_F(TopicPageTest, TheTitlesDoubleTapSlidesToTheTopOverHalfASecond)
{
    auto page = open();
    ASSERT_TRUE(loaded(page));
    page->tableView()->setContentOffset({0, 300});
    auto title = page->navigationItem()->titleView();
    ASSERT_TRUE(pf::test::tap(title));
    ASSERT_TRUE(pf::test::tap(title));
    auto sliding = page->tableView()->scrollAnimation();
    ASSERT_TRUE(sliding);
    // The list's top, which lies just under the bar.
    EXPECT_EQ(sliding->target, page->tableView()->minimumContentOffset());
    EXPECT_DOUBLE_EQ(sliding->duration, 0.5);
}

// A server that is down turns the connection away: that is no missing network, so the page
// says the request failed rather than asking the user to check the network.
TEST_F(TopicPageTest, AServerThatIsDownIsNoMissingNetwork)
{
    server.refuseConnections();
    auto page = open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return !pf::ProgressHUD::shownTexts().empty(); }));
    EXPECT_EQ(pf::ProgressHUD::shownTexts(), std::vector<std::string>{"请求超时！请重试。"});
}

TEST_F(TopicPageTest, APictureTapOpensOneViewerFromThePageThatHoldsIt)
{
    auto lower = open("1");
    ASSERT_TRUE(loaded(lower));
    auto upper = open("2");
    ASSERT_TRUE(loaded(upper));
    int viewers = 0;
    Screens::add("LookPictureVC", [&](const ScreenArgs& args) {
        ++viewers;
        EXPECT_EQ(args.get(keys::index), 0);
        EXPECT_EQ(args.get(keys::imgUrlStrs).size(), 2u);
        return pf::ViewController::create();
    });
    upper->clickedImageWithText(upper->post->content.value_or(""), "1001", *upper->post);
    EXPECT_EQ(viewers, 1);
    EXPECT_TRUE(nav->presentedViewController());
}

TEST_F(TopicPageTest, RendersTextFacesPicturesAndAVoiceClip)
{
    const std::string png = pf::Image::withColor(pf::Color::rgb255(200, 40, 40), {100, 75})->pngData();
    server.onAction("comm/comm_img", [png](const FixtureRequest&) { return FixtureReply::text(png, "image/png"); });
    auto page = open();
    ASSERT_TRUE(loaded(page));
    auto header = page->postView();
    auto first = std::dynamic_pointer_cast<pf::ImageView>(pf::test::findViewWithTag(header->contentTextView(), 1001));
    ASSERT_TRUE(first);
    // The placeholder shows at once; the picture itself is in once its download was handled.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return first->image() != nullptr; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    auto voices = pf::test::findViews<QNAudioPlayView>(header);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0]->audioID(), 77);
    EXPECT_EQ(voices[0]->timeLabel.lock()->text(), "3”");
    EXPECT_TRUE(pf::test::findViewWithTag(header->contentTextView(), 1001));
    EXPECT_TRUE(pf::test::findViewWithTag(header->contentTextView(), 1002));
    auto surface = pf::test::render(*window, 2);
    ASSERT_TRUE(surface);
    const char* keep = std::getenv("TOPIC_PNG");
    EXPECT_TRUE(pf::renderViewToPNG(*window, keep ? keep : home->path() + "/topic.png", 2));
    // The channel bar's grey right under the navigation bar, the bar's white at the bottom.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), 600, (64 + 20) * 2), pf::Color::rgb255(242, 245, 247)));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), 20, static_cast<int>(pf::kScreenHeight * 2) - 4),
                                    pf::Color::white()));
    // The middle of the first picture, in window pixels.
    const pf::Point centre = first->convertPointToWindow(first->bounds().center());
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), static_cast<int>(centre.x * 2), static_cast<int>(centre.y * 2)),
                                    pf::Color::rgb255(200, 40, 40)));
}

}  // namespace
