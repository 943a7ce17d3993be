// Writing screens left while what they sent was on its way: each answer still takes the steps
// that need no screen (the event, the draft, the opener's delegate, alerts on the window, the
// settings), and the screen goes once it has been answered.
#include <gtest/gtest.h>

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/ApiUrl.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "tests/support/ClientRestart.h"
#include "tests/writing/WritingFixture.h"
#include "writing/HeldDraft.h"
#include "writing/NewPostViewController.h"
#include "writing/SelectLocationTVC.h"
#include "writing/SubReplyViewController.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

class CommentOpener : public SubReplyDelegate {
public:
    void subReplySuccessWithIndex(std::int64_t index, const std::string& content) override
    {
        told.push_back(std::to_string(index) + ":" + content);
    }
    std::vector<std::string> told;
};

class LeftWhileSendingTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
    }
    // A draft for the form to open with: a title, a body and a channel, ready to send.
    static void draft()
    {
        auto& defaults = pf::UserDefaults::standard();
        defaults.setString("title", "周末湖边");
        defaults.setString("content", "约起");
        defaults.setString("pindao", "湖畔闲话");
        defaults.setString("pindaoId", "101");
        defaults.synchronize();
    }
    static bool draftKept()
    {
        auto& defaults = pf::UserDefaults::standard();
        defaults.reload();
        for (const char* key : {"title", "content", "pindao", "pindaoId", "niming"})
            if (defaults.has(key))
                return true;
        return false;
    }
    // The new topic sent, then left through its back item and the draft question's `answer`.
    std::shared_ptr<pf::ViewController> sendTopicThenLeave(pf::test::FixtureGate& gate, const Json& reply,
                                                           const std::string& answer)
    {
        server.onAction("lbbs/new_post_plus", gate.hold(FixtureReply::json(reply)));
        draft();
        auto screen = std::dynamic_pointer_cast<NewPostViewController>(Screens::present("NewPostViewController", {}, root, false));
        pf::test::settle();
        if (!screen)
            return nullptr;
        screen->navigationItem()->rightBarButtonItem()->performAction();
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
        screen->navigationItem()->leftBarButtonItem()->performAction();
        EXPECT_TRUE(pf::test::chooseAlertButton(answer));
        pf::test::settle();
        EXPECT_FALSE(root->presentedViewController());
        return screen;
    }
    // A comment on reply 4711 (the opener's row 6) sent, then left by the back button.
    std::shared_ptr<pf::ViewController> commentThenLeave(pf::test::FixtureGate& gate, const Json& reply)
    {
        server.onAction("lbbs/post_sub_reply", gate.hold(FixtureReply::json(reply)));
        auto screen = std::dynamic_pointer_cast<SubReplyViewController>(
            Screens::push("SubReplyViewController",
                          {keys::replyId(4711), keys::index(6), keys::subReplyDelegate(std::weak_ptr<SubReplyDelegate>(opener))},
                          root, false));
        pf::test::settle();
        if (!screen)
            return nullptr;
        pf::test::typeText("同去");
        EXPECT_TRUE(pf::test::tap(screen->sendButton));
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
        EXPECT_TRUE(back());
        return screen;
    }
    // The new-topic screen as the tab frame's post button presents it.
    std::shared_ptr<NewPostViewController> openComposer()
    {
        auto screen = std::dynamic_pointer_cast<NewPostViewController>(Screens::present("NewPostViewController", {}, root, false));
        pf::test::settle();
        return screen;
    }
    // Taps the composer's back arrow.
    static bool tapComposerBack(const NewPostViewController& composer)
    {
        auto bar = composer.navigationController() ? composer.navigationController()->navigationBar() : nullptr;
        if (!bar)
            return false;
        for (const auto& button : pf::test::findViews<pf::Button>(bar))
            if (button->imageForState(pf::ControlState::Normal) == pf::Image::named("返回箭头.png"))
                return pf::test::tap(button);
        return false;
    }
    // Whether a composer opened now starts with the topic of draft().
    bool composerRestoresTheDraft()
    {
        auto composer = openComposer();
        if (!composer)
            return false;
        const bool restored = composer->titleText->text() == "周末湖边" && composer->contentTV->text() == "约起" &&
                              composer->pindaoLabel && composer->pindaoLabel->text() == "湖畔闲话";
        EXPECT_TRUE(restored || (composer->titleText->text().empty() && composer->contentTV->text().empty()));
        // Left as a person would: a question only when it shows something, and then "取消"
        // only on an empty form, so that the draft stays as it is for the next look.
        EXPECT_TRUE(tapComposerBack(*composer));
        if (pf::test::visibleAlert()) {
            EXPECT_TRUE(pf::test::chooseAlertButton(restored ? "确定" : "取消"));
        }
        pf::test::settle();
        EXPECT_FALSE(root->presentedViewController());
        return restored;
    }
    // The composer opened now: its title, then left by its back arrow, answering a draft
    // question with `answer`.
    std::string titleOfComposerLeftWith(const std::string& answer)
    {
        auto composer = openComposer();
        if (!composer)
            return "(no composer)";
        const std::string title = composer->titleText->text();
        EXPECT_TRUE(tapComposerBack(*composer));
        if (pf::test::visibleAlert()) {
            EXPECT_TRUE(pf::test::chooseAlertButton(answer));
        }
        pf::test::settle();
        return title;
    }
    // A second composer writes a draft of its own, "另一篇", and keeps it.
    void writeAnotherDraft()
    {
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        ASSERT_EQ(composer->titleText->text(), "");
        ASSERT_TRUE(pf::test::tap(composer->titleText));
        pf::test::typeText("另一篇");
        ASSERT_TRUE(tapComposerBack(*composer));
        ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
        pf::test::settle();
    }
    // The client ends now, as a kill ends it: what is on its way gets no answer, nothing of the
    // old screens runs any more, and the client starts again from the home folder as it is on
    // disk at this moment.
    void endTheClientAndStartAgain()
    {
        nav.reset();
        root.reset();
        ASSERT_NO_FATAL_FAILURE(pf::test::endTheClientAndStartAgain(*window, server.baseUrl()));
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
    }
    bool back()
    {
        if (!pf::test::tap(nav->navigationBar()->backButton()))
            return false;
        pf::test::settle();
        return nav->topViewController() == root;
    }
    std::shared_ptr<pf::AlertView> waitForAlert()
    {
        pf::RunLoop::main().runUntil([] { return pf::test::visibleAlert() != nullptr; });
        return pf::test::visibleAlert();
    }
    void alertSays(const std::string& title, const std::string& message)
    {
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        pf::test::chooseAlertButton(0);
    }
    static std::string lastEvent()
    {
        const auto events = pf::AnalyticsService::pageStats().recorder().entries("event");
        return events.empty() ? "" : events.back().dump();
    }

    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<CommentOpener> opener = std::make_shared<CommentOpener>();
};

