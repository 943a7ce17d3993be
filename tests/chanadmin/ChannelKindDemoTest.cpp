// The kind page and the fans page against the demo server's own actions: its kinds, its
// largest kind paged to the end, the main channel's managers and fans, and a channel made with
// the form among the newest and the nearby ones with its maker as creator.
#include "app/demo-server/DemoServer.h"

#include <gtest/gtest.h>

#include "channels/CreatePindaoTableVC.h"
#include "channels/NearHotPindaoTableVC.h"
#include "channels/PindaoFansViewController.h"
#include "channels/ShequPindaoTableVC.h"
#include "channels/QNPindaoKindView.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/NetRequest.h"
#include "core/RefreshFooterView.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace {

class ChannelKindDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The actions are registered and the server root is pointed at the demo server before any
        // test body runs, so every page created below sends its requests to this demo server.
        registerCoreActions(demo);
        registerChannelAdminActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    void waitForReplies()
    {
        // A failed ASSERT inside this void helper returns only from the helper, so the calling
        // test keeps running and its later checks report what was left unloaded.
        ASSERT_TRUE(pf::test::waitUntilIdle());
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
    // These counts come from the demo data: five kinds, and a first page of ten channels for the
    // first kind.
    ASSERT_EQ(view->pindaoKinds().size(), 5u);
    EXPECT_EQ(view->pindaoKinds().front()->kindName.value_or(""), "生活");
    ASSERT_EQ(view->pindaoLists.size(), 10u);
    EXPECT_EQ(view->pindaoLists.front()->name.value_or(""), "湖畔闲话");

    // Starting the footer directly stands in for a pull. Advancing 0.3 lets the footer begin its
    // load. Advancing kFooterSeconds after the replies lets it finish refreshing.
    view->footer()->beginRefreshing();
    pf::test::advance(0.3);
    waitForReplies();
    pf::test::advance(QNPindaoKindView::kFooterSeconds);
    // Ten plus a last page of three makes thirteen, and that last page is the end of the kind.
    EXPECT_EQ(view->pindaoLists.size(), 13u);
    EXPECT_FALSE(view->footer()->isRefreshing());
}

// The channel column pulled up by a finger past its end, as a person pages it.
TEST_F(ChannelKindDemoTest, AFingerPullingTheChannelColumnUpPastItsEndLoadsTheNextPage)
{
    auto page = ShequPindaoKindVC::create();
    show(pf::NavigationController::create(page));
    waitForReplies();
    auto view = page->pkView.lock();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->pindaoLists.size(), 10u);
    auto column = view->rightView();
    // The column's frame is converted with a null target view, giving the coordinates the drag
    // path is given in.
    const pf::Rect shown = column->superview()->convertRectToView(column->frame(), nullptr);
    const double x = shown.midX();
    auto pullUp = [&] {
        std::vector<pf::Point> path;
        // There are 21 points, from 20 above the column's bottom edge up by 15 each, so the finger
        // moves 300 points upward and ends 320 above that edge.
        for (int step = 0; step <= 20; ++step)
            path.push_back({x, shown.maxY() - 20 - 15.0 * step});
        pf::test::drag(path);
        pf::test::advance(0.5);
    };
    // The test tries at most six pulls and stops as soon as the list grows past ten. If no pull
    // loads the next page, the check below fails with the list still at ten.
    for (int i = 0; i < 6 && view->pindaoLists.size() == 10u; ++i) {
        pullUp();
        waitForReplies();
        pf::test::settle();
    }
    EXPECT_EQ(view->pindaoLists.size(), 13u);
}

TEST_F(ChannelKindDemoTest, MainChannelFansInThreePagesAndARefusedRemoval)
{
    auto page = PindaoFansViewController::create("101");
    auto nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    nav->pushViewController(page, false);
    pf::test::settle();
    waitForReplies();
    // Each pass settles first, so the previous footer refresh has ended before the next begins.
    // Three pulls bring the fans to 23.
    for (int pull = 0; pull < 3; ++pull) {
        pf::test::settle();
        page->footer->beginRefreshing();
        waitForReplies();
    }
    EXPECT_EQ(page->fansList.size(), 23u);
    ASSERT_GE(page->mList.size(), 2u);
    // The first manager row is the channel's creator, marked 1 by the server.
    EXPECT_EQ(pf::json::intValue(page->mList[0], "creator"), 1);

    // Only the creator removes managers: the server refuses, the row goes all the same, and
    // the next visit shows the server's list again.
    pf::test::settle();
    const std::size_t managers = page->mList.size();
    ASSERT_TRUE(pf::test::longPress(page->tableView()->cellForRowAtIndexPath({0, 1})));
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    waitForReplies();
    EXPECT_FALSE(pf::test::visibleAlert());
    // The row is removed locally even though the server refused.
    EXPECT_EQ(page->mList.size(), managers - 1);
    auto again = PindaoFansViewController::create("101");
    nav->pushViewController(again, false);
    pf::test::settle();
    waitForReplies();
    // A freshly pushed page reloads from the server, and the count is back to what it was before
    // the removal.
    EXPECT_EQ(again->mList.size(), managers);
}

TEST_F(ChannelKindDemoTest, AChannelMadeWithTheFormIsNewestAndNearbyWithItsMakerAsCreator)
{
    std::optional<bool> registered;
    // The device registers first and the test waits up to 20 for the callback. The phone stored
    // next and the udid read below give the uid expected as creator.
    NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return registered.has_value(); }, 20));
    ASSERT_TRUE(*registered);
    ASSERT_TRUE(SQLDataBase().updateValue("13900000009", "phone"));
    const std::string maker = VelmoUtil::getUdidStr();
    // The device stands by the demo community's lake.
    QNAppSetting::standardSetting().setLatitude(30.2741);
    QNAppSetting::standardSetting().setLongitude(120.1551);

    auto nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    auto form = CreatePindaoTableVC::create();
    nav->pushViewController(form, false);
    pf::test::settle();
    form->pindaoName->setText("晚霞观察站");
    form->pindaoDesc->setText("一起拍湖边的晚霞");
    // The image id is set straight on the form, with no image picked through the page.
    form->pindaoImageID = 9001;
    form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    waitForReplies();
    // The button title changing to this text is the only sign of success this test checks.
    ASSERT_EQ(form->createPindaoBtn->titleForState(pf::ControlState::Normal), "创建成功");

    std::string id;
    // The nearby list is upcast so both entries share one type. Each list must show the new
    // channel first, and the id kept is the one from the nearby list.
    for (auto list : {ShequPindaoTableVC::create(), std::shared_ptr<ShequPindaoTableVC>(NearHotPindaoTableVC::create())}) {
        nav->pushViewController(list, false);
        pf::test::settle();
        waitForReplies();
        ASSERT_FALSE(list->dataList.empty());
        EXPECT_EQ(list->dataList.front()->name.value_or(""), "晚霞观察站");
        id = list->dataList.front()->pindaoId.value_or("");
    }
    auto fans = PindaoFansViewController::create(id);
    nav->pushViewController(fans, false);
    pf::test::settle();
    waitForReplies();
    // The new channel has exactly one manager: the maker, flagged as creator.
    ASSERT_EQ(fans->mList.size(), 1u);
    EXPECT_EQ(pf::json::describe(fans->mList[0], "uid"), maker);
    EXPECT_EQ(pf::json::intValue(fans->mList[0], "creator"), 1);
}

}  // namespace
