// The bridge's decision for every address of a web view: portal routes, "newtab:" links,
// short links and page calls, against a fixture portal.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "core/ScreenKeys.h"
#include "platform/foundation/Home.h"
#include "core/YTLocalizable.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/web/WebView.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "tests/web/PortalFixture.h"
#include "web/QNHtmlToApp.h"
#include "web/QNPageCall.h"
#include "web/QNSuperCS.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;

class WebBridgeTest : public webtest::PortalFixture {
protected:
    // Runs the base fixture first so its server exists before routes are added to it. Each screen
    // a route can open is registered as a placeholder, so the cases can read the screen's class
    // name, its arguments and its title.
    void SetUp() override
    {
        PortalFixture::SetUp();
        // Every screen a route opens, as a placeholder that shows what the route gave it.
        for (const char* name : {"PostViewController", "PindaoIndexViewController", "NewPostViewController",
                                 "AboutViewController", "LoginViewController", "QNSuperCSTabJumpVC",
                                 "MyMsgViewController", "PersonageSlideVC", "MyMsgTableVC", "FriendViewController",
                                 "NearbyUsersViewController", "QNVMyFeedTableVC", "ShequPindaoKindVC",
                                 "ShequPindaoTableVC", "NearHotPindaoTableVC", "CreatePindaoTableVC"})
            Screens::addPlaceholder(name);
        // The portal's own page. loadPortalPage and the short-link cases load it, and the
        // short-link cases check that the view stays on it.
        server.onPath("/portal/page", FixtureReply::text("<title>门户</title><p>portal</p>"));
        // A new 320 by 480 web view for each test. Only loadPortalPage gives it a delegate, so
        // tests that skip that helper call the bridge directly with this view.
        web = pf::WebView::create({0, 0, 320, 480});
    }
    // The tests treat a stored phone number as being signed in. In ContainersAndSignedOutRoutes
    // the same routes open the login screen before this call and the real screens after it.
    void signIn()
    {
        // A local store object. The value written here must still be there after the object goes,
        // because the routes checked later depend on it.
        SQLDataBase store;
        store.updateValue("13900000001", "phone");
    }
    // The portal's address with a trailing slash, so routes are joined straight on, as in base() +
    // "bbs/ketralo/aboutus".
    std::string base() const { return "http://" + portalHost + "/"; }
    // Prefers what the host presents and falls back to what its navigation controller presents. It
    // returns null when neither presents anything, which is what EXPECT_FALSE(shown()) checks.
    std::shared_ptr<pf::ViewController> shown() const
    {
        return host->presentedViewController() ? host->presentedViewController() : hostNav->presentedViewController();
    }
    // Routes may present a screen wrapped in a navigation controller or on its own. This unwraps
    // the first case to its top screen, so both compare the same way.
    std::shared_ptr<pf::ViewController> presented() const
    {
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(shown());
        return nav ? nav->topViewController() : shown();
    }
    // Dismisses without animation and then lets the run loop settle. Without that, a screen from
    // the previous case would still be shown and would satisfy or break the next check.
    void dismiss()
    {
        if (auto s = shown())
            s->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
    // Assumes the view runs on the test's HTTP engine. That engine records every evaluated script
    // and can act out navigations that the page starts.
    pf::HttpWebEngine& engine() { return static_cast<pf::HttpWebEngine&>(web->engine()); }
    // Loads the portal page in `web`, asking the bridge about every address as a screen would.
    void loadPortalPage()
    {
        // A new Decider for each load, set as the delegate before the request. This way the portal
        // page's own load and every later navigation also go through the bridge.
        decider = std::make_shared<Decider>();
        decider->vc = host;
        web->delegate = decider;
        web->loadRequest(server.url("/portal/page"));
        // Waits until the load has finished and an address is known. A fatal failure here returns
        // only from this helper, as usual in gtest, so the test itself carries on.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !web->isLoading() && !web->currentUrl().empty(); }));
    }
    // Empty when no script has run yet. Callers compare the result with "" to mean the page heard
    // nothing.
    std::string lastScript() { return engine().evaluatedScripts().empty() ? "" : engine().evaluatedScripts().back(); }

    // Stands in for a screen's web view delegate. A load goes ahead only when the bridge does not
    // claim the address. vc is the controller the bridge presents routes from.
    struct Decider : pf::WebViewDelegate {
        std::shared_ptr<pf::ViewController> vc;
        bool webViewShouldStartLoad(pf::WebView& w, const std::string& url, pf::WebNavigationType) override
        {
            // Passes the view as a shared pointer taken from the view itself, so a short link the
            // bridge claims can later load its target into this same view.
            return !QNHtmlToApp::isSupCSRuleWithUrlStr(url, vc, w.self<pf::WebView>());
        }
    };

    // The view under test, made again in each SetUp.
    std::shared_ptr<pf::WebView> web;
    // Kept as a member next to the view it serves, and replaced by each loadPortalPage.
    std::shared_ptr<Decider> decider;
};

// Signed in, so routes open their real screens rather than the login screen.
TEST_F(WebBridgeTest, PortalRoutesOpenTheirScreens)
{
    signIn();
    // Both the bbs and the app prefixes are routes; the cases mix them.
    const std::string bbs = base() + "bbs/ketralo";
    const std::string app = base() + "app/ketralo";
    // A null screen means the bridge must not claim the address. An empty key skips the argument
    // check, and an empty title skips the title check.
    struct Case {
        std::string url;
        const char* screen;  // nullptr: no route
        const char* key;
        std::string value;
        std::string title;
    };
    // Route details the cases pin down. A non-numeric channel id such as "a12" arrives as pindaoId
    // "0". The https form of a route is not claimed. A route found anywhere in the address counts,
    // even inside another site's query. When two routes appear, the later one wins, so post 56
    // followed by post 78 opens post 78. A chat needs both an id and a name; "%E5%B0%8F%E6%98%8E"
    // decodes to 小明 and gives the title 私信小明, while a name that will not decode is not claimed.
    std::vector<Case> cases{
        {bbs + "/channel/12", "PindaoIndexViewController", "pindaoId", "12", ""},
        {app + "/post/12?x=1", "PostViewController", "postId", "12", "查看话题"},
        {bbs + "/post/7", nullptr, "", "", ""},
        {bbs + "/channel/a12", "PindaoIndexViewController", "pindaoId", "0", ""},
        {"https://" + portalHost + "/bbs/ketralo/post/12", nullptr, "", "", ""},
        {"http://other.example/?next=" + bbs + "/post/34", "PostViewController", "postId", "34", "查看话题"},
        {app + "/post/56" + bbs + "/post/78", "PostViewController", "postId", "78", "查看话题"},
        {bbs + "/newpost", "NewPostViewController", "", "", "发帖"},
        {bbs + "/chat/12/%E5%B0%8F%E6%98%8E/more", "MyMsgViewController", "userId", "12", "私信小明"},
        {bbs + "/chat/12", nullptr, "", "", ""},
        {bbs + "/chat/12/%FF%FE", nullptr, "", "", ""},
        {bbs + "/aboutus", "AboutViewController", "", "", ""},
        {bbs + "/personalpage/u12", "PersonageSlideVC", "userId", "u12", "个人主页"},
    };
    // Each case starts with nothing shown, so a screen left over from an earlier case cannot pass
    // for this one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        dismiss();
        // The bridge is called directly here, with no delegate involved. The return value is the
        // claim itself.
        bool handled = QNHtmlToApp::isSupCSRuleWithUrlStr(c.url, host, web);
        EXPECT_EQ(handled, c.screen != nullptr);
        // Null when nothing is shown or when what is shown is not a placeholder. The ASSERT below
        // separates that from a wrong class.
        auto screen = std::dynamic_pointer_cast<PlaceholderViewController>(presented());
        if (!c.screen) {
            EXPECT_FALSE(shown());
            continue;
        }
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenClassName(), c.screen);
        // key is a C string; an empty one means the case has no argument to check.
        if (*c.key) {
            EXPECT_EQ(pf::json::describe(screen->args().values(), c.key), c.value);
        }
        if (!c.title.empty()) {
            EXPECT_EQ(screen->title(), c.title);
        }
        // The opener's own back arrow, shifted as the bar wants it.
        auto items = screen->navigationItem()->leftBarButtonItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->imageInsets().left, -8);
        EXPECT_EQ(items[0]->imageInsets().right, 8);
    }
    // A chat with user 0 opens nothing and is still handled.
    dismiss();
    // User id 0 is still a chat route, so the bridge claims it and then opens no screen.
    EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(bbs + "/chat/0/x", host, web));
    EXPECT_FALSE(shown());
}

