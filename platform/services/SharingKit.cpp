#include "platform/services/SharingKit.h"
#include "platform/foundation/ProcessState.h"

namespace pf {

const char* SharingKit::platformName(Platform platform)
{
    switch (platform) {
    case Platform::SinaWeibo: return "SinaWeibo";
    case Platform::QZone: return "QZone";
    case Platform::WeChatSession: return "WeChatSession";
    case Platform::WeChatTimeline: return "WeChatTimeline";
    case Platform::QQ: return "QQ";
    }
    return "?";
}

SharingKit& SharingKit::shared()
{
    static SharingKit kit;
    static const bool resets = [] {
        pf::ProcessState::onReset("SharingKit", [] { kit.reset(); });
        return true;
    }();
    (void)resets;
    return kit;
}

void SharingKit::registerApp(const std::string& appKey)
{
    appKey_ = appKey;
    recorder_.record({{"call", "register"}, {"appKey", appKey}}, {"appKey"});
}

void SharingKit::connect(Platform platform, std::map<std::string, std::string> values)
{
    Json entry{{"call", "connect"}, {"platform", platformName(platform)}};
    // Every value a platform is connected with is a key or secret of the build, except the
    // kit's redirect address.
    Json masked = Json::object();
    for (const auto& [name, value] : values)
        masked[name] = name == "redirectUri" ? Json(value) : Json(ServiceRecorder::mask(value));
    connections_.push_back({platform, std::move(values)});
    Json onDisk = entry;
    onDisk["values"] = masked;
    entry["values"] = connections_.back().values;
    recorder_.recordMasked(std::move(entry), std::move(onDisk));
}

void SharingKit::connectSinaWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri)
{
    connect(Platform::SinaWeibo, {{"appKey", appKey}, {"appSecret", appSecret}, {"redirectUri", redirectUri}});
}

void SharingKit::connectQZone(const std::string& appKey, const std::string& appSecret)
{
    connect(Platform::QZone, {{"appKey", appKey}, {"appSecret", appSecret}});
}

void SharingKit::connectWeChatSession(const std::string& appId)
{
    connect(Platform::WeChatSession, {{"appId", appId}});
}

void SharingKit::connectWeChatTimeline(const std::string& appId)
{
    connect(Platform::WeChatTimeline, {{"appId", appId}});
}

void SharingKit::connectQQ(const std::string& appKey)
{
    connect(Platform::QQ, {{"appKey", appKey}});
}

bool SharingKit::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    recorder_.record({{"call", "handleOpenURL"},
                      {"url", url},
                      {"sourceApplication", sourceApplication},
                      {"answer", openURLAnswer_}});
    return openURLAnswer_;
}

void SharingKit::reset()
{
    recorder_.clear();
    appKey_.clear();
    connections_.clear();
    openURLAnswer_ = false;
}

}  // namespace pf
