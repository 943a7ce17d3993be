#include "app/loopback-server/HeadReadingHttpServer.h"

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

namespace pf {

namespace {

using HeadClock = std::chrono::steady_clock;

int headReadingMillis(time_t seconds, time_t micros)
{
    return static_cast<int>(seconds * 1000 + micros / 1000);
}

// Each request is read and answered on one worker thread, start to end.
thread_local bool stoppedShort = false;
thread_local bool tooLate = false;

bool headReadingPoll(socket_t sock, short events, int millis)
{
    pollfd entry{sock, events, 0};
    int n;
    do {
        n = ::poll(&entry, 1, std::max(millis, 0));
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void headReadingAddress(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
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
    ip = text;
}

enum class HeadRead {
    Read,     // the head ended, or grew past its bound for the library to refuse
    Nothing,  // the peer closed or the server stopped before a whole head came
    TooSlow,  // the head's time ran out
};

// The connection's bytes, the request head as read (and rewritten) first, then the socket's.
// Until the head has ended, every wait for the socket ends at the head's deadline; after it, at
// the body's, which runs from the head's end.
class HeadReadingStream : public httplib::Stream {
public:
    HeadReadingStream(socket_t sock, int readMillis, int writeMillis, HeadClock::time_point headDeadline,
                      int bodyMillis)
        : sock_(sock), readMillis_(readMillis), writeMillis_(writeMillis), headDeadline_(headDeadline),
          bodyMillis_(bodyMillis)
    {
    }

    // Reads until the head has ended (or is longer than `limit`), waiting in short steps so a
    // stop of the server (`listening` closed) is seen at once.
    HeadRead readHead(std::size_t limit, const std::atomic<socket_t>& listening)
    {
        char chunk[16384];
        auto lastByte = HeadClock::now();
        while (!headEnded() && head_.size() <= limit) {
            const auto now = HeadClock::now();
            if (listening == INVALID_SOCKET)
                return HeadRead::Nothing;
            if (now >= headDeadline_ || now - lastByte > std::chrono::milliseconds(readMillis_))
                return head_.empty() ? HeadRead::Nothing : HeadRead::TooSlow;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(headDeadline_ - now).count();
            if (!headReadingPoll(sock_, POLLIN, static_cast<int>(std::min<long long>(50, left + 1))))
                continue;
            const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return head_.empty() ? HeadRead::Nothing : HeadRead::Read;
            head_.append(chunk, static_cast<std::size_t>(n));
            lastByte = HeadClock::now();
        }
        headRead_ = headEnded();
        bodyDeadline_ = HeadClock::now() + std::chrono::milliseconds(bodyMillis_);
        return HeadRead::Read;
    }

    // When the first line is longer than the library takes (`libraryLimit`) but within
    // `limit`, drops its query; answers the whole target that was dropped ("" when the line
    // stays as sent, and the library refuses it if it is too long).
    std::string shortenFirstLine(std::size_t libraryLimit, std::size_t limit)
    {
        const std::size_t end = head_.find('\n');
        if (end == std::string::npos || end + 1 <= libraryLimit || end + 1 > limit)
            return {};
        const std::size_t lineEnd = end > 0 && head_[end - 1] == '\r' ? end - 1 : end;
        const std::size_t firstSpace = head_.find(' ');
        const std::size_t lastSpace = head_.rfind(' ', lineEnd);
        if (firstSpace == std::string::npos || lastSpace == std::string::npos || lastSpace <= firstSpace)
            return {};
        std::string target = head_.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        const std::size_t mark = target.find('?');
        if (mark == std::string::npos)
            return {};
        head_.replace(firstSpace + 1, lastSpace - firstSpace - 1, target.substr(0, mark));
        return target;
    }

    bool is_readable() const override
    {
        if (offset_ < head_.size())
            return true;
        // A head handed on unfinished keeps its deadline while the library reads the rest.
        const HeadClock::time_point deadline = headRead_ ? bodyDeadline_ : headDeadline_;
        const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - HeadClock::now()).count();
        if (headReadingPoll(sock_, POLLIN, static_cast<int>(std::clamp<long long>(left, 0, readMillis_))))
            return true;
        if (left < readMillis_)
            tooLate = true;
        return false;
    }
    bool is_writable() const override { return headReadingPoll(sock_, POLLOUT, writeMillis_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (offset_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - offset_);
            std::memcpy(ptr, head_.data() + offset_, n);
            offset_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable()) {
            stoppedShort = true;
            return -1;
        }
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            stoppedShort = true;
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { headReadingAddress(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { headReadingAddress(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    // A blank line ends the head; the library takes a bare "\n" for a line's end as well.
    bool headEnded() const
    {
        return head_.find("\r\n\r\n") != std::string::npos || head_.find("\n\n") != std::string::npos;
    }

    socket_t sock_;
    int readMillis_;
    int writeMillis_;
    HeadClock::time_point headDeadline_;
    int bodyMillis_;
    HeadClock::time_point bodyDeadline_;
    bool headRead_ = false;
    std::string head_;
    std::size_t offset_ = 0;
};

// Said to a client whose head took too long, without waiting for it to read.
void answerTooSlow(socket_t sock)
{
    static const char answer[] = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: 30\r\n\r\nthe request head came too late";
    [[maybe_unused]] const ssize_t sent = ::send(sock, answer, sizeof answer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

bool HeadReadingHttpServer::requestStoppedShort()
{
    return stoppedShort;
}

bool HeadReadingHttpServer::requestTooLate()
{
    return tooLate;
}

bool HeadReadingHttpServer::process_and_close_socket(socket_t sock)
{
    bool served = false;
    stoppedShort = false;
    tooLate = false;
    {
        const auto deadline = HeadClock::now() + std::chrono::milliseconds(headMillis_.load());
        HeadReadingStream stream(sock, readMillis_, headReadingMillis(write_timeout_sec_, write_timeout_usec_), deadline,
                                 bodyMillis_);
        switch (stream.readHead(kMaxHead, svr_sock_)) {
        case HeadRead::Read: {
            const std::string target = stream.shortenFirstLine(CPPHTTPLIB_REQUEST_URI_MAX_LENGTH, kMaxRequestLine);
            bool closed = false;
            served = process_request(stream, true, closed, [&target](httplib::Request& request) {
                if (!target.empty())
                    request.target = target;
            });
            break;
        }
        case HeadRead::TooSlow:
            answerTooSlow(sock);
            break;
        case HeadRead::Nothing:
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace pf
