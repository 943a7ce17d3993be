// An exception from a screen's code where the loop or the toolkit runs it (a touch, a timer, a
// posted task, an answer) is logged as an error saying what was being done, the loop goes on,
// and in the test programs the line fails the running test.
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pf;

namespace {

class CallbackFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();
        Log::setSink([this](Log::Level level, const std::string& line) {
            if (level == Log::Level::Error)
                errors.push_back(line);
        });
    }
    void TearDown() override { Log::setSink({}); }

    // A button in the window whose action throws once `failing` is set, and counts the taps
    // it took.
    std::shared_ptr<Button> button(const Rect& frame, bool failing)
    {
        auto b = Button::create(frame);
        b->addTarget(
            [this, failing](Control&) {
                ++taps;
                if (failing)
                    throw std::runtime_error("boom in an action");
            },
            ControlEvent::TouchUpInside);
        window->addSubview(b);
        return b;
    }

    std::shared_ptr<Window> window;
    std::vector<std::string> errors;
    int taps = 0;
};

TEST_F(CallbackFailureTest, AThrowIsLoggedWithWhatWasBeingDoneAndTheLoopGoesOn)
{
    test::FixtureServer server;
    server.onPath("/answer", test::FixtureReply::json({{"ret", 1}}));
    HttpClient client;

    struct Case {
        const char* where;
        std::string line;  // the start of the error line
        std::function<void()> provoke;
    };
    const std::vector<Case> cases = {
        {"a posted task", "a task on the main queue failed: boom in a task",
         [] {
             dispatchAsync([] { throw std::runtime_error("boom in a task"); });
             RunLoop::main().runUntilIdle();
         }},
        {"a timer", "a timer failed: boom in a timer",
         [] {
             auto timer = Timer::scheduled(0.5, false, [] { throw std::logic_error("boom in a timer"); });
             RunLoop::main().advance(1);
         }},
        {"a touch", "a touch ending at (50, 50) failed: boom in an action",
         [this] {
             button({0, 0, 100, 100}, true);
             window->touchBegan({50, 50});
             window->touchEnded({50, 50});
         }},
        {"an answer", "the answer to " + server.url("/answer"),
         [&] {
             bool answered = false;
             auto task = client.get(server.url("/answer"), {}, {}, [&](const HttpResult&) {
                 answered = true;
                 throw std::runtime_error("boom in an answer");
             });
             EXPECT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 30));
             RunLoop::main().runUntilIdle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        errors.clear();
        // What the test programs do with the line, caught here instead of failing this test.
        ::testing::TestPartResultArray failures;
        bool postedRan = false, timerRan = false;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            c.provoke();
            // The loop goes on: work queued after the failure still runs.
            dispatchAsync([&] { postedRan = true; });
            dispatchAfter(0.25, [&] { timerRan = true; });
            RunLoop::main().advance(0.5);
        }
        EXPECT_TRUE(postedRan);
        EXPECT_TRUE(timerRan);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(" failed: boom in "), std::string::npos) << errors[0];
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(errors[0]), std::string::npos)
            << failures.GetTestPartResult(0).message();
    }
}

// A touch whose action threw leaves no finger down: the next touch starts afresh and reaches
// the control under it.
TEST_F(CallbackFailureTest, TheTouchAfterAFailedOneIsDeliveredAsAnyOther)
{
    button({0, 0, 100, 100}, true);
    button({0, 200, 100, 100}, false);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        window->touchBegan({50, 50});
        window->touchEnded({50, 50});
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(window->isTouchDown());
    window->touchBegan({50, 250});
    window->touchEnded({50, 250});
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
