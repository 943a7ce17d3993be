#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/loopback-server/LoopbackServer.h"

namespace pf::test {

// The loopback server's requests and replies, under the names the tests know them by.
using FixturePart = LoopbackPart;
using FixtureRequest = LoopbackRequest;
using FixtureReply = LoopbackReply;
using FixtureHandler = LoopbackHandler;

// Replies held back until the test lets them go: for a test that acts while it knows a request is
// still unanswered, or that needs one reply to come after another, on a machine of any speed (a
// reply's `delay` only makes that likely). The gate opens by itself when it goes, so a test that
// stops early never leaves a server worker waiting.
//
//     FixtureGate details;
//     server.onAction("lbbs/bbs_info", details.hold(FixtureReply::json(info)));
//     ... act while the details are on their way ...
//     details.open();
class FixtureGate {
public:
    FixtureGate();
    ~FixtureGate();
    FixtureGate(const FixtureGate&) = delete;
    FixtureGate& operator=(const FixtureGate&) = delete;

    // Lets every held reply go, and those held later at once.
    void open();
    // A handler that waits until the gate opens (at most `seconds`), then answers `reply`.
    FixtureHandler hold(FixtureReply reply, double seconds = 60) const;
    // The same around another handler, which runs once the gate opened.
    FixtureHandler hold(FixtureHandler handler, double seconds = 60) const;
    // Requests held at the gate now.
    std::size_t waiting() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Every request a loopback server receives, logged as received, before its handler runs; the
// server itself keeps none. One log per server at a time (it takes the server's observer); it
// stops logging when it goes. Thread-safe.
class RequestLog {
public:
    explicit RequestLog(LoopbackServer& server);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Keeps only the latest `requests` (0: none). Unbounded by default, as tests want.
    void setLimit(std::size_t requests);
    std::vector<FixtureRequest> requests() const;
    std::size_t requestCount() const;
    std::vector<FixtureRequest> requestsForAction(std::string_view action) const;
    std::optional<FixtureRequest> lastRequest() const;
    void clear();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The tests' server: a loopback server on an ephemeral port (by default) that logs every
// request it receives.
class FixtureServer : public LoopbackServer {
public:
    explicit FixtureServer(int port = 0, int threads = 16);

    void setLogLimit(std::size_t requests) { log_.setLimit(requests); }
    std::vector<FixtureRequest> requests() const { return log_.requests(); }
    std::size_t requestCount() const { return log_.requestCount(); }
    std::vector<FixtureRequest> requestsForAction(std::string_view action) const
    {
        return log_.requestsForAction(action);
    }
    std::optional<FixtureRequest> lastRequest() const { return log_.lastRequest(); }
    void clearLog() { log_.clear(); }

    // Stops as stop() does, for a test of a server that went away: the port stays known and a
    // client connecting to it is refused.
    void refuseConnections() { stop(); }
    // Listens again on the same port.
    void acceptConnections() { listenAgain(); }
    bool isAccepting() const { return isListening(); }

private:
    RequestLog log_;
};

}  // namespace pf::test
