#pragma once

#include <atomic>
#include <cstddef>

#include <httplib.h>

namespace pf {

// An httplib server that reads each request's head itself before the library parses it, for
// two things the installed library cannot do:
//
// - Request lines of up to 64 KB. The library answers 414 past 8 KB, but the community
//   protocol sends everything in the query of a GET, and one upload of a followed-channel list
//   with 50 named channels is longer than that. Such a line reaches the library with its path
//   only; the whole target is put back on the request before any handler sees it.
// - A time limit for the whole head, and one for the whole body after it. The library waits its
//   read time-out for each piece, so a client that sends a byte now and then would hold a
//   thread for ever, and a few such clients every thread. A client that has not ended its head
//   within the limit of its connection is answered 408 and dropped (one that sent nothing is
//   dropped without an answer); a body that has not come whole within its own limit from the
//   head's end reads as one that stopped short (requestTooLate), for the handler to answer.
//
// Serves one request per connection (the loopback server allows no keep-alive).
class HeadReadingHttpServer : public httplib::Server {
public:
    static constexpr std::size_t kMaxRequestLine = 64 * 1024;
    // What is read of a head before it is handed on unfinished, for the library to refuse.
    static constexpr std::size_t kMaxHead = kMaxRequestLine + 64 * 1024;

    // For the connections taken from now on.
    void setHeadMillis(int millis) { headMillis_ = millis; }
    // How long the body may take from the head's end; for the connections taken from now on.
    void setBodyMillis(int millis) { bodyMillis_ = millis; }
    // How long a read waits for the next bytes of a request; for the connections taken from
    // now on.
    void setReadMillis(int millis) { readMillis_ = millis; }

    // Whether the request being served on the calling thread ran out of bytes before all that
    // was read for had come: the client hung up, or sent nothing more within the read wait.
    // For a handler whose body could not be read, to tell a body that stopped short from one
    // it could not take.
    static bool requestStoppedShort();
    // Whether it stopped short because the request's time ran out before the read wait did: a
    // body that still came, too slowly to be whole within its limit.
    static bool requestTooLate();

private:
    bool process_and_close_socket(socket_t sock) override;

    std::atomic<int> headMillis_{5000};
    std::atomic<int> bodyMillis_{5000};
    std::atomic<int> readMillis_{5000};
};

}  // namespace pf
