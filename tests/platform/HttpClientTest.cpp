#include "platform/foundation/Http.h"
#include "platform/foundation/HttpLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <iterator>
#include <limits>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using pf::HttpClient;
using pf::HttpOptions;
using pf::HttpResult;
using pf::RunLoop;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;
namespace error = pf::http::error;

namespace {

std::string bytePattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xFF);
    return bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

HttpOptions acceptingHtml(bool parseJson = false)
{
    HttpOptions options;
    options.acceptableContentTypes = {"text/html"};
    options.parseJson = parseJson;
    return options;
}

// A socket listening for one connection on a loopback port of its own, for the servers written
// out by hand below; `port` stays 0 when it cannot listen. A receive buffer given is the one
// of the connection accepted.
int loopbackListener(int& port, int receiveBuffer = 0)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 1) == 0
        && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return listener;
}

struct ProgressLog {
    std::vector<std::int64_t> steps, soFar, totals;
    bool offMain = false;
};

}  // namespace

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(1000); }

    // Starts a request and runs the main loop until its completion; checks that the completion
    // ran on the main thread, once.
    template <typename Start>
    HttpResult await(Start start, double timeout = 30)
    {
        std::optional<HttpResult> result;
        int calls = 0;
        bool onMain = true;
        auto mainThread = std::this_thread::get_id();
        pf::HttpTaskPtr task = start([&](const HttpResult& r) {
            ++calls;
            onMain = onMain && std::this_thread::get_id() == mainThread;
            result = r;
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, timeout));
        // Given up on: it must not call back into this frame once it has gone.
        if (!result && task)
            task->cancel();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        if (!result) {
            HttpResult none;
            none.errorCode = 1;
            none.errorMessage = "no completion";
            return none;
        }
        return *result;
    }

    HttpResult get(const std::string& url, const HttpOptions& options, std::map<std::string, std::string> params = {})
    {
        return await([&](auto done) { return client.get(url, params, options, done); });
    }

    static pf::HttpProgress logInto(ProgressLog& log)
    {
        auto mainThread = std::this_thread::get_id();
        return [&log, mainThread](std::int64_t step, std::int64_t soFar, std::int64_t total) {
            log.steps.push_back(step);
            log.soFar.push_back(soFar);
            log.totals.push_back(total);
            log.offMain = log.offMain || std::this_thread::get_id() != mainThread;
        };
    }

    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home))
            if (entry.path().filename().string().find(".download-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    pf::test::TempHome tempHome;
    fs::path home = tempHome.path();
    pf::test::FixtureServer server;
    HttpClient client;  // declared last: gone before the server stops
};

// The desktop window holds the HTTP library back until its first frame is up: a request made
// meanwhile waits for the release and then goes out as any other; a client that goes away
// while its worker waits for the release goes away cleanly.
TEST_F(HttpClientTest, RequestsMadeWhileTheLibraryIsHeldGoOutOnceItIsReleased)
{
    server.onAction("lbbs/hello", FixtureReply::json({{"ret", 1}}));
    const std::map<std::string, std::string> params = {{"action", "lbbs/hello"}};
    pf::http::holdLibraryLoading();
    struct Release {
        ~Release() { pf::http::releaseLibraryLoading(); }
    } releaseAtTheEnd;
    {
        HttpClient gone;
        gone.get(server.url("/api"), params, acceptingHtml(true), [](const HttpResult&) { ADD_FAILURE(); });
    }
    HttpClient held;
    std::optional<HttpResult> result;
    held.get(server.url("/api"), params, acceptingHtml(true), [&](const HttpResult& r) { result = r; });
    EXPECT_EQ(server.requestCount(), 0u);
    pf::http::releaseLibraryLoading();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 10));
    EXPECT_TRUE(result->ok()) << result->errorMessage;
    EXPECT_EQ(server.requestsForAction("lbbs/hello").size(), 1u);
}

