// Every request of the topic page (and of the screens it opens) answered after the user went
// back: the answer takes the steps that need no page (reading history, events, the opening
// list, follow-up requests, alerts on the window, the voice clip), and the page goes once its
// answers were handled.
#include <gtest/gtest.h>

#include <functional>

#include "app/sample-media/Speech.h"
#include "core/RefreshFooterView.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Home.h"
#include "platform/media/WavFile.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "reading/AmrFileCodec.h"
#include "reading/PraisePersonTableVC.h"
#include "reading/QNAudioPlayView.h"
#include "reading/QNAudioPlayerManger.h"
#include "reading/QNPostJumpTool.h"
#include "reading/QNPostReplyCell.h"
#include "reading/ReplyManagerView.h"
#include "tests/reading/TopicPageFixture.h"
#include "tests/support/Idle.h"
#include "web/CSHistory.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// The list that opened the page: the counts it was given and the rows it was told to drop.
class OpeningList : public topicpage::CountsDelegate {
public:
    void postViewControllerDeleteWithIndex(PostViewController&, std::int64_t index) override { deleted.push_back(index); }
    std::vector<std::int64_t> deleted;
};

class LeavingTopicTest;

struct LeavingRow {
    const char* name;
    const char* action;  // the request whose answer is held
    Json answer;
    // What the user does on the loaded page to send it, returning the screen to leave (the
    // page, or a screen it opened); none: the page's own loading sends it.
    std::function<std::shared_ptr<pf::ViewController>(LeavingTopicTest&, PostViewController&)> send;
    // The step that needs no page, once the answer is in; none: the page's own state only.
    std::function<bool(LeavingTopicTest&)> done;
};

class LeavingTopicTest : public topicpage::TopicPageTest, public ::testing::WithParamInterface<LeavingRow> {
public:
    using TopicPageTest::chooseTopicMenu;
    using TopicPageTest::nav;
    using TopicPageTest::requests;

    void SetUp() override
    {
        TopicPageTest::SetUp();
        SQLDataBase().save({{"phone", "13900000003"}, {"phone_uid", "5"}, {"session_id", "s-5"}});
        clip = FixtureReply::text(clipBytes(), "application/octet-stream");
        server.onAction("sns/get_audio_k", clip);
    }
    void TearDown() override
    {
        TopicPageTest::TearDown();
        QNAudioPlayerManger::reset();
    }
    std::string clipBytes()
    {
        const std::string wav = home->file("tone.wav");
        pf::file::write(wav, media_test::wavBytes(media_test::tone(20 * 160)));
        EncodeWAVEFileToAMRFile(wav, home->file("tone.amr"), 1, 16);
        return pf::file::read(home->file("tone.amr")).value_or("");
    }

    // The topic opened from a list as the lists open it, with row 6.
    std::shared_ptr<PostViewController> openFromList()
    {
        list = pf::ViewController::create();
        nav = pf::NavigationController::create(list);
        show(nav);
        QNPostJumpTool::intoPage("123", 6, std::weak_ptr<PostViewControllerDelegate>(opener), list, "");
        pf::test::settle();
        return std::dynamic_pointer_cast<PostViewController>(nav->topViewController());
    }
    // The row scrolled up under the top of the page, where a finger reaches it.
    static std::shared_ptr<pf::TableViewCell> rowOnScreen(PostViewController& page, const pf::IndexPath& indexPath)
    {
        auto table = page.tableView();
        table->setContentOffset({0, table->rectForRowAtIndexPath(indexPath).y() - 100});
        pf::test::settle();
        return table->cellForRowAtIndexPath(indexPath);
    }
    void chooseReplyMenu(PostViewController& page, std::int64_t id, const std::string& title)
    {
        auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(
            rowOnScreen(page, pf::IndexPath::forRow(static_cast<int>(*page.indexOfReplyWithID(id)), 1)));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(pf::test::tap(cell->repleyManager()));
        pf::test::settle();
        auto menus = pf::test::findViews<ReplyManagerView>(window);
        ASSERT_EQ(menus.size(), 1u);
        menus[0]->chooseTitle(title);
        pf::test::settle();
    }
    bool alerted(const std::string& message)
    {
        return pf::RunLoop::main().runUntil([&] {
            auto alert = pf::test::visibleAlert();
            return alert && alert->message() == message;
        });
    }

    std::shared_ptr<OpeningList> opener = std::make_shared<OpeningList>();
    std::shared_ptr<pf::ViewController> list;
    FixtureReply clip;
};