TEST_F(LeftWhileSendingTest, EachAnswerTakesItsStepsAfterTheScreenWasLeft)
{
    struct Row {
        const char* name;
        std::function<std::shared_ptr<pf::ViewController>(pf::test::FixtureGate&)> act;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"a topic published after back and 确定",
         [this](pf::test::FixtureGate& gate) { return sendTopicThenLeave(gate, {{"ret", 1}, {"post_id", 9003}}, "确定"); },
         [this] {
             // The event goes out and 确定 leaves no draft: the topic is out.
             ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return lastEvent().find("9003") != std::string::npos; }));
             EXPECT_NE(lastEvent().find("sendPost"), std::string::npos);
             EXPECT_FALSE(draftKept());
         }},
        {"a topic refused after back and 取消",
         [this](pf::test::FixtureGate& gate) { return sendTopicThenLeave(gate, {{"ret", 0}, {"msg", "频道已关闭"}}, "取消"); },
         [this] {
             alertSays("发表新话题失败", "原因:频道已关闭");
             EXPECT_FALSE(draftKept()) << "取消 dropped the draft";
         }},
        {"a comment accepted after back",
         [this](pf::test::FixtureGate& gate) { return commentThenLeave(gate, {{"ret", 1}}); },
         [this] {
             // The topic page hears of it and fetches the reply with its new comment.
             ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !opener->told.empty(); }));
             EXPECT_EQ(opener->told, std::vector<std::string>{"6:同去"});
             EXPECT_EQ(nav->topViewController(), root);
         }},
        {"a comment refused after back",
         [this](pf::test::FixtureGate& gate) { return commentThenLeave(gate, {{"ret", 0}, {"msg", "太快了"}}); },
         [this] {
             alertSays("回复评论失败", "回复评论失败:太快了");
             EXPECT_TRUE(opener->told.empty());
         }},
        {"a position fix after the place picker closed",
         [this](pf::test::FixtureGate& gate) -> std::shared_ptr<pf::ViewController> {
             server.onPath("/map/ag/coord/convert", gate.hold([](const FixtureRequest&) {
                 return FixtureReply::json(
                     {{"error", 0}, {"x", pf::Crypto::base64Encode("91.1366")}, {"y", pf::Crypto::base64Encode("29.6561")}});
             }));
             auto picker = Screens::push("SelectLocationTVC", {}, root, false);
             pf::test::settle();
             EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() >= 1; }));
             EXPECT_TRUE(back());
             return picker;
         },
         [this] {
             // The settings take the position and the place; the search was the picker's own.
             ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
                 auto place = QNAppSetting::standardSetting().loca();
                 return place && place->district == std::optional<std::string>("城关区");
             }));
             EXPECT_NEAR(QNAppSetting::standardSetting().latitude(), 29.6561, 1e-4);
             EXPECT_NEAR(QNAppSetting::standardSetting().longitude(), 91.1366, 1e-4);
             ASSERT_TRUE(finishTransfers());
             for (const auto& r : server.requests())
                 EXPECT_NE(r.path, "/map/place/v2/search");
         }},
    };
    pf::LocationProvider::reset();
    pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
    pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
    server.onPath("/map/geocoder",
                  FixtureReply::json({{"status", "OK"},
                                      {"result", {{"formatted_address", "拉萨市城关区北京中路"},
                                                  {"addressComponent", {{"city", "拉萨市"}, {"district", "城关区"}}}}}}));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pf::test::FixtureGate gate;
        std::weak_ptr<pf::ViewController> left = row.act(gate);
        ASSERT_FALSE(pf::test::visibleAlert());
        gate.open();
        row.check();
        ASSERT_TRUE(finishTransfers());
        pf::test::settle();
        EXPECT_TRUE(left.expired()) << "kept after it was answered";
        opener->told.clear();
        server.clearLog();
    }
}