TEST_F(HttpClientTest, QueryReachesTheServerSortedAndEncodedAsWritten)
{
    server.onAction("lbbs/post_info2", FixtureReply::json({{"ret", 1}}));
    std::map<std::string, std::string> params = {
        {"action", "lbbs/post_info2"},
        {"title", "中文 标题"},
        {"special", ":/?&=;+!@#$()',*"},
        {"b&c", "x=y"},
        {"A", "upper first"},
        {"empty", ""},
    };
    HttpResult result = get(server.url("/api"), acceptingHtml(true), params);
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(pf::json::intValue(*result.json, "ret"), 1);

    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "GET");
    EXPECT_EQ(seen->path, "/api");
    EXPECT_EQ(seen->query,
              "A=upper%20first&action=lbbs%2Fpost_info2&b%26c=x%3Dy&empty=&special="
              "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A&title=%E4%B8%AD%E6%96%87%20%E6%A0%87%E9%A2%98");
    std::vector<std::pair<std::string, std::string>> expected(params.begin(), params.end());
    EXPECT_EQ(seen->params, expected);
    EXPECT_EQ(seen->body, "");
}

TEST_F(HttpClientTest, AcceptedContentTypesAreComparedWithoutParameters)
{
    struct Case {
        std::string replyType;
        std::vector<std::string> accepted;
        int expectedError;
    };
    const std::vector<Case> cases = {
        {"text/html", {"text/html"}, 0},
        {"text/html; charset=utf-8", {"text/html"}, 0},
        {"TEXT/HTML", {"text/html"}, 0},
        {"application/json", {"text/html"}, error::UnacceptableContentType},
        {"text/plain", {"application/json", "text/html"}, error::UnacceptableContentType},
        {"application/json", {}, 0},
    };
    for (const auto& c : cases) {
        server.onPath("/typed", FixtureReply::text(R"({"ret":1})", c.replyType));
        HttpOptions options;
        options.acceptableContentTypes = c.accepted;
        options.parseJson = true;
        HttpResult result = get(server.url("/typed"), options);
        EXPECT_EQ(result.errorCode, c.expectedError) << c.replyType << ": " << result.errorMessage;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.contentType, c.replyType);
        EXPECT_EQ(result.json.has_value(), c.expectedError == 0) << c.replyType;
    }
}

TEST_F(HttpClientTest, BadStatusAndUnparsableJsonAreFailuresThatKeepTheReply)
{
    FixtureReply broken = FixtureReply::text("<h1>oops</h1>", "text/html", 500);
    broken.headers = {{"X-Reason", "test"}};
    server.onAction("broken", broken);
    server.onAction("garbled", FixtureReply::text("{\"ret\":1", "text/html"));
    server.onAction("empty", FixtureReply::text("", "text/html"));

    HttpResult bad = get(server.url("/"), acceptingHtml(true), {{"action", "broken"}});
    EXPECT_EQ(bad.errorCode, error::BadStatus);
    EXPECT_EQ(bad.status, 500);
    EXPECT_EQ(bad.body, "<h1>oops</h1>");
    EXPECT_EQ(bad.header("x-reason"), "test");
    EXPECT_FALSE(bad.json);

    HttpResult missing = get(server.url("/nothing-here"), acceptingHtml(true));
    EXPECT_EQ(missing.errorCode, error::BadStatus);
    EXPECT_EQ(missing.status, 404);

    for (const char* action : {"garbled", "empty"}) {
        HttpResult garbled = get(server.url("/"), acceptingHtml(true), {{"action", action}});
        EXPECT_EQ(garbled.errorCode, error::BadJson) << action;
        EXPECT_EQ(garbled.status, 200);
        EXPECT_FALSE(garbled.json);
    }

    // Without JSON asked for, the same body is a success.
    HttpResult raw = get(server.url("/"), acceptingHtml(false), {{"action", "garbled"}});
    EXPECT_TRUE(raw.ok());
    EXPECT_EQ(raw.body, "{\"ret\":1");
}

