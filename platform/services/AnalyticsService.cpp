/*
 * Keeps two process-wide analytics services, one for usage and one for page statistics, each a
 * function-local static that registers its own reset with ProcessState on first use. Each call
 * stores whatever state it sets (started, version, channel) and passes a description of the call,
 * with its arguments as named fields, to recorder_. reset empties the recorder and clears that
 * state.
 */
#include "platform/services/AnalyticsService.h"
#include "platform/foundation/ProcessState.h"

namespace pf {

AnalyticsService& AnalyticsService::usage()
{
    static AnalyticsService service("analytics-usage");
    static const bool resets = [] {
        // The registration sits in a static initializer, so it happens once for each service,
        // under a name that differs between the two.
        pf::ProcessState::onReset("AnalyticsService.usage", [] { service.reset(); });
        return true;
    }();
    (void)resets;
    return service;
}

AnalyticsService& AnalyticsService::pageStats()
{
    static AnalyticsService service("analytics-pages");
    static const bool resets = [] {
        pf::ProcessState::onReset("AnalyticsService.pages", [] { service.reset(); });
        return true;
    }();
    (void)resets;
    return service;
}

void AnalyticsService::startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    started_ = true;
    channel_ = channelId;
    // This overload also replaces the channel; the one-argument overload below leaves it as it
    // was.
    recorder_.record({{"call", "start"}, {"appKey", appKey}, {"reportPolicy", reportPolicy}, {"channelId", channelId}},
                     {"appKey"});
}

void AnalyticsService::setAppVersion(const std::string& version)
{
    appVersion_ = version;
    recorder_.record({{"call", "appVersion"}, {"version", version}});
}

void AnalyticsService::setChannel(const std::string& channel)
{
    // Overwrites any channel given at start, and the reverse when start comes later.
    channel_ = channel;
    recorder_.record({{"call", "channel"}, {"channel", channel}});
}

void AnalyticsService::startWithAppKey(const std::string& appKey)
{
    started_ = true;
    recorder_.record({{"call", "start"}, {"appKey", appKey}}, {"appKey"});
}

void AnalyticsService::pageViewBegin(const std::string& page)
{
    recorder_.record({{"call", "pageBegin"}, {"page", page}});
}

void AnalyticsService::pageViewEnd(const std::string& page)
{
    recorder_.record({{"call", "pageEnd"}, {"page", page}});
}

void AnalyticsService::event(const std::string& eventId, const std::map<std::string, std::string>& attributes)
{
    recorder_.record({{"call", "event"}, {"event", eventId}, {"attributes", attributes}});
}

void AnalyticsService::reset()
{
    recorder_.clear();
    // The reset hook stays registered, so a later reset runs this again on the same instance.
    started_ = false;
    appVersion_.clear();
    channel_.clear();
}

}  // namespace pf