// Before signIn, every route in this list opens the login screen, including "/friendsx", which the
// bridge still claims.
TEST_F(WebBridgeTest, ContainersAndSignedOutRoutes)
{
    const std::string bbs = base() + "bbs/ketralo";
    for (const char* rest : {"/newpost", "/atme", "/friendsx", "/chat/5/x"}) {
        SCOPED_TRACE(rest);
        dismiss();
        EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(bbs + rest, host, web));
        auto screen = std::dynamic_pointer_cast<PlaceholderViewController>(presented());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenClassName(), "LoginViewController");
    }
    signIn();
    // A stored feed counter. The check after the loop shows that opening these containers removes
    // it.
    pf::UserDefaults::standard().setInteger("feed_cnt", 4);
    struct Case {
        const char* rest;
        std::string title;
        std::vector<std::string> pages;
    };
    // Each container has a title and three pages. Some titles come from the settings' names, so
    // the expected text is built from the same calls the bridge would use.
    for (const Case& c : {Case{"/atme", "动态", {"@我的动态", "朋友动态", QNAppSetting::standardSetting().unfocusName() + "动态"}},
                          Case{"/friends", "聊天", {"私信", "通讯录", "附近的人"}},
                          Case{"/section", QNAppSetting::standardSetting().pindaoName(),
                               {"社区" + QNAppSetting::standardSetting().pindaoName(), "附近热点",
                                "创建" + QNAppSetting::standardSetting().pindaoName()}}}) {
        SCOPED_TRACE(c.rest);
        dismiss();
        EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(bbs + c.rest, host, web));
        // Routes that open containers present a slide-segment controller, not a placeholder.
        auto container = std::dynamic_pointer_cast<pf::SlideSegmentController>(presented());
        ASSERT_TRUE(container);
        EXPECT_EQ(container->title(), c.title);
        std::vector<std::string> titles;
        for (const auto& page : container->viewControllers())
            titles.push_back(page->title());
        EXPECT_EQ(titles, c.pages);
        // The indicator is inset 8 points from the left.
        EXPECT_EQ(container->indicatorInsets().left, 8);
        // A presented container carries its close arrow and nothing else: the chat container's
        // user search belongs to the own-profile tab's copy.
        EXPECT_EQ(container->navigationItem()->leftBarButtonItems().size(), 1u);
        EXPECT_FALSE(container->navigationItem()->rightBarButtonItem());
    }
    // By the end of the loop the counter set before it is gone.
    EXPECT_FALSE(pf::UserDefaults::standard().has("feed_cnt"));
}