// While a topic travels it is nobody's draft: the composer sent it, then back and "确定"; a
// composer opened meanwhile must start empty, or its 发表 would publish the topic again. The
// answer decides: published, no composer finds it; refused, the draft is back.
TEST_F(LeftWhileSendingTest, ATopicOnItsWayIsNoDraftUntilItIsRefused)
{
    struct Row {
        const char* name;
        Json reply;
        bool draftBack;
    };
    const Row rows[] = {{"published", {{"ret", 1}, {"post_id", 9004}}, false},
                        {"refused", {{"ret", 0}, {"msg", "频道已关闭"}}, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pf::test::FixtureGate gate;
        server.onAction("lbbs/new_post_plus", gate.hold(FixtureReply::json(row.reply)));
        draft();
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        ASSERT_EQ(composer->titleText->text(), "周末湖边");
        ASSERT_TRUE(pf::test::tapText("发表"));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
        ASSERT_TRUE(tapComposerBack(*composer));
        ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
        pf::test::settle();
        ASSERT_FALSE(root->presentedViewController());

        EXPECT_FALSE(composerRestoresTheDraft()) << "opened while the topic travels";
        gate.open();
        if (row.draftBack) {
            alertSays("发表新话题失败", "原因:频道已关闭");
        } else {
            ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return lastEvent().find("9004") != std::string::npos; }));
        }
        ASSERT_TRUE(finishTransfers());
        pf::test::settle();
        EXPECT_EQ(composerRestoresTheDraft(), row.draftBack) << "opened after the answer";
        EXPECT_EQ(requests("lbbs/new_post_plus").size(), 1u);
        NewPostViewController::removeDraft();
        server.clearLog();
    }
}

