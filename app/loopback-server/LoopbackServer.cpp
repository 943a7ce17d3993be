#include "app/loopback-server/LoopbackServer.h"
#include "app/loopback-server/HeadReadingHttpServer.h"

#include "platform/foundation/Http.h"
#include "platform/foundation/Strings.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pf {

namespace {

const char* const Host = "127.0.0.1";

// Form decoding: '+' is a space, %XX an escaped byte; text that does not decode (a cut escape,
// bytes that are not UTF-8) is logged as written.
std::string formDecode(std::string_view text)
{
    std::string spaced = replaceAll(text, "+", " ");
    return percentUnescape(spaced).value_or(spaced);
}

// "a=1&b=2" in the order written, decoded ('+' as a space).
void appendPairs(std::string_view text, std::vector<std::pair<std::string, std::string>>& out)
{
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty())
            continue;
        auto eq = pair.find('=');
        std::string key = formDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1));
        out.emplace_back(std::move(key), std::move(value));
    }
}

// The library listens with a backlog of 5, so a burst of parallel requests (a screen of
// pictures, a test of many requests) would overflow it and each dropped connection would wait a
// second for the retransmission. Listening again on the same socket only widens the backlog.
void widenBacklog(int port)
{
    std::error_code failed;
    std::filesystem::directory_iterator it("/proc/self/fd", failed), end;
    for (; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        int fd = std::atoi(name.c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET
            || ntohs(address.sin_port) != port)
            continue;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            ::listen(fd, 512);
    }
}

}  // namespace

std::optional<std::string> LoopbackRequest::findParam(std::string_view name) const
{
    for (const auto& [key, value] : params)
        if (key == name)
            return value;
    return std::nullopt;
}

std::string LoopbackRequest::param(std::string_view name) const
{
    return findParam(name).value_or("");
}

std::int64_t LoopbackRequest::number(std::string_view name) const
{
    return json::intValue(Json(param(name)));
}

std::string LoopbackRequest::header(std::string_view name) const
{
    return http::headerValue(headers, name);
}