TEST_F(HttpClientTest, RefusedConnectionCannotConnectUntilTheServerListensAgain)
{
    server.onPath("/ping", FixtureReply::text("pong"));
    std::string url = server.url("/ping");
    server.refuseConnections();
    EXPECT_FALSE(server.isAccepting());

    // The host said no: this machine is not offline.
    HttpResult refused = get(url, {});
    EXPECT_EQ(refused.errorCode, error::CannotConnectToHost) << refused.errorMessage;
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.errorMessage.empty());

    server.acceptConnections();
    HttpResult answered = get(url, {});
    EXPECT_TRUE(answered.ok()) << answered.errorMessage;
    EXPECT_EQ(answered.body, "pong");
    EXPECT_EQ(server.requestCount(), 1u);
}

// Only a machine without a network is offline; a name that does not resolve and a host that
// turns the connection away are the server's side.
TEST(HttpErrorCodes, OfflineOnlyWithoutARouteOrANetwork)
{
    struct Case {
        CURLcode curl;
        long osErrno;
        int code;
    };
    for (const Case& c : {Case{CURLE_COULDNT_CONNECT, ECONNREFUSED, error::CannotConnectToHost},
                          Case{CURLE_COULDNT_CONNECT, 0, error::CannotConnectToHost},
                          Case{CURLE_COULDNT_CONNECT, ENETUNREACH, error::NotConnected},
                          Case{CURLE_COULDNT_CONNECT, EHOSTUNREACH, error::NotConnected},
                          Case{CURLE_COULDNT_CONNECT, ENETDOWN, error::NotConnected},
                          Case{CURLE_COULDNT_RESOLVE_HOST, 0, error::CannotFindHost},
                          Case{CURLE_COULDNT_RESOLVE_PROXY, 0, error::CannotFindHost},
                          Case{CURLE_OPERATION_TIMEDOUT, ETIMEDOUT, error::TimedOut}}) {
        SCOPED_TRACE(std::to_string(c.curl) + " " + std::to_string(c.osErrno));
        EXPECT_EQ(pf::http::errorCodeForTransfer(c.curl, c.osErrno), c.code);
    }
}

TEST_F(HttpClientTest, PerRequestTimeOutEndsAHeldReplyByTheRunLoopsClock)
{
    pf::test::FixtureGate gate;
    server.onPath("/slow", gate.hold(FixtureReply::text("late")));
    server.onPath("/untimed", gate.hold(FixtureReply::text("untimed")));

    std::vector<HttpResult> timed, untimed;
    HttpOptions options;
    options.timeout = 45;
    client.get(server.url("/slow"), {}, options, [&](const HttpResult& r) { timed.push_back(r); });
    // The time-out is the request's own: a request without one is not cut short by it.
    client.get(server.url("/untimed"), {}, {}, [&](const HttpResult& r) { untimed.push_back(r); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return gate.waiting() == 2; }, 30));

    RunLoop::main().advance(44.9);
    EXPECT_TRUE(timed.empty());
    RunLoop::main().advance(0.1);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].errorCode, error::TimedOut) << timed[0].errorMessage;

    RunLoop::main().advance(1000);
    EXPECT_TRUE(untimed.empty());
    // The reply let go after the time-out is not told a second time.
    gate.open();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !untimed.empty(); }, 30));
    EXPECT_TRUE(untimed[0].ok()) << untimed[0].errorMessage;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return client.activeCount() == 0 && server.requestCount() == 2; }, 30));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(timed.size(), 1u);
}

namespace {

// A server for one request whose body moves only as far as the test lets it: the request's
// body as the server reads it (with a small receive buffer, so that the client gets little
// ahead of the reads), or the reply's as it writes it; or the reply's head, a line at a time.
// An upload, or a head, is finished only once the test releases the server.
class PacedServer {
public:
    enum class Paced { Upload, Download, Head };
    // The lines of the head that the test lets through one by one: the status line first.
    static constexpr const char* kHeadLines[] = {"HTTP/1.1 200 OK\r\n", "Content-Type: text/html\r\n",
                                                 "Cache-Control: no-store\r\n"};

