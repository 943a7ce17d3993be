// The kind page against the demo server's own actions: its kinds, and its largest kind paged
// to the end.
#include "app/demo-server/DemoServer.h"

#include <gtest/gtest.h>

#include "channels/QNPindaoKindView.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/RefreshFooterView.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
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

}  // namespace