TEST_P(LeavingTopicTest, TheAnswerTakesItsStepsAfterTheUserWentBack)
{
    const LeavingRow& row = GetParam();
    pf::test::FixtureGate gate;
    auto hold = [&] { server.onAction(row.action, gate.hold(row.answer.is_null() ? clip : FixtureReply::json(row.answer))); };
    if (!row.send)
        hold();
    auto page = openFromList();
    ASSERT_TRUE(page);
    std::shared_ptr<pf::ViewController> screen = page;
    if (row.send) {
        ASSERT_TRUE(loaded(page));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        hold();
        screen = row.send(*this, *page);
        ASSERT_TRUE(screen);
    }
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
    std::weak_ptr<pf::ViewController> left = screen;
    screen.reset();
    page.reset();

    ASSERT_EQ(nav->topViewController(), left.lock());
    const auto below = nav->viewControllers()[nav->viewControllers().size() - 2];
    ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
    pf::test::settle();
    ASSERT_EQ(nav->topViewController(), below);
    const auto countsWhenLeft = opener->reports.size();

    gate.open();
    if (row.done) {
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return row.done(*this); }));
    }
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    // What acts on the page's place found it gone: the screen below stays on top, and the
    // list heard no counts after the page went.
    EXPECT_EQ(nav->topViewController(), below);
    EXPECT_EQ(opener->reports.size(), countsWhenLeft);
    // Kept only until its answers were handled.
    EXPECT_TRUE(left.expired());
}

bool hasSeePostEvent()
{
    for (const auto& e : pf::AnalyticsService::usage().recorder().entries("event"))
        if (pf::json::describe(e, "event") == "seePost")
            return true;
    return false;
}

bool historyHasTopic123()
{
    const Json history = CSHistory::getCSHistors();
    return history.size() == 1 && pf::json::intValue(history[0], "id") == 123;
}

std::shared_ptr<pf::ViewController> choose(LeavingTopicTest& t, PostViewController& page, const char* title);

const Json kDone = {{"ret", 1}};
const Json kRefused = {{"ret", 0}, {"msg", "没有权限"}};