// The followed people's feeds are titled with the settings' follow word followed directly by the
// language's word for feeds: a language that sets blanks carries its blank in its table entry
// (the demo community's follow word is Chinese in every language).
TEST_F(WebBridgeTest, TheFollowedFeedsTitleJoinsItsWordsAsTheyStand)
{
    // The settings file name. The document below is archived under the documents path with this
    // name.
    const std::string name = QNAppSetting::appSettingFileName();
    // A settings reply that sets only the follow word, app_focus_btn_name, to "关注".
    const Json document = {{"ret", 1}, {"app_status", 0},
                           {"list", Json::array({{{"key", "app_focus_btn_name"}, {"setting", "关注"}}})}};
    // Writing the file is not enough by itself. updateData on the next line must reload the
    // settings before any title can use the word.
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
    QNAppSetting::standardSetting().updateData();
    signIn();
    // The container's own title is the word alone, with no blank.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"zh-Hans", "关注动态", "动态"}, {"en", "关注 Activity", "Activity"}, {"bo-CN", "关注གནས་སྟངས།", "གནས་སྟངས།"}};
    for (const auto& [language, title, containerTitle] : cases) {
        SCOPED_TRACE(language);
        // The language is set before the route opens, so the titles are built in that language.
        YTLocalizable::setUserlanguage(language);
        dismiss();
        EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(base() + "bbs/ketralo/atme", host, web));
        auto container = std::dynamic_pointer_cast<pf::SlideSegmentController>(presented());
        ASSERT_TRUE(container);
        ASSERT_EQ(container->viewControllers().size(), 3u);
        EXPECT_EQ(container->viewControllers()[2]->title(), title);
        EXPECT_EQ(container->title(), containerTitle);
    }
    // Puts the default language back, so tests that run later see Chinese titles.
    YTLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(WebBridgeTest, NewTabLinksOpenOnlyWebPages)
{
    EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr("newtab:newtab:http://x", host, web));
    auto screen = std::dynamic_pointer_cast<PlaceholderViewController>(presented());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->screenClassName(), "QNSuperCSTabJumpVC");
    EXPECT_EQ(screen->args().get(keys::urlStr), "http://x");
    auto items = screen->navigationItem()->leftBarButtonItems();
    // Two left buttons. The second one's image is shifted by 4 points each way, unlike the 8
    // points used for routes.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->imageInsets().left, -4);
    EXPECT_EQ(items[1]->imageInsets().right, 4);
    dismiss();
    // A file address after "newtab:" is still claimed by the bridge but opens nothing.
    EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr("newtab:file:///etc/passwd", host, web));
    EXPECT_FALSE(shown());
    // "newtab:" counts only at the start of the address; inside an http address the link is left
    // to load.
    EXPECT_FALSE(QNHtmlToApp::isSupCSRuleWithUrlStr("http://example.com/newtab:x", host, web));
}

