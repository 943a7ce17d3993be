// The topic page's actions against the fixture server: likes, the two menus, deleting,
// sharing through the kit, the comment screen, avatars and the channel, links and phone
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/SQLDataBase.h"
#include "core/TimeUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ProgressHUD.h"
#include "reading/PostManagerView.h"
#include "reading/PraisePersonTableVC.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNPostReplyCell.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"
#include "reading/ReplyManagerView.h"
#include "tests/reading/TopicPageFixture.h"
#include "users/RecentlyVisitTableCell.h"
#include "tests/support/Idle.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

bool toasted(const std::string& text)
{
    return pf::RunLoop::main().runUntil([&] {
        for (const auto& t : pf::ProgressHUD::shownTexts())
            if (t == text)
                return true;
        return false;
    });
}

void logIn(const std::string& uid)
{
    SQLDataBase().save({{"phone", "13900000003"}, {"phone_uid", uid}, {"session_id", "s-" + uid}});
}

class DeleteDelegate : public topicpage::CountsDelegate {
public:
    void postViewControllerDeleteWithIndex(PostViewController&, std::int64_t index) override { deleted.push_back(index); }
    std::vector<std::int64_t> deleted;
};

// A topic's replies as the server keeps them, oldest first: a reply sent through the box is
// the newest, and the pages are cut from them in either order.
class ReplyStore {
public:
    explicit ReplyStore(int count)
    {
        for (int i = 0; i < count; ++i)
            replies_.push_back(topicpage::replyJson(1000 + i, i + 1, i % 3));
    }
    Json page(bool reverse, int begin, int len) const
    {
        std::lock_guard lock(mutex_);
        std::vector<Json> ordered = replies_;
        if (reverse)
            std::reverse(ordered.begin(), ordered.end());
        Json list = Json::array();
        for (int i = begin; i < std::min(begin + len, static_cast<int>(ordered.size())); ++i)
            list.push_back(ordered[static_cast<std::size_t>(i)]);
        if (list.empty())
            return {{"ret", 0}, {"not_have", 1}};
        return {{"ret", 1}, {"list", list}};
    }
    static pf::test::FixtureHandler pages(const std::shared_ptr<ReplyStore>& store, bool reverse)
    {
        return [store, reverse](const FixtureRequest& r) {
            return FixtureReply::json(store->page(reverse, std::stoi(r.param("begin")), std::stoi(r.param("len"))));
        };
    }
    static pf::test::FixtureHandler takesReplies(const std::shared_ptr<ReplyStore>& store)
    {
        return [store](const FixtureRequest& r) {
            std::lock_guard lock(store->mutex_);
            Json reply = topicpage::replyJson(2000, static_cast<int>(store->replies_.size()) + 1, 0);
            reply["content"] = r.param("content");
            store->replies_.push_back(reply);
            return FixtureReply::json({{"ret", 1}});
        };
    }

private:
    mutable std::mutex mutex_;
    std::vector<Json> replies_;
};

class TopicActionsTest : public topicpage::TopicPageTest {
protected:
    std::shared_ptr<PostViewController> openLoaded()
    {
        auto page = open();
        EXPECT_TRUE(loaded(page));
        return page;
    }
    // The reply menu of the reply with `id`, opened as its "more" button would, and `title` chosen.
    void chooseReplyMenu(PostViewController& page, std::int64_t id, const std::string& title)
    {
        page.layerClicked(nullptr, *page.indexOfReplyWithID(id));
        auto menus = pf::test::findViews<ReplyManagerView>(window);
        ASSERT_EQ(menus.size(), 1u);
        menus[0]->chooseTitle(title);
        pf::test::settle();
    }
    // The server's reply pages and replies come from `store`.
    void serve(const std::shared_ptr<ReplyStore>& store)
    {
        topic["list"] = store->page(false, 0, 10)["list"];
        server.onAction("lbbs/post_replys", ReplyStore::pages(store, false));
        server.onAction("lbbs/post_last_replys", ReplyStore::pages(store, true));
        server.onAction("lbbs/new_reply_plus", ReplyStore::takesReplies(store));
    }
    // A reply typed into the box and sent, until the server took it.
    void sendReply(PostViewController& page)
    {
        ASSERT_TRUE(pf::test::tap(page.zanView()->replyBtn));
        pf::test::settle();
        auto boxes = pf::test::findViews<ReplyBoxView>(page.view());
        ASSERT_EQ(boxes.size(), 1u);
        pf::test::typeText("新回复");
        ASSERT_TRUE(pf::test::tap(boxes[0]->sendBtn));
        EXPECT_TRUE(toasted("回复成功"));
    }
    // The replies the list holds, top to bottom.
    static std::vector<std::int64_t> replyIds(const PostViewController& page)
    {
        std::vector<std::int64_t> ids;
        for (const auto& item : page.replyList)
            if (auto reply = std::dynamic_pointer_cast<QNReply>(item))
                ids.push_back(reply->ID);
        return ids;
    }
};

