#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

// A writing test: the UI world, a fixture server as the community and a signed-in user.
class WritingTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        signIn();
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    static void signIn()
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"phone", "13900000001"}}));
    }
    static void signOut() { SQLDataBase().deleteData(); }

    std::vector<pf::test::FixtureRequest> requests(const std::string& action) const
    {
        return server.requestsForAction(action);
    }
    bool waitForRequests(const std::string& action, std::size_t n)
    {
        return pf::RunLoop::main().runUntil([&] { return requests(action).size() >= n; });
    }
    // Every transfer under way answered and its completion run.
    static ::testing::AssertionResult finishTransfers() { return pf::test::waitUntilIdle(); }
    static pf::ImagePtr picture(int shade) { return pf::Image::withColor(pf::Color::rgb255(shade, 90, 160), {40, 30}); }

    // Picture uploads answered with ids from 500 in order of answer; held at `gate` when given.
    void answerUploads(const pf::test::FixtureGate* gate = nullptr)
    {
        pf::test::FixtureHandler answer = [this](const pf::test::FixtureRequest&) {
            return pf::test::FixtureReply::json({{"ret", 1}, {"img_id", 500 + uploads++}});
        };
        server.onAction("comm/comm_up_img", gate ? gate->hold(answer) : answer);
    }

    pf::test::FixtureServer server;
    std::atomic<int> uploads{0};
};