TEST_F(WebBridgeTest, ShortLinksResolveWithTheTokenIntoTheSameView)
{
    // The parameters of each request posted to the short link, in order.
    std::vector<std::vector<std::pair<std::string, std::string>>> posts;
    Json reply;
    std::string contentType = "application/json";
    // The reply and its content type are captured by reference, so each case only assigns them
    // before it clicks.
    server.onPath("/abc12", [&](const pf::test::FixtureRequest& r) {
        posts.push_back(r.params);
        return FixtureReply::text(reply.dump(), contentType);
    });
    server.onPath("/target", FixtureReply::text("<title>目标</title><p>hi</p>"));
    // Loads the portal through the Decider, so the clicks below are asked of the bridge.
    loadPortalPage();
    const std::string target = server.url("/target");
    // The query every resolved target gets: the device id and the bundle's app kind, both
    // percent-encoded.
    const std::string query = "kt_uid=" + pf::http::percentEncode(VelmoUtil::getUdidStr()) + "&kt_app_kind=" +
                              pf::http::percentEncode(pf::Bundle::main().string("app_kind").value_or(""));
    // loaded is the address the view should end on; none means the portal page stays.
    struct Case {
        const char* what;
        Json reply;
        std::optional<std::string> loaded;  // none: the page stays
        const char* type = "application/json";
    };
    // An img reply takes its target from nextvalue and an html reply takes it from prevalue; each
    // holds JSON text with a url. The token is percent-encoded, so "a&+#" becomes a%26%2B%23. When
    // the target already has a query, as in "?p=1", the common query joins it with "&".
    std::vector<Case> cases{
        {"img", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()}, {"kt_token", "a&+#"}},
         target + "?" + query + "&kt_token=a%26%2B%23"},
        {"html with query", {{"ret", 1}, {"preview", "html"}, {"prevalue", Json{{"url", target + "?p=1"}}.dump()},
                             {"kt_token_msg", "no"}},
         target + "?p=1&" + query + "&kt_token_msg=no"},
        // The texts "null" and "<null>" are tokens; only a null token sends the token message.
        {"token null as text", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()},
                                {"kt_token", "null"}, {"kt_token_msg", "no"}},
         target + "?" + query + "&kt_token=null"},
        {"token <null> as text", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()},
                                  {"kt_token", "<null>"}, {"kt_token_msg", "no"}},
         target + "?" + query + "&kt_token=%3Cnull%3E"},
        {"null token", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()},
                        {"kt_token", nullptr}, {"kt_token_msg", "no"}},
         target + "?" + query + "&kt_token_msg=no"},
        // The message as a format writes it: missing "(null)", null "<null>", a number its digits.
        {"no token message", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()}},
         target + "?" + query + "&kt_token_msg=%28null%29"},
        {"null token message", {{"ret", 1}, {"preview", "img"}, {"nextvalue", Json{{"url", target}}.dump()},
                                {"kt_token_msg", nullptr}},
         target + "?" + query + "&kt_token_msg=%3Cnull%3E"},
        {"number token message", {{"ret", 1}, {"preview", "html"}, {"prevalue", Json{{"url", target}}.dump()},
                                  {"kt_token_msg", 404}},
         target + "?" + query + "&kt_token_msg=404"},
        {"token message the text null", {{"ret", 1}, {"preview", "html"}, {"prevalue", Json{{"url", target}}.dump()},
                                         {"kt_token_msg", "null"}},
         target + "?" + query + "&kt_token_msg=null"},
        // An empty target is the reply's own: the token goes on it, and the view cannot load
        // the bare query that makes.
        {"empty target", {{"ret", 1}, {"preview", "img"}, {"nextvalue", R"({"url":""})"}, {"kt_token", "t"}}, std::nullopt},
        // Resolved without a target: the empty target is loaded, an empty page.
        {"img without nextvalue", {{"ret", 1}, {"preview", "img"}, {"prevalue", "{}"}}, ""},
        {"ret 0", {{"ret", 0}, {"preview", "html"}, {"prevalue", Json{{"url", target}}.dump()}}, std::nullopt},
        {"text/html",
         {{"ret", 1}, {"preview", "html"}, {"prevalue", Json{{"url", target}}.dump()}, {"kt_token", "s3cr3t\"x"}},
         std::nullopt,
         "text/html"},
    };
    // Collects every log line, so the masked and refused replies can be checked after the loop.
    std::vector<std::string> logged;
    pf::Log::setSink([&logged](pf::Log::Level, const std::string& line) { logged.push_back(line); });
    // Removes the sink even when an ASSERT leaves the test early, so the log does not keep writing
    // into this test's vector.
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    // Reloads the portal for each case, because an earlier case may have moved the view to a
    // target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply = c.reply;
        contentType = c.type;
        web->loadRequest(server.url("/portal/page"));
        // Waits until the portal itself is loaded, not just any page, so the check after the click
        // starts from a known address.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !web->isLoading() && web->currentUrl() == server.url("/portal/page"); }));
        std::size_t before = posts.size();
        // Acts out a click on the short link. The bridge refuses the navigation at once, which is
        // why the view is still on the portal on the next line.
        engine().pageNavigates(base() + "abc12", pf::WebNavigationType::LinkClicked, true);
        EXPECT_EQ(web->currentUrl(), server.url("/portal/page"));
        // Resolution goes through a POST to the short link. The final address is only checked
        // after that request has arrived and all work has gone idle.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return posts.size() > before; }));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_EQ(web->currentUrl(), c.loaded.value_or(server.url("/portal/page")));
    }
    // Without a reply at all, its text is logged as a format writes none.
    server.refuseConnections();
    EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(base() + "abc12", host, web));
    EXPECT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return std::find(logged.begin(), logged.end(), "operation: (null)") != logged.end(); }));
    // The empty target's address is its token query alone.
    const Json emptyTarget{{"ret", 1}, {"preview", "img"}, {"nextvalue", R"({"url":""})"}, {"kt_token", "t"}};
    // Calls the token step directly. An empty url gives a "cs" value that is the query alone,
    // starting with "?".
    EXPECT_EQ(QNSuperCS::tokenResult(emptyTarget, VelmoUtil::getUdidStr())["cs"], "?" + query + "&kt_token=t");
    // The reply of the wrong type goes to the log as it came, with its token masked.
    Json masked = cases.back().reply;
    masked["kt_token"] = "<secret>";
    EXPECT_NE(std::find(logged.begin(), logged.end(), "operation: " + masked.dump()), logged.end());
    // No line of the log may contain the raw token text.
    for (const auto& line : logged)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    // The keys of the first POST, in the order they were sent.
    std::vector<std::string> keys;
    for (const auto& [k, v] : posts[0])
        keys.push_back(k);
    // The expected order is alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"app_kind", "csret", "gps", "s_id", "secret_key", "uid"}));
}

TEST_F(WebBridgeTest, AScanSuffixGoesOnceToTheNextLinkResolvedInAnyView)
{
    // The short link always resolves to /t with token "k". The test therefore differs only in
    // whether the scan suffix is added.
    server.onPath("/abc12", [&](const pf::test::FixtureRequest&) {
        return FixtureReply::text(Json{{"ret", 1}, {"preview", "html"}, {"prevalue", Json{{"url", server.url("/t")}}.dump()}, {"kt_token", "k"}}.dump(),
                                  "application/json");
    });
    server.onPath("/t", FixtureReply::text("<p>t</p>"));
    loadPortalPage();
    // Set by a scan in this view, taken by the link another view resolves first.
    auto other = pf::WebView::create();
    // The suffix is held by the bridge rather than by a view, so whichever view resolves a link
    // next takes it.
    QNHtmlToApp::setPendingScanSuffix("&from=scan");
    EXPECT_TRUE(QNHtmlToApp::isSupCSRuleWithUrlStr(base() + "abc12", host, other));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return other->currentUrl().find("/t?") != std::string::npos && !other->isLoading(); }));
    // The suffix goes right after the token.
    EXPECT_NE(other->currentUrl().find("kt_token=k&from=scan"), std::string::npos);
    // Taking the suffix clears it; the following line resolves the same link in the first view
    // without it.
    EXPECT_EQ(QNHtmlToApp::pendingScanSuffix(), "");
    engine().pageNavigates(base() + "abc12", pf::WebNavigationType::LinkClicked, true);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return web->currentUrl().find("/t?") != std::string::npos && !web->isLoading(); }));
    // Only one resolution gets the suffix.
    EXPECT_EQ(web->currentUrl().find("from=scan"), std::string::npos);
}