    PacedServer(Paced paced, std::size_t replyBytes) : paced_(paced), replyBytes_(replyBytes)
    {
        listener_ = loopbackListener(port_, 64 * 1024);
        if (!port_)
            return;
        thread_ = std::thread([this] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            bool serving = false;
            if (fd >= 0) {
                // Either the server going away sees the connection and shuts it, or this sees
                // the server going away.
                std::lock_guard lock(mutex_);
                connection_ = fd;
                serving = !stopping_;
            }
            if (serving)
                serve(fd);
            std::lock_guard lock(mutex_);
            finished_ = true;
        });
    }
    ~PacedServer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (connection_ >= 0)
                ::shutdown(connection_, SHUT_RDWR);
        }
        changed_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (connection_ >= 0)
            ::close(connection_);
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/up"; }

    // Lets the body move up to `bytes` in all.
    void moveTo(std::size_t bytes)
    {
        {
            std::lock_guard lock(mutex_);
            allowed_ = bytes;
        }
        changed_.notify_all();
    }
    // Lets the rest of the body move, and the answer go.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            allowed_ = std::numeric_limits<std::size_t>::max();
            released_ = true;
        }
        changed_.notify_all();
    }
    // Done with its request: answered, or the client went away.
    bool finished() const
    {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    // The first `lines` of the head have been sent, and the client has read every byte sent.
    bool headLinesRead(std::size_t lines) const
    {
        int connection;
        {
            std::lock_guard lock(mutex_);
            if (headLinesSent_ < lines)
                return false;
            connection = connection_;
        }
        // The client's end of the connection is a socket of this process too.
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            return false;
        std::error_code failed;
        for (fs::directory_iterator it("/proc/self/fd", failed), end; !failed && it != end; it.increment(failed)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const int fd = std::stoi(name);
            sockaddr_in local{};
            length = sizeof local;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET
                || local.sin_port != peer.sin_port || local.sin_addr.s_addr != peer.sin_addr.s_addr)
                continue;
            int unread = 0;
            return ::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
        }
        return false;
    }

private:
    // Blocks until the test lets the body move past `done` bytes; 0 once the server stops.
    std::size_t allowance(std::size_t done, std::size_t length)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || allowed_ > done; });
        return stopping_ ? 0 : std::min(allowed_, length) - done;
    }

    void serve(int fd)
    {
        // The head, byte by byte, so that no byte of the body is read before it is let through.
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
            head += char(std::tolower(static_cast<unsigned char>(c)));
        std::vector<char> buffer(256 * 1024);
        if (paced_ == Paced::Head) {
            const std::size_t lines = std::size(kHeadLines);
            for (std::size_t done = 0; done < lines; ++done) {
                const std::string line = kHeadLines[done];
                if (!allowance(done, lines) || ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
                    return;
                std::lock_guard lock(mutex_);
                headLinesSent_ = done + 1;
            }
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || released_; });
                if (stopping_)
                    return;
            }
            const std::string rest = "Content-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
            return;
        }
        if (paced_ == Paced::Upload) {
            const auto at = head.find("content-length:");
            const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
            for (std::size_t done = 0; done < length;) {
                const std::size_t step = std::min(allowance(done, length), buffer.size());
                const ssize_t read = step ? ::recv(fd, buffer.data(), step, 0) : 0;
                if (read <= 0)
                    return;
                done += std::size_t(read);
            }
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || released_; });
                if (stopping_)
                    return;
            }
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            return;
        }
        const std::string replyHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + std::to_string(replyBytes_) + "\r\n\r\n";
        if (::send(fd, replyHead.data(), replyHead.size(), MSG_NOSIGNAL) != ssize_t(replyHead.size()))
            return;
        for (std::size_t done = 0; done < replyBytes_;) {
            const std::size_t step = std::min(allowance(done, replyBytes_), buffer.size());
            const ssize_t sent = step ? ::send(fd, buffer.data(), step, MSG_NOSIGNAL) : 0;
            if (sent <= 0)
                return;
            done += std::size_t(sent);
        }
    }

    const Paced paced_;
    const std::size_t replyBytes_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int connection_ = -1;               // guarded by mutex_
    std::size_t allowed_ = 0;           // guarded by mutex_
    bool released_ = false;             // guarded by mutex_
    bool stopping_ = false;             // guarded by mutex_
    bool finished_ = false;             // guarded by mutex_
    std::size_t headLinesSent_ = 0;     // guarded by mutex_
    std::thread thread_;
};

}  // namespace