TEST_F(TopicActionsTest, MenusOfferDeleteOnlyToTheAuthorAndToManagers)
{
    struct Case {
        const char* topicUid;
        Json pm;  // null: the reply has no "pm"; a reply's null counts as none too
        std::size_t topicEntries;
        std::size_t replyEntries;  // for a reply by uid 5
    };
    logIn("7");
    // An absent or null "pm" reads 0, which offers the delete items like any pm of 0 or more.
    for (const Case& c : std::vector<Case>{
             {"7", -1, 6, 3}, {"9", 0, 6, 3}, {"9", 3, 6, 3}, {"9", -1, 5, 2}, {"9", nullptr, 6, 3}, {"9", "-2", 5, 2}}) {
        topic["uid"] = c.topicUid;
        if (c.pm.is_null())
            topic.erase("pm");
        else
            topic["pm"] = c.pm;
        nav.reset();
        auto page = openLoaded();
        const auto entries = page->postManagerEntries();
        ASSERT_EQ(entries.size(), c.topicEntries) << c.topicUid;
        EXPECT_EQ(entries.back().title, "倒序查看");
        EXPECT_EQ(entries.back().image, "倒序查看_查看话题");
        EXPECT_EQ(entries.front().title, c.topicEntries == 6 ? "删除话题" : "收藏话题");
        EXPECT_EQ(page->replyManagerEntries(0).size(), c.replyEntries);
    }
    // The reply's own author sees "删除" on it whatever the topic and pm say.
    logIn("5");
    nav.reset();
    auto page = openLoaded();
    EXPECT_EQ(page->replyManagerEntries(0), (std::vector<std::string>{"删除", "收藏", "评论"}));

    // While the topic is on its way pm is still 0: the menu offers "删除话题", and confirming
    // it sends nothing, for there is no topic to delete yet.
    pf::test::FixtureGate held;
    server.onAction("lbbs/post_info2", held.hold(FixtureReply::json(topic)));
    nav.reset();
    page = open();
    pf::test::settle();
    ASSERT_FALSE(page->post);
    page->managerBtnClicked();
    pf::test::settle();
    auto menus = pf::test::findViews<PostManagerView>(window);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]->titles.size(), 6u);
    EXPECT_EQ(menus[0]->titles.front().title, "删除话题");
    menus[0]->chooseTitle("删除话题");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    pf::test::settle();
    EXPECT_TRUE(requests("lbbs/del_post").empty());
}

TEST_F(TopicActionsTest, TheReplyMenuOpensBesideTheTappedButtonWhereverTheListIsScrolled)
{
    logIn("7");
    auto page = openLoaded();
    auto table = page->tableView();
    const pf::Rect row = table->rectForRowAtIndexPath(pf::IndexPath::forRow(0, 1));
    // The first reply near the top of the screen, then further down it.
    for (double below : {100.0, 300.0}) {
        table->setContentOffset({0, row.y() - below});
        pf::test::settle();
        auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(table->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 1)));
        ASSERT_TRUE(cell);
        auto button = cell->repleyManager();
        const pf::Rect onScreen{button->convertPointToWindow({0, 0}), button->bounds().size};
        ASSERT_TRUE(pf::test::tap(button));
        pf::test::settle();
        auto menus = pf::test::findViews<ReplyManagerView>(window);
        ASSERT_EQ(menus.size(), 1u);
        // The bar's top-right corner is placed from the button's centre and its place on the
        // screen, not on the page under the navigation bar.
        const pf::Point centre = button->center();
        EXPECT_NEAR(menus[0]->bgView->frame().maxX(), pf::kScreenWidth - (centre.x - onScreen.x()) + 10, 0.5);
        EXPECT_NEAR(menus[0]->bgView->frame().y(), 30 - (centre.y - onScreen.y()), 0.5) << below;
        ASSERT_TRUE(pf::test::tapAt({5, 560}));
        pf::test::settle();
    }
}