TEST_F(WebBridgeTest, PageCallsAnswerOnlyThePortalsMainFrame)
{
    loadPortalPage();
    auto& setting = QNAppSetting::standardSetting();
    // Acts out a page navigation and returns the script it caused, or "" when the page heard
    // nothing.
    auto call = [&](const std::string& url) {
        std::size_t before = engine().evaluatedScripts().size();
        engine().pageNavigates(url, pf::WebNavigationType::Other, true);
        return engine().evaluatedScripts().size() > before ? lastScript() : std::string();
    };
    // Takes the JSON after the first comma and drops the closing ");". For example,
    // kt.success("getLocation",{...}); yields {...}.
    auto result = [&](const std::string& script) {
        auto open = script.find(',');
        return pf::json::parse(script.substr(open + 1, script.size() - open - 3)).value_or(Json());
    };
    // Before any location is set, the answer has latitude 0 and an empty address.
    Json before = result(call("udv://dv.getLocation"));
    EXPECT_EQ(before["latitude"], 0);
    EXPECT_EQ(before["address"], "");
    setting.setLatitude(30.5);
    setting.setLongitude(114.25);
    setting.setAddress("湖北省武汉市");
    std::string script = call("udv://dv.getLocation");
    // rfind at position 0 checks that the script starts with this text.
    EXPECT_EQ(script.rfind("javascript:kt.success(\"getLocation\",", 0), 0u);
    Json after = result(script);
    EXPECT_EQ(after["latitude"], 30.5);
    EXPECT_EQ(after["longitude"], 114.25);
    EXPECT_EQ(after["address"], "湖北省武汉市");
    // Accuracy is 1 whatever location is stored.
    EXPECT_EQ(after["accuracy"], 1);
    // The answer has theme_colors "#21C1A1".
    EXPECT_EQ(result(call("udv://dv.getAppSettings"))["theme_colors"], "#21C1A1");

    // From another site's page, a frame or the client's own load: nothing, not even an answer.
    std::size_t n = engine().evaluatedScripts().size();
    engine().frameNavigates("udv://dv.getAppSettings", pf::WebNavigationType::Other, "http://evil.example");
    engine().pageNavigates("udv://dv.getAppSettings", pf::WebNavigationType::Other, false);
    web->loadRequest("udv://dv.getAppSettings");
    EXPECT_EQ(engine().evaluatedScripts().size(), n);

    // Scan mode 1 hands the text back intact; the scanner reports what it read.
    std::function<void(const std::string&)> finish;
    std::string handleCode;
    Screens::add("ScanViewController", [&](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        finish = args.get(keys::didFinish);
        handleCode = args.get(keys::handleCode);
        return pf::ViewController::create();
    });
    // Scan mode 1. The handle code passed to the scanner is the whole call address.
    call("udv://dv.scanQRCode?1?x");
    ASSERT_TRUE(finish);
    EXPECT_EQ(handleCode, "udv://dv.scanQRCode?1?x");
    // Text with a quote, a newline and U+2028. The answer has to carry it through unchanged.
    finish("a\"b\nc\u2028");
    script = lastScript();
    // This answer uses single quotes, unlike the double-quoted answers above.
    EXPECT_EQ(script.rfind("javascript:kt.success('scanQRCode',{'resultStr':", 0), 0u);
    // Searching from position 40 passes the colon in "javascript:" and finds the colon after
    // 'resultStr'. Dropping 3 characters then removes "});".
    auto literal = script.substr(script.find(':', 40) + 1);
    literal = literal.substr(0, literal.size() - 3);
    EXPECT_EQ(pf::json::parse(literal).value_or(Json()), "a\"b\nc\u2028");
    // The newline reaches the page escaped, never as a raw line break.
    EXPECT_EQ(literal.find('\n'), std::string::npos);
}

