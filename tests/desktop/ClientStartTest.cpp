#include "app/desktop/ClientStart.h"

#include "platform/foundation/HttpLibrary.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/Idle.h"

#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// The window holds the HTTP library back until it has painted its first screen; the start-up
// decides whether there is a screen to paint before a reply comes.
class ClientStartTest : public ShellStartTest {
protected:
    void TearDown() override
    {
        pf::http::releaseLibraryLoading();
        ShellStartTest::TearDown();
    }
    // Within less than the hold's own bound, so a registration that waited it out fails.
    bool waitWithinTheHold(const std::function<bool()>& done)
    {
        return pf::RunLoop::main().runUntil(done, pf::http::kLibraryHoldSeconds * 0.8);
    }
};

TEST_F(ClientStartTest, AFirstStartRegistersAtOnceAndTheTabFrameFollowsTheReply)
{
    app = startClient(LibraryLoading::AfterFirstFrame);
    ASSERT_TRUE(app->window);
    EXPECT_EQ(root(), nullptr) << "nothing to paint before the settings come";
    EXPECT_FALSE(pf::http::libraryLoadingHeld()) << "the first frame waits on the registration";
    ASSERT_TRUE(waitWithinTheHold([&] { return clientIsUp(*app->window); }));
    auto firstThree = actions();
    firstThree.resize(3);
    EXPECT_EQ(firstThree, (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session", "app/get_app_settings"}));
}

TEST_F(ClientStartTest, AStartFromStoredSettingsPaintsFirstAndHoldsItsRequestsUntilThen)
{
    storeSettings(settings);
    app = startClient(LibraryLoading::AfterFirstFrame);
    ASSERT_TRUE(app->window);
    EXPECT_TRUE(clientIsUp(*app->window)) << "built from the stored settings, before any reply";
    EXPECT_TRUE(pf::http::libraryLoadingHeld());
    // What the window does once that frame is painted.
    pf::http::releaseLibraryLoading();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_FALSE(server.requestsForAction("comm/user_status_all").empty()) << "the tab frame's start tasks went out";
}

}  // namespace