TEST_F(TopicActionsTest, LikingTheTopicCountsOnceAndLikingAReplyKeepsItInTheRecord)
{
    int likes = 0;
    server.onAction("lbbs/bbs_praise_add", [&](const FixtureRequest&) {
        ++likes;
        return FixtureReply::json({{"ret", 1}});
    });
    logIn("7");
    auto delegate = std::make_shared<topicpage::CountsDelegate>();
    auto page = std::dynamic_pointer_cast<PostViewController>(Screens::make(
        "PostViewController",
        ScreenArgs{keys::postId("123"), keys::index(4), keys::postDelegate(std::weak_ptr<PostViewControllerDelegate>(delegate))}));
    nav = pf::NavigationController::create(page);
    show(nav);
    ASSERT_TRUE(loaded(page));
    ASSERT_TRUE(pf::test::tap(page->zanView()->zanBtn));
    ASSERT_TRUE(waitForRequests("lbbs/bbs_praise_add", 1));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->zanView()->zanBtn->isSelected(); }));
    const FixtureRequest like = requests("lbbs/bbs_praise_add")[0];
    EXPECT_EQ(like.param("support_id"), "123");
    EXPECT_EQ(like.param("be_praised_uid"), "5");
    EXPECT_EQ(like.param("praise_uid"), "7");
    EXPECT_EQ(like.param("praise_kind"), "1");
    EXPECT_EQ(page->zanView()->zanNum, 13);
    ASSERT_TRUE(waitForRequests("lbbs/bbs_praise_topN", 2));  // the likers again
    // Selected: a second tap sends nothing.
    ASSERT_TRUE(pf::test::tap(page->zanView()->zanBtn));
    pf::test::settle();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(likes, 1);

    // A reply: its button, and its record, so a rebuilt table still shows the like.
    auto button = pf::Button::create();
    button->setTitle("2", pf::ControlState::Normal);
    page->praiseBtnClicked(button, 0);
    ASSERT_TRUE(waitForRequests("lbbs/bbs_praise_add", 2));
    EXPECT_EQ(requests("lbbs/bbs_praise_add")[1].param("support_id"), "1000");
    EXPECT_EQ(requests("lbbs/bbs_praise_add")[1].param("praise_kind"), "2");
    auto reply = std::dynamic_pointer_cast<QNReply>(page->replyList[0]);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return reply->isPraised; }));
    EXPECT_EQ(reply->praiseNumber, 3);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->titleForState(pf::ControlState::Normal), "3");
    auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(
        page->cellForRowAtIndexPath(*page->tableView(), pf::IndexPath::forRow(0, 1)));
    EXPECT_TRUE(cell->praiseBtn()->isSelected());

    // A reply sent through the box loads the next page; the list hears the like and the reply
    // count the topic came with.
    const std::size_t pages = requests("lbbs/post_replys").size();
    page->finishedReply();
    EXPECT_TRUE(toasted("回复成功"));
    ASSERT_TRUE(waitForRequests("lbbs/post_replys", pages + 1));
    nav->pushViewController(pf::ViewController::create(), false);
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_EQ(delegate->reports.back()[2], 13);
    EXPECT_EQ(delegate->reports.back()[3], 30);
}

