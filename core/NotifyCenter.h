#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace pf {
class Timer;
}

// Keeps the user's counters fresh: polls the server for news every 60 seconds, keeps the
// running count of new feed items, sets the application icon badge and tells the screens.
// It also owns the log-in status notification that log-in, log-out and the followed-channel
// upload post.
class NotifyCenter : public std::enable_shared_from_this<NotifyCenter> {
public:
    static std::shared_ptr<NotifyCenter> create();

    static std::string userNotifyKey();
    static std::string userLoginStatusKey();
    // Posts the log-in status notification with `map` as user info (null: none).
    static void sendLoginStatus(const pf::Json& map = nullptr);

    // Polls at once, then every 60 seconds for as long as the process runs (a started poller
    // stays alive without its starter holding it).
    void startUserNewsNotify();
    // One poll.
    void getUserNews();

    // What one poll does with its reply.
    static void handleUserNews(const pf::Json& reply);

private:
    NotifyCenter() = default;
    std::shared_ptr<pf::Timer> timer;
};
