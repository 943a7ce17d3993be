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

namespace pf {

// One part of a multipart body, as the server received it.
struct LoopbackPart {
    std::string name;
    std::string fileName;     // empty for a plain field
    std::string contentType;  // empty when the part carried none
    std::string data;
};

// A request as the server received it.
struct LoopbackRequest {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string query;  // the raw query string, as written by the client ("" when none)
    // Decoded parameters in the order received: the query's first, then those of a form body
    // (url-encoded) or the plain fields of a multipart body.
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // the raw body; empty for a multipart body, whose parts follow
    std::vector<LoopbackPart> parts;  // of a multipart body, in order

    // First parameter of that name, or "" / nullopt.
    std::string param(std::string_view name) const;
    std::optional<std::string> findParam(std::string_view name) const;
    // First parameter of that name read leniently as a whole number (0 when absent or not one).
    std::int64_t number(std::string_view name) const;
    std::string action() const { return param("action"); }
    // First header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
    const LoopbackPart* part(std::string_view name) const;
};

// What a handler answers.
struct LoopbackReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html";
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds to wait before answering (cut short when the server stops): a slow server.
    double delay = 0;
    // When set, only that many bytes of the body are sent at first, then the server waits
    // `pauseSeconds` (cut short when the server stops) before sending the rest: a transfer
    // caught in the middle.
    std::optional<std::size_t> pauseAfterBytes;
    double pauseSeconds = 0;

    // A JSON body, labelled "text/html" as the community server labels its replies.
    static LoopbackReply json(const Json& value, int status = 200);
    static LoopbackReply text(std::string body, std::string contentType = "text/html", int status = 200);
};

using LoopbackHandler = std::function<LoopbackReply(const LoopbackRequest&)>;

// An HTTP server on 127.0.0.1 (never any other address), cpp-httplib serving from threads of its
// own: the demo community and the tests' fixture server. A request is answered by the handler
// of its `action` parameter (query or form) when there is one, else by the handler of its exact
// path, else by the handler of the longest path prefix, else with 404.
//
// It takes request lines of up to 64 KB (the community protocol puts everything in the query
// of a GET) and one request per connection. A client has kHeadSeconds from its connection to
// the end of its request head, and kBodySeconds from there to the end of its body; one that
// takes longer is answered 408 and dropped, so a few slow senders cannot hold every thread
// while others wait: past the limits the threads are free again, and the requests that waited
// for one are answered.
class LoopbackServer {
public:
    static constexpr double kHeadSeconds = 5;
    // The largest body taken (the demo's 20 MB) comes over loopback in far less.
    static constexpr double kBodySeconds = 5;
    static constexpr double kReadSeconds = 5;

    // Later: the port is taken at once (a client may connect, and its request waits), but
    // requests are answered only from startAnswering() on, so an owner can set every handler
    // before the first request finds one missing.
    enum class Start { Now, Later };

    // port 0: an ephemeral port chosen by the system.
    explicit LoopbackServer(int port = 0, int threads = 16, Start start = Start::Now);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // baseUrl() + path ("/..." expected).
    std::string url(std::string_view path) const;

    // Handlers may be set at any time, from any thread; a later one replaces an earlier one.
    void onAction(const std::string& action, LoopbackHandler handler);
    void onAction(const std::string& action, LoopbackReply reply);
    void onPath(const std::string& path, LoopbackHandler handler);
    void onPath(const std::string& path, LoopbackReply reply);
    void onPathPrefix(const std::string& prefix, LoopbackHandler handler);
    // Answers what no other handler takes (instead of 404).
    void onAnything(LoopbackHandler handler);
    // Delay added to every reply (on top of the reply's own).
    void setDefaultDelay(double seconds);
    // A request whose body would be larger is answered 413 without its body being read, and
    // one whose body announces no length (sent in chunks) 411, unread as well; a compressed
    // body is cut off with 413 once it unpacks past the limit. 0 (the default): no limit.
    void setBodyLimit(std::size_t bytes);
    // How long a client may take to send its request head (kHeadSeconds by default); for the
    // connections accepted from now on.
    void setHeadTimeout(double seconds);
    // How long a client may take to send its request body once its head has ended
    // (kBodySeconds by default): a body that is not whole by then is answered 408 and acted on
    // by no handler. For the connections accepted from now on.
    void setBodyTimeout(double seconds);
    // How long the server waits for the next bytes of a request (kReadSeconds by default); a
    // body that stops short for that long, or whose client hangs up, is answered 408 and acted
    // on by no handler. For the connections accepted from now on.
    void setReadTimeout(double seconds);

    // Called with every request that reaches the handlers, as received and before its handler
    // runs, on the server's threads (none by default: the server keeps nothing of a request).
    using Observer = std::function<void(const LoopbackRequest&)>;
    void setObserver(Observer observer);

    // Answers the requests of a server made with Start::Later, those that waited first.
    void startAnswering();

    // Stops listening and waits until every request being served is answered; no handler is
    // called once the stop has begun, and a client connecting is refused. An owner whose
    // handlers read its members calls this before those members go (or declares the server
    // after them). The destructor does the same.
    void stop();
    // Listens again on the same port.
    void listenAgain();
    bool isListening() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