// Every time limit counts from the last byte that moved, either way: an upload on a slow line,
// a slow download or a reply's head coming a line at a time goes on past the limit while its
// bytes move, and once they stop, it fails when the limit has passed since its last byte, once.
TEST_F(HttpClientTest, TimeLimitCountsFromTheLastByteThatMoved)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    // The client sends ahead of the server's reads only as far as the socket buffers take (a
    // few megabytes): a step of the upload larger than that sends bytes after the clock moved.
    const std::vector<pf::HttpFilePart> clip = {{"clip.umamr", "clip.umamr", "audio", bytePattern(24 * kMiB)}};
    struct Case {
        const char* name;
        PacedServer::Paced paced;
        // How far the body (or the head, in lines) has moved in all, step by step.
        std::vector<std::size_t> steps;
    };
    const Case cases[] = {
        {"upload", PacedServer::Paced::Upload, {8 * kMiB, 16 * kMiB, kAll}},
        {"download", PacedServer::Paced::Download, {1000, 2000, 3000}},
        {"reply head", PacedServer::Paced::Head, {1, 2, std::size(PacedServer::kHeadLines)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedServer paced(c.paced, 4000);
        HttpOptions options;
        options.timeout = pf::http::kDefaultTimeout;
        ProgressLog progress;
        std::vector<HttpResult> results;
        auto done = [&](const HttpResult& r) { results.push_back(r); };
        auto moved = [&](std::size_t bytes) {
            if (c.paced == PacedServer::Paced::Head)
                return paced.headLinesRead(bytes);
            if (progress.soFar.empty() || progress.totals.back() <= 0)
                return false;
            const auto total = std::uint64_t(progress.totals.back());
            return std::uint64_t(progress.soFar.back()) >= std::min<std::uint64_t>(bytes, total);
        };
        if (c.paced == PacedServer::Paced::Upload)
            client.postMultipart(paced.url(), {}, clip, options, logInto(progress), done);
        else
            client.getData(paced.url(), options, logInto(progress), done);

        for (std::size_t step : c.steps) {
            RunLoop::main().advance(40);
            paced.moveTo(step);
            // The bytes let through have been sent or received (or the client gave up on them).
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty() || moved(step); }, 60));
            ASSERT_TRUE(results.empty()) << "cut while moving: " << results[0].errorMessage;
        }

        // Nothing moves any more: the limit runs out a minute after the last byte.
        RunLoop::main().advance(pf::http::kDefaultTimeout - 0.1);
        EXPECT_TRUE(results.empty());
        RunLoop::main().advance(0.1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].errorCode, error::TimedOut) << results[0].errorMessage;
        // What the server sends after all is not told a second time.
        paced.release();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return paced.finished(); }, 60));
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(HttpClientTest, MultipartPostCarriesFieldsAndFilePartsWithUploadProgress)
{
    server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 481787}}));
    std::string picture = bytePattern(300 * 1024);
    std::string voice = std::string("#!AMR\n") + std::string("\r\n--\0x", 6) + bytePattern(5000);
    std::vector<pf::HttpFilePart> files = {
        {"0_test.jpg", "0_test.jpg", "image/jpg", picture},
        {"0_user_tmp1.3400.umamr", "0_user_tmp1.3400.umamr", "audio", voice},
    };
    ProgressLog progress;
    HttpResult result = await([&](auto done) {
        return client.postMultipart(server.url("/?action=comm%2Fcomm_up_img&secret_key=k"), {{"note", "说明"}},
                                    files, acceptingHtml(true), logInto(progress), done);
    });
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(pf::json::intValue(*result.json, "img_id"), 481787);

    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "POST");
    EXPECT_EQ(seen->action(), "comm/comm_up_img");
    EXPECT_EQ(seen->param("secret_key"), "k");
    EXPECT_EQ(seen->param("note"), "说明");
    EXPECT_EQ(pf::http::mediaType(seen->header("Content-Type")), "multipart/form-data");
    ASSERT_EQ(seen->parts.size(), 3u);
    EXPECT_EQ(seen->parts[0].name, "note");
    EXPECT_EQ(seen->parts[0].fileName, "");
    EXPECT_EQ(seen->parts[0].data, "说明");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& part = seen->parts[i + 1];
        EXPECT_EQ(part.name, files[i].name);
        EXPECT_EQ(part.fileName, files[i].fileName);
        EXPECT_EQ(part.contentType, files[i].contentType);
        EXPECT_TRUE(part.data == files[i].data) << part.name << ": " << part.data.size() << " bytes";
    }

    ASSERT_FALSE(progress.soFar.empty());
    EXPECT_FALSE(progress.offMain);
    std::int64_t total = progress.totals.back();
    EXPECT_GT(total, std::int64_t(picture.size() + voice.size()));
    EXPECT_EQ(progress.soFar.back(), total);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < progress.steps.size(); ++i) {
        EXPECT_GT(progress.steps[i], 0);
        sum += progress.steps[i];
        EXPECT_EQ(progress.soFar[i], sum);
    }
}