const LoopbackPart* LoopbackRequest::part(std::string_view name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

LoopbackReply LoopbackReply::json(const Json& value, int status)
{
    LoopbackReply reply;
    reply.body = value.dump();
    reply.status = status;
    return reply;
}

LoopbackReply LoopbackReply::text(std::string body, std::string contentType, int status)
{
    LoopbackReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    reply.status = status;
    return reply;
}

struct LoopbackServer::Impl {
    int port = 0;
    int threads = 16;

    mutable std::mutex mutex;  // guards everything below but the listener
    std::map<std::string, LoopbackHandler> actions;
    std::map<std::string, LoopbackHandler> paths;
    std::map<std::string, LoopbackHandler> prefixes;
    LoopbackHandler anything;
    double defaultDelay = 0;
    LoopbackServer::Observer observer;
    std::atomic<std::size_t> bodyLimit{0};
    std::atomic<int> headMillis{static_cast<int>(kHeadSeconds * 1000)};
    std::atomic<int> bodyMillis{static_cast<int>(kBodySeconds * 1000)};
    std::atomic<int> readMillis{static_cast<int>(kReadSeconds * 1000)};
    // Bumped when listening stops: cuts short every wait of a reply still being served.
    std::uint64_t generation = 0;
    std::condition_variable stopped;

    std::unique_ptr<HeadReadingHttpServer> server;
    std::thread listener;
    std::atomic<bool> listenerDone{false};
    // Set once the server is asked to stop: from then on no handler is called, so a request
    // that slips in while the workers are being joined never reads its owner on its way out.
    std::atomic<bool> stopping{false};

    // Waits up to `seconds`, less when listening stops meanwhile.
    void pause(double seconds, std::uint64_t since)
    {
        if (seconds <= 0)
            return;
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return generation != since; });
    }

    void startListening(int wanted)
    {
        server = std::make_unique<HeadReadingHttpServer>();
        server->setHeadMillis(headMillis);
        server->setBodyMillis(bodyMillis);
        server->setReadMillis(readMillis);
        int poolSize = threads;
        server->new_task_queue = [poolSize] { return new httplib::ThreadPool(poolSize); };
        // One request per connection: a connection left idle by a client would otherwise hold
        // the server's stop for the keep-alive time-out.
        server->set_keep_alive_max_count(1);
        server->set_tcp_nodelay(true);
        auto plain = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res, nullptr); };
        auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) { serve(req, res, &reader); };
        // Refused before the body is read: a client that waits for "100 Continue" hears the
        // refusal instead, any other before the server takes a byte of the body.
        server->set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
            const Refusal refusal = refusalBeforeReading(req);
            if (refusal.status == 0)
                return 100;
            refuse(res, refusal);
            return refusal.status;
        });
        server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            const Refusal refusal = refusalBeforeReading(req);
            if (refusal.status == 0)
                return httplib::Server::HandlerResponse::Unhandled;
            refuse(res, refusal);
            return httplib::Server::HandlerResponse::Handled;
        });
        // The library reads the body of a request without a body handler (a GET, a DELETE)
        // itself, and answers 400 when it does not come whole: say why, as for the others.
        server->set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
                if (res.status != 400 || !HeadReadingHttpServer::requestStoppedShort())
                    return httplib::Server::HandlerResponse::Unhandled;
                refuse(res, shortBody());
                return httplib::Server::HandlerResponse::Handled;
            }));
        server->Get(".*", plain);
        server->Delete(".*", plain);
        server->Options(".*", plain);
        server->Post(".*", withBody);
        server->Put(".*", withBody);
        server->Patch(".*", withBody);

        if (wanted == 0) {
            port = server->bind_to_any_port(Host);
        } else {
            port = server->bind_to_port(Host, wanted) ? wanted : -1;
        }
        if (port <= 0)
            throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
        widenBacklog(port);
        listenerDone = false;
        stopping = false;
    }

    // Starts taking the connections, those that waited in the backlog first.
    void startAnswering()
    {
        if (!server || listener.joinable())
            return;
        listener = std::thread([this] {
            server->listen_after_bind();
            listenerDone = true;
        });
        // stop() does nothing until the accept loop runs, so wait for it to start.
        while (!server->is_running() && !listenerDone)
            std::this_thread::yield();
    }

    void stopListening()
    {
        if (!server)
            return;
        stopping = true;
        {
            std::lock_guard lock(mutex);
            ++generation;
        }
        stopped.notify_all();
        // A server that never answered still holds its socket, which only the accept loop's
        // stop closes: what waited in the backlog is then refused with everything else.
        startAnswering();
        // Returns once every worker has finished the request it was serving.
        server->stop();
        listener.join();
        server.reset();
    }

    // Why a request is answered before its body is read.
    struct Refusal {
        int status = 0;  // 0: read it
        const char* reason = "";
    };

    // 413 for a body announced over the limit; 411 for a body that announces no length (sent in
    // chunks, or a post read until the connection closes), whose size only reading it would
    // tell (our client always sends a length).
    Refusal refusalBeforeReading(const httplib::Request& req) const
    {
        // Lengths that disagree leave the body's end ambiguous: a server that picked one would
        // read another request than a proxy in front of it that picked the other.
        if (!oneContentLength(req))
            return {400, "the request gives its body more than one length (Content-Length)"};
        const std::size_t limit = bodyLimit;
        if (limit == 0)
            return {};
        // The library reads a body in chunks even when a length is announced beside them.
        if (req.has_header("Transfer-Encoding"))
            return {411, "a body sent in chunks is not taken: send it with its length (Content-Length)"};
        if (!req.has_header("Content-Length")) {
            if (req.method != "POST" && req.method != "PUT" && req.method != "PATCH")
                return {};
            return {411, req.is_multipart_form_data() ? "a multipart body needs its length (Content-Length)"
                                                      : "a request body needs its length (Content-Length)"};
        }
        const std::string length = req.get_header_value("Content-Length");
        errno = 0;
        char* end = nullptr;
        const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
        if (errno == ERANGE || end == length.c_str() || n > limit)
            return {413, kTooLarge};
        return {};
    }

    static constexpr const char* kTooLarge = "request body too large";

    // Whether the request's Content-Length headers, and the comma-separated values within one,
    // all say the same length (or there are none). Equal repetitions are taken as one length.
    static bool oneContentLength(const httplib::Request& req)
    {
        std::optional<std::string> length;
        const auto [first, last] = req.headers.equal_range("Content-Length");
        for (auto header = first; header != last; ++header) {
            std::string_view values = header->second;
            while (true) {
                const auto comma = values.find(',');
                std::string value = trim(values.substr(0, comma));
                if (length && value != *length)
                    return false;
                length = std::move(value);
                if (comma == std::string_view::npos)
                    break;
                values = values.substr(comma + 1);
            }
        }
        return true;
    }

    // A body that did not come whole: its client hung up or fell silent, or sent it too slowly.
    static Refusal shortBody()
    {
        if (HeadReadingHttpServer::requestTooLate())
            return {408, "the request body did not come whole in time"};
        return {408, "the request body stopped short of its length (Content-Length)"};
    }

    static void refuse(httplib::Response& res, const Refusal& refusal)
    {
        res.status = refusal.status;
        res.set_header("Connection", "close");
        res.set_content(refusal.reason, "text/plain");
    }

    LoopbackHandler handlerFor(const LoopbackRequest& request) const
    {
        std::lock_guard lock(mutex);
        if (auto action = request.findParam("action")) {
            if (auto it = actions.find(*action); it != actions.end())
                return it->second;
        }
        if (auto it = paths.find(request.path); it != paths.end())
            return it->second;
        const LoopbackHandler* best = nullptr;
        std::size_t bestLength = 0;
        for (const auto& [prefix, handler] : prefixes) {
            if (request.path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
                best = &handler;
                bestLength = prefix.size();
            }
        }
        if (best)
            return *best;
        return anything;
    }

    void serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader)
    {
        std::uint64_t since;
        {
            std::lock_guard lock(mutex);
            since = generation;
        }
        LoopbackRequest request;
        request.method = req.method;
        request.path = req.path;
        if (auto mark = req.target.find('?'); mark != std::string::npos)
            request.query = req.target.substr(mark + 1);
        appendPairs(request.query, request.params);
        for (const auto& [name, value] : req.headers)
            request.headers.emplace_back(name, value);

        if (reader) {
            // Only a body within the limit is read, but one sent compressed grows as the library
            // unpacks it: it is cut off once it passes the limit.
            const std::size_t limit = bodyLimit;
            std::size_t received = 0;
            auto within = [&](size_t length) {
                received += length;
                return limit == 0 || received <= limit;
            };
            bool complete;
            if (req.is_multipart_form_data()) {
                complete = (*reader)(
                    [&](const httplib::MultipartFormData& header) {
                        request.parts.push_back({header.name, header.filename, header.content_type, {}});
                        return true;
                    },
                    [&](const char* data, size_t length) {
                        if (!within(length))
                            return false;
                        request.parts.back().data.append(data, length);
                        return true;
                    });
                for (const auto& part : request.parts) {
                    if (part.fileName.empty())
                        request.params.emplace_back(part.name, part.data);
                }
            } else {
                complete = (*reader)([&](const char* data, size_t length) {
                    if (!within(length))
                        return false;
                    request.body.append(data, length);
                    return true;
                });
                if (http::mediaType(req.get_header_value("Content-Type")) == "application/x-www-form-urlencoded")
                    appendPairs(request.body, request.params);
            }
            // A handler acts only on a body that came whole and could be read.
            if (!complete) {
                if (limit != 0 && received > limit)
                    refuse(res, {413, kTooLarge});
                else if (HeadReadingHttpServer::requestStoppedShort())
                    refuse(res, shortBody());
                else  // the library's status when it gave one (415 for an unknown encoding)
                    refuse(res, {res.status >= 400 ? res.status : 400, "the request body cannot be read"});
                return;
            }
        }

        double delay;
        Observer observe;
        {
            std::lock_guard lock(mutex);
            observe = observer;
            delay = defaultDelay;
        }
        if (observe)
            observe(request);

        LoopbackHandler handler = stopping ? LoopbackHandler() : handlerFor(request);
        LoopbackReply reply;
        if (stopping) {
            reply = LoopbackReply::text("server stopping", "text/plain", 503);
        } else if (handler) {
            try {
                reply = handler(request);
            } catch (const std::exception& e) {
                reply = LoopbackReply::text(std::string("handler failed: ") + e.what(), "text/plain", 500);
            }
        } else {
            reply = LoopbackReply::text("no handler", "text/html", 404);
        }

        pause(delay + reply.delay, since);
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name.c_str(), value.c_str());
        if (!reply.pauseAfterBytes || *reply.pauseAfterBytes >= reply.body.size()) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        auto body = std::make_shared<std::string>(std::move(reply.body));
        std::size_t pauseAt = *reply.pauseAfterBytes;
        double pauseSeconds = reply.pauseSeconds;
        auto paused = std::make_shared<bool>(false);
        res.set_content_provider(
            body->size(), reply.contentType.c_str(),
            [this, body, pauseAt, pauseSeconds, paused, since](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= pauseAt && !*paused) {
                    *paused = true;
                    pause(pauseSeconds, since);
                }
                std::size_t end = offset < pauseAt ? std::min(offset + length, pauseAt) : offset + length;
                end = std::min(end, body->size());
                return sink.write(body->data() + offset, end - offset);
            });
    }
};

