#pragma once

// Screens and requests against the demo server's own code over real HTTP: a demo community on a
// free port with the areas a test names, the client pointed at it and its device registered as
// the client does at start. Header only: the demo server's library is built on the test support
// library, so the support library cannot hold code that calls it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/demo-server/DemoServer.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/UITest.h"
#include "users/UserSession.h"

namespace pf::test {

class DemoUITest : public UITest {
protected:
    // Registers the demo server's areas the test needs (registerXxxActions(demo)).
    virtual void registerDemoActions() = 0;

    void SetUp() override
    {
        UITest::SetUp();
        registerDemoActions();
        ApiUrl::setServerRoot(demo.baseUrl());
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    static bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 20); }
    // The demo server's answer to one request of the client's own kind.
    static Json ask(const std::string& action, const Json& parameters)
    {
        std::optional<Json> reply;
        NetRequest().urlStr(action, parameters, [&](const Json& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); }));
        return reply.value_or(Json::object());
    }
    // Signs a demo account in as the log-in screen does.
    static void logIn(const std::string& phone)
    {
        auto reply = ask("c/login_community", UserSession::loginParameters(phone, "qinghu2015", false));
        ASSERT_EQ(json::intValue(reply, "ret"), 1);
        ASSERT_FALSE(UserSession::signIn(reply));
    }

    DemoServer demo{0, file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

}  // namespace pf::test
