#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf::test {

// One part of a multipart body, as the server received it.
struct FixturePart {
    std::string name;
    std::string fileName;     // empty for a plain field
    std::string contentType;  // empty when the part carried none
    std::string data;
};

// A request as the server received it.
struct FixtureRequest {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string query;  // the raw query string, as written by the client ("" when none)
    // Decoded parameters in the order received: the query's first, then those of a form body
    // (url-encoded) or the plain fields of a multipart body.
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // the raw body; empty for a multipart body, whose parts follow
    std::vector<FixturePart> parts;  // of a multipart body, in order

    // First parameter of that name, or "" / nullopt.
    std::string param(std::string_view name) const;
    std::optional<std::string> findParam(std::string_view name) const;
    // First parameter of that name read leniently as a whole number (0 when absent or not one).
    std::int64_t number(std::string_view name) const;
    std::string action() const { return param("action"); }
    // First header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
    const FixturePart* part(std::string_view name) const;
};

// What a handler answers.
struct FixtureReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html";
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds to wait before answering (cut short when the server stops).
    double delay = 0;
    // When set, only that many bytes of the body are sent at first, then the server waits
    // `pauseSeconds` (cut short when the server stops) before sending the rest: a transfer
    // caught in the middle.
    std::optional<std::size_t> pauseAfterBytes;
    double pauseSeconds = 0;

    // A JSON body, labelled "text/html" as the community server labels its replies.
    static FixtureReply json(const Json& value, int status = 200);
    static FixtureReply text(std::string body, std::string contentType = "text/html", int status = 200);
};

using FixtureHandler = std::function<FixtureReply(const FixtureRequest&)>;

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

// An HTTP server for tests and the demo: cpp-httplib on 127.0.0.1 (never any other address),
// serving from threads of its own. A request is answered by the handler of its `action`
// parameter (query or form) when there is one, else by the handler of its exact path, else by
// the handler of the longest path prefix, else with 404. Every request is logged as received,
// before its handler runs (a server that runs for long bounds its log, see setLogLimit).
class FixtureServer {
public:
    // port 0: an ephemeral port chosen by the system.
    explicit FixtureServer(int port = 0, int threads = 16);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // baseUrl() + path ("/..." expected).
    std::string url(std::string_view path) const;

    // Handlers may be set at any time, from any thread; a later one replaces an earlier one.
    void onAction(const std::string& action, FixtureHandler handler);
    void onAction(const std::string& action, FixtureReply reply);
    void onPath(const std::string& path, FixtureHandler handler);
    void onPath(const std::string& path, FixtureReply reply);
    void onPathPrefix(const std::string& prefix, FixtureHandler handler);
    // Answers what no other handler takes (instead of 404).
    void onAnything(FixtureHandler handler);
    // Delay added to every reply (on top of the reply's own).
    void setDefaultDelay(double seconds);
    // A request whose body would be larger is answered 413 without its body being read, and
    // one whose body announces no length (sent in chunks) 411, unread as well; a compressed
    // body is cut off with 413 once it unpacks past the limit. 0 (the default): no limit.
    void setBodyLimit(std::size_t bytes);
    // Keeps only the latest `requests` in the log (0: none). Unbounded by default, as tests want.
    void setLogLimit(std::size_t requests);

    // The log, thread-safe.
    std::vector<FixtureRequest> requests() const;
    std::size_t requestCount() const;
    std::vector<FixtureRequest> requestsForAction(std::string_view action) const;
    std::optional<FixtureRequest> lastRequest() const;
    void clearLog();

    // Stops listening and waits until every request being served is answered; no handler is
    // called once the stop has begun. A fixture whose handlers read its members calls this in
    // TearDown (or declares the server after those members), so that no late request reads
    // them as they go. The destructor does the same.
    void stop();
    // Stops as stop() does, for a test of a server that went away: the port stays known and a
    // client connecting to it is refused.
    void refuseConnections();
    // Listens again on the same port.
    void acceptConnections();
    bool isAccepting() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf::test