TEST_F(HttpClientTest, FormPostSendsSortedEncodedFields)
{
    server.onPath("/form", FixtureReply::text("ok"));
    HttpResult result = await([&](auto done) {
        return client.postForm(server.url("/form"), {{"pwd", "p&ss=1+2"}, {"name", "张三"}}, {}, done);
    });
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "POST");
    EXPECT_EQ(pf::http::mediaType(seen->header("Content-Type")), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen->body, "name=%E5%BC%A0%E4%B8%89&pwd=p%26ss%3D1%2B2");
    EXPECT_EQ(seen->params,
              (std::vector<std::pair<std::string, std::string>>{{"name", "张三"}, {"pwd", "p&ss=1+2"}}));
}

TEST_F(HttpClientTest, RequestHeadersGoOutAndReplyHeadersComeBack)
{
    FixtureReply reply = FixtureReply::text("ok");
    reply.headers = {{"X-Served-By", "fixture"}};
    server.onPath("/headers", reply);
    HttpOptions options;
    options.headers = {{"X-Client", "yes"}};
    HttpResult result = get(server.url("/headers"), options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.header("X-SERVED-BY"), "fixture");
    EXPECT_EQ(server.lastRequest()->header("x-client"), "yes");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWhenItSucceeds)
{
    std::string clip = bytePattern(256 * 1024 + 17);
    server.onPathPrefix("/audio/", [&](const FixtureRequest& request) {
        if (request.path == "/audio/12")
            return FixtureReply::text(clip, "application/octet-stream");
        return FixtureReply::text("gone", "text/html", 404);
    });
    fs::path target = home / "12.amr";
    std::ofstream(target) << "older and longer content that must be replaced, not appended to";

    ProgressLog progress;
    HttpResult result = await([&](auto done) {
        return client.download(server.url("/audio/12"), target.string(), {}, logInto(progress), done);
    });
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.filePath, target.string());
    EXPECT_TRUE(result.body.empty());
    EXPECT_TRUE(readFile(target) == clip);
    ASSERT_FALSE(progress.soFar.empty());
    EXPECT_EQ(progress.soFar.back(), std::int64_t(clip.size()));
    EXPECT_EQ(progress.totals.back(), std::int64_t(clip.size()));
    EXPECT_FALSE(progress.offMain);

    // A failed download leaves the file as it was.
    HttpResult failed = await([&](auto done) {
        return client.download(server.url("/audio/13"), target.string(), {}, nullptr, done);
    });
    EXPECT_EQ(failed.errorCode, error::BadStatus);
    EXPECT_TRUE(failed.filePath.empty());
    EXPECT_TRUE(readFile(target) == clip);

    // So does one whose file cannot be written.
    HttpResult unwritable = await([&](auto done) {
        return client.download(server.url("/audio/12"), (home / "no-such-dir" / "12.amr").string(), {}, nullptr, done);
    });
    EXPECT_EQ(unwritable.errorCode, error::CannotWriteFile);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(HttpClientTest, CancelledDownloadNeverCallsBackAndLeavesNoFile)
{
    FixtureReply stalled = FixtureReply::text(bytePattern(512 * 1024), "application/octet-stream");
    stalled.pauseAfterBytes = 64 * 1024;
    stalled.pauseSeconds = 30;
    server.onPath("/big", stalled);
    server.onPath("/small", FixtureReply::text("small"));
    fs::path target = home / "big.amr";

    bool completed = false;
    int progressCalls = 0;
    pf::HttpTaskPtr task;
    task = client.download(
        server.url("/big"), target.string(), {},
        [&](std::int64_t, std::int64_t soFar, std::int64_t) {
            ++progressCalls;
            if (soFar > 0)
                task->cancel();  // in the middle of the transfer
        },
        [&](const HttpResult&) { completed = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return task->isCancelled(); }, 10));
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(client.activeCount(), 0u);
    // The worker drops the transfer and its partial file.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return leftovers().empty(); }, 10));

    // Cancelled before it even started.
    bool quickCompleted = false;
    client.get(server.url("/small"), {}, {}, [&](const HttpResult&) { quickCompleted = true; })->cancel();

    // Later requests still work, and nothing of the cancelled ones turns up meanwhile.
    EXPECT_TRUE(get(server.url("/small"), {}).ok());
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(quickCompleted);
    EXPECT_EQ(progressCalls, 1);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(HttpClientTest, WholeDataDownloadReportsProgressAndKeepsTheBody)
{
    std::string picture = bytePattern(100 * 1000);
    server.onPath("/pic/7_200.jpg", FixtureReply::text(picture, "image/jpeg"));
    ProgressLog progress;
    HttpResult result = await([&](auto done) {
        return client.getData(server.url("/pic/7_200.jpg"), {}, logInto(progress), done);
    });
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_TRUE(result.body == picture);
    EXPECT_EQ(result.contentType, "image/jpeg");
    ASSERT_FALSE(progress.soFar.empty());
    EXPECT_EQ(progress.soFar.back(), std::int64_t(picture.size()));
}

