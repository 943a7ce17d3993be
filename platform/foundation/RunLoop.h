#pragma once

#include "platform/foundation/WeakBind.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pf {

// The main run loop: one queue of tasks, timers and delayed calls, and the clock they are
// measured against. Everything the client does runs on it. Other threads (HTTP transfers)
// only `post` work to it.
//
// The clock is either real (the programs) or manual (tests): with a manual clock, time moves
// only through `advance`, which fires what falls due in order, so no test ever sleeps.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    static RunLoop& main();

    // Seconds since 1970 by this loop's clock.
    double now() const;
    bool isManualClock() const;
    // Switches to a manual clock standing at `secondsSince1970`; drops pending timers and tasks
    // so each test starts from a clean loop.
    void useManualClock(double secondsSince1970 = 1.7e9);
    void useRealClock();
    // Manual clock only: moves time forward, running posted tasks and every timer that falls
    // due on the way, in order of due time (then of scheduling).
    void advance(double seconds);

    // Thread-safe: queues `task` to run on the loop's next turn.
    void post(Task task);

    // Schedules `task` after `delay` seconds; repeats every `interval` seconds when interval > 0.
    TimerId schedule(double delay, Task task, double interval = 0);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;

    // Runs posted tasks and timers already due, until none is left. Time does not move.
    void runUntilIdle();
    // Runs the loop until `done()` holds or `timeoutSeconds` of wall time pass; waits (without
    // spinning) for tasks posted by other threads. With a real clock, timers fire as they fall
    // due; with a manual clock only posted work runs. Returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // One turn: runs what is ready, otherwise waits up to `maxWaitSeconds` for work.
    // Returns true when something ran.
    bool runOnce(double maxWaitSeconds);
    // Runs until `quit()` (the headless programs).
    void run();
    void quit();

    // Seconds until the next timer falls due (negative: none). Lets a host loop (GLib) sleep.
    double secondsUntilNextTimer() const;
    // Called from any thread whenever work is posted; a host loop uses it to wake up.
    void setWakeupHandler(std::function<void()> handler);

    RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    struct TimerEntry {
        TimerId id;
        double interval;
        std::shared_ptr<Task> task;
    };
    using TimerKey = std::pair<double, std::uint64_t>;  // due time, sequence

    bool runPosted();
    bool fireNextDue(double limit);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<TimerKey, TimerEntry> timers_;
    std::map<TimerId, TimerKey> timerKeys_;
    std::uint64_t sequence_ = 0;
    TimerId nextId_ = 1;
    bool manual_ = false;
    double manualNow_ = 0;
    bool quit_ = false;
    std::function<void()> wakeup_;
};

// A timer owned by whoever holds it: it fires on the main loop until invalidated, and it is
// invalidated when the last reference goes, so a timer held as a member dies with its owner.
class Timer {
public:
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> fire);
    // Fires on `owner` while it lives (see weakBind); hold the timer to keep it running.
    template <class T, class F>
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, const std::shared_ptr<T>& owner, F f)
    {
        return scheduled(interval, repeats, std::function<void()>(weakBind(owner, std::move(f))));
    }
    ~Timer();
    void invalidate();
    bool isValid() const;
    // Fires now, out of schedule (a repeating timer keeps its schedule).
    void fire();
    double interval() const { return interval_; }

private:
    Timer() = default;
    RunLoop::TimerId id_ = 0;
    double interval_ = 0;
    bool repeats_ = false;
    bool valid_ = false;
    std::shared_ptr<std::function<void()>> action_;
};

// A delayed call; the task (and whatever it captures) is kept until it runs.
void dispatchAfter(double delaySeconds, std::function<void()> task);
// A delayed call on `owner`, dropped when the owner has gone by then (see weakBind).
template <class T, class F>
void dispatchAfter(double delaySeconds, const std::shared_ptr<T>& owner, F f)
{
    dispatchAfter(delaySeconds, std::function<void()>(weakBind(owner, std::move(f))));
}
// Runs on the main loop's next turn.
void dispatchAsync(std::function<void()> task);

// Runs a piece of client code on behalf of the loop or the toolkit (a posted task, a timer, a
// touch, an answer). Whatever it throws stops here: the line "<what> failed: <reason>" goes to
// the log as an error, the failure report hears it, and the caller goes on with its next
// piece of work. False when it threw.
bool runGuarded(const char* what, const std::function<void()>& work);
// The same, with the description made only when it is needed (a web address to redact).
bool runGuarded(const std::function<std::string()>& describe, const std::function<void()>& work);
// Told of every failure runGuarded stops (the message of its log line). The test programs
// turn it into a failure of the running test, so a fault that the loop survives never hides.
// None by default.
void setCallbackFailureReport(std::function<void(const std::string&)> report);

}  // namespace pf