LoopbackServer::LoopbackServer(int port, int threads, Start start) : impl_(std::make_unique<Impl>())
{
    impl_->threads = std::max(threads, 2);
    impl_->startListening(port);
    if (start == Start::Now)
        impl_->startAnswering();
}

void LoopbackServer::startAnswering()
{
    impl_->startAnswering();
}

LoopbackServer::~LoopbackServer()
{
    impl_->stopListening();
}

int LoopbackServer::port() const
{
    return impl_->port;
}

std::string LoopbackServer::baseUrl() const
{
    return "http://" + std::string(Host) + ":" + std::to_string(impl_->port);
}

std::string LoopbackServer::url(std::string_view path) const
{
    return baseUrl() + std::string(path);
}

void LoopbackServer::onAction(const std::string& action, LoopbackHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->actions[action] = std::move(handler);
}

void LoopbackServer::onAction(const std::string& action, LoopbackReply reply)
{
    onAction(action, [reply](const LoopbackRequest&) { return reply; });
}

void LoopbackServer::onPath(const std::string& path, LoopbackHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->paths[path] = std::move(handler);
}

void LoopbackServer::onPath(const std::string& path, LoopbackReply reply)
{
    onPath(path, [reply](const LoopbackRequest&) { return reply; });
}

void LoopbackServer::onPathPrefix(const std::string& prefix, LoopbackHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->prefixes[prefix] = std::move(handler);
}