TEST_F(HttpClientTest, ManyRequestsInParallelEachCompleteOnce)
{
    server.onAnything([](const FixtureRequest& request) { return FixtureReply::text(request.param("n")); });
    const int count = 40;
    std::vector<std::string> bodies(count);
    int done = 0;
    auto mainThread = std::this_thread::get_id();
    bool offMain = false;
    for (int i = 0; i < count; ++i) {
        client.get(server.url("/n"), {{"n", std::to_string(i)}}, {}, [&, i](const HttpResult& result) {
            offMain = offMain || std::this_thread::get_id() != mainThread;
            bodies[i] = result.body;
            ++done;
        });
    }
    EXPECT_EQ(client.activeCount(), std::size_t(count));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done == count; }, 20));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(done, count);
    EXPECT_FALSE(offMain);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(bodies[i], std::to_string(i));
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, ClientGoingAwayMidRequestJoinsCleanlyAndStaysSilent)
{
    FixtureReply slow = FixtureReply::text("late");
    slow.delay = 30;
    server.onPath("/slow", slow);
    bool called = false;
    auto started = std::chrono::steady_clock::now();
    {
        HttpClient local;
        local.get(server.url("/slow"), {}, {}, [&](const HttpResult&) { called = true; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 10));
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(elapsed, 10);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, ClientGoingAwayWhileAReplyIsParsedDoesNotWaitForTheParse)
{
    std::string body = "[";
    for (int i = 0; i < 2000; ++i)
        body += R"({"id":123456,"list":[1,2,3,{"a":null}]},)";
    body += "0]";
    server.onPath("/large", FixtureReply::text(body, "text/html"));

    // The parse is held at its hundredth element until the client is going away; what it reads
    // after that is counted. Nothing here is timed: the bound only ends a test that hangs.
    constexpr int kHeldAt = 100;
    std::mutex mutex;
    std::condition_variable changed;
    int steps = 0, stepsAfterGoingAway = 0;
    bool held = false, sawGoingAway = false;
    pf::http::setParseStep([&](const std::function<bool()>& stillWanted) {
        std::unique_lock lock(mutex);
        if (sawGoingAway)
            ++stepsAfterGoingAway;
        if (++steps != kHeldAt)
            return;
        held = true;
        changed.notify_all();
        auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (stillWanted() && std::chrono::steady_clock::now() < bound)
            changed.wait_for(lock, std::chrono::milliseconds(1));
        sawGoingAway = !stillWanted();
    });
    struct Unhook {
        ~Unhook() { pf::http::setParseStep(nullptr); }
    } unhook;

    bool called = false;
    auto local = std::make_unique<HttpClient>();
    local->get(server.url("/large"), {}, acceptingHtml(true), [&](const HttpResult&) { called = true; });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return held; }));
    }
    local.reset();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(sawGoingAway);
    // The parse stopped at the next element: nothing of the rest of the reply was read.
    EXPECT_EQ(stepsAfterGoingAway, 0);
    EXPECT_EQ(steps, kHeldAt);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
}

