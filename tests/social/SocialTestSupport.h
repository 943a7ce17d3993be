/*
 * Shared base of the social screen tests. SetUp points the client at a fresh fixture server,
 * stores a signed-in session for kMe and shows a table controller inside a navigation controller.
 * Tests then push their screens onto nav, register replies with server.onAction and read back what
 * was sent with server.requestsForAction. The wait helpers spin the main run loop until a
 * condition holds or a time limit passes. TearDown stops the server before the base class clears
 * the rest.
 */
#pragma once

// The fixture of the friends-and-messages screens: a fixture server, a signed-in user (uid
// 10001) in the session store, and a plain screen in a navigation controller to push from.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ApiUrl.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace socialtest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

inline constexpr const char* kMe = "10001";

class SocialTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        signIn();
        root = pf::TableViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    // Any uid may be signed in; the session id and picture are the same for all of them.
    static void signIn(const std::string& uid = kMe)
    {
        ASSERT_TRUE(SQLDataBase().save(
            Json{{"phone", "13900000001"}, {"phone_uid", uid}, {"session_id", "sess-1"}, {"img_id", "9001"}}));
    }
    static void signOut() { ASSERT_TRUE(SQLDataBase().save(Json{{"phone", "0"}, {"phone_uid", "600"}})); }

    // Returns false if done is still false once the given seconds have passed.
    bool waitFor(const std::function<bool()>& done, double seconds = 5)
    {
        return pf::RunLoop::main().runUntil(done, seconds);
    }
    // Waits for at least count, so extra requests still satisfy it.
    bool waitForRequests(const std::string& action, std::size_t count)
    {
        return waitFor([&] { return server.requestsForAction(action).size() >= count; });
    }
    // Returns null when no alert appears within the wait.
    std::shared_ptr<pf::AlertView> waitForAlert()
    {
        waitFor([] { return pf::test::visibleAlert() != nullptr; });
        return pf::test::visibleAlert();
    }

    pf::test::FixtureServer server;
    std::shared_ptr<pf::TableViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
};

}  // namespace socialtest
