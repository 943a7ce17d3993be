#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/ServiceRecorder.h"

namespace pf {

// The social sharing kit: the client registers with it, connects the outside platforms with
// their keys, and hands it the addresses those platforms open the client with. Nothing leaves
// the machine; the kit keeps what it was given, and its answer to an address is configurable.
class SharingKit {
public:
    enum class Platform { SinaWeibo, QZone, WeChatSession, WeChatTimeline, QQ };
    static const char* platformName(Platform platform);

    struct Connection {
        Platform platform;
        // Named values the platform was connected with ("appKey", "appSecret", "redirectUri").
        std::map<std::string, std::string> values;
    };

    static SharingKit& shared();

    void registerApp(const std::string& appKey);
    const std::string& appKey() const { return appKey_; }

    void connectSinaWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri);
    void connectQZone(const std::string& appKey, const std::string& appSecret);
    void connectWeChatSession(const std::string& appId);
    void connectWeChatTimeline(const std::string& appId);
    void connectQQ(const std::string& appKey);
    // In the order they were made.
    const std::vector<Connection>& connections() const { return connections_; }

    // An address an outside application opened the client with; the answer says whether the kit
    // took it. `sourceApplication` may be empty.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
    void setOpenURLAnswer(bool answer) { openURLAnswer_ = answer; }

    ServiceRecorder& recorder() { return recorder_; }
    void reset();

private:
    SharingKit() : recorder_("sharing-kit") {}
    void connect(Platform platform, std::map<std::string, std::string> values);

    ServiceRecorder recorder_;
    std::string appKey_;
    std::vector<Connection> connections_;
    bool openURLAnswer_ = false;
};

}  // namespace pf
