#pragma once

#include <map>
#include <string>

#include "platform/services/ServiceRecorder.h"

namespace pf {

// A usage-analytics service. Nothing leaves the machine: the service keeps what it was told
// (start parameters, page views, events) in its recorder.
//
// The client uses two: `usage()` is started with an app key, a report policy and a channel id
// and told the application version; `pageStats()` is given a channel and an app key and then
// receives page-view begin/end pairs and events from the screens.
class AnalyticsService {
public:
    static AnalyticsService& usage();
    static AnalyticsService& pageStats();

    void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    void setAppVersion(const std::string& version);
    void setChannel(const std::string& channel);
    void startWithAppKey(const std::string& appKey);

    void pageViewBegin(const std::string& page);
    void pageViewEnd(const std::string& page);
    void event(const std::string& eventId, const std::map<std::string, std::string>& attributes = {});

    bool isStarted() const { return started_; }
    const std::string& appVersion() const { return appVersion_; }
    const std::string& channel() const { return channel_; }
    ServiceRecorder& recorder() { return recorder_; }
    // Forgets everything (tests).
    void reset();

private:
    explicit AnalyticsService(std::string name) : recorder_(std::move(name)) {}

    ServiceRecorder recorder_;
    bool started_ = false;
    std::string appVersion_;
    std::string channel_;
};

}  // namespace pf