// A reply sent through the box shows once, where its order puts it. In the normal order it is
// the next page's, asked from the replies held; in reverse order it took offset 0 and moved
// every held reply down one, so the list starts again from the first reverse page, also when
// the toggle's own page, asked before the reply was in, is still out.
TEST_F(TopicActionsTest, ASentReplyShowsOnceWhereItsOrderPutsIt)
{
    struct Case {
        const char* name;
        bool reverse;
        bool togglePageOut;
        const char* path;
        const char* begin;  // of the page asked once the reply was in
        std::vector<std::int64_t> replies;
    };
    logIn("7");
    for (const Case& c : std::vector<Case>{
             {"normal order", false, false, "lbbs/post_replys", "3", {1000, 1001, 1002, 2000}},
             {"reverse order", true, false, "lbbs/post_last_replys", "0", {2000, 1002, 1001, 1000}},
             {"reverse order, the toggle's page still out", true, true, "lbbs/post_last_replys", "0",
              {2000, 1002, 1001, 1000}}}) {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<ReplyStore>(3);
        serve(store);
        server.clearLog();
        pf::ProgressHUD::clearShownTexts();
        nav.reset();
        auto page = openLoaded();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::FixtureGate togglePage;
        if (c.reverse) {
            // Held, the toggle's page answers what the server had before the reply.
            if (c.togglePageOut)
                server.onAction("lbbs/post_last_replys", togglePage.hold(FixtureReply::json(store->page(true, 0, 10))));
            chooseTopicMenu(*page, "倒序查看");
            if (c.togglePageOut) {
                ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return togglePage.waiting() == 1; }));
                server.onAction("lbbs/post_last_replys", ReplyStore::pages(store, true));
            } else {
                ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page->sortNow; }));
            }
        }
        const std::size_t asked = requests(c.path).size();

        sendReply(*page);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForRequests(c.path, asked + 1));
        EXPECT_EQ(requests(c.path).back().param("begin"), c.begin);
        togglePage.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_FALSE(page->sortNow);
        EXPECT_EQ(replyIds(*page), c.replies);
        EXPECT_TRUE(eachRowOnce(*page));
    }
}

// The first page that a reply sent in reverse order asks for, refused or lost: the rows held
// stay and the footer says the load failed. The rows held sit one offset lower on the server
// than their groups say (the reply took offset 0), so the next pull-up asks the first page
// again, and the list then shows every reply once. The order toggle's own page is another
// matter: its rows go whatever its answer.
TEST_F(TopicActionsTest, AFailedFirstPageAfterAReplyInReverseOrderKeepsTheRows)
{
    struct Case {
        const char* name;
        FixtureReply failed;
    };
    logIn("7");
    for (const Case& c : std::vector<Case>{{"refused", FixtureReply::json({{"ret", 0}})},
                                           {"lost", FixtureReply::text("", "text/html", 503)}}) {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<ReplyStore>(3);
        serve(store);
        server.clearLog();
        nav.reset();
        auto page = openLoaded();
        chooseTopicMenu(*page, "倒序查看");
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page->sortNow; }));
        const std::vector<std::int64_t> held{1002, 1001, 1000};
        ASSERT_EQ(replyIds(*page), held);
        const std::size_t rows = page->replyList.size();

        pf::test::FixtureGate firstPage;
        server.onAction("lbbs/post_last_replys", firstPage.hold(c.failed));
        sendReply(*page);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return firstPage.waiting() == 1; }));
        EXPECT_EQ(requests("lbbs/post_last_replys").back().param("begin"), "0");
        firstPage.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(replyIds(*page), held);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), static_cast<int>(rows));
        EXPECT_EQ(page->footer()->statusLabel()->text(), "加载失败,请检查网络");

        server.onAction("lbbs/post_last_replys", ReplyStore::pages(store, true));
        const std::size_t asked = requests("lbbs/post_last_replys").size();
        pf::RunLoop::main().advance(1.3);
        page->footer()->beginRefreshing();
        ASSERT_TRUE(waitForRequests("lbbs/post_last_replys", asked + 1));
        EXPECT_EQ(requests("lbbs/post_last_replys").back().param("begin"), "0");
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(replyIds(*page), (std::vector<std::int64_t>{2000, 1002, 1001, 1000}));
        EXPECT_TRUE(eachRowOnce(*page));

        pf::RunLoop::main().advance(1.3);
        server.onAction("lbbs/post_replys", c.failed);
        chooseTopicMenu(*page, "倒序查看");
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_FALSE(page->pullOrder);
        EXPECT_TRUE(page->replyList.empty());
        EXPECT_EQ(page->footer()->statusLabel()->text(), "上拉加载更多");
    }
}

