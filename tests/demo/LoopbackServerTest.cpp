// The HTTP server the demo community serves through, as a client on the wire meets it, and the
// demo community's start on it.
#include "app/loopback-server/LoopbackServer.h"

#include "app/demo-server/DemoServer.h"
#include "platform/foundation/Home.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A connection to the server on 127.0.0.1 whose reads give up after `patience` seconds; -1 when
// none could be made.
int loopbackConnect(int port, int patience = 20)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval wait{patience, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool loopbackSend(int fd, const std::string& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the server says until it closes the connection (or the reads' patience runs out: then
// `ended` is false).
std::string loopbackAnswer(int fd, bool* ended = nullptr)
{
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    if (ended)
        *ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    return answer;
}

// Whether the server has said something (or closed) on the connection.
bool loopbackReadable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

// Sends `head` on a fresh connection and returns the server's whole answer.
std::string loopbackExchange(int port, const std::string& head)
{
    const int fd = loopbackConnect(port);
    EXPECT_GE(fd, 0);
    if (fd < 0)
        return {};
    std::string answer = loopbackSend(fd, head) ? loopbackAnswer(fd) : std::string();
    ::close(fd);
    return answer;
}

// More clients than the server has threads send half a request, head or body, and then a byte
// now and then for as long as the test lasts; each is answered 408 and dropped when its time
// runs out, and a client that sends its request whole is answered meanwhile, once a thread is
// free again.
TEST(LoopbackServerTest, SlowSendersAreDroppedAndOthersAnswered)
{
    constexpr int kThreads = 16;
    const std::string body = "POST /?action=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                             "Content-Length: 100000\r\n\r\nabc";
    struct Case {
        const char* name;
        std::string start;  // sent at once; a byte follows now and then
        const char* reason;  // the 408's
    };
    const Case cases[] = {
        {"head", "GET /?action=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", "the request head came too late"},
        {"body", body, "the request body did not come whole in time"},
        // The library reads this one's body itself.
        {"body of a DELETE", "DELETE" + body.substr(4), "the request body did not come whole in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::LoopbackServer server(0, kThreads);
        server.setHeadTimeout(0.5);
        server.setBodyTimeout(0.5);
        std::atomic<int> handled{0};
        server.onAction("ping", [&](const pf::LoopbackRequest& request) {
            handled += request.method == "POST" || !request.body.empty();
            return pf::LoopbackReply::text("pong", "text/plain");
        });

        std::vector<int> slow;
        for (int i = 0; i < kThreads + 4; ++i) {
            const int fd = loopbackConnect(server.port());
            ASSERT_GE(fd, 0);
            slow.push_back(fd);
            ASSERT_TRUE(loopbackSend(fd, c.start));
        }
        std::atomic<bool> answered{false};
        std::thread dribble([&] {
            // A byte every tenth of a second each, far within the wait for a next piece, until
            // the server has said something.
            while (!answered) {
                for (const int fd : slow)
                    if (!loopbackReadable(fd))
                        loopbackSend(fd, "a");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });

        // Answered within its patience, long as it is beside the limits.
        const int fd = loopbackConnect(server.port(), 15);
        ASSERT_GE(fd, 0);
        const std::string answer =
            loopbackSend(fd, "GET /?action=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                ? loopbackAnswer(fd)
                : std::string();
        ::close(fd);
        answered = true;
        dribble.join();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        EXPECT_NE(answer.find("pong"), std::string::npos) << answer;

        for (const int slowFd : slow) {
            bool ended = false;
            const std::string said = loopbackAnswer(slowFd, &ended);
            EXPECT_TRUE(ended) << "a slow sender is dropped";
            // Told why, unless the hang-up with its last bytes unread reset the connection first.
            if (!said.empty()) {
                EXPECT_EQ(said.rfind("HTTP/1.1 408", 0), 0u) << said;
                const auto reason = said.find("\r\n\r\n");
                EXPECT_EQ(reason == std::string::npos ? said : said.substr(reason + 4), c.reason);
            }
            ::close(slowFd);
        }
        EXPECT_EQ(handled, 0) << "no handler acts on a body that did not come whole";
    }
}

// A body the server will not read is refused with a reason that fits the body.
TEST(LoopbackServerTest, ARefusedBodySaysWhatItLacks)
{
    pf::LoopbackServer server;
    server.setBodyLimit(1000);
    bool handled = false;
    server.onAction("upload", [&](const pf::LoopbackRequest&) {
        handled = true;
        return pf::LoopbackReply::text("taken");
    });
    const std::string start = "POST /?action=upload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    const std::string multipart = "Content-Type: multipart/form-data; boundary=b\r\n";
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    struct Case {
        const char* name;
        std::string head;
        const char* status;
        const char* reason;
    };
    const Case cases[] = {
        {"multipart without a length", multipart, "HTTP/1.1 411", "a multipart body needs its length (Content-Length)"},
        {"form without a length", form, "HTTP/1.1 411", "a request body needs its length (Content-Length)"},
        {"no type without a length", "", "HTTP/1.1 411", "a request body needs its length (Content-Length)"},
        {"multipart in chunks", multipart + chunked, "HTTP/1.1 411",
         "a body sent in chunks is not taken: send it with its length (Content-Length)"},
        {"form in chunks", form + chunked, "HTTP/1.1 411",
         "a body sent in chunks is not taken: send it with its length (Content-Length)"},
        {"multipart too large", multipart + "Content-Length: 1001\r\n", "HTTP/1.1 413", "request body too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = loopbackExchange(server.port(), start + c.head + "\r\n");
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        const auto body = answer.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos) << answer;
        EXPECT_EQ(answer.substr(body + 4), c.reason);
    }
    EXPECT_FALSE(handled);
}

// A handler acts only on a body it could read whole: one the library cannot parse is refused.
TEST(LoopbackServerTest, ABodyThatCannotBeReadReachesNoHandler)
{
    pf::LoopbackServer server;
    std::atomic<bool> handled{false};
    server.onAction("upload", [&](const pf::LoopbackRequest&) {
        handled = true;
        return pf::LoopbackReply::text("taken");
    });
    const std::string body = "no boundary anywhere";
    const std::string answer = loopbackExchange(
        server.port(), "POST /?action=upload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: "
                           + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_NE(answer.find("the request body cannot be read"), std::string::npos) << answer;
    EXPECT_FALSE(handled);
}

// Lengths that disagree leave a body's end ambiguous: such a request is refused before its body
// is read, whether or not the server limits bodies. The same length said twice is one length.
TEST(LoopbackServerTest, ABodyWithLengthsThatDisagreeIsRefused)
{
    struct Case {
        const char* name;
        const char* lengths;
        const char* status;
        const char* body;  // the answer's body
    };
    const Case cases[] = {
        {"two lengths", "Content-Length: 3\r\nContent-Length: 5\r\n", "HTTP/1.1 400",
         "the request gives its body more than one length (Content-Length)"},
        {"the longer first", "Content-Length: 5\r\nContent-Length: 3\r\n", "HTTP/1.1 400",
         "the request gives its body more than one length (Content-Length)"},
        {"two in one header", "Content-Length: 3, 5\r\n", "HTTP/1.1 400",
         "the request gives its body more than one length (Content-Length)"},
        {"the same twice", "Content-Length: 5\r\nContent-Length: 5\r\n", "HTTP/1.1 200", "got abcde"},
        {"one length", "Content-Length: 5\r\n", "HTTP/1.1 200", "got abcde"},
    };
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}}) {
        pf::LoopbackServer server;
        server.setBodyLimit(limit);
        std::atomic<int> handled{0};
        server.onAction("echo", [&](const pf::LoopbackRequest& request) {
            ++handled;
            return pf::LoopbackReply::text("got " + request.body, "text/plain");
        });
        int accepted = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (limit ? " with a limit" : " without a limit"));
            const std::string answer = loopbackExchange(
                server.port(), std::string("POST /?action=echo HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                           "Content-Type: text/plain\r\n")
                                   + c.lengths + "\r\nabcde");
            EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
            const auto body = answer.find("\r\n\r\n");
            ASSERT_NE(body, std::string::npos) << answer;
            EXPECT_EQ(answer.substr(body + 4), c.body);
            accepted += std::string(c.status) == "HTTP/1.1 200";
        }
        EXPECT_EQ(handled, accepted);
    }
}

// A server told to answer later takes its port at once: a client that connects meanwhile is
// answered by the handler set before the server starts, or turned away if it stops first.
TEST(LoopbackServerTest, ARequestMadeBeforeTheStartWaitsForIt)
{
    const std::string ping = "GET /?action=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    {
        pf::LoopbackServer server(0, 4, pf::LoopbackServer::Start::Later);
        const int fd = loopbackConnect(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(loopbackSend(fd, ping));
        server.onAction("ping", pf::LoopbackReply::text("pong", "text/plain"));
        server.startAnswering();
        const std::string answer = loopbackAnswer(fd);
        ::close(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        EXPECT_NE(answer.find("pong"), std::string::npos) << answer;
    }
    {
        pf::LoopbackServer server(0, 4, pf::LoopbackServer::Start::Later);
        bool handled = false;
        server.onAction("ping", [&](const pf::LoopbackRequest&) {
            handled = true;
            return pf::LoopbackReply::text("pong", "text/plain");
        });
        const int fd = loopbackConnect(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(loopbackSend(fd, ping));
        server.stop();
        bool ended = false;
        const std::string answer = loopbackAnswer(fd, &ended);
        ::close(fd);
        EXPECT_TRUE(ended);
        EXPECT_EQ(answer.find("pong"), std::string::npos) << answer;
        EXPECT_FALSE(handled);
        EXPECT_LT(loopbackConnect(server.port(), 1), 0) << "nothing listens once it stopped";
    }
}

// The demo community takes its port before it reads its data and registers its actions, and
// answers once every action is there: a client that connects at its very start (someone's curl,
// a client started by hand beside it) gets the action's answer, never "no handler".
TEST(DemoServerStartTest, ARequestAtTheStartIsAnsweredByItsAction)
{
    int fd = -1;
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo"), [&](DemoServer& starting) {
                        fd = loopbackConnect(starting.http().port());
                        loopbackSend(fd, "GET /?action=lbbs/post_info2&post_id=50001&begin=0 HTTP/1.1\r\n"
                                         "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
                        registerEveryAction(starting);
                    }};
    ASSERT_GE(fd, 0);
    const std::string answer = loopbackAnswer(fd);
    ::close(fd);
    demo.http().stop();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"ret\":1"), std::string::npos) << answer.substr(0, 300);
}

}  // namespace
