/*
 * Holds fixture replies behind a gate that the test opens, and records every request a loopback
 * server receives. Both classes keep their data in a State that is shared with the lambdas they
 * hand to the server. A worker still running a held handler or the observer therefore keeps that
 * State alive after its owner is gone. The gate's destructor opens it so held workers return, and
 * the log's destructor turns recording off so a late observer call adds nothing.
 */
#include "tests/support/FixtureServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

namespace pf::test {

// Guarded by mutex. open only ever turns true, so once the gate opens, every later hold passes
// through at once.
struct FixtureGate::State {
    mutable std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::size_t waiting = 0;
};

FixtureGate::FixtureGate() : state_(std::make_shared<State>()) {}

FixtureGate::~FixtureGate()
{
    open();
}

void FixtureGate::open()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->opened.notify_all();
}

std::size_t FixtureGate::waiting() const
{
    std::lock_guard lock(state_->mutex);
    return state_->waiting;
}

FixtureHandler FixtureGate::hold(FixtureHandler handler, double seconds) const
{
    return [state = state_, handler = std::move(handler), seconds](const FixtureRequest& request) {
        {
            std::unique_lock lock(state->mutex);
            // Counted under the lock, so waiting() sees the request as held until it leaves the
            // wait.
            ++state->waiting;
            // The predicate makes an open that came before this call, or a spurious wake-up, end
            // the wait correctly. When the time runs out the gate may still be shut, and the
            // handler runs anyway.
            state->opened.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state->open; });
            --state->waiting;
        }
        return handler(request);
    };
}

FixtureHandler FixtureGate::hold(FixtureReply reply, double seconds) const
{
    return hold([reply = std::move(reply)](const FixtureRequest&) { return reply; }, seconds);
}

// Shared with the server's observer, which may still run on a worker while the log goes.
struct RequestLog::State {
    mutable std::mutex mutex;
    std::deque<FixtureRequest> log;
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    std::atomic<bool> recording{true};
};

RequestLog::RequestLog(LoopbackServer& server) : state_(std::make_shared<State>())
{
    server.setObserver([state = state_](const FixtureRequest& request) {
        // Checked before locking; it is atomic because the destructor clears it without the mutex.
        if (!state->recording)
            return;
        std::lock_guard lock(state->mutex);
        if (state->limit == 0)
            return;
        // The oldest entry goes first: with limit 3 and requests a, b, c, d arriving, the log
        // holds b, c, d.
        if (state->log.size() >= state->limit)
            state->log.pop_front();
        state->log.push_back(request);
    });
}

RequestLog::~RequestLog()
{
    state_->recording = false;
}

void RequestLog::setLimit(std::size_t requests)
{
    std::lock_guard lock(state_->mutex);
    state_->limit = requests;
    // Shrinking keeps the newest entries: with 5 logged and a new limit of 2, the first 3 are
    // dropped.
    while (state_->log.size() > requests)
        state_->log.pop_front();
}

std::vector<FixtureRequest> RequestLog::requests() const
{
    std::lock_guard lock(state_->mutex);
    return {state_->log.begin(), state_->log.end()};
}

std::size_t RequestLog::requestCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->log.size();
}

std::vector<FixtureRequest> RequestLog::requestsForAction(std::string_view action) const
{
    std::lock_guard lock(state_->mutex);
    std::vector<FixtureRequest> found;
    for (const auto& request : state_->log)
        if (request.findParam("action") == action)
            found.push_back(request);
    return found;
}

std::optional<FixtureRequest> RequestLog::lastRequest() const
{
    std::lock_guard lock(state_->mutex);
    if (state_->log.empty())
        return std::nullopt;
    return state_->log.back();
}

void RequestLog::clear()
{
    std::lock_guard lock(state_->mutex);
    state_->log.clear();
}

// log_ is built after the base, so the server exists when the log installs its observer on it.
FixtureServer::FixtureServer(int port, int threads) : LoopbackServer(port, threads), log_(*this) {}

}  // namespace pf::test
