/*
 * Replaces httplib's per-connection handling so that request lines longer than the library's URI
 * limit still reach handlers. Each connection gets a LongQueryStream, which first reads the raw
 * bytes through the end of the request line. If that line is too long for the library but within
 * kMaxRequestLine, the stream cuts the query from its buffered copy. The library then parses the
 * shortened head and the rest of the socket through the stream, and a setup callback puts the full
 * target back on the parsed request. One request is served, then the socket is shut down and
 * closed.
 */
#include "tests/support/LongQueryHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace pf::test {

namespace {

int longQueryMillis(time_t seconds, time_t micros)
{
    // Turns a seconds-and-microseconds pair into milliseconds: 5 s and 250000 µs give 5250 ms.
    return static_cast<int>(seconds * 1000 + micros / 1000);
}

bool longQueryPoll(socket_t sock, short events, int millis)
{
    pollfd entry{sock, events, 0};
    int n;
    do {
        n = ::poll(&entry, 1, millis);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void longQueryAddress(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    // When the lookup fails, ip and port keep whatever the caller passed in.
    if (got != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    // For any family other than IPv4 or IPv6, ip becomes empty and port is left as it was.
    ip = text;
}

// The connection's bytes, the request head as rewritten first, then the socket's.
class LongQueryStream : public httplib::Stream {
public:
    LongQueryStream(socket_t sock, int readMillis, int writeMillis)
        : sock_(sock), readMillis_(readMillis), writeMillis_(writeMillis)
    {
    }

    // Reads until the first line has ended (or is longer than `limit`). False when the peer
    // sent nothing, closed, or the server stopped listening while it waited for the first byte.
    bool readFirstLine(std::size_t limit, const std::atomic<socket_t>& listening, int idleMillis)
    {
        const auto start = std::chrono::steady_clock::now();
        // Polls in 50 ms slices, so when the server stops listening the wait ends within one slice
        // instead of after the whole idle time.
        while (!longQueryPoll(sock_, POLLIN, 50)) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (listening == INVALID_SOCKET || waited > std::chrono::milliseconds(idleMillis))
                return false;
        }
        char chunk[16384];
        // Also stops once head_ passes limit without a newline; shortenFirstLine then leaves the
        // line to the library. Bytes read past the first line stay in head_ and are replayed by
        // read().
        while (head_.find('\n') == std::string::npos && head_.size() <= limit) {
            if (!longQueryPoll(sock_, POLLIN, readMillis_))
                return false;
            const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // A peer that closes partway still gives true if any bytes came, so what arrived is
            // handed to the library.
            if (n <= 0)
                return !head_.empty();
            head_.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    }

    // When the first line is longer than the library takes (`libraryLimit`) but within
    // `limit`, drops its query; answers the whole target that was dropped ("" when the line
    // stays as sent, and the library refuses it if it is too long).
    std::string shortenFirstLine(std::size_t libraryLimit, std::size_t limit)
    {
        const std::size_t end = head_.find('\n');
        // end + 1 is the line's length including its newline. Lines the library already takes, and
        // lines over limit, stay as sent.
        if (end == std::string::npos || end + 1 <= libraryLimit || end + 1 > limit)
            return {};
        const std::size_t lineEnd = end > 0 && head_[end - 1] == '\r' ? end - 1 : end;
        const std::size_t firstSpace = head_.find(' ');
        const std::size_t lastSpace = head_.rfind(' ', lineEnd);
        if (firstSpace == std::string::npos || lastSpace == std::string::npos || lastSpace <= firstSpace)
            return {};
        // The target lies between the first space and the last space before the line end. Example:
        // "GET /a?x=1 HTTP/1.1" gives "/a?x=1", and the head becomes "GET /a HTTP/1.1".
        std::string target = head_.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        const std::size_t mark = target.find('?');
        if (mark == std::string::npos)
            return {};
        // Only the buffered head changes; the returned target keeps the query so the caller can
        // restore it.
        head_.replace(firstSpace + 1, lastSpace - firstSpace - 1, target.substr(0, mark));
        return target;
    }

    // Buffered head bytes count as readable without polling the socket.
    bool is_readable() const override { return offset_ < head_.size() || longQueryPoll(sock_, POLLIN, readMillis_); }
    bool is_writable() const override { return longQueryPoll(sock_, POLLOUT, writeMillis_); }

    ssize_t read(char* ptr, size_t size) override
    {
        // Serves the buffered head first, so the library sees the rewritten line followed by
        // whatever the first reads already took, and only then reads fresh socket data.
        if (offset_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - offset_);
            std::memcpy(ptr, head_.data() + offset_, n);
            offset_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable())
            return -1;
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
            // SIGPIPE.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { longQueryAddress(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { longQueryAddress(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    socket_t sock_;
    int readMillis_;
    int writeMillis_;
    std::string head_;
    std::size_t offset_ = 0;
};

}  // namespace

bool LongQueryHttpServer::process_and_close_socket(socket_t sock)
{
    bool served = false;
    {
        LongQueryStream stream(sock, longQueryMillis(read_timeout_sec_, read_timeout_usec_),
                               longQueryMillis(write_timeout_sec_, write_timeout_usec_));
        // The wait for the first byte is bounded by the keep-alive timeout in whole seconds.
        // Passing svr_sock_ lets that wait end when the server stops listening.
        if (stream.readFirstLine(kMaxRequestLine, svr_sock_, longQueryMillis(keep_alive_timeout_sec_, 0))) {
            const std::string target = stream.shortenFirstLine(CPPHTTPLIB_REQUEST_URI_MAX_LENGTH, kMaxRequestLine);
            bool closed = false;
            // close_connection is true, so one request is served per connection. The callback sets
            // the full target on the parsed request only when a query was cut.
            served = process_request(stream, true, closed, [&target](httplib::Request& request) {
                if (!target.empty())
                    request.target = target;
            });
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    // The stream's scope has ended before the socket closes; the result is whether the library
    // reported the request as processed.
    return served;
}

}  // namespace pf::test