TEST_F(WebBridgeTest, AjaxAndKtApiReplyByTheirNames)
{
    // Echoes the request method and the q parameter, so the answer shows how the bridge sent the
    // request.
    server.onPath("/api", [](const pf::test::FixtureRequest& r) {
        return FixtureReply::json({{"method", r.method}, {"q", r.param("q")}});
    });
    loadPortalPage();
    // ajax and ktApi answer after a network round trip, so this waits for the new script instead
    // of reading it at once.
    auto callAndWait = [&](const std::string& url) {
        std::size_t before = engine().evaluatedScripts().size();
        engine().pageNavigates(url, pf::WebNavigationType::Other, true);
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return engine().evaluatedScripts().size() > before; }));
        return lastScript();
    };
    auto ajax = [&](Json arg) {
        // The trailing "x" is the closing character the parser cuts off. PageCallParse shows that
        // without it the call does not parse.
        return callAndWait("udv://dv.ajax?" + pf::http::percentEncode(arg.dump()) + "x");
    };
    const std::string api = server.url("/api");
    std::string get = ajax({{"url", api}, {"value", {{"q", "1"}}}, {"host", ""}});
    // A success answer is named by the request's url, written as a script string.
    EXPECT_EQ(get.rfind("javascript:kt.success(" + QNPageCall::scriptString(api) + ",", 0), 0u);
    EXPECT_NE(get.find("\"GET\""), std::string::npos);
    // "method" in capitals as Unicode maps them: the long s of "poſt" is an S.
    for (const char* method : {"post", "poſt"}) {
        std::string post = ajax({{"url", api}, {"value", {{"q", "2"}}}, {"host", ""}, {"method", method}});
        EXPECT_NE(post.find("\"POST\""), std::string::npos) << method;
    }
    // A file url is refused with a fail answer whose second argument is empty.
    EXPECT_EQ(ajax({{"url", "file:///etc/passwd"}, {"value", Json::object()}, {"host", ""}}),
              "javascript:kt.fail(\"file:///etc/passwd\",);");
    // A 404 from the server also becomes a fail answer, named by the url.
    EXPECT_EQ(ajax({{"url", server.url("/missing")}, {"value", Json::object()}, {"host", ""}}),
              "javascript:kt.fail(" + QNPageCall::scriptString(server.url("/missing")) + ",);");

    std::vector<pf::test::FixtureRequest> seen;
    // Catches every path from here on and answers ret 1 with a short list.
    server.onPathPrefix("/", [&](const pf::test::FixtureRequest& r) {
        seen.push_back(r);
        return FixtureReply::json({{"ret", 1}, {"list", Json::array({1, 2})}});
    });
    std::string kt = callAndWait("udv://dv.ktApi?" +
                                 pf::http::percentEncode(Json{{"action", "lbbs/topics"}, {"value", {{"s_net_status", "4g"}}}, {"host", ""}}.dump()) + "x");
    EXPECT_EQ(kt.rfind("javascript:kt.success(\"lbbs/topics\",", 0), 0u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().action(), "lbbs/topics");
    // The page's value wins over the common one of the same name.
    auto params = seen.back().params;
    std::string net;
    for (const auto& [k, v] : params)
        if (k == "s_net_status")
            net = v;
    EXPECT_EQ(net, "4g");

    // An empty or missing action is still the page's action: it goes to the server as it is.
    for (const Json& arg : {Json{{"action", ""}, {"value", {{"q", "3"}}}, {"host", ""}},
                            Json{{"value", {{"q", "4"}}}, {"host", ""}}}) {
        SCOPED_TRACE(arg.dump());
        const std::size_t before = seen.size();
        std::string answer = callAndWait("udv://dv.ktApi?" + pf::http::percentEncode(arg.dump()) + "x");
        EXPECT_EQ(answer.rfind("javascript:kt.success(\"\",", 0), 0u);
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().action(), "");
        EXPECT_EQ(seen.back().param("q"), arg["value"]["q"]);
    }
}

