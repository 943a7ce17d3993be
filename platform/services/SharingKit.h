#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/services/ServiceRecorder.h"

namespace pf {

class HttpTask;

// The social sharing kit: the client registers with it, connects the outside platforms with
// their keys, and hands it the addresses those platforms open the client with. Nothing leaves
// the machine; the kit keeps what it was given, and its answer to an address is configurable.
class SharingKit {
public:
    enum class Platform { SinaWeibo, QZone, WeChatSession, WeChatTimeline, QQ, TencentWeibo };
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

    // ---- sharing -----------------------------------------------------------------------
    enum class MediaType { Text = 0, Image = 1, News = 2 };
    struct ShareContent {
        std::string content;
        std::string defaultContent;
        std::string imageData;  // the picture's bytes, as downloaded
        // The kit's picture made from an address, for an item handed over without bytes: the
        // sheet opens at once and the kit fetches the picture on its own; the item carries it
        // once it has come, and none when it cannot be had. A target chosen meanwhile is
        // shared when the picture has come or failed.
        std::string imageUrl;
        std::string imageFileName;
        std::string imageMimeType;
        std::string title;
        std::string url;
        std::string description;
        MediaType mediaType = MediaType::News;
    };
    struct ShareOptions {
        std::string viewTitle;
        // Accounts offered to follow after authorising, by platform.
        std::vector<std::pair<Platform, std::string>> followAccounts;
        bool autoAuth = true;
        bool oneKeyDefaultList = true;
        // Buttons of the edit view that are not shown.
        std::vector<Platform> hiddenButtons;
        bool autoShowKeyboard = true;
        // The sheet's texts as the caller's language has them; empty: the kit's own.
        std::string cancelTitle;
        std::map<Platform, std::string> targetTitles;
    };
    enum class ShareState { Begin, Success, Fail, Cancel };
    struct ShareResult {
        ShareState state = ShareState::Cancel;
        std::optional<Platform> platform;
        long errorCode = 0;
        std::string errorDescription;
    };
    using ShareResultHandler = std::function<void(const ShareResult& result)>;
    // The edit view of a target, as the caller may style it before it comes up.
    struct EditView {
        std::optional<Color> navigationBarTintColor;
    };
    // Told before the edit view of a target comes up (it may tint its bar); the kit records the
    // look it then shows.
    using EditViewWillShow = std::function<void(EditView& view, Platform platform)>;

    // Offers `targets` (in this order) in a sheet over the key window. Choosing one shares to
    // it: the handler hears Begin and then the outcome, which is success unless a test set
    // another with answerNextShare; cancelling the sheet answers Cancel. Nothing leaves the
    // machine: the kit records the content, the targets, the options and what was chosen.
    void showShareActionSheet(const ShareContent& content, const std::vector<Platform>& targets,
                              const ShareOptions& options, ShareResultHandler handler,
                              EditViewWillShow willShow = nullptr);
    // Shares straight to one target, without a sheet: the handler hears Begin and then the
    // outcome, as for a target chosen in the sheet. An item with a picture's address and no
    // bytes is shared once the kit has fetched the picture, or without one when that fails.
    void shareContent(const ShareContent& content, Platform platform, ShareResultHandler handler);
    // The outcome of the next chosen target (a failure with its code and description, a
    // cancel); used once.
    void answerNextShare(ShareResult result) { nextAnswer_ = std::move(result); }
    // Chooses a target of the open sheet as a person would (false when none is open or the
    // target was not offered); Cancel when `platform` is empty.
    bool chooseShareTarget(std::optional<Platform> platform);
    bool isSharing() const { return static_cast<bool>(pending_); }
    // The item of the share now open, its picture as far as it has come; null when none is.
    const ShareContent* sharingContent() const;
    // The kit's own name of a target.
    static std::string targetTitle(Platform platform);

    ServiceRecorder& recorder() { return recorder_; }
    void reset();

private:
    SharingKit() : recorder_("sharing-kit") {}
    void connect(Platform platform, std::map<std::string, std::string> values);

    struct PendingShare;
    void finishShare(std::optional<Platform> platform);
    void pictureArrived(const std::shared_ptr<PendingShare>& pending, bool ok, std::string bytes);
    void tellOutcome(PendingShare& pending, std::optional<Platform> platform);
    // What the record keeps of an item; `onDisk` masks what follows the picture's address.
    static nlohmann::json contentRecord(const ShareContent& content, bool onDisk = false);
    static std::string maskedAddress(const std::string& url);
    ShareResult takeAnswer(Platform platform);

    ServiceRecorder recorder_;
    std::shared_ptr<PendingShare> pending_;
    // Pictures of direct shares on their way.
    std::vector<std::shared_ptr<HttpTask>> directPictures_;
    std::optional<ShareResult> nextAnswer_;
    std::string appKey_;
    std::vector<Connection> connections_;
    bool openURLAnswer_ = false;
};

}  // namespace pf
