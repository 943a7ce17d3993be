/*
 * Exercises the per-user followed-channel store. A follow or unfollow rewrites the archived
 * document kept for the current user id. A change opens a window whose end sends one upload of the
 * list held at that moment. A download replaces the file and the stored version only when its
 * reply allows it, and user switches and restarts keep each user's file apart. The helpers read
 * and write that document through PindaoFocusSQL and decode the list parameter of an upload
 * request.
 */
#include "tests/channels/ChannelTestSupport.h"

#include "core/ArchiverAndUnarchiver.h"
#include "core/NotifyCenter.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "users/UserSession.h"

using namespace channeltest;

namespace {

class FollowedStoreTest : public ChannelTest {
protected:
    // A downloaded document as the server's text holds it.
    static void storeDocument(const std::string& uid, const Json& document)
    {
        ASSERT_TRUE(PindaoFocusSQL::sharedManager()->insertUid(uid, document));
    }
    static Json document(const std::string& uid)
    {
        // Yields a null Json when nothing is stored for the uid, so a comparison fails instead of
        // dereferencing an empty optional.
        return PindaoFocusSQL::sharedManager()->queryListByUid(uid).value_or(Json());
    }
    // The upload carries the document as JSON text in its list parameter. Text that does not parse
    // becomes a null Json.
    static Json uploaded(const FixtureRequest& request) { return pf::json::parse(request.param("list")).value_or(Json()); }
};

TEST_F(FollowedStoreTest, IdsAreComparedByTheirDecimalTextAndARepeatedFollowChangesNothing)
{
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "12"));
    EXPECT_TRUE(follow(12));
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "12"));
    // Ids are compared as text: "012" is not "12", although both are 12 as numbers.
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "012"));
    // The kind must also match for a channel to count as followed.
    EXPECT_FALSE(PindaoCacher::isFocused("other", "12"));

    // A repeated follow, given as text or as a number, returns false and leaves the file's bytes
    // unchanged.
    const std::string before = fileBytes(kUserA);
    EXPECT_FALSE(follow("12"));
    EXPECT_FALSE(follow(12));
    EXPECT_EQ(fileBytes(kUserA), before);

    EXPECT_TRUE(follow("012"));
    // A follow with no title or image stores an empty title, img_id 0 and an empty description,
    // and keeps the id as the number 30.
    EXPECT_TRUE(PindaoCacher::focusPindao(std::nullopt, TAVIMBO_PD, 30, nullptr, std::nullopt));
    EXPECT_EQ(document(kUserA), (Json{{"ret", "1"},
                                      {"list", Json::array({item(12, "湖畔"), item("012", "湖畔"),
                                                            {{"id", 30}, {"kind", TAVIMBO_PD}, {"title", ""},
                                                             {"img_id", 0}, {"desc", ""}}})}}));
    // Each user id keeps a file of its own.
    signIn(kUserB);
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "12"));
    EXPECT_FALSE(PindaoCacher::getPindaoList());
}

TEST_F(FollowedStoreTest, UnfollowRemovesTheFirstCopyAndKeepsOtherKinds)
{
    const Json other = {{"id", 12}, {"kind", "topic"}, {"title", "别的"}};
    // The stored document has an extra key, a "topic" entry with id 12, and two channel copies of
    // 12, one as text and one as a number.
    storeDocument(kUserA, {{"ret", "1"}, {"extra", 1}, {"list", Json::array({other, item("12", "一"), item(12, "二")})}});

    EXPECT_FALSE(PindaoCacher::unfocusPindao(TAVIMBO_PD, "13"));
    // Only the first channel copy, "12", goes. The numeric 12 keeps the channel followed, the
    // topic entry stays, and the rewritten document drops the extra key.
    EXPECT_TRUE(PindaoCacher::unfocusPindao(TAVIMBO_PD, "12"));
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "12"));
    EXPECT_EQ(document(kUserA), (Json{{"ret", "1"}, {"list", Json::array({other, item(12, "二")})}}));

    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    PindaoCacher::uploadToNetwork();
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
    // The upload sends the whole list, other kinds included.
    EXPECT_EQ(uploaded(sent("pindao/save_user_pindaolist")[0])["list"][0], other);
}

TEST_F(FollowedStoreTest, ADamagedFileIsKeptAsideBeforeAFollowStartsANewList)
{
    ASSERT_TRUE(pf::file::write(filePath(kUserA), "not an archive"));
    EXPECT_FALSE(PindaoCacher::getPindaoList());
    EXPECT_FALSE(PindaoCacher::unfocusPindao(TAVIMBO_PD, "12"));
    EXPECT_TRUE(follow(12));
    // The follow moves the unreadable file aside under ".damaged" and then starts a new list
    // containing only 12.
    EXPECT_EQ(pf::file::read(filePath(kUserA) + ".damaged"), "not an archive");
    EXPECT_EQ(PindaoCacher::getPindaoList(), Json::array({item(12, "湖畔")}));
}