INSTANTIATE_TEST_SUITE_P(
    EverySender, LeavingTopicTest,
    ::testing::Values(
        // The topic itself: read once, so it is in the reading history and the events.
        LeavingRow{"TheTopic", "lbbs/post_info2", topicpage::topic123(), nullptr,
                   [](LeavingTopicTest&) { return historyHasTopic123() && hasSeePostEvent(); }},
        LeavingRow{"TheLikers", "lbbs/bbs_praise_topN", {{"ret", 1}, {"size", 1}, {"list", Json::array({{{"img_id", 1}}})}},
                   nullptr, nullptr},
        LeavingRow{"WhetherTheUserLikedIt", "lbbs/get_user_acts", {{"ret", 1}, {"isSupport", 1}}, nullptr, nullptr},
        LeavingRow{"TheNextPage", "lbbs/post_replys", {{"ret", 1}, {"list", topicpage::replies(10, 10)}},
                   [](LeavingTopicTest&, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       page.footer()->beginRefreshing();
                       return page.self<PostViewController>();
                   },
                   nullptr},
        LeavingRow{"TheReverseOrdersFirstPage", "lbbs/post_last_replys", {{"ret", 1}, {"list", topicpage::replies(0, 10)}},
                   [](LeavingTopicTest& t, PostViewController& page) { return choose(t, page, "倒序查看"); }, nullptr},
        LeavingRow{"ACommentedReplyAgain", "lbbs/post_replys", {{"ret", 1}, {"list", Json::array({topicpage::replyJson(1001, 2, 3)})}},
                   [](LeavingTopicTest&, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       // As the comment screen tells the page once the server took the comment.
                       page.subReplySuccessWithIndex(*page.indexOfReplyWithID(1001), "新评论");
                       return page.self<PostViewController>();
                   },
                   nullptr},
        // A like: the likers are asked again.
        LeavingRow{"LikingTheTopic", "lbbs/bbs_praise_add", kDone,
                   [](LeavingTopicTest&, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       EXPECT_TRUE(pf::test::tap(page.zanView()->zanBtn));
                       return page.self<PostViewController>();
                   },
                   [](LeavingTopicTest& t) { return t.requests("lbbs/bbs_praise_topN").size() == 2; }},
        LeavingRow{"LikingAReply", "lbbs/bbs_praise_add", kDone,
                   [](LeavingTopicTest&, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(
                           LeavingTopicTest::rowOnScreen(page, pf::IndexPath::forRow(0, 1)));
                       EXPECT_TRUE(cell && pf::test::tap(cell->praiseBtn()));
                       return page.self<PostViewController>();
                   },
                   nullptr},
        LeavingRow{"FavouringTheTopic", "lbbs/bbs_act_add", kDone,
                   [](LeavingTopicTest& t, PostViewController& page) { return choose(t, page, "收藏话题"); }, nullptr},
        // The list drops the deleted topic's row, and hears no counts for it.
        LeavingRow{"DeletingTheTopic", "lbbs/del_post", kDone,
                   [](LeavingTopicTest& t, PostViewController& page) {
                       auto screen = choose(t, page, "删除话题");
                       EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
                       return screen;
                   },
                   [](LeavingTopicTest& t) { return t.opener->deleted == std::vector<std::int64_t>{6}; }},
        LeavingRow{"ARefusedTopicDeletion", "lbbs/del_post", kRefused,
                   [](LeavingTopicTest& t, PostViewController& page) {
                       auto screen = choose(t, page, "删除话题");
                       EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
                       return screen;
                   },
                   [](LeavingTopicTest& t) { return t.alerted("删除话题失败") && t.opener->deleted.empty(); }},
        LeavingRow{"DeletingAReply", "lbbs/del_reply", kDone,
                   [](LeavingTopicTest& t, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       t.chooseReplyMenu(page, 1002, "删除");
                       EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
                       return page.self<PostViewController>();
                   },
                   nullptr},
        LeavingRow{"ARefusedReplyDeletion", "lbbs/del_reply", kRefused,
                   [](LeavingTopicTest& t, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       t.chooseReplyMenu(page, 1002, "删除");
                       EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
                       return page.self<PostViewController>();
                   },
                   [](LeavingTopicTest& t) { return t.alerted("删除评论失败"); }},
        // The address, then the picture: the kit's sheet opens on the window with the topic.
        LeavingRow{"SharingTheTopic", "post_wap/share_post", {{"ret", 1}, {"url", "http://share.example/123"}},
                   [](LeavingTopicTest& t, PostViewController& page) { return choose(t, page, "分享话题"); },
                   [](LeavingTopicTest&) {
                       const auto shares = pf::SharingKit::shared().recorder().entries("share");
                       return shares.size() == 1 && shares[0]["content"]["url"] == "http://share.example/123";
                   }},
        LeavingRow{"TheLikersList", "lbbs/bbs_praise_topN", {{"ret", 1}, {"list", Json::array({{{"uid", 1}, {"name", "新"}}})}},
                   [](LeavingTopicTest& t, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       auto row = LeavingTopicTest::rowOnScreen(page, pf::IndexPath::forRow(0, 0));
                       EXPECT_TRUE(pf::test::tap(row));
                       pf::test::settle();
                       return std::dynamic_pointer_cast<PraisePersonTableVC>(t.nav->topViewController());
                   },
                   nullptr},
        // The clip plays once it is here, the page gone or not.
        LeavingRow{"AVoiceClip", "sns/get_audio_k", nullptr,
                   [](LeavingTopicTest&, PostViewController& page) -> std::shared_ptr<pf::ViewController> {
                       auto players = pf::test::findViews<QNAudioPlayView>(page.postView());
                       EXPECT_EQ(players.size(), 1u);
                       if (players.empty())
                           return nullptr;
                       // The player scrolled up under the top of the page.
                       auto table = page.tableView();
                       const double y = players[0]->convertPointToWindow({0, 0}).y -
                                        table->superview()->convertPointToWindow(table->frame().origin).y;
                       table->setContentOffset({0, table->contentOffset().y + y - 100});
                       pf::test::settle();
                       EXPECT_TRUE(pf::test::tap(players[0]->playBtn.lock()));
                       return page.self<PostViewController>();
                   },
                   [](LeavingTopicTest&) {
                       auto& manager = QNAudioPlayerManger::sharedQNAudioPlayerManger();
                       return manager.audioPlayer && manager.audioPlayer->isPlaying() &&
                              manager.audioPlayer->path() == QNAudioPlayerManger::accPath(77);
                   }}),
    [](const ::testing::TestParamInfo<LeavingRow>& info) { return std::string(info.param.name); });

std::shared_ptr<pf::ViewController> choose(LeavingTopicTest& t, PostViewController& page, const char* title)
{
    t.chooseTopicMenu(page, title);
    return page.self<PostViewController>();
}

}  // namespace