// A page's share to moments hands the kit the picture's address: the share begins at once and
// the picture follows; a picture host that fails leaves the share without a picture.
TEST_F(WebBridgeTest, AShareToMomentsBeginsAtOnceAndItsPictureFollows)
{
    // A 10 by 20 PNG. Its byte count is what the kit must finally report as shared.
    const std::string picture = pf::Image::withColor(pf::Color::rgb255(33, 193, 161), {10, 20})->pngData();
    // The gate holds back the picture's reply, so the test can look at the share before the
    // picture arrives.
    pf::test::FixtureGate gate;
    server.onPath("/pic.png", gate.hold(FixtureReply::text(picture, "image/png")));
    // The second picture host answers 404 with an empty body.
    server.onPath("/gone.png", FixtureReply::text("", "text/html", 404));
    loadPortalPage();
    auto& kit = pf::SharingKit::shared();
    const std::size_t scripts = engine().evaluatedScripts().size();
    // The direct share is recorded during the navigation itself, with the image's url and 0 bytes,
    // before any picture has arrived.
    auto share = [&](const std::string& imgUrl) {
        kit.recorder().clear();
        const Json argument{{"imgUrl", imgUrl}, {"title", "标题"}, {"text", "正文"}, {"url", "http://example.org/a"}};
        engine().pageNavigates("udv://dv.shareToWechatMoments?" + pf::http::percentEncode(argument.dump()) + "x",
                               pf::WebNavigationType::Other, true);
        const auto direct = kit.recorder().entries("shareDirect");
        ASSERT_EQ(direct.size(), 1u);
        EXPECT_EQ(direct[0]["platform"], "WeChatTimeline");
        EXPECT_EQ(direct[0]["content"]["content"], "正文");
        EXPECT_EQ(direct[0]["content"]["defaultContent"], "正文");
        EXPECT_EQ(direct[0]["content"]["title"], "标题");
        EXPECT_EQ(direct[0]["content"]["url"], "http://example.org/a");
        EXPECT_EQ(direct[0]["content"]["image"]["url"], imgUrl);
        EXPECT_EQ(direct[0]["content"]["image"]["bytes"], 0);
    };
    auto sharedBytes = [&]() -> std::optional<std::size_t> {
        const auto shared = kit.recorder().entries("shared");
        if (shared.empty())
            return std::nullopt;
        return shared[0]["imageBytes"].get<std::size_t>();
    };

    share(server.url("/pic.png"));
    // Waits until the picture request is actually being held, then runs all pending work. After
    // that, the checks on the next lines show nothing has been shared yet.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(sharedBytes()) << "the share goes out with its picture";
    EXPECT_TRUE(kit.recorder().entries("shareResult").empty());
    // Once the gate opens, the share goes out with the full picture and reports success.
    gate.open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return sharedBytes().has_value(); }));
    EXPECT_EQ(*sharedBytes(), picture.size());
    ASSERT_EQ(kit.recorder().entries("shareResult").size(), 1u);
    EXPECT_EQ(kit.recorder().entries("shareResult")[0]["state"], "success");

    // A picture host that fails still completes the share, with 0 image bytes and a success
    // result.
    share(server.url("/gone.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return sharedBytes().has_value(); }));
    EXPECT_EQ(*sharedBytes(), 0u);
    EXPECT_EQ(kit.recorder().entries("shareResult")[0]["state"], "success");
    // Nothing on the page's side: the call has no answer.
    EXPECT_EQ(engine().evaluatedScripts().size(), scripts);
}

// Pictures a page picks, uploads and previews. Each picked picture is a file of its own, handed
// to the page by its address; only such an address goes up, an upload answers the page only
// with the server's id, and the viewer opens for web pictures and picked ones.
TEST_F(WebBridgeTest, PickedPicturesUploadAndPreviewOnlyAsHandedOut)
{
    // The picture viewer as a placeholder, so its index and url list can be read.
    Screens::addPlaceholder("LookPictureVC");
    Json uploadReply;
    int uploadStatus = 200;
    std::vector<pf::test::FixtureRequest> uploads;
    // Only the upload action is answered. Any other request gets a 404 and is not recorded as an
    // upload.
    server.onPathPrefix("/", [&](const pf::test::FixtureRequest& r) {
        if (r.action() != "comm/comm_up_img")
            return FixtureReply::text("", "text/html", 404);
        uploads.push_back(r);
        return FixtureReply::text(uploadReply.dump(), "text/html", uploadStatus);
    });
    loadPortalPage();
    // Writes an 8 by 8 PNG in the fixture's home folder. A different red value gives each file
    // different content.
    auto picture = [&](const std::string& name, double red) {
        std::string path = home->file(name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, red, 0.5, 0.5);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    };
    auto call = [&](const std::string& url) {
        std::size_t before = engine().evaluatedScripts().size();
        engine().pageNavigates(url, pf::WebNavigationType::Other, true);
        return engine().evaluatedScripts().size() > before ? lastScript() : std::string();
    };
    auto localIds = [&](const std::string& script) {
        EXPECT_EQ(script.rfind("javascript:kt.success(\"choseImage\",", 0), 0u) << script;
        auto open = script.find(',');
        Json reply = pf::json::parse(script.substr(open + 1, script.size() - open - 3)).value_or(Json());
        std::vector<std::string> ids;
        for (const auto& id : reply["localIds"])
            ids.push_back(id.get<std::string>());
        return ids;
    };
    // The call itself returns no script. The picker must have the given title and limit, and the
    // page hears of the pictures only after the picker has been finished and the run loop has
    // settled.
    auto pick = [&](const std::string& address, std::size_t limit, const std::vector<std::string>& files) {
        EXPECT_EQ(call(address), "");
        auto pickers = pf::ImagePicker::presented();
        EXPECT_EQ(pickers.size(), 1u);
        if (pickers.empty())
            return std::vector<std::string>();
        EXPECT_EQ(pickers[0]->title, "照片");
        EXPECT_EQ(pickers[0]->selectionLimit, int(limit));
        std::size_t before = engine().evaluatedScripts().size();
        pickers[0]->finishPicking(files);
        // The page hears of the pictures once the picker has slid away.
        EXPECT_EQ(engine().evaluatedScripts().size(), before);
        pf::test::settle();
        EXPECT_EQ(engine().evaluatedScripts().size(), before + 1);
        return localIds(lastScript());
    };

    // Two pictures picked at once, within one second, and a third a moment later: three files.
    std::vector<std::string> ids = pick("udv://dv.choseImage&&0", 9, {picture("a.png", 0.1), picture("b.png", 0.9)});
    auto more = pick("udv://dv.choseImage&&1", 1, {picture("c.png", 0.5)});
    ids.insert(ids.end(), more.begin(), more.end());
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
    for (const auto& id : ids) {
        ASSERT_EQ(id.rfind("file://", 0), 0u) << id;
        EXPECT_TRUE(pf::Image::fromFile(id.substr(7))) << id;
    }

    // serverId is what the page should hear back, and sent says whether the file should reach the
    // server.
    struct Upload {
        const char* what;
        std::string address;
        Json reply;
        int status;
        std::optional<std::string> serverId;  // none: the page hears nothing
        bool sent;
    };
    // A real image file that no picker handed out.
    const std::string neverHandedOut = "file://" + picture("d.png", 0.3);
    // Only addresses handed out by a picker are sent. A 500 status, or a reply that is not JSON,
    // sends the file but the page hears nothing.
    for (const Upload& u : {Upload{"a handed-out file", ids[0], {{"ret", 1}, {"img_id", 77}}, 200, "77", true},
                            Upload{"with its progress bar", ids[2], {{"ret", 1}, {"img_id", 78}}, 200, "78", true},
                            Upload{"never handed out", neverHandedOut, {{"ret", 1}, {"img_id", 79}}, 200, std::nullopt, false},
                            Upload{"the server fails", ids[1], {{"ret", 1}, {"img_id", 80}}, 500, std::nullopt, true},
                            Upload{"a reply that is no JSON", ids[1], "oops", 200, std::nullopt, true}}) {
        SCOPED_TRACE(u.what);
        uploadReply = u.reply;
        uploadStatus = u.status;
        const std::size_t sentBefore = uploads.size(), scriptsBefore = engine().evaluatedScripts().size();
        // The progress flag is "1" only for the case with id 78.
        const std::string flag = u.serverId == "78" ? "1" : "0";
        // An upload never answers the page at once; any answer comes after the request.
        EXPECT_EQ(call("udv://dv.uploadImage&&" + flag + "&&" + u.address), "");
        if (u.serverId) {
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return engine().evaluatedScripts().size() > scriptsBefore; }));
            EXPECT_EQ(lastScript(), QNPageCall::successScript("uploadImage", Json{{"serverId", *u.serverId}}));
        } else {
            // Nothing in flight and nothing waiting: whatever the page would hear has come.
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return pf::HttpClient::shared().activeCount() == 0; }));
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(engine().evaluatedScripts().size(), scriptsBefore) << lastScript();
        }
        ASSERT_EQ(uploads.size(), sentBefore + (u.sent ? 1 : 0));
        if (u.sent) {
            ASSERT_EQ(uploads.back().parts.size(), 1u);
            // Each upload carries one file part, named "0_test.jpg".
            EXPECT_EQ(uploads.back().parts[0].fileName, "0_test.jpg");
        }
        pf::test::settle();
    }

    struct Preview {
        const char* what;
        Json argument;
        std::optional<std::int64_t> index;  // none: no viewer
    };
    const std::string web1 = "http://example.com/1.jpg";
    // index is where current sits in urls, with the first match winning. The viewer does not open
    // when current is missing from the list, when any url is a file that was never handed out,
    // when the list is empty, or when current is not text.
    for (const Preview& p : {Preview{"web and picked pictures", {{"current", ids[1]}, {"urls", {web1, ids[0], ids[1]}}}, 2},
                             Preview{"the first of equal ones", {{"current", web1}, {"urls", {web1, web1}}}, 0},
                             Preview{"current not among them", {{"current", ids[2]}, {"urls", {web1, ids[0]}}}, std::nullopt},
                             Preview{"a file never handed out", {{"current", web1}, {"urls", {web1, neverHandedOut}}}, std::nullopt},
                             Preview{"no pictures", {{"current", web1}, {"urls", Json::array()}}, std::nullopt},
                             Preview{"current not a text", {{"current", 1}, {"urls", {web1}}}, std::nullopt}}) {
        SCOPED_TRACE(p.what);
        dismiss();
        EXPECT_EQ(call("udv://dv.previewImage?" + pf::http::percentEncode(p.argument.dump()) + "x"), "");
        auto viewer = std::dynamic_pointer_cast<PlaceholderViewController>(shown());
        if (!p.index) {
            EXPECT_FALSE(shown());
            continue;
        }
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->screenClassName(), "LookPictureVC");
        // The viewer gets the index and the page's url list exactly as they came.
        EXPECT_EQ(viewer->args().get(keys::index), *p.index);
        std::vector<std::string> urls;
        for (const auto& u : p.argument["urls"])
            urls.push_back(u.get<std::string>());
        EXPECT_EQ(viewer->args().get(keys::imgUrlStrs), urls);
    }
}