TEST_F(FollowedStoreTest, ChangesWithinAMinuteGoUpOnceWithTheListOfThatMoment)
{
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    int announced = 0;
    auto token = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(token, NotifyCenter::userLoginStatusKey(), nullptr,
                                                        [&](const pf::Notification&) { ++announced; });
    // Follows at t=0, 10 and 20, then an unfollow and a follow at t=30. That makes five forced
    // saves, but one window, which opened at t=0.
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(follow(id));
        PindaoCacher::forceSaveToNetwork();
        pf::test::advance(10);
    }
    ASSERT_TRUE(PindaoCacher::unfocusPindao(TAVIMBO_PD, "2"));
    PindaoCacher::forceSaveToNetwork();
    ASSERT_TRUE(follow(4));
    PindaoCacher::forceSaveToNetwork();
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 5);
    EXPECT_TRUE(PindaoCacher::hasPendingChanges(kUserA));

    // The window ends at t=60. At 59.9 nothing has gone up, and at 60.1 a single upload holds 1, 3
    // and 4, and one login-status notification follows.
    pf::test::advance(29.9);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(sent("pindao/save_user_pindaolist").empty());
    pf::test::advance(0.2);
    ASSERT_TRUE(waitFor([&] { return announced == 1; }));
    const auto uploads = sent("pindao/save_user_pindaolist");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].param("uid"), kUserA);
    EXPECT_EQ(uploaded(uploads[0]), document(kUserA));
    EXPECT_EQ(document(kUserA)["list"].size(), 3u);
    EXPECT_FALSE(PindaoCacher::hasPendingChanges(kUserA));
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 0);
}

TEST_F(FollowedStoreTest, ARefusedUploadWaitsForTheNextChangeAndOneWithoutAnswerTriesAgain)
{
    // Sync has to be started for the refused and failed uploads below to be handled.
    PindaoCacher::startSync();
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 0}, {"msg", "busy"}}));
    server.onAction("pindao/user_pindaolist",
                    FixtureReply::json({{"ret", 1}, {"ver", 9}, {"list", Json({{"ret", "1"}, {"list", Json::array()}}).dump()}}));
    ASSERT_TRUE(follow(12));
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // Refused: logged only; the mark stays and no minute brings it back by itself.
    EXPECT_TRUE(PindaoCacher::hasPendingChanges(kUserA));
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 0);
    pf::test::advance(180);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(sent("pindao/save_user_pindaolist").size(), 1u);

    // The next change goes up; without a network it tries again a minute later.
    server.refuseConnections();
    ASSERT_TRUE(follow(13));
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    // With connections refused, the failed upload puts the count back to 1.
    ASSERT_TRUE(waitFor([&] { return PindaoCacher::pendingUploadCount() == 1; }));
    EXPECT_TRUE(PindaoCacher::hasPendingChanges(kUserA));

    server.acceptConnections();
    // A download while the change waits leaves the file and the version alone.
    bool completed = false;
    PindaoCacher::getPindaoListFromNetwork(0, [&](const Json&) { completed = true; });
    ASSERT_TRUE(waitFor([&] { return sent("pindao/user_pindaolist").size() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // The download's completion is not called, and neither the list nor a version is stored.
    EXPECT_FALSE(completed);
    EXPECT_EQ(PindaoCacher::getPindaoList(), Json::array({item(12, "湖畔"), item(13, "湖畔")}));
    EXPECT_FALSE(SQLDataBase().queryWithCondition("pdlist-ver"));

    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 10}}));
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(kUserA); }));
    // The second save request is the retry. The attempt made while connections were refused never
    // reached the server.
    EXPECT_EQ(sent("pindao/save_user_pindaolist").size(), 2u);  // the one without a network never arrived
}

TEST_F(FollowedStoreTest, AMarkedListGoesUpAfterARestartAndNoNewerDownloadReplacesIt)
{
    ASSERT_TRUE(follow(12));
    PindaoCacher::forceSaveToNetwork();
    // The process ends inside the window; the same home starts again.
    pf::ProcessState::resetAll();
    pf::RunLoop::main().useManualClock();
    ApiUrl::setServerRoot(server.baseUrl());
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 4}}));
    server.onAction("pindao/user_pindaolist",
                    FixtureReply::json({{"ret", 1}, {"ver", 3},
                                        {"list", Json({{"ret", "1"}, {"list", Json::array({item(40, "旧")})}}).dump()}}));

    PindaoCacher::startSync();
    // The mark survives the reset, so sync starts with one pending upload.
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 1);
    PindaoCacher::getPindaoListFromNetwork(0, nullptr);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/user_pindaolist").size() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    // The download's older list (40) does not replace the marked local list.
    EXPECT_EQ(PindaoCacher::getPindaoList(), Json::array({item(12, "湖畔")}));

    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(kUserA); }));
    EXPECT_EQ(uploaded(sent("pindao/save_user_pindaolist")[0])["list"], Json::array({item(12, "湖畔")}));
}