TEST_F(TopicActionsTest, DraggingTheRepliesPutsTheReplyBoxKeyboardAway)
{
    logIn("7");
    auto page = openLoaded();
    ASSERT_TRUE(pf::test::tap(page->zanView()->replyBtn));
    pf::test::settle();
    auto boxes = pf::test::findViews<ReplyBoxView>(page->view());
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(boxes[0]->inputTV->isFirstResponder());
    pf::test::drag({{160, 250}, {160, 230}, {160, 150}});
    pf::test::settle();
    EXPECT_FALSE(boxes[0]->inputTV->isFirstResponder());
}

TEST_F(TopicActionsTest, DeletingAReplyActsOnTheReplyWhoseMenuWasOpened)
{
    std::vector<std::string> deleted;
    server.onAction("lbbs/del_reply", [&](const FixtureRequest& r) {
        deleted.push_back(r.param("reply_id"));
        return FixtureReply::json({{"ret", 1}});
    });
    logIn("5");
    auto page = openLoaded();
    // Reply 1002 (group 2) carries two sub-replies.
    chooseReplyMenu(*page, 1002, "删除");
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "确定删除该评论?");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("lbbs/del_reply", 1));
    EXPECT_EQ(requests("lbbs/del_reply")[0].param("uid"), "5");
    EXPECT_TRUE(toasted("删除评论成功"));
    EXPECT_FALSE(page->indexOfReplyWithID(1002));
    EXPECT_EQ(page->replyList.size(), 16u);
    EXPECT_EQ(page->replyList[3]->range, (QNPost::Range{2, 0}));  // reply 1003 moved up a group
    EXPECT_EQ(deleted, std::vector<std::string>{"1002"});

    // A menu opened on a reply that left the list before the confirmation sends nothing.
    chooseReplyMenu(*page, 1004, "删除");
    page->removeReplyToReplyListWithIndex(*page->indexOfReplyWithID(1004));
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    pf::test::settle();
    EXPECT_EQ(requests("lbbs/del_reply").size(), 1u);

    // The server refusing: an alert, the list as it was.
    server.onAction("lbbs/del_reply", FixtureReply::json({{"ret", 0}, {"msg", "没有权限"}}));
    const auto rows = page->replyList.size();
    chooseReplyMenu(*page, 1005, "删除");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("lbbs/del_reply", 2));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
        auto a = pf::test::visibleAlert();
        return a && a->message() == "删除评论失败";
    }));
    EXPECT_EQ(pf::test::visibleAlert()->title(), "原因:没有权限");
    EXPECT_EQ(page->replyList.size(), rows);
}

TEST_F(TopicActionsTest, DeletingTheTopicTellsTheListAndPopsOrAlertsOnRefusal)
{
    server.onAction("lbbs/del_post", FixtureReply::json({{"ret", 0}, {"msg", "没有权限"}}));
    logIn("5");
    auto below = open("1");
    ASSERT_TRUE(loaded(below));
    auto delegate = std::make_shared<DeleteDelegate>();
    auto page = std::dynamic_pointer_cast<PostViewController>(Screens::make(
        "PostViewController",
        ScreenArgs{keys::postId("123"), keys::index(6), keys::postDelegate(std::weak_ptr<PostViewControllerDelegate>(delegate))}));
    nav->pushViewController(page, false);
    ASSERT_TRUE(loaded(page));
    page->managerBtnClicked();
    auto menus = pf::test::findViews<PostManagerView>(window);
    ASSERT_EQ(menus.size(), 1u);
    menus[0]->chooseTitle("删除话题");
    pf::test::settle();
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->message(), "删除后将无法看到该话题");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("lbbs/del_post", 1));
    EXPECT_EQ(requests("lbbs/del_post")[0].param("post_id"), "123");
    EXPECT_EQ(requests("lbbs/del_post")[0].param("uid"), "5");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
        auto a = pf::test::visibleAlert();
        return a && a->message() == "删除话题失败";
    }));
    EXPECT_EQ(pf::test::visibleAlert()->title(), "原因:没有权限");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    EXPECT_TRUE(delegate->deleted.empty());
    EXPECT_EQ(nav->topViewController(), page);

    pf::test::FixtureGate deleted;
    server.onAction("lbbs/del_post", deleted.hold(FixtureReply::json({{"ret", 1}})));
    page->delPost();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return deleted.waiting() == 1; }));
    deleted.open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !delegate->deleted.empty(); }));
    EXPECT_EQ(delegate->deleted, std::vector<std::int64_t>{6});
    pf::test::settle();
    EXPECT_EQ(nav->topViewController(), below);
    // Row 6 of the list is the next topic's now: the deleted topic's counts must not land on it.
    EXPECT_TRUE(delegate->reports.empty());
}