TEST(PageCallParse, ArgumentsAndNames)
{
    // Without a closing character after the argument, the call does not parse.
    EXPECT_FALSE(QNPageCall::parse("udv://dv.previewImage?{\"urls\":[]"));  // closing character missing
    EXPECT_TRUE(QNPageCall::parse("udv://dv.previewImage?{\"urls\":[]}x"));
    // A percent-encoded "&&" does not count as the separator.
    EXPECT_FALSE(QNPageCall::parse("udv://dv.choseImage%26%260"));
    // A null url makes an ajax call fail to parse.
    EXPECT_FALSE(QNPageCall::parse("udv://dv.ajax?{\"url\":null,\"value\":{},\"host\":\"\"}x"));
    EXPECT_FALSE(QNPageCall::parse("udv://dv.nothing"));
    // The argument is cut by characters, not bytes: full-width brackets around it, escaped as a
    // web view reports them or not.
    const Json object = {{"action", "lbbs/topics"}, {"value", Json::object()}, {"host", "中"}};
    // Each full-width bracket is three bytes in UTF-8. Cutting one character on each side
    // therefore leaves the JSON intact whether or not the brackets arrive percent-encoded.
    for (const std::string& around : {pf::http::percentEncode("（" + object.dump() + "）"), "（" + object.dump() + "）"}) {
        auto call = QNPageCall::parse("udv://dv.ktApi" + around);
        ASSERT_TRUE(call) << around;
        EXPECT_EQ(call->method, QNPageCall::KtApi);
        EXPECT_EQ(call->argument, object);
    }
    // "&&1" turns on the progress flag, and the rest of the address is the file.
    auto upload = QNPageCall::parse("udv://dv.uploadImage&&1&&file:///tmp/tmp1.jpg");
    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->uploadShowsProgress);
    EXPECT_EQ(upload->uploadFile, "file:///tmp/tmp1.jpg");
    // The text between the two "?" is the mode; what follows the second "?" is the scan suffix.
    auto scan = QNPageCall::parse("udv://dv.scanQRCode?2?k=v");
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->scanMode, "2");
    EXPECT_EQ(scan->scanSuffix, "k=v");
    // Whatever the name holds, the fail script's argument parses back to the same text as JSON and
    // contains no raw U+2028.
    for (const std::string name : {"a'b", "x\");alert(1);//", "\u2028", "http://a/?b=c&d"}) {
        std::string script = QNPageCall::failScript(name);
        std::string literal = script.substr(std::string("javascript:kt.fail(").size());
        literal = literal.substr(0, literal.size() - 3);
        EXPECT_EQ(pf::json::parse(literal).value_or(Json()), name);
        EXPECT_EQ(literal.find("\u2028"), std::string::npos);
    }
}

}  // namespace
