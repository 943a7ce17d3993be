/*
 * Checks the main RunLoop on a manual clock that starts at 1000 seconds. advance moves time
 * forward and fires each due task in due order, including tasks scheduled by other tasks when they
 * fall inside the advanced span. Repeating and one-shot timers, cancellation by id, posts from
 * another thread, and callbacks bound to an owner that may go away are each covered.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using pf::RunLoop;

class RunLoopTest : public ::testing::Test {
protected:
    // Fixing the clock at 1000 makes every now() below predictable: a task due after 1.0 runs at
    // 1001.
    void SetUp() override { RunLoop::main().useManualClock(1000); }
};

TEST_F(RunLoopTest, AdvanceFiresTimersInDueOrderAndMovesTheClock)
{
    std::vector<std::string> fired;
    auto& loop = RunLoop::main();
    loop.schedule(2.0, [&] { fired.push_back("b@" + std::to_string(int(loop.now()))); });
    loop.schedule(1.0, [&] { fired.push_back("a@" + std::to_string(int(loop.now()))); });
    // Tasks due at the same time run in the order they were scheduled.
    loop.schedule(1.0, [&] { fired.push_back("a2"); });
    loop.schedule(5.0, [&] { fired.push_back("late"); });
    // Advancing 3 seconds fires the tasks due at 1001 and 1002 but not the one at 1005, and leaves
    // now at 1003.
    loop.advance(3.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1001", "a2", "b@1002"}));
    EXPECT_DOUBLE_EQ(loop.now(), 1003);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsCadenceUntilOwnerDropsIt)
{
    int count = 0;
    // Repeats every 60 seconds from 1000, and the returned handle is what keeps it alive.
    auto timer = pf::Timer::scheduled(60, true, [&] { ++count; });
    RunLoop::main().advance(59);
    EXPECT_EQ(count, 0);
    RunLoop::main().advance(1);
    EXPECT_EQ(count, 1);
    // Two more periods, at 1120 and 1180, bring the count to 3.
    RunLoop::main().advance(120);
    EXPECT_EQ(count, 3);
    timer.reset();  // the owner goes: the timer goes with it
    RunLoop::main().advance(600);
    EXPECT_EQ(count, 3);
}

TEST_F(RunLoopTest, OneShotTimerInvalidatesItselfAndCanBeFiredEarly)
{
    int count = 0;
    auto timer = pf::Timer::scheduled(5, false, [&] { ++count; });
    EXPECT_TRUE(timer->isValid());
    // fire runs the callback at once; for a one-shot timer that also invalidates it, so the later
    // advance past its due time runs nothing.
    timer->fire();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer->isValid());
    RunLoop::main().advance(10);
    EXPECT_EQ(count, 1);
}

TEST_F(RunLoopTest, TaskScheduledFromTimerRunsWithinTheSameAdvance)
{
    std::vector<double> times;
    auto& loop = RunLoop::main();
    loop.schedule(1, [&] {
        times.push_back(loop.now());
        // Scheduled at 1001 for one second later, so it is due at 1002, still inside the
        // 2.5-second advance.
        loop.schedule(1, [&] { times.push_back(loop.now()); });
    });
    loop.advance(2.5);
    EXPECT_EQ(times, (std::vector<double>{1001, 1002}));
}

TEST_F(RunLoopTest, PostsFromOtherThreadsArriveOnTheLoop)
{
    auto mainThread = std::this_thread::get_id();
    bool ranOnMain = false;
    std::thread worker([&] { RunLoop::main().post([&] { ranOnMain = std::this_thread::get_id() == mainThread; }); });
    // runUntil runs the loop, executing the worker's post on this thread, until the flag is set.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ranOnMain; }, 5));
    worker.join();
}

TEST_F(RunLoopTest, CancelledTimerNeverFires)
{
    bool fired = false;
    auto id = RunLoop::main().schedule(1, [&] { fired = true; });
    RunLoop::main().cancel(id);
    RunLoop::main().advance(2);
    EXPECT_FALSE(fired);
}

TEST_F(RunLoopTest, ABoundCallbackPassesOnWhatItsFunctionTakesAndNothingOnceTheOwnerHasGone)
{
    struct Owner {};
    auto owner = std::make_shared<Owner>();
    std::vector<std::string> heard;
    auto withReply = pf::weakBind(owner, [&heard](Owner&, const std::string& reply) { heard.push_back(reply); });
    auto ownerOnly = pf::weakBind(owner, [&heard](Owner&) { heard.push_back("tick"); });
    // What each callback can be called with is known without running its body.
    static_assert(std::is_invocable_v<decltype(withReply), const std::string&>);
    static_assert(!std::is_invocable_v<decltype(withReply)>);
    static_assert(std::is_invocable_v<decltype(ownerOnly)>);
    static_assert(std::is_invocable_v<decltype(ownerOnly), int>);  // a sender it does not want

    withReply(std::string("ok"));
    ownerOnly(7);
    // dispatchAfter runs the function after the delay, and only if the owner is still alive then.
    pf::dispatchAfter(1, owner, [&heard](Owner&) { heard.push_back("later"); });
    RunLoop::main().advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"ok", "tick", "later"}));

    pf::dispatchAfter(1, owner, [&heard](Owner&) { heard.push_back("too late"); });
    // With the owner gone, the direct calls and the pending dispatchAfter all do nothing, so heard
    // keeps its three entries.
    owner.reset();
    withReply(std::string("too late"));
    ownerOnly();
    RunLoop::main().advance(1);
    EXPECT_EQ(heard.size(), 3u);
}
