// The community tab against the demo server's own code: a newcomer follows three channels with
// their counts, a follow goes up a minute later and raises the server's version, and a long
// list goes up whole although it travels in the query.
#include "app/demo-server/DemoServer.h"

#include <cctype>

#include "channels/PindaoCacher.h"
#include "channels/PlateTableViewController.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace {

class ChannelDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerCoreActions(demo);
        registerHomeActions(demo);
        registerChannelActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
        ASSERT_TRUE(*registered);
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(ChannelDemoTest, ANewcomerSeesThreeChannelsWithCountsAndAFollowGoesUp)
{
    auto tab = std::dynamic_pointer_cast<PlateTableViewController>(Screens::make("PlateTableViewController"));
    show(pf::NavigationController::create(tab));
    ASSERT_TRUE(waitFor([&] { return tab->jsonArr.size() == 3 && tab->focusList && tab->displayPindaos.size() == 2; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());  // the start-up requests all answered
    // A list the server has not changed yet is of the server's start.
    const std::string first = SQLDataBase().queryWithCondition("pdlist-ver").value_or("");
    EXPECT_EQ(first, std::to_string(static_cast<std::int64_t>(demo.startTime())));
    EXPECT_FALSE(pf::json::describe(tab->jsonArr[0], "post_num").empty());

    const std::string id = *tab->displayPindaos[0]->pindaoId;
    ASSERT_TRUE(PindaoCacher::focusPindao("新", TAVIMBO_PD, pf::json::intValue(pf::Json(id)), 0, ""));
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(VelmoUtil::getUdidStr()); }));
    // The upload's notification downloads the server's list of a newer version.
    ASSERT_TRUE(waitFor([&] {
        return pf::json::intValue(pf::Json(SQLDataBase().queryWithCondition("pdlist-ver").value_or("0"))) >
               pf::json::intValue(pf::Json(first));
    }));
    ASSERT_TRUE(waitFor([&] { return tab->jsonArr.size() == 4; }));
}

// Sixty channels with names and descriptions make an upload query of well over 8 KB, the
// server library's own limit for a request line.
TEST_F(ChannelDemoTest, SixtyFollowedChannelsGoUpWholeAndComeBack)
{
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(PindaoCacher::focusPindao("青湖读书会第" + std::to_string(i) + "分会", TAVIMBO_PD, 5000 + i, 7,
                                              "每周六下午在湖边的茶馆读一本书，欢迎新朋友"));
    std::size_t encoded = 0;  // the list as it goes in the query: all but letters and digits as "%XX"
    for (const char c : PindaoCacher::getPindaoList()->dump())
        encoded += std::isalnum(static_cast<unsigned char>(c)) ? 1 : 3;
    ASSERT_GT(encoded, 16u * 1024);
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(VelmoUtil::getUdidStr()); }));

    std::optional<pf::Json> reply;
    PindaoCacher::getPindaoListFromNetwork(0, [&](const pf::Json& r) { reply = r; });
    ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
    EXPECT_GT(pf::json::intValue(*reply, "ver"), static_cast<std::int64_t>(demo.startTime()));
    auto stored = PindaoCacher::getPindaoList();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 60u);
    EXPECT_EQ(pf::json::text((*stored)[59], "title"), std::optional<std::string>("青湖读书会第59分会"));
}

// The servers take queries up to 64 KB whole; a longer request line is refused, not cut.
TEST(LongQueryServerTest, QueriesUpTo64KBArriveWhole)
{
    pf::test::FixtureServer server;
    server.onAnything([](const pf::test::FixtureRequest& request) {
        return pf::test::FixtureReply::json({{"ret", 1}, {"n", request.param("list").size()}});
    });
    for (const std::size_t size : {std::size_t{100}, std::size_t{9000}, std::size_t{60000}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        std::optional<pf::HttpResult> result;
        pf::HttpClient::shared().get(server.baseUrl() + "/api", {{"action", "x"}, {"list", std::string(size, 'a')}},
                                     pf::HttpOptions{}, [&](const pf::HttpResult& r) { result = r; });
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return result.has_value(); }, 20));
        if (size > 64 * 1024) {
            EXPECT_EQ(result->status, 414);
            continue;
        }
        EXPECT_EQ(result->status, 200);
        EXPECT_NE(result->body.find("\"n\":" + std::to_string(size)), std::string::npos) << result->body;
        EXPECT_EQ(server.requests().back().param("list").size(), size);
    }
}

}  // namespace