TEST_F(TopicActionsTest, SharingAsksTheAddressOnceAndHandsTheKitTheTopic)
{
    int asked = 0;
    server.onAction("post_wap/share_post", [&](const FixtureRequest&) {
        ++asked;
        return FixtureReply::json({{"ret", 1}});  // no "url"
    });
    auto page = openLoaded();
    pf::SharingKit& kit = pf::SharingKit::shared();
    page->postManagerView(*PostManagerView::initWithButtonTitles({}, {}), "分享话题");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return kit.isSharing(); }));
    EXPECT_EQ(requests("post_wap/share_post")[0].param("post_id"), "123");
    EXPECT_EQ(requests("post_wap/share_post")[0].param("app_kind"), pf::Bundle::main().string("app_kind").value_or(""));
    const std::string kind = pf::Bundle::main().string("app_kind").value_or("");
    const std::string portal =
        "http://" + QNCoreTextRegularMatch::portalHost() + "/app/" + kind.substr(7) + "/post/123";
    const auto shares = kit.recorder().entries("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["content"]["url"], portal);
    EXPECT_EQ(shares[0]["content"]["title"], "周末湖边");
    // The text parts of the topic, without its pictures and voice.
    const std::string content = shares[0]["content"]["content"];
    EXPECT_EQ(content.rfind("描述//约起", 0), 0u) << content;
    EXPECT_EQ(content.find("[img:"), std::string::npos) << content;
    EXPECT_EQ(content.find("[yy:"), std::string::npos) << content;
    EXPECT_EQ(shares[0]["content"]["image"]["fileName"], "test22.jpg");
    EXPECT_EQ(shares[0]["content"]["mediaType"], 2);
    EXPECT_EQ(shares[0]["targets"], Json::array({"WeChatSession", "WeChatTimeline", "QQ", "QZone", "SinaWeibo"}));
    EXPECT_EQ(shares[0]["options"]["viewTitle"], "分享话题");
    EXPECT_EQ(shares[0]["options"]["hiddenButtons"], Json::array({"QQ", "WeChatSession", "WeChatTimeline"}));
    const std::string appName = pf::Bundle::main().string("app_name").value_or("");
    EXPECT_EQ(shares[0]["options"]["followAccounts"], (Json{{"SinaWeibo", appName}, {"TencentWeibo", appName}}));
    // The sheet lists the targets; choosing one shares, its edit view barred in the theme colour.
    auto sheet = pf::test::visibleActionSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(kit.chooseShareTarget(pf::SharingKit::Platform::QZone));
    EXPECT_TRUE(toasted("分享成功"));
    const auto editViews = kit.recorder().entries("editView");
    ASSERT_EQ(editViews.size(), 1u);
    EXPECT_EQ(editViews[0]["platform"], "QZone");
    EXPECT_EQ(editViews[0]["navigationBarTint"], QNAppSetting::standardSetting().themeColorOrDefault().hexString());

    // Again: the address is known, no request; a failure shows the kit's description.
    page->toolBarBtnClicked(2);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return kit.isSharing(); }));
    EXPECT_EQ(asked, 1);
    kit.answerNextShare({pf::SharingKit::ShareState::Fail, std::nullopt, 20003, "未授权"});
    ASSERT_TRUE(kit.chooseShareTarget(pf::SharingKit::Platform::SinaWeibo));
    EXPECT_TRUE(toasted("分享失败:未授权"));
    const auto results = kit.recorder().entries("shareResult");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]["platform"], "SinaWeibo");
    EXPECT_EQ(results[1]["errorCode"], 20003);
}