// The text of a topic on its way lives on disk until the server has taken it: a client ended
// before the answer (closed, killed) finds it in the composer at its next start, with what was
// typed into the form meanwhile; once the server took the topic nothing of it comes back.
TEST_F(LeftWhileSendingTest, ATopicOnItsWayOutlivesTheEndOfTheClientUntilTheServerTakesIt)
{
    struct Row {
        const char* name;
        const char* typedMeanwhile;
        bool published;
        const char* contentAfter;  // none: the composer starts empty
    };
    const Row rows[] = {
        {"ended before the answer", "", false, "约起"},
        {"ended before the answer, typed meanwhile", "，带伞", false, "约起，带伞"},
        {"published, then ended", "", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pf::test::FixtureGate gate;
        server.onAction("lbbs/new_post_plus", gate.hold(FixtureReply::json({{"ret", 1}, {"post_id", 9005}})));
        draft();
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        ASSERT_TRUE(pf::test::tapText("发表"));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
        if (*row.typedMeanwhile) {
            ASSERT_TRUE(pf::test::tap(composer->contentTV));
            pf::test::typeText(row.typedMeanwhile);
            pf::test::advance(NewPostViewController::kDraftDelay);
        }
        if (row.published) {
            gate.open();
            ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return lastEvent().find("9005") != std::string::npos; }));
            ASSERT_TRUE(finishTransfers());
        }
        composer.reset();
        ASSERT_NO_FATAL_FAILURE(endTheClientAndStartAgain());

        auto next = openComposer();
        ASSERT_TRUE(next);
        if (row.contentAfter) {
            EXPECT_EQ(next->titleText->text(), "周末湖边");
            EXPECT_EQ(next->contentTV->text(), row.contentAfter);
            EXPECT_EQ(next->pindaoLabel->text(), "湖畔闲话");
        } else {
            EXPECT_EQ(next->titleText->text(), "");
            EXPECT_EQ(next->contentTV->text(), "");
        }
        EXPECT_FALSE(pf::UserDefaults::standard().has(HeldDraft::kStoreKey)) << "nothing of it stays held";
        ASSERT_TRUE(tapComposerBack(*next));
        if (pf::test::visibleAlert()) {
            ASSERT_TRUE(pf::test::chooseAlertButton("取消"));
        }
        pf::test::settle();
        EXPECT_EQ(requests("lbbs/new_post_plus").size(), 1u);
        server.clearLog();
    }
}

// A topic refused, or left without an answer by a client that ended, while another composer
// kept a draft of its own: that draft stays as it was, and the first one waits aside until a
// composer opens with no draft, then comes back.
TEST_F(LeftWhileSendingTest, ADraftThatFindsAnotherInItsPlaceWaitsAsideUntilTheComposerOpensEmpty)
{
    struct Row {
        const char* name;
        std::function<void(pf::test::FixtureGate&)> answer;
    };
    const Row rows[] = {
        {"refused",
         [this](pf::test::FixtureGate& gate) {
             gate.open();
             alertSays("发表新话题失败", "原因:频道已关闭");
             ASSERT_TRUE(finishTransfers());
         }},
        {"ended before the answer", [this](pf::test::FixtureGate&) { endTheClientAndStartAgain(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pf::test::FixtureGate gate;
        sendTopicThenLeave(gate, {{"ret", 0}, {"msg", "频道已关闭"}}, "确定");
        ASSERT_NO_FATAL_FAILURE(writeAnotherDraft());
        ASSERT_NO_FATAL_FAILURE(row.answer(gate));
        pf::test::settle();

        EXPECT_EQ(titleOfComposerLeftWith("确定"), "另一篇") << "the other draft is untouched";
        EXPECT_EQ(titleOfComposerLeftWith("取消"), "另一篇");
        EXPECT_TRUE(composerRestoresTheDraft()) << "back once the composer opens with no draft";
        EXPECT_FALSE(pf::UserDefaults::standard().has(HeldDraft::kStoreKey));
        EXPECT_EQ(requests("lbbs/new_post_plus").size(), 1u);
        NewPostViewController::removeDraft();
        server.clearLog();
    }
}

}  // namespace
