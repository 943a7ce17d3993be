// Where the jump tool sends a list topic, an advert address or a scanned address.
#include <gtest/gtest.h>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/ui/NavigationController.h"
#include "reading/PostViewController.h"
#include "reading/QNPostJumpTool.h"
#include "tests/support/UITest.h"

namespace {

class JumpToolTest : public pf::test::UITest {
protected:
    // Registered placeholders stand in for the real screens and record their class name and
    // arguments. The list is the root of the navigation shown in the window.
    void SetUp() override
    {
        UITest::SetUp();
        // The decisions are the point here, not the topic page: a stand-in shows what it got.
        Screens::addPlaceholder("PostViewController");
        Screens::addPlaceholder("PindaoIndexViewController");
        list = pf::ViewController::create();
        navigation = pf::NavigationController::create(list);
        show(navigation);
    }
    // The placeholder the registry made for the screen that opened, pushed or presented.
    std::shared_ptr<PlaceholderViewController> pushed() const
    {
        // Null when the top is the list itself or a screen that is not a placeholder.
        return std::dynamic_pointer_cast<PlaceholderViewController>(navigation->topViewController());
    }
    std::shared_ptr<pf::ViewController> presented() const
    {
        // A screen may be presented from the list or from the navigation controller, so both are
        // asked, the list first. Only a navigation controller wrapping the screen counts.
        auto shown = list->presentedViewController() ? list->presentedViewController()
                                                     : navigation->presentedViewController();
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(shown);
        return nav ? nav->topViewController() : nullptr;
    }

    std::shared_ptr<pf::ViewController> list;
    std::shared_ptr<pf::NavigationController> navigation;
};

TEST_F(JumpToolTest, AListTopicOpensTheTopicPageOrItsWebAddress)
{
    // Web screens are made by the registry too: a placeholder shows what it was given.
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    struct Case {
        const char* url;
        const char* screen;
    };
    // An empty or non-web address opens the topic page; http and https addresses open the web
    // screen.
    for (const Case& c : {Case{"", "PostViewController"}, Case{"ftp://files.example/a", "PostViewController"},
                          Case{"https://news.example/a", "QNSuperCSTabJumpVC"},
                          Case{"http://news.example/b", "QNSuperCSTabJumpVC"}}) {
        SCOPED_TRACE(c.url);
        // Each case starts again from the list, so the previous push is not on top.
        navigation->popToRootViewControllerAnimated(false);
        // The delegate lives through the case. It is passed as a weak pointer, and the page's
        // argument must lock to this same object.
        auto delegate = std::make_shared<PostViewControllerDelegate>();
        QNPostJumpTool::intoPage("5501", 3, std::weak_ptr<PostViewControllerDelegate>(delegate), list, c.url);
        auto page = pushed();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->screenClassName(), c.screen);
        // Both kinds of screen are pushed with the bottom bar hidden.
        EXPECT_TRUE(page->hidesBottomBarWhenPushed);
        if (std::string(c.screen) == "PostViewController") {
            EXPECT_EQ(page->args().get(keys::postId), "5501");
            EXPECT_EQ(page->args().get(keys::index), 3);
            EXPECT_EQ(page->title(), "查看话题");
            EXPECT_EQ(page->args().get(keys::postDelegate).lock(), delegate);
        } else {
            EXPECT_EQ(page->args().get(keys::urlStr), c.url);
        }
    }
}

TEST_F(JumpToolTest, AnAdvertAddressFollowsThePortalRules)
{
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    const std::string channel = QNPostJumpTool::channelPrefix();
    const std::string post = QNPostJumpTool::postPrefix();
    EXPECT_EQ(channel, "http://s.qinghu.cn/bbs/ulmapp_qinghu/channel/");
    EXPECT_EQ(post, "http://s.qinghu.cn/bbs/ulmapp_qinghu/post/");
    struct Case {
        std::string url;
        const char* screen;  // none: nothing opens
        const char* key;
        const char* value;
    };
    // A trailing "/?from=ad" still yields id 42. An id of 7 under either prefix opens nothing,
    // while 42 and 778899 do. Another app's path on the same host opens the web screen. A non-web
    // address or plain words open nothing.
    const std::vector<Case> cases = {
        {channel + "42", "PindaoIndexViewController", "pindaoId", "42"},
        {channel + "42/?from=ad", "PindaoIndexViewController", "pindaoId", "42"},
        {post + "778899", "PostViewController", "postId", "778899"},
        {channel + "7", nullptr, nullptr, nullptr},
        {post + "7", nullptr, nullptr, nullptr},
        {"http://s.qinghu.cn/bbs/ulmapp_other/post/778899", "QNSuperCSTabJumpVC", "urlStr",
         "http://s.qinghu.cn/bbs/ulmapp_other/post/778899"},
        {"https://news.example/a", "QNSuperCSTabJumpVC", "urlStr", "https://news.example/a"},
        {"ftp://files.example/a", nullptr, nullptr, nullptr},
        {"活动", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Any screen left presented by the previous case is dismissed, and settle lets the
        // dismissal finish before the next call.
        if (navigation->presentedViewController())
            navigation->dismissViewControllerAnimated(false);
        pf::test::settle();
        const bool opened = QNPostJumpTool::intoAdPageWithUrlStr(c.url, list);
        // The return value must be true exactly when a screen is expected to open.
        EXPECT_EQ(opened, c.screen != nullptr);
        auto page = std::dynamic_pointer_cast<PlaceholderViewController>(presented());
        if (!c.screen) {
            EXPECT_FALSE(navigation->presentedViewController());
            continue;
        }
        ASSERT_TRUE(page);
        EXPECT_EQ(page->screenClassName(), c.screen);
        // The argument under the key is turned into text for the comparison.
        EXPECT_EQ(pf::json::describe(page->args().values(), c.key), c.value);
    }
}

TEST_F(JumpToolTest, TheAdvertTargetActionIsTheJumpTool)
{
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    // The named action reaches the jump tool: an ftp address is refused, while the post prefix
    // followed by 12 presents the topic page.
    EXPECT_FALSE(Screens::perform("openAdvertTarget", {keys::urlStr("ftp://x")}, list));
    EXPECT_TRUE(Screens::perform("openAdvertTarget", {keys::urlStr(QNPostJumpTool::postPrefix() + "12")}, list));
    auto page = std::dynamic_pointer_cast<PlaceholderViewController>(presented());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screenClassName(), "PostViewController");
}

}  // namespace
