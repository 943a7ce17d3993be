#pragma once

// The fixture of the account screens: a fixture server that answers device registration, a
// registered device in the session store, a plain screen in a navigation controller to present
// the log-in screen from, and a record of the log-in status notifications.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "platform/foundation/Home.h"
#include "core/CoreNotifications.h"
#include "core/Screens.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "users/LoginViewController.h"

namespace usertest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;
using Rows = std::map<std::string, std::string>;

inline constexpr const char* kVendorId = "5A0C3B6E-1F2D-4C8B-9A7E-0123456789AB";
inline const Rows kDeviceRows = {{"ret", "1"}, {"udid", "700123"}, {"safe_md5", "proof-9f8e"},
                                 {"phone_uid", "700123"}, {"session_id", "sess-dev"}, {"pdlist-ver", "3"}};

// The community's settings made of `items` ({"key", "setting"} objects), applied at once.
inline void useSettings(const Json& items)
{
    const Json document = {{"ret", 1}, {"list", items}};
    const std::string name = QNAppSetting::appSettingFileName();
    EXPECT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
    QNAppSetting::standardSetting().updateData();
}

// The community's settings with code checking on or off.
inline void setCodeChecking(bool on)
{
    useSettings(Json::array({{{"key", "isOpenValidateCode"}, {"setting", on ? "0" : "1"}}}));
}


// Writes the window's picture to $USERS_PNG_DIR/<name>.png when that is set, for a person to
// look at; nothing otherwise.
inline void keepPicture(pf::View& view, const std::string& name)
{
    const char* folder = std::getenv("USERS_PNG_DIR");
    if (!folder)
        return;
    auto surface = pf::test::render(view);
    if (surface)
        cairo_surface_write_to_png(surface.get(), (std::string(folder) + "/" + name + ".png").c_str());
}

class UserTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        pf::VendorIdentifier::setIdentifierForVendor(kVendorId);
        server.onAction("comm/get_udid_info", FixtureReply::json({{"ret", 1}, {"udid", "800456"}, {"safe_md5", "proof-new"}}));
        server.onAction("comm/get_udid_session", FixtureReply::json({{"ret", 1}, {"session_id", "sess-new"}}));
        Json device = Json::object();
        for (const auto& [key, value] : kDeviceRows)
            device[key] = value;
        ASSERT_TRUE(SQLDataBase().save(device));
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(
            token, notify::kUserLoginStatus, nullptr,
            [this](const pf::Notification& n) { announcements.push_back(n.userInfo); });
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    bool waitForRequests(std::size_t count)
    {
        return waitFor([&] { return server.requestCount() >= count; });
    }
    static Rows store() { return SQLDataBase().query().value_or(Rows{}); }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            out.push_back(r.action());
        return out;
    }
    // The parameters a request of the screen set itself (the common ones left out).
    static std::map<std::string, std::string> own(const FixtureRequest& request,
                                                  const std::vector<std::string>& names)
    {
        std::map<std::string, std::string> out;
        for (const auto& name : names)
            if (auto v = request.findParam(name))
                out[name] = *v;
        return out;
    }
    static std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (const auto& e : pf::AnalyticsService::usage().recorder().entries("event"))
            out.push_back(pf::json::describe(e, "event"));
        return out;
    }
    // The log-in screen presented over the root screen as the entry does it.
    std::shared_ptr<LoginViewController> presentLogin()
    {
        EXPECT_TRUE(Screens::perform("tologinWithVC", {}, nav));
        pf::test::settle();
        return loginScreen();
    }
    std::shared_ptr<LoginViewController> loginScreen() const
    {
        auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
        return presented ? std::dynamic_pointer_cast<LoginViewController>(presented->viewControllers().front())
                         : nullptr;
    }
    std::shared_ptr<pf::NavigationController> loginNav() const
    {
        return std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
    }
    // The alert up now as "title|message", "" when none; it is closed.
    static std::string takeAlert()
    {
        auto alert = pf::test::visibleAlert();
        if (!alert)
            return "";
        std::string text = alert->title() + "|" + alert->message();
        pf::test::chooseAlertButton(alert->numberOfButtons() - 1);
        pf::test::settle();
        return text;
    }

    pf::test::FixtureServer server;
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<int> token;
    std::vector<Json> announcements;
};

}  // namespace usertest
