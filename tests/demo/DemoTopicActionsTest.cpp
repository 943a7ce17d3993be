// The demo community's like, favourite, report, state and share actions, driven by the client's
// own requests: they act for the user of the session and never for the user a request names.
#include "app/demo-server/DemoServer.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNCollection.h"
#include "core/QNPraise.h"
#include "core/QNReport.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "tests/core/CoreTestSupport.h"

namespace {

// Each test starts with a device registered with the demo server, so requests carry a session, and
// with a phone number in the local store.
class DemoTopicActionsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        registerCoreActions(demo);
        registerTopicActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        // An assertion failing here ends the test before its body runs, since no session could be
        // had.
        ASSERT_TRUE(wait(registered));
        SQLDataBase().updateValue("13800138000", "phone");
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        CoreTest::TearDown();
    }
    template <class T>
    T wait(std::optional<T>& value)
    {
        // Runs the main loop until the completion fills `value`; if it never does, the expectation
        // fails and a default `T` comes back.
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return value.has_value(); }));
        return value.value_or(T());
    }
    // What a topic action's completion reports, without its error.
    struct Answer {
        bool success = false;
        std::string message;
    };
    using Call = std::function<void(TopicActionCompleted)>;
    // Hands `call` a completion that records the answer, then waits for it, so each action runs to
    // its end before the next starts.
    Answer run(const Call& call)
    {
        std::optional<Answer> answer;
        call([&](bool success, const std::string& message, const std::optional<TopicActionError>&) {
            answer = Answer{success, message};
        });
        return wait(answer);
    }
    // Asks for the post's like, favourite and report flags under `uid` "1"; the test expects them
    // to be the session user's, whatever uid the request names.
    pf::Json state(const std::string& id, const std::string& kind)
    {
        std::optional<pf::Json> reply;
        NetRequest().urlStr(ApiUrl::checkUserPostManagerUrlStr(), {{"post_id", id}, {"uid", "1"}, {"act_kind", kind}},
                            [&](const pf::Json& r) { reply = r; });
        return wait(reply);
    }

    // Listens on the port it is given (0 here); SetUp points the client at its base URL.
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(DemoTopicActionsTest, TheSessionsUserLikesFavouritesAndReportsOnce)
{
    const std::string me = VelmoUtil::getUdidStr();
    auto like = [&](const std::string& claimedUser) {
        return run([&](TopicActionCompleted done) { QNPraise::praiseWithKindId("3001", "42", claimedUser, 1, done); });
    };
    EXPECT_TRUE(like(me).success);
    // Naming another user changes nothing: the session's user has already liked it.
    const Answer again = like("424242");
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.message, "您已经赞过了");

    // The claimed user "9" is not the session's, yet `isCollect` below reads "1" for the session's
    // user.
    EXPECT_TRUE(run([&](TopicActionCompleted done) { QNCollection::collectionWithKindId("3001", "42", "9", 1, done); })
                    .success);
    // A reason of only blanks is refused; the next call, with a real reason, is taken.
    EXPECT_FALSE(run([&](TopicActionCompleted done) { QNReport::reportWithKindId("3001", "42", me, 1, "  ", done); })
                     .success);
    EXPECT_TRUE(run([&](TopicActionCompleted done) { QNReport::reportWithKindId("3001", "42", me, 1, "广告", done); })
                    .success);

    // Kind "1" reads the post's state; kind "2" below asks about a reply with the same id.
    const pf::Json mine = state("3001", "1");
    EXPECT_EQ(mine["isSupport"], "1");
    EXPECT_EQ(mine["isCollect"], "1");
    EXPECT_EQ(mine["isReport"], "1");
    EXPECT_EQ(state("3001", "2")["isSupport"], "0") << "a reply of the same id is another thing";

    std::optional<bool> liked;
    QNPraise::isPraiseWithKindId("3001", me, 1, [&](bool yes, const std::string&, const std::optional<TopicActionError>&) {
        liked = yes;
    });
    EXPECT_TRUE(wait(liked));
}

TEST_F(DemoTopicActionsTest, WithoutAValidSessionNothingIsDone)
{
    // A session id the server never issued, so the action is refused before it acts.
    SQLDataBase().updateValue("forged-session", "session_id");
    const Answer answer =
        run([&](TopicActionCompleted done) { QNPraise::praiseWithKindId("3001", "42", VelmoUtil::getUdidStr(), 1, done); });
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "session_error");
}

TEST_F(DemoTopicActionsTest, TheShareAddressIsTheTopicOnThePortal)
{
    std::optional<pf::Json> reply;
    // A relative action path; the expected address is the portal's page for post 3001.
    NetRequest().urlStr("post_wap/share_post", {{"app_kind", "ulmapp_qinghu"}, {"post_id", "3001"}},
                        [&](const pf::Json& r) { reply = r; });
    EXPECT_EQ(wait(reply)["url"], "http://s.qinghu.cn/app/qinghu/post/3001");
}

}  // namespace