void LoopbackServer::onAnything(LoopbackHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->anything = std::move(handler);
}

void LoopbackServer::setDefaultDelay(double seconds)
{
    std::lock_guard lock(impl_->mutex);
    impl_->defaultDelay = seconds;
}

void LoopbackServer::setBodyLimit(std::size_t bytes)
{
    impl_->bodyLimit = bytes;
}

void LoopbackServer::setHeadTimeout(double seconds)
{
    impl_->headMillis = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000);
    if (impl_->server)
        impl_->server->setHeadMillis(impl_->headMillis);
}

void LoopbackServer::setBodyTimeout(double seconds)
{
    impl_->bodyMillis = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000);
    if (impl_->server)
        impl_->server->setBodyMillis(impl_->bodyMillis);
}

void LoopbackServer::setReadTimeout(double seconds)
{
    impl_->readMillis = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000);
    if (impl_->server)
        impl_->server->setReadMillis(impl_->readMillis);
}

void LoopbackServer::setObserver(Observer observer)
{
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

void LoopbackServer::stop()
{
    impl_->stopListening();
}

void LoopbackServer::listenAgain()
{
    if (!impl_->server) {
        impl_->startListening(impl_->port);
        impl_->startAnswering();
    }
}

bool LoopbackServer::isListening() const
{
    return impl_->server != nullptr;
}

}  // namespace pf
