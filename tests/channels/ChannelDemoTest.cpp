// The community tab against the demo server's own code: a newcomer follows three channels with
// their counts, a follow goes up a minute later and raises the server's version.
#include "app/demo-server/DemoServer.h"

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
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 5); }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(ChannelDemoTest, ANewcomerSeesThreeChannelsWithCountsAndAFollowGoesUp)
{
    auto tab = std::dynamic_pointer_cast<PlateTableViewController>(Screens::make("PlateTableViewController"));
    show(pf::NavigationController::create(tab));
    ASSERT_TRUE(waitFor([&] { return tab->jsonArr.size() == 3 && tab->focusList && tab->displayPindaos.size() == 2; }));
    EXPECT_EQ(SQLDataBase().queryWithCondition("pdlist-ver"), "1");
    EXPECT_FALSE(pf::json::describe(tab->jsonArr[0], "post_num").empty());

    const std::string id = *tab->displayPindaos[0]->pindaoId;
    ASSERT_TRUE(PindaoCacher::focusPindao("新", TAVIMBO_PD, pf::json::intValue(pf::Json(id)), 0, ""));
    PindaoCacher::forceSaveToNetwork();
    pf::test::advance(60);
    ASSERT_TRUE(waitFor([&] { return !PindaoCacher::hasPendingChanges(VelmoUtil::getUdidStr()); }));
    // The upload's notification downloads the server's list of version 2.
    ASSERT_TRUE(waitFor([&] { return SQLDataBase().queryWithCondition("pdlist-ver") == std::optional<std::string>("2"); }));
    ASSERT_TRUE(waitFor([&] { return tab->jsonArr.size() == 4; }));
}

}  // namespace
