// The portal against the demo server's own code over real HTTP: the portal page's topic link
// opens the topic, "定位" answers the stored place, and a short link greets the signed-in user.
#include "core/ScreenKeys.h"
#include "app/demo-server/DemoServer.h"

#include <gtest/gtest.h>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/UITest.h"
#include "users/UserSession.h"
#include "web/QNSuperCSTabJumpVC.h"
#include "web/QNSuperCSTabVC.h"
#include "web/ScanViewController.h"
#include "platform/media/QRCodeReader.h"
#include "platform/ui/Image.h"

namespace {

// Runs the demo server in process, with core, user and web actions registered. It points the API
// root and the portal host at that server and registers the device before each test.
// `PostViewController` is a placeholder, so an opened topic can be inspected.
class WebDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerCoreActions(demo);
        registerUserActions(demo);
        registerWebActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
        QNCoreTextRegularMatch::setPortalHost(demo.baseUrl().substr(7));
        std::optional<bool> registered;
        // Only an answer is awaited. Registration may succeed or fail.
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
        Screens::addPlaceholder("PostViewController");
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        // The shared root and portal host are cleared, so later tests never reach a stopped
        // server.
        ApiUrl::setServerRoot("");
        QNCoreTextRegularMatch::setPortalHost("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(WebDemoTest, ThePortalOpensATopicAnswersThePlaceAndGreetsByShortLink)
{
    std::optional<pf::Json> login;
    // The test signs in through the real login request and then stores the reply in the session.
    // The short link's greeting below depends on that.
    NetRequest().urlStr(ApiUrl::loginUrlStr(), UserSession::loginParameters("13900000001", "qinghu2015", false),
                        [&](const pf::Json& reply) { login = reply; });
    ASSERT_TRUE(waitFor([&] { return login.has_value(); }));
    UserSession::signIn(*login);
    ASSERT_TRUE(VelmoUtil::isLogined());

    auto portal = QNSuperCSTabVC::create(demo.baseUrl() + "/pages/portal", true, true);
    auto nav = pf::NavigationController::create(portal);
    show(nav);
    auto web = portal->webView();
    // `tapLink` and `evaluatedScripts` exist only on the HTTP engine, which this cast assumes the
    // portal's view uses.
    auto& engine = static_cast<pf::HttpWebEngine&>(web->engine());
    ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->title() == "服务"; }));

    ASSERT_TRUE(engine.tapLink("今日话题：湖边的清晨"));
    pf::test::settle();
    auto shown = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(shown);
    auto topic = std::dynamic_pointer_cast<PlaceholderViewController>(shown->topViewController());
    ASSERT_TRUE(topic);
    // The portal's topic link opens post 50001 over the portal in a presented navigation
    // controller.
    EXPECT_EQ(topic->args().get(keys::postId), "50001");
    nav->dismissViewControllerAnimated(false);
    pf::test::settle();

    // A link for a new window opens a web screen of its own.
    ASSERT_TRUE(engine.tapLink("社区新闻（新窗口）"));
    pf::test::settle();
    shown = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(shown);
    auto news = std::dynamic_pointer_cast<QNSuperCSTabJumpVC>(shown->topViewController());
    ASSERT_TRUE(news);
    EXPECT_EQ(news->urlStr, demo.baseUrl() + "/pages/news");
    nav->dismissViewControllerAnimated(false);
    pf::test::settle();

    QNAppSetting::standardSetting().setAddress("湖北省武汉市洪山区");
    ASSERT_TRUE(engine.tapLink("定位"));
    // Tapping "定位" answers by evaluating a script that holds the address stored just before.
    EXPECT_NE(engine.evaluatedScripts().back().find("湖北省武汉市洪山区"), std::string::npos);

    ASSERT_TRUE(engine.tapLink("湖畔市集（短链）"));
    ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->title() == "湖畔市集"; }));
    // A greeting with no sign-in prompt, and a token in the address, show that the short link was
    // resolved for the signed-in user.
    EXPECT_NE(engine.text().find("你好，"), std::string::npos);
    EXPECT_EQ(engine.text().find("登录后"), std::string::npos);
    EXPECT_NE(web->currentUrl().find("kt_token="), std::string::npos);
}

TEST_F(WebDemoTest, TheCameraPicturesReadUnderTheScannersWindowTopicFirst)
{
    // Four pictures are written into the home's Camera folder. Sorted by name, the topic picture
    // comes first.
    const std::string folder = pf::file::join(pf::Home::root(), "Camera");
    const auto written = writeCameraPictures(demo, folder);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(pf::file::list(folder).front(), "qr1-topic.png");
    const std::string kind = pf::Bundle::main().string("app_kind").value_or("");
    // Expected codes in write order: the topic, the channel, the short link `/qh1`, and a plain
    // text.
    const std::vector<std::string> texts{demo.baseUrl() + "/bbs/" + kind + "/post/50001",
                                         demo.baseUrl() + "/bbs/" + kind + "/channel/101", demo.baseUrl() + "/qh1",
                                         "青湖社区欢迎你"};
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(pf::QRCodeReader::read(pf::Image::fromFile(written[i]),
                                         ScanViewController::frameCrop(pf::kScreenWidth, pf::kScreenHeight)),
                  texts[i]);
}

}  // namespace
