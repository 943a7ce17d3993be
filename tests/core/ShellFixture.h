/*
 * Shared start-up fixture for the shell's screen tests. The helper functions build the
 * app-settings reply: a theme colour, a tab list and a navigation entry. InfoOverride points the
 * main bundle at a temporary folder holding an edited Info.json for as long as it lives.
 * ShellStartTest routes the API root to a FixtureServer with canned replies for the start-up
 * actions, and launch() then creates and starts an AppDelegate. The settings member is read each
 * time a request arrives, so a test may change it any time before launch(). TearDown stops the
 * server first, then detaches the root controller and clears the API root and the shared settings.
 */
#pragma once

// The start-up fixture shared by the shell's screen tests: a fixture server answering what
// start-up asks, fresh shell state, and a launched application delegate.

#include <gtest/gtest.h>

#include "core/ApiUrl.h"
#include "core/AppDelegate.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/RootViewController.h"
#include "core/Screens.h"
#include "core/UpdateSoftware.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AppBadge.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace shelltest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// The selected image name is the plain one plus "_s": tab(0, "首页") gives img "tab_home", img_s
// "tab_home_s" and an empty page object.
inline Json tab(int id, const std::string& name, Json page = Json::object(), const std::string& img = "tab_home")
{
    return {{"id", id}, {"name", name}, {"img", img}, {"img_s", img + "_s"}, {"page", std::move(page)}};
}

// Each entry's "setting" is itself a JSON text, so the tab list is dumped as {"tabs":[...]};
// entries in `more` follow the three fixed ones, and the reply carries ret 1 and app_status 0.
inline Json settingsWith(const Json& tabs, std::vector<Json> more = {})
{
    Json list = Json::array();
    list.push_back({{"key", "themecolor"}, {"setting", R"({"color":"#2E8BC0"})"}});
    list.push_back({{"key", "tabs"}, {"setting", Json{{"tabs", tabs}}.dump()}});
    // The home tab names its pages from this; without it the home greets with a notice.
    list.push_back({{"key", "navigation"}, {"setting", R"([{"kind_id":1,"kind":"热点"}])"}});
    for (auto& item : more)
        list.push_back(std::move(item));
    return {{"ret", 1}, {"app_status", 0}, {"list", list}};
}

// The ids are not in list order, and the third tab has id 3, an empty name and the tab_post image.
inline const Json kFourTabs = Json::array({tab(0, "首页"), tab(1, "社区"), tab(3, "", {}, "tab_post"), tab(2, "我的")});

// The property list with some values changed, for as long as this object lives.
class InfoOverride {
public:
    // previous_ is taken in the initialiser list before the path changes, so the destructor can
    // put the original resource path back.
    explicit InfoOverride(const std::function<void(Json& info)>& edit)
        : previous_(pf::Bundle::main().resourcePath())
    {
        // A copy of the current info dictionary is edited, so values the edit leaves alone keep
        // their bundled contents.
        Json info = pf::Bundle::main().infoDictionary();
        edit(info);
        EXPECT_TRUE(pf::file::write(folder_.file("Info.json"), info.dump()));
        pf::Bundle::main().setResourcePath(folder_.path());
    }
    ~InfoOverride() { pf::Bundle::main().setResourcePath(previous_); }
    // Another resource file of the overriding folder.
    void write(const std::string& name, const std::string& content) { EXPECT_TRUE(pf::file::write(folder_.file(name), content)); }

private:
    pf::test::TempHome folder_;
    std::string previous_;
};

// The screen on top of the navigation controller that `from` presents, as T.
template <class T>
std::shared_ptr<T> presentedScreen(const pf::ViewController& from)
{
    // Null when `from` presents nothing, presents something other than a navigation controller, or
    // has a top screen that is not a T.
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(from.presentedViewController());
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
}

class ShellStartTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction("comm/get_udid_info", FixtureReply::json({{"ret", 1}, {"udid", "u-1"}, {"safe_md5", "m"}}));
        server.onAction("comm/get_udid_session", FixtureReply::json({{"ret", 1}, {"session_id", "s-1"}}));
        // Captures this, so each request is answered with whatever `settings` holds at that moment
        // rather than at SetUp.
        server.onAction("app/get_app_settings", [this](const FixtureRequest&) { return FixtureReply::json(settings); });
        server.onAction("comm/user_status_all", FixtureReply::json({{"ret", 1}}));
        server.onAction("lbbs/class_api", FixtureReply::json({{"ret", 1}, {"list", Json::array()}}));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        // Detaching the root controller before the delegate is released lets the window let go of
        // the screens before the app goes.
        if (app && app->window)
            app->window->setRootViewController(nullptr);
        app.reset();
        ApiUrl::setServerRoot("");
        // Clears the shared settings object so the next test starts with no tabs or theme from
        // this one.
        QNAppSetting::standardSetting().reset();
        UITest::TearDown();
    }

    void launch(const Json& options = nullptr)
    {
        app = AppDelegate::create();
        // A fatal failure here returns from launch() only, and the calling test then goes on.
        ASSERT_TRUE(app->didFinishLaunchingWithOptions(options));
    }
    // Spins the main run loop until `done` returns true or the limit of 20 passes; the result
    // tells which came first.
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    std::shared_ptr<pf::ViewController> root() const { return app->window->rootViewController(); }
    // Null while the root is not the tab frame, for example before start-up has built it.
    std::shared_ptr<RootViewController> tabFrame() const { return std::dynamic_pointer_cast<RootViewController>(root()); }
    bool tabFrameShown() const { return tabFrame() != nullptr; }
    void storeSettings(const Json& document)
    {
        std::string name = QNAppSetting::appSettingFileName();
        // Archives the document under the file name the settings class uses, in the documents
        // folder, so a launch can find the stored settings there.
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> out;
        // Actions are listed in the order the server received them.
        for (const auto& r : server.requests())
            out.push_back(r.action());
        return out;
    }
    static std::string titleOf(const std::shared_ptr<pf::ViewController>& holder)
    {
        return holder->tabBarItem()->title();
    }

    pf::test::FixtureServer server;
    Json settings = settingsWith(kFourTabs);
    std::shared_ptr<AppDelegate> app;
};

}  // namespace shelltest
