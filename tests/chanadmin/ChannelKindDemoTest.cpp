// The kind page and the fans page against the demo server's own actions: its kinds, its
// largest kind paged to the end, and the main channel's managers and fans.
#include "app/demo-server/DemoServer.h"

#include <gtest/gtest.h>

#include "channels/PindaoFansViewController.h"
#include "channels/QNPindaoKindView.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/RefreshFooterView.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/UITest.h"

namespace {

class ChannelKindDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerChannelAdminActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
    }
    void TearDown() override
    {
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    void waitForReplies()
    {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return pf::HttpClient::shared().activeCount() == 0; }, 5));
        pf::RunLoop::main().runUntilIdle();
    }
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(ChannelKindDemoTest, PagesTheFirstKindToItsEnd)
{
    auto page = ShequPindaoKindVC::create();
    show(pf::NavigationController::create(page));
    waitForReplies();
    auto view = page->pkView.lock();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->pindaoKinds().size(), 5u);
    EXPECT_EQ(view->pindaoKinds().front()->kindName.value_or(""), "生活");
    ASSERT_EQ(view->pindaoLists.size(), 10u);
    EXPECT_EQ(view->pindaoLists.front()->name.value_or(""), "湖畔闲话");

    view->footer()->beginRefreshing();
    pf::test::advance(0.3);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(view->pindaoLists.size(), 13u);
    EXPECT_FALSE(view->footer()->isRefreshing());
}

TEST_F(ChannelKindDemoTest, MainChannelFansInThreePagesAndARefusedRemoval)
{
    auto page = PindaoFansViewController::create("101");
    auto nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    nav->pushViewController(page, false);
    pf::test::settle();
    waitForReplies();
    for (int pull = 0; pull < 3; ++pull) {
        pf::test::settle();
        page->footer->beginRefreshing();
        waitForReplies();
    }
    EXPECT_EQ(page->fansList.size(), 23u);
    ASSERT_GE(page->mList.size(), 2u);
    EXPECT_EQ(pf::json::intValue(page->mList[0], "creator"), 1);

    // Only the creator removes managers: the server's refusal shows and the row stays.
    pf::test::settle();
    ASSERT_TRUE(pf::test::longPress(page->tableView()->cellForRowAtIndexPath({0, 1})));
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    waitForReplies();
    auto refusal = pf::test::visibleAlert();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message().rfind("原因:", 0), 0u);
    EXPECT_GE(page->mList.size(), 2u);
}

}  // namespace