namespace {

// A server that answers one request with a chunked reply that never ends, until the client
// hangs up: a body with no declared length to stop at.
class EndlessServer {
public:
    EndlessServer()
    {
        listener_ = loopbackListener(port_);
        if (!port_)
            return;
        thread_ = std::thread([this] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            char request[4096];
            (void)::recv(fd, request, sizeof request, 0);
            std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
            const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
            while (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size())) {
                sent_ += out.size();
                out = chunk;
            }
            ::close(fd);
        });
    }
    ~EndlessServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::size_t sent() const { return sent_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

}  // namespace

TEST_F(HttpClientTest, ABodyPastItsBoundFailsWithoutBeingKept)
{
    // Declared lengths: the default bound of a JSON reply, a bound of the caller's, a download.
    // The server pauses after the first bytes; a client that waited for the rest would not end.
    auto paused = [](std::size_t size) {
        FixtureReply reply = FixtureReply::text(std::string(size, ' '), "text/html");
        reply.pauseAfterBytes = 65536;
        reply.pauseSeconds = 600;
        return reply;
    };
    server.onPath("/json", paused(pf::http::kMaxJsonReplyBytes + 1));
    server.onPath("/small", paused(100 * 1000));
    server.onPath("/exact", FixtureReply::text(std::string(1000, 'x'), "text/html"));

    HttpResult json = get(server.url("/json"), acceptingHtml(true));
    EXPECT_EQ(json.errorCode, error::TooLarge);
    EXPECT_TRUE(json.body.empty());
    EXPECT_FALSE(json.json);

    HttpOptions bounded = acceptingHtml(false);
    bounded.maxBodyBytes = 1000;
    EXPECT_EQ(get(server.url("/small"), bounded).errorCode, error::TooLarge);
    HttpResult exact = get(server.url("/exact"), bounded);
    EXPECT_TRUE(exact.ok()) << exact.errorMessage;
    EXPECT_EQ(exact.body.size(), 1000u);

    const fs::path file = home / "clip.amr";
    HttpResult download = await([&](auto done) {
        return client.download(server.url("/small"), file.string(), bounded, nullptr, done);
    });
    EXPECT_EQ(download.errorCode, error::TooLarge);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(leftovers().empty());

    // No declared length: the reply is cut off once it passes the bound.
    EndlessServer endless;
    HttpOptions small = acceptingHtml(false);
    small.maxBodyBytes = 1 << 20;
    HttpResult endlessResult = get(endless.url(), small);
    EXPECT_EQ(endlessResult.errorCode, error::TooLarge);
    EXPECT_TRUE(endlessResult.body.empty());
}