TEST_F(FollowedStoreTest, LogOutUploadsForTheUserLeavingAndNothingLandsInAnotherUsersFile)
{
    server.onAction("comm/get_udid_info", FixtureReply::json({{"ret", 0}}));
    server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 2}}));
    // This download reply arrives 0.3 seconds late, after the sign-out.
    FixtureReply late = FixtureReply::json(
        {{"ret", 1}, {"ver", 7}, {"list", Json({{"ret", "1"}, {"list", Json::array({item(99, "别人")})}}).dump()}});
    late.delay = 0.3;
    server.onAction("pindao/user_pindaolist", late);

    ASSERT_TRUE(follow(12));
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(10);
    // A's download is on its way when A logs out.
    bool completed = false;
    PindaoCacher::getPindaoListFromNetwork(0, [&](const Json&) { completed = true; });
    UserSession::signOut();
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 1; }));
    // Signing out sends the pending upload at once, under the leaving user's id and session.
    EXPECT_EQ(sent("pindao/save_user_pindaolist")[0].param("uid"), kUserA);
    EXPECT_EQ(sent("pindao/save_user_pindaolist")[0].param("s_id"), "sess-10001");
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(kUserA); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_FALSE(completed);
    // The late download's list lands in no file, and there is no current list after sign-out.
    EXPECT_EQ(PindaoFocusSQL::unarchiveListWithUid("0"), std::nullopt);
    EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);

    // Another user is current when A's window ends: the list that goes up is the one B's file
    // holds at that moment, under B's id; A's file stays as it was.
    signIn(kUserB);
    const Json mine = {{"ret", "1"}, {"list", Json::array({item(77, "乙的频道")})}};
    storeDocument(kUserB, mine);
    // A's window opened at t=0. Ten seconds plus fifty ends it at t=60, while B is current.
    pf::test::advance(50);
    ASSERT_TRUE(waitFor([&] { return sent("pindao/save_user_pindaolist").size() == 2; }));
    const FixtureRequest upload = sent("pindao/save_user_pindaolist")[1];
    EXPECT_EQ(upload.param("uid"), kUserB);
    EXPECT_EQ(uploaded(upload), mine);
    // A's file keeps its own list; B's list went up under B's id.
    EXPECT_EQ(document(kUserA)["list"], Json::array({item(12, "湖畔")}));
}

TEST_F(FollowedStoreTest, DownloadStoresTheListAndTheVersion)
{
    struct Case {
        const char* name;
        Json reply;
        bool fileReplaced;
        std::optional<std::string> version;
        bool completed;
    };
    const Json serverList = {{"ret", "1"}, {"list", Json::array({item("5", "五"), {{"id", 6}, {"kind", "x"}}})}};
    // With ret 1 the version is stored even when the list is null, does not decode or is not an
    // array. Only a decodable array replaces the file. With ret 0 nothing is stored and the
    // completion is not called.
    const std::vector<Case> cases = {
        {"list", {{"ret", 1}, {"ver", 8}, {"list", serverList.dump()}}, true, "8", true},
        {"null list", {{"ret", "1"}, {"ver", "9"}, {"list", nullptr}}, false, "9", true},
        {"undecodable list", {{"ret", 1}, {"ver", 10}, {"list", "{oops"}}, false, "10", true},
        {"list not an array", {{"ret", 1}, {"ver", 11}, {"list", Json({{"list", 3}}).dump()}}, false, "11", true},
        {"ret 0", {{"ret", 0}, {"msg", "up to date"}}, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLDataBase().save({{"phone_uid", kUserA}});
        storeDocument(kUserA, {{"ret", "1"}, {"list", Json::array({item(1, "一")})}});
        server.onAction("pindao/user_pindaolist", FixtureReply::json(c.reply));
        server.clearLog();
        bool completed = false;
        // The completion has to receive the server's reply exactly as sent.
        PindaoCacher::getPindaoListFromNetwork(4, [&](const Json& reply) { completed = reply == c.reply; });
        ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(server.requests()[0].param("uid"), kUserA);
        EXPECT_EQ(server.requests()[0].param("ver"), "4");
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(SQLDataBase().queryWithCondition("pdlist-ver"), c.version);
        const Json kept = {{"ret", "1"}, {"list", Json::array({item(1, "一")})}};
        EXPECT_EQ(document(kUserA), c.fileReplaced ? serverList : kept);
    }

    // Nobody registered yet: nothing is asked.
    SQLDataBase().save({{"phone_uid", "0"}});
    server.clearLog();
    PindaoCacher::getPindaoListFromNetwork(0, nullptr);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FollowedStoreTest, AnUploadWithoutAListOrUserSendsNothingAndTheNextChangeOpensANewWindow)
{
    // With no list and no followed channels, a forced save and the end of the window send nothing,
    // and the count returns to 0.
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 0);

    signIn("0");
    ASSERT_TRUE(follow(12));
    // Under user "0" a follow sets no pending mark. A forced save still counts 1, but nothing goes
    // up when the window ends.
    EXPECT_FALSE(PindaoCacher::hasPendingChanges("0"));
    PindaoCacher::forceSaveToNetwork();
    EXPECT_EQ(PindaoCacher::pendingUploadCount(), 1);
    pf::test::advance(60);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
