/*
 * Implements the main run loop: a mutex-guarded queue of posted tasks plus timers ordered by due
 * time and sequence, against a clock that is either wall time or a value tests move. Posting or
 * scheduling records work under the lock, then notifies the condition variable and calls the
 * host's wakeup handler outside it. Each turn swaps out the posted batch, then fires at most one
 * due timer, putting a repeating one back under a new key. Client code runs through runGuarded,
 * which logs and reports what it throws; Timer wraps a scheduled id in an owned object that
 * cancels it when invalidated or destroyed.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Log.h"

#include <chrono>
#include <exception>
#include <string>

namespace pf {

namespace {
double wallNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

RunLoop::RunLoop() = default;

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

double RunLoop::now() const
{
    std::lock_guard lock(mutex_);
    return manual_ ? manualNow_ : wallNow();
}

bool RunLoop::isManualClock() const
{
    std::lock_guard lock(mutex_);
    return manual_;
}

void RunLoop::useManualClock(double secondsSince1970)
{
    // The tasks and timers dropped here may hold the last reference to something that cancels
    // a timer of its own as it goes, which takes the lock again: they go once it is released.
    decltype(posted_) posted;
    decltype(timers_) timers;
    std::lock_guard lock(mutex_);
    manual_ = true;
    manualNow_ = secondsSince1970;
    posted.swap(posted_);
    timers.swap(timers_);
    // timerKeys_ only indexes timers_, so both are cleared together; quit_ is cleared so a
    // leftover quit does not stop runOnce from waiting.
    timerKeys_.clear();
    quit_ = false;
}

void RunLoop::useRealClock()
{
    decltype(timers_) timers;  // let go after the lock, as above
    std::lock_guard lock(mutex_);
    manual_ = false;
    // Timers go because their due times were measured on the other clock; posted tasks stay.
    timers.swap(timers_);
    timerKeys_.clear();
}

void RunLoop::post(Task task)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
        // The handler is copied under the lock and called after it is released, so it may post or
        // schedule again without deadlocking on mutex_.
        wakeup = wakeup_;
    }
    wake_.notify_all();
    if (wakeup)
        wakeup();
}

RunLoop::TimerId RunLoop::schedule(double delay, Task task, double interval)
{
    std::function<void()> wakeup;
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // A negative delay counts as zero; the sequence number breaks ties, so timers due at the
        // same moment fire in scheduling order.
        double due = (manual_ ? manualNow_ : wallNow()) + (delay > 0 ? delay : 0);
        TimerKey key{due, sequence_++};
        // The task sits behind a shared_ptr so fireNextDue can keep running it after a cancel
        // erases the entry.
        timers_.emplace(key, TimerEntry{id, interval, std::make_shared<Task>(std::move(task))});
        timerKeys_.emplace(id, key);
        wakeup = wakeup_;
    }
    wake_.notify_all();
    if (wakeup)
        wakeup();
    return id;
}

void RunLoop::cancel(TimerId id)
{
    std::lock_guard lock(mutex_);
    auto it = timerKeys_.find(id);
    if (it == timerKeys_.end())
        return;
    timers_.erase(it->second);
    timerKeys_.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const
{
    std::lock_guard lock(mutex_);
    return timerKeys_.count(id) != 0;
}

bool RunLoop::runPosted()
{
    // Only the tasks queued before this turn run now; what they post runs on the next turn.
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    for (auto& task : batch)
        runGuarded("a task on the main queue", task);
    return !batch.empty();
}

bool RunLoop::fireNextDue(double limit)
{
    std::shared_ptr<Task> task;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty())
            return false;
        auto it = timers_.begin();
        double due = it->first.first;
        if (due > limit)
            return false;
        TimerEntry entry = it->second;
        timers_.erase(it);
        timerKeys_.erase(entry.id);
        // The manual clock jumps to the timer's due time, so the task reads now() as the moment it
        // fell due.
        if (manual_ && due > manualNow_)
            manualNow_ = due;
        if (entry.interval > 0) {
            // A repeating timer keeps its cadence; a late real-clock fire skips missed beats.
            double next = due + entry.interval;
            double current = manual_ ? manualNow_ : wallNow();
            if (next <= current)
                next = current + entry.interval;
            TimerKey key{next, sequence_++};
            timers_.emplace(key, entry);
            timerKeys_.emplace(entry.id, key);
        }
        // The task runs outside the lock, so it may schedule or cancel timers, its own id
        // included.
        task = entry.task;
    }
    runGuarded("a timer", *task);
    return true;
}

void RunLoop::runUntilIdle()
{
    for (;;) {
        bool ran = runPosted();
        // fireNextDue is evaluated first, so it is never skipped; one timer fires per pass, and
        // the loop ends only when a pass runs nothing.
        ran = fireNextDue(now()) || ran;
        if (!ran)
            return;
    }
}

void RunLoop::advance(double seconds)
{
    double target;
    {
        std::lock_guard lock(mutex_);
        target = (manual_ ? manualNow_ : wallNow()) + (seconds > 0 ? seconds : 0);
    }
    for (;;) {
        while (runPosted()) {
        }
        // Posted tasks drain before each timer, so work a timer posts runs before the next timer
        // fires.
        if (!fireNextDue(target))
            break;
    }
    {
        std::lock_guard lock(mutex_);
        // The clock lands on the target even when the last timer was earlier: advance(5) from 100
        // with one timer at 102 leaves now() at 105.
        if (manual_ && manualNow_ < target)
            manualNow_ = target;
    }
    runUntilIdle();
}

double RunLoop::secondsUntilNextTimer() const
{
    std::lock_guard lock(mutex_);
    if (timers_.empty())
        return -1;
    double wait = timers_.begin()->first.first - (manual_ ? manualNow_ : wallNow());
    // An overdue timer reports 0, leaving negative values to mean that no timer is pending.
    return wait < 0 ? 0 : wait;
}

bool RunLoop::runOnce(double maxWaitSeconds)
{
    bool ran = runPosted();
    ran = fireNextDue(now()) || ran;
    if (ran)
        return true;
    std::unique_lock lock(mutex_);
    double wait = maxWaitSeconds;
    // A manual clock does not pass while waiting, so its timers never shorten the wait.
    if (!manual_ && !timers_.empty()) {
        double untilTimer = timers_.begin()->first.first - wallNow();
        if (untilTimer < wait)
            wait = untilTimer;
    }
    // These checks share the lock that post and quit take, so work posted after this turn's run
    // still prevents the sleep or ends it through notify_all.
    if (wait > 0 && posted_.empty() && !quit_)
        wake_.wait_for(lock, std::chrono::duration<double>(wait));
    return false;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    using namespace std::chrono;
    // The deadline is on the steady clock, so neither a manual clock nor a wall-clock change moves
    // it.
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    runUntilIdle();
    while (!done()) {
        auto left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return done();
        // Waits are capped at 0.05 seconds so done() is checked often even when nothing wakes the
        // loop.
        runOnce(left < 0.05 ? left : 0.05);
    }
    return true;
}

void RunLoop::run()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_)
                return;
        }
        runOnce(1.0);
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
}

void RunLoop::setWakeupHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    wakeup_ = std::move(handler);
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> fire)
{
    std::shared_ptr<Timer> timer(new Timer());
    timer->interval_ = interval;
    timer->repeats_ = repeats;
    timer->valid_ = true;
    timer->action_ = std::make_shared<std::function<void()>>(std::move(fire));
    // The scheduled task holds only weak references, so the loop never keeps the Timer or its
    // action alive, and after invalidate() a pending fire finds nothing.
    std::weak_ptr<std::function<void()>> action = timer->action_;
    std::weak_ptr<Timer> weak = timer;
    timer->id_ = RunLoop::main().schedule(
        interval,
        [action, weak, repeats] {
            // Keep the action alive while it runs even if it invalidates its own timer.
            auto fn = action.lock();
            if (!fn)
                return;
            if (!repeats) {
                if (auto self = weak.lock())
                    self->valid_ = false;
            }
            (*fn)();
        },
        repeats ? interval : 0);
    return timer;
}

Timer::~Timer()
{
    invalidate();
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    RunLoop::main().cancel(id_);
    action_.reset();
}

bool Timer::isValid() const
{
    return valid_;
}

void Timer::fire()
{
    if (!valid_ || !action_)
        return;
    // The copy keeps the action alive while invalidate() clears action_ for a one-shot timer.
    auto fn = action_;
    if (!repeats_)
        invalidate();
    (*fn)();
}

void dispatchAfter(double delaySeconds, std::function<void()> task)
{
    RunLoop::main().schedule(delaySeconds, std::move(task));
}

void dispatchAsync(std::function<void()> task)
{
    RunLoop::main().post(std::move(task));
}

namespace {
std::mutex& failureReportMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::function<void(const std::string&)>& failureReport()
{
    static std::function<void(const std::string&)> report;
    return report;
}
}  // namespace

void setCallbackFailureReport(std::function<void(const std::string&)> report)
{
    std::lock_guard lock(failureReportMutex());
    failureReport() = std::move(report);
}

bool runGuarded(const char* what, const std::function<void()>& work)
{
    return runGuarded([what] { return std::string(what); }, work);
}

bool runGuarded(const std::function<std::string()>& describe, const std::function<void()>& work)
{
    if (!work)
        return true;
    std::string reason;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "an exception of unknown type";
    }
    // The description is built only after a throw, so work that succeeds never pays for it.
    std::string line = describe() + " failed: " + reason;
    Log::error("%s", line.c_str());
    std::function<void(const std::string&)> report;
    {
        std::lock_guard lock(failureReportMutex());
        // The report is copied under its own mutex and called outside it, so it may set a new
        // report without deadlocking.
        report = failureReport();
    }
    if (report)
        report(line);
    return false;
}

}  // namespace pf
