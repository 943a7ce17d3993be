/*
 * Polls the community server for the user's news counts and spreads them. A started NotifyCenter
 * is pinned in a static list, and a repeating timer that holds it weakly calls getUserNews. Each
 * reply reaches handleUserNews unless the signed-in user changed meanwhile. handleUserNews adds
 * the reply's feed count to a running total in user defaults, sets the icon badge from that total
 * plus two other counts, clamped to 0..99, and posts the news notification. A reply without "ret"
 * can instead announce a newer version.
 */
#include "core/NotifyCenter.h"
#include "core/CoreNotifications.h"
#include "platform/foundation/ProcessState.h"

#include <algorithm>
#include <vector>

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AppBadge.h"

namespace {
constexpr const char* kFeedCountKey = "feed_cnt";
constexpr double kPollInterval = 60;
}  // namespace

std::shared_ptr<NotifyCenter> NotifyCenter::create()
{
    return std::shared_ptr<NotifyCenter>(new NotifyCenter());
}

std::string NotifyCenter::userNotifyKey()
{
    return notify::kUserNews;
}

std::string NotifyCenter::userLoginStatusKey()
{
    return notify::kUserLoginStatus;
}

void NotifyCenter::sendLoginStatus(const pf::Json& map)
{
    pf::NotificationCenter::defaultCenter().post(userLoginStatusKey(), nullptr, map);
}

void NotifyCenter::startUserNewsNotify()
{
    // The poll runs for the life of the process: a started poller is kept here rather than by
    // whoever started it.
    static std::vector<std::shared_ptr<NotifyCenter>> polling;
    // Registered once per process: a process reset clears the list and drops its hold on every
    // poller.
    static const bool resets = [] {
        pf::ProcessState::onReset("NotifyCenter.polling", [] { polling.clear(); });
        return true;
    }();
    (void)resets;
    polling.push_back(shared_from_this());
    std::weak_ptr<NotifyCenter> weak = weak_from_this();
    // The timer holds the poller weakly; only the static list keeps it alive.
    timer = pf::Timer::scheduled(kPollInterval, true, [weak] {
        if (auto self = weak.lock())
            self->getUserNews();
    });
    getUserNews();
}

void NotifyCenter::getUserNews()
{
    // Captured so the reply can be checked against whoever is signed in when it arrives.
    const AskedFor asked;
    pf::Json params{
        {"uid", asked.uid()},
        {"app", pf::Bundle::main().string("app_kind").value_or("")},
    };
    // A failed request answers an empty map, which has no "ret", so it goes to handleUserNews and
    // is logged there.
    NetRequest().urlStr(ApiUrl::getUserNewsUrlStr(), params, [asked](const pf::Json& reply) {
        // The counts are those of the user who was asked about: whoever signed in since gets
        // their own at the next poll. A reply without counts says nothing of a user.
        if (pf::json::has(reply, "ret") && !asked.stillFor())
            return;
        handleUserNews(reply);
    });
}

void NotifyCenter::handleUserNews(const pf::Json& reply)
{
    if (!pf::json::has(reply, "ret")) {
        pf::Log::warning("getPindaoNews failed,msg:%s", pf::json::describe(reply, "msg").c_str());
        // A reply without "ret" that carries "app_ver" announces a newer version, with the feed
        // count given as 0.
        if (pf::json::has(reply, "app_ver"))
            pf::NotificationCenter::defaultCenter().post(
                notify::kUpdateAppVersion, nullptr,
                pf::Json{{notify::kFeedCount, 0}, {notify::kAppVersion, *pf::json::find(reply, "app_ver")}});
        return;
    }
    auto& defaults = pf::UserDefaults::standard();
    // Example: a stored total of 3 and a reply feed_cnt of 2 store and post 5.
    std::int64_t total = defaults.integer(kFeedCountKey) + pf::json::int32Value(reply, "feed_cnt");
    defaults.setInteger(kFeedCountKey, total);

    pf::Json info = reply;
    info["feed_cnt"] = total;
    // Example: total 90, freq_cnt 8 and umsg_new 5 give 103, which the badge shows as 99; a
    // negative sum shows 0.
    std::int64_t badge = total + pf::json::int32Value(reply, "freq_cnt") + pf::json::int32Value(reply, "umsg_new");
    pf::AppBadge::shared().setNumber(int(std::clamp<std::int64_t>(badge, 0, 99)));
    pf::NotificationCenter::defaultCenter().post(userNotifyKey(), nullptr, info);
}