TEST_F(TopicActionsTest, CommentingLogsInFirstThenOpensTheCommentScreenForThatReply)
{
    auto page = openLoaded();
    chooseReplyMenu(*page, 1001, "评论");
    ASSERT_TRUE(nav->presentedViewController());  // the log-in screen
    EXPECT_EQ(nav->topViewController(), page);
    nav->dismissViewControllerAnimated(false);
    pf::test::settle();

    logIn("7");
    ScreenArgs given;
    Screens::add("SubReplyViewController", [&given](const ScreenArgs& args) {
        given = args;
        return pf::ViewController::create();
    });
    chooseReplyMenu(*page, 1001, "评论");
    EXPECT_NE(nav->topViewController(), page);
    EXPECT_EQ(given.get(keys::replyId), 1001);
    EXPECT_EQ(given.get(keys::index), *page->indexOfReplyWithID(1001));
    EXPECT_EQ(given.get(keys::subReplyDelegate).lock().get(),
              static_cast<SubReplyDelegate*>(page.get()));
}

TEST_F(TopicActionsTest, AvatarsChannelLinksAndPhoneNumbers)
{
    auto page = openLoaded();
    page->postReplyCellClickedHeadPortrait(*QNPostReplyCell::create(), 5, 9);
    pf::test::settle();
    auto person = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->screenClassName(), "PersonageSlideVC");
    EXPECT_EQ(person->args().get(keys::userId), "5");
    EXPECT_EQ(person->title(), "个人主页");
    nav->popViewControllerAnimated(false);
    page->postViewClickedPindaoName(*page->postView(), "湖畔闲话", "101");
    pf::test::settle();
    auto channel = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->screenClassName(), "PindaoIndexViewController");
    EXPECT_EQ(channel->args().get(keys::pindaoId), "101");
    nav->popViewControllerAnimated(false);
    pf::test::settle();

    // A phone number asks first, and only "拨打" calls.
    auto phone = std::make_shared<QNRichTextRunTelephone>();
    phone->text = "13812345678";
    page->textTouchEndRun(phone);
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "拨打电话:13812345678");
    EXPECT_EQ(alert->message(), "确定是否拨打该电话?");
    auto& app = pf::Application::sharedApplication();
    ASSERT_TRUE(pf::test::chooseAlertButton("取消"));
    EXPECT_TRUE(app.openedURLs().empty());
    page->textTouchEndRun(phone);
    ASSERT_TRUE(pf::test::chooseAlertButton("拨打"));
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"tel:13812345678"});

    // Links: one encoded address each; only web addresses leave the client.
    struct Case {
        const char* text;
        const char* opened;  // nullptr: nothing opened
    };
    for (const Case& c : std::vector<Case>{{"www.example.com/a b", "http://www.example.com/a%20b"},
                                           {"http://x.cn/$(rm -rf ~)`id`|<b>", "http://x.cn/$(rm%20-rf%20~)%60id%60%7C%3Cb%3E"},
                                           {"HTTPS://x.cn/路", "HTTPS://x.cn/%E8%B7%AF"},
                                           {"ftp://files.x.cn/a%20b", "ftp://files.x.cn/a%20b"},
                                           {"javascript:alert(1)", nullptr},
                                           {"file:///etc/passwd", nullptr}}) {
        auto link = std::make_shared<QNRichTextRunURL>();
        link->text = c.text;
        const auto before = app.openedURLs().size();
        page->textTouchEndRun(link);
        if (c.opened) {
            ASSERT_EQ(app.openedURLs().size(), before + 1) << c.text;
            EXPECT_EQ(app.openedURLs().back(), c.opened);
        } else {
            EXPECT_EQ(app.openedURLs().size(), before) << c.text;
        }
    }
}

