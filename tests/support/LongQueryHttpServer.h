#pragma once

#include <cstddef>

#include <httplib.h>

namespace pf::test {

// An httplib server that takes request lines of up to 64 KB. The installed library answers
// 414 past 8 KB, but the community protocol sends everything in the query of a GET, and one
// upload of a followed-channel list with 50 named channels is longer than that. Such a line
// reaches the library with its path only; the whole target is put back on the request
// before any handler sees it.
//
// Serves one request per connection (the fixture server allows no keep-alive).
class LongQueryHttpServer : public httplib::Server {
public:
    static constexpr std::size_t kMaxRequestLine = 64 * 1024;

private:
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace pf::test
