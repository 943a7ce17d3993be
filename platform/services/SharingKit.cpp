#include "platform/services/SharingKit.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"

#include <algorithm>

namespace pf {

const char* SharingKit::platformName(Platform platform)
{
    switch (platform) {
    case Platform::SinaWeibo: return "SinaWeibo";
    case Platform::QZone: return "QZone";
    case Platform::WeChatSession: return "WeChatSession";
    case Platform::WeChatTimeline: return "WeChatTimeline";
    case Platform::QQ: return "QQ";
    case Platform::TencentWeibo: return "TencentWeibo";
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
    Json entry{{"call", "handleOpenURL"}, {"url", url}, {"sourceApplication", sourceApplication}, {"answer", openURLAnswer_}};
    // A platform hands its codes and tokens over in the query or the fragment of the address:
    // the file keeps them masked, as it keeps the keys.
    Json onDisk = entry;
    if (const auto cut = url.find_first_of("?#"); cut != std::string::npos)
        onDisk["url"] = url.substr(0, cut + 1) + ServiceRecorder::mask(Json(url.substr(cut + 1)));
    recorder_.recordMasked(std::move(entry), std::move(onDisk));
    return openURLAnswer_;
}

// The sheet that is open and what its choice goes to.
struct SharingKit::PendingShare : ActionSheetDelegate {
    std::vector<Platform> targets;
    ShareResultHandler handler;
    EditViewWillShow willShow;
    std::shared_ptr<ActionSheet> sheet;

    void clickedButtonAtIndex(ActionSheet& s, int index) override
    {
        const int target = index - s.firstOtherButtonIndex();
        std::optional<Platform> chosen;
        if (s.firstOtherButtonIndex() >= 0 && target >= 0 && target < static_cast<int>(targets.size()))
            chosen = targets[static_cast<std::size_t>(target)];
        // The sheet is still closing: the outcome goes out on the next turn.
        pf::dispatchAfter(0, [chosen] { SharingKit::shared().finishShare(chosen); });
    }
};

std::string SharingKit::targetTitle(Platform platform)
{
    switch (platform) {
    case Platform::SinaWeibo: return "新浪微博";
    case Platform::QZone: return "QQ空间";
    case Platform::WeChatSession: return "微信好友";
    case Platform::WeChatTimeline: return "微信朋友圈";
    case Platform::QQ: return "QQ";
    case Platform::TencentWeibo: return "腾讯微博";
    }
    return "?";
}

Json SharingKit::contentRecord(const ShareContent& content)
{
    return {{"content", content.content},
            {"defaultContent", content.defaultContent},
            {"image", {{"fileName", content.imageFileName}, {"mimeType", content.imageMimeType}, {"bytes", content.imageData.size()}}},
            {"title", content.title},
            {"url", content.url},
            {"description", content.description},
            {"mediaType", static_cast<int>(content.mediaType)}};
}

SharingKit::ShareResult SharingKit::takeAnswer(Platform platform)
{
    ShareResult result = nextAnswer_.value_or(ShareResult{ShareState::Success, platform, 0, {}});
    nextAnswer_.reset();
    result.platform = platform;
    static const char* names[] = {"begin", "success", "fail", "cancel"};
    recorder_.record({{"call", "shareResult"},
                      {"platform", platformName(platform)},
                      {"state", names[static_cast<int>(result.state)]},
                      {"errorCode", result.errorCode},
                      {"errorDescription", result.errorDescription}});
    return result;
}

void SharingKit::shareContent(const ShareContent& content, Platform platform, ShareResultHandler handler)
{
    recorder_.record({{"call", "shareDirect"}, {"content", contentRecord(content)}, {"platform", platformName(platform)}});
    if (handler)
        handler({ShareState::Begin, platform, 0, {}});
    ShareResult result = takeAnswer(platform);
    if (handler)
        handler(result);
}

void SharingKit::showShareActionSheet(const ShareContent& content, const std::vector<Platform>& targets,
                                      const ShareOptions& options, ShareResultHandler handler, EditViewWillShow willShow)
{
    Json targetNames = Json::array();
    for (Platform p : targets)
        targetNames.push_back(platformName(p));
    Json hidden = Json::array();
    for (Platform p : options.hiddenButtons)
        hidden.push_back(platformName(p));
    Json follow = Json::object();
    for (const auto& [p, account] : options.followAccounts)
        follow[platformName(p)] = account;
    recorder_.record({{"call", "share"},
                      {"content", contentRecord(content)},
                      {"targets", targetNames},
                      {"options",
                       {{"viewTitle", options.viewTitle},
                        {"autoAuth", options.autoAuth},
                        {"oneKeyDefaultList", options.oneKeyDefaultList},
                        {"hiddenButtons", hidden},
                        {"autoShowKeyboard", options.autoShowKeyboard},
                        {"followAccounts", follow}}}});
    // A sheet still open gives way to the new one, as cancelled.
    if (pending_)
        finishShare(std::nullopt);
    auto pending = std::make_shared<PendingShare>();
    pending->targets = targets;
    pending->handler = std::move(handler);
    pending->willShow = std::move(willShow);
    std::vector<std::string> titles;
    for (Platform p : targets) {
        auto own = options.targetTitles.find(p);
        titles.push_back(own != options.targetTitles.end() ? own->second : targetTitle(p));
    }
    pending->sheet = ActionSheet::create(options.viewTitle, pending, options.cancelTitle.empty() ? "取消" : options.cancelTitle,
                                         "", titles);
    pending_ = pending;
    pending->sheet->showInView(nullptr);
}

bool SharingKit::chooseShareTarget(std::optional<Platform> platform)
{
    if (!pending_ || !pending_->sheet)
        return false;
    ActionSheet& sheet = *pending_->sheet;
    int index = sheet.cancelButtonIndex();
    if (platform) {
        auto at = std::find(pending_->targets.begin(), pending_->targets.end(), *platform);
        if (at == pending_->targets.end())
            return false;
        index = sheet.firstOtherButtonIndex() + static_cast<int>(at - pending_->targets.begin());
    }
    sheet.dismissWithClickedButtonIndex(index, false);
    return true;
}

void SharingKit::finishShare(std::optional<Platform> platform)
{
    std::shared_ptr<PendingShare> pending = std::move(pending_);
    pending_.reset();
    if (!pending)
        return;
    if (pending->sheet && pending->sheet->superview())
        pending->sheet->dismissWithClickedButtonIndex(-1, false);
    auto tell = [&pending](const ShareResult& result) {
        if (pending->handler)
            pending->handler(result);
    };
    if (!platform) {
        recorder_.record({{"call", "shareResult"}, {"state", "cancel"}});
        tell({ShareState::Cancel, std::nullopt, 0, {}});
        return;
    }
    if (pending->willShow) {
        EditView view;
        pending->willShow(view, *platform);
        recorder_.record({{"call", "editView"},
                          {"platform", platformName(*platform)},
                          {"navigationBarTint", view.navigationBarTintColor ? view.navigationBarTintColor->hexString() : ""}});
    }
    tell({ShareState::Begin, platform, 0, {}});
    tell(takeAnswer(*platform));
}

void SharingKit::reset()
{
    pending_.reset();
    nextAnswer_.reset();
    recorder_.clear();
    appKey_.clear();
    connections_.clear();
    openURLAnswer_ = false;
}

}  // namespace pf
