// Openers between the subsystems, through the real registry: the control's own handler opens
// the screen, and the opened screen shows what it was handed and asks the server for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "channels/PindaoIndexViewController.h"
#include "core/ApiUrl.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "reading/PostManagerView.h"
#include "reading/PostViewController.h"
#include "core/ScreenKeys.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"
#include "users/RecentlyVisitTableVC.h"
#include "writing/NewPostViewController.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

class OpenersTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-10001"}, {"phone", "13900000001"}}));
        server.onAction("lbbs/bbs_info", FixtureReply::json({{"ret", 1}, {"kind", "湖畔闲话"}, {"desc", "湖边的日常"}}));
        server.onAction("lbbs/post_info2",
                        FixtureReply::json({{"ret", 1}, {"post_id", 123}, {"subject", "春游"}, {"content", "去湖边"}, {"uid", 10003},
                                            {"kind_id", 101}, {"kind", "湖畔闲话"}, {"create_time", 1700000000}}));
        for (const char* visitors : {"lbbs/post_visitors", "lbbs/bbs_index_visitors"})
            server.onAction(visitors, FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    }
    void TearDown() override
    {
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 5); }
    // `name` opened with `args` as the root of a shown navigation controller.
    template <class T>
    std::shared_ptr<T> open(const std::string& name, const ScreenArgs& args)
    {
        auto screen = std::dynamic_pointer_cast<T>(Screens::make(name, args));
        nav = pf::NavigationController::create(screen);
        show(nav);
        pf::test::settle();
        return screen;
    }
    std::shared_ptr<pf::ViewController> top() const
    {
        auto presented = nav->presentedViewController();
        if (auto presentedNav = std::dynamic_pointer_cast<pf::NavigationController>(presented))
            return presentedNav->topViewController();
        return nav->topViewController();
    }
    pf::test::FixtureServer server;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(OpenersTest, RecentVisitorsAskForTheTopicOrTheChannelTheyWereOpenedFor)
{
    struct Case {
        const char* from;
        const char* action;
        const char* param;
    };
    for (const Case& c : {Case{"topic", "lbbs/post_visitors", "post_id"}, Case{"channel", "lbbs/bbs_index_visitors", "id"}}) {
        SCOPED_TRACE(c.from);
        server.clearLog();
        auto menu = PostManagerView::initWithButtonTitles({}, {});
        std::string expected;
        if (std::string(c.from) == "topic") {
            auto page = open<PostViewController>("PostViewController", {keys::postId("123")});
            ASSERT_TRUE(waitFor([&] { return page->post != nullptr; }));
            page->postManagerView(*menu, "最近访客");
            expected = "123";
        } else {
            auto page = open<PindaoIndexViewController>("PindaoIndexViewController", {keys::pindaoId("101")});
            ASSERT_TRUE(waitFor([&] { return page->pindaoInfo.has_value(); }));
            page->postManagerView(*menu, "最近访客");
            expected = "101";
        }
        pf::test::settle();
        auto visitors = std::dynamic_pointer_cast<RecentlyVisitTableVC>(top());
        ASSERT_TRUE(visitors);
        EXPECT_EQ(visitors->title(), "最近访客");
        ASSERT_TRUE(waitFor([&] { return !server.requestsForAction(c.action).empty(); }));
        EXPECT_EQ(server.requestsForAction(c.action)[0].param(c.param), expected);
    }
}

TEST_F(OpenersTest, TheChannelPagesNewTopicStartsInThatChannelAndBackStillAsks)
{
    auto page = open<PindaoIndexViewController>("PindaoIndexViewController", {keys::pindaoId("101")});
    ASSERT_TRUE(waitFor([&] { return page->pindaoInfo.has_value(); }));
    page->clickedCreatePostBtn();
    pf::test::settle();
    auto composer = std::dynamic_pointer_cast<NewPostViewController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "发帖");
    ASSERT_TRUE(composer->selectedPindao);
    EXPECT_EQ(composer->selectedPindao->pindaoId.value_or(""), "101");
    ASSERT_TRUE(composer->pindaoLabel);
    EXPECT_EQ(composer->pindaoLabel->text(), "湖畔闲话");
    // Nothing typed, but a channel shown: the draft question comes up.
    composer->back();
    EXPECT_TRUE(pf::test::visibleAlert());
}

}  // namespace