TEST_F(TopicActionsTest, TheLikersRowOpensTheLikersListWhichPagesByFifteen)
{
    server.onAction("lbbs/bbs_praise_topN", [](const FixtureRequest& r) {
        const int begin = std::stoi(r.param("index"));
        const int size = std::stoi(r.param("size"));
        Json list = Json::array();
        for (int i = begin; i < std::min(begin + size, 20); ++i)
            list.push_back({{"uid", 100 + i}, {"name", "赞" + std::to_string(i)}, {"title", "常客"}, {"img_id", 9},
                            {"praise_time", 1700000000}});
        // A name the server sends as a number shows its digits; a null line shows nothing.
        if (begin == 0)
            list[4].update({{"name", 4004}, {"title", nullptr}});
        if (list.empty())
            return FixtureReply::json({{"ret", 0}, {"not_have", 1}});
        return FixtureReply::json({{"ret", 1}, {"size", 20}, {"list", list}});
    });
    auto page = openLoaded();
    page->didSelectRowAtIndexPath(*page->tableView(), pf::IndexPath::forRow(0, 0));
    pf::test::settle();
    auto likers = std::dynamic_pointer_cast<PraisePersonTableVC>(nav->topViewController());
    ASSERT_TRUE(likers);
    EXPECT_EQ(likers->title(), "点赞的用户");
    EXPECT_EQ(likers->postId, "123");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return likers->dataList.size() == 15; }));
    const auto first = requests("lbbs/bbs_praise_topN").back();
    EXPECT_EQ(first.param("index"), "0");
    EXPECT_EQ(first.param("size"), "15");
    EXPECT_EQ(first.param("support_id"), "123");
    // Each liker shows as the person row the visitor lists use: name, its line and the time.
    auto row = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        likers->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name->text(), "赞2");
    EXPECT_EQ(row->msgLabel->text(), "常客");
    EXPECT_EQ(row->timeLabel->text(), TimeUtil::getFriendlySimpleTime(pf::Json(1700000000)));
    // The separators start beside the avatars, 70 points in, not at the left edge.
    EXPECT_EQ(row->separatorInset().left, 70);
    auto numbered = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        likers->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(4, 0)));
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->name->text(), "4004");
    EXPECT_EQ(numbered->msgLabel->text(), "");
    pf::test::settle();  // the header band at rest again
    likers->footer->beginRefreshing();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return likers->dataList.size() == 20; }));
    EXPECT_EQ(requests("lbbs/bbs_praise_topN").back().param("index"), "15");
    // The end of the list keeps what is held.
    pf::test::settle();
    likers->footer->beginRefreshing();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requests("lbbs/bbs_praise_topN").back().param("index") == "20"; }));
    pf::test::settle();
    EXPECT_EQ(likers->dataList.size(), 20u);
    // A row opens the liker's personal page, titled with the name.
    likers->didSelectRowAtIndexPath(*likers->tableView(), pf::IndexPath::forRow(3, 0));
    pf::test::settle();
    auto person = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->args().get(keys::userId), "103");
    EXPECT_EQ(person->title(), "赞3");
    nav->popViewControllerAnimated(false);
    likers->didSelectRowAtIndexPath(*likers->tableView(), pf::IndexPath::forRow(4, 0));
    pf::test::settle();
    person = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->title(), "4004");

    // A failed pull-down keeps the likers and its mark: the next page starts again from 0 and
    // replaces them.
    server.onAction("lbbs/bbs_praise_topN", FixtureReply::json({{"ret", 0}, {"msg", "忙"}}));
    likers->isPullDownRefreshing = true;
    likers->requestPost(*likers->header);
    ASSERT_TRUE(waitForRequests("lbbs/bbs_praise_topN", 5));
    pf::test::settle();
    EXPECT_EQ(likers->dataList.size(), 20u);
    EXPECT_TRUE(likers->isPullDownRefreshing);
    server.onAction("lbbs/bbs_praise_topN", FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 1}, {"name", "新"}}})}}));
    likers->requestPost(*likers->footer);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return likers->dataList.size() == 1; }));
    EXPECT_EQ(requests("lbbs/bbs_praise_topN").back().param("index"), "0");
    EXPECT_FALSE(likers->isPullDownRefreshing);
}

}  // namespace
