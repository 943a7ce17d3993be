/*
 * Simulates a sharing kit. Registration, platform connections and opened addresses are recorded
 * with their secrets masked in the file, and every share ends with a preset answer instead of
 * reaching a platform. A direct share reports Begin at once, then its outcome either immediately
 * or after a picture fetch. A sheet share opens an ActionSheet tracked by one PendingShare. A
 * choice made on the sheet or through chooseShareTarget reaches finishShare, which holds it while
 * the picture is still coming and then has tellOutcome report Begin and the answer.
 */
#include "platform/services/SharingKit.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace pf {

namespace {

// A picture the kit fetches for an item waits no longer than a picture of the image cache.
constexpr double kPictureTimeout = 30;

}  // namespace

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
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "?";
}

SharingKit& SharingKit::shared()
{
    static SharingKit kit;
    // The hook is registered on the first call to shared(). A process reset then cancels direct
    // picture fetches and drops a pending sheet share without calling its handler.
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
    // appKey_ keeps the key as given. Only the file copy is masked.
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
    // Connections accumulate, so connecting the same platform twice keeps both entries.
    connections_.push_back({platform, std::move(values)});
    Json onDisk = entry;
    onDisk["values"] = masked;
    // values was moved into connections_, so the in-memory entry reads it back from there.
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
    onDisk["url"] = maskedAddress(url);
    recorder_.recordMasked(std::move(entry), std::move(onDisk));
    // The answer is whatever openURLAnswer_ holds, which is false after a reset.
    return openURLAnswer_;
}

std::string SharingKit::maskedAddress(const std::string& url)
{
    // Codes, tokens and keys travel in the query or the fragment of an address.
    const auto cut = url.find_first_of("?#");
    // An address with neither "?" nor "#" stays whole, and an empty address stays empty.
    return cut == std::string::npos ? url : url.substr(0, cut + 1) + ServiceRecorder::mask(Json(url.substr(cut + 1)));
}

// The sheet that is open and what its choice goes to.
struct SharingKit::PendingShare : ActionSheetDelegate {
    ShareContent content;
    std::vector<Platform> targets;
    ShareResultHandler handler;
    EditViewWillShow willShow;
    std::shared_ptr<ActionSheet> sheet;
    // The item's picture while it is on its way, and the target chosen meanwhile.
    HttpTaskPtr picture;
    std::optional<Platform> chosenWhilePictureComes;

    ~PendingShare() override
    {
        if (picture)
            picture->cancel();
    }

    void clickedButtonAtIndex(ActionSheet& s, int index) override
    {
        // Turns the button index into a position in targets. The cancel button, any index outside
        // targets, or a sheet with no other buttons all give no platform, which finishShare treats
        // as a cancel.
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

// The picture's bytes appear only as a count. With onDisk set, the query or fragment of the
// picture address is masked, as it is for opened addresses.
Json SharingKit::contentRecord(const ShareContent& content, bool onDisk)
{
    return {{"content", content.content},
            {"defaultContent", content.defaultContent},
            {"image",
             {{"fileName", content.imageFileName},
              {"mimeType", content.imageMimeType},
              {"bytes", content.imageData.size()},
              {"url", onDisk ? maskedAddress(content.imageUrl) : content.imageUrl}}},
            {"title", content.title},
            {"url", content.url},
            {"description", content.description},
            {"mediaType", static_cast<int>(content.mediaType)}};
}

SharingKit::ShareResult SharingKit::takeAnswer(Platform platform)
{
    // A preset answer is used once and then cleared. Without one, the share succeeds with error
    // code 0. The platform is always overwritten with the one actually shared to.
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
    // The in-memory and file entries differ only in the picture address, which is masked in the
    // file.
    recorder_.recordMasked(
        {{"call", "shareDirect"}, {"content", contentRecord(content)}, {"platform", platformName(platform)}},
        {{"call", "shareDirect"}, {"content", contentRecord(content, true)}, {"platform", platformName(platform)}});
    // Begin is reported before any picture fetch starts, so the handler hears it even when the
    // fetch takes up to 30 seconds.
    if (handler)
        handler({ShareState::Begin, platform, 0, {}});
    // An item handed over with a picture's address: the share has begun, and it goes out once
    // the kit has the picture, or without one when it cannot be had.
    if (content.imageData.empty() && !content.imageUrl.empty()) {
        HttpOptions fetch;
        fetch.timeout = kPictureTimeout;
        // Fetches that have finished are pruned each time a new one starts, so the list does not
        // grow with finished fetches. reset cancels whatever it still holds.
        directPictures_.erase(std::remove_if(directPictures_.begin(), directPictures_.end(),
                                             [](const HttpTaskPtr& task) { return task->isFinished(); }),
                              directPictures_.end());
        directPictures_.push_back(HttpClient::shared().getData(
            content.imageUrl, fetch, nullptr, [platform, handler = std::move(handler)](const HttpResult& result) {
                SharingKit& kit = SharingKit::shared();
                // A body that Image::fromData cannot read counts as no picture. The share still
                // goes out, recorded with 0 image bytes, and the fetched bytes are never stored in
                // the content.
                const bool isPicture = result.ok() && Image::fromData(result.body) != nullptr;
                const std::size_t bytes = isPicture ? result.body.size() : 0;
                kit.recorder_.record({{"call", "shareImage"}, {"ok", isPicture}, {"bytes", bytes}});
                kit.recorder_.record({{"call", "shared"}, {"platform", platformName(platform)}, {"imageBytes", bytes}});
                // The answer is taken when the fetch completes, so a preset answer set after
                // shareContent returned but before then still applies to this share.
                ShareResult outcome = kit.takeAnswer(platform);
                if (handler)
                    handler(outcome);
            }));
        // The handler was moved into the fetch callback, and returning here keeps the moved-from
        // handler from being used below.
        return;
    }
    recorder_.record({{"call", "shared"}, {"platform", platformName(platform)}, {"imageBytes", content.imageData.size()}});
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
    Json entry{{"call", "share"},
               {"content", contentRecord(content)},
               {"targets", targetNames},
               {"options",
                {{"viewTitle", options.viewTitle},
                 {"autoAuth", options.autoAuth},
                 {"oneKeyDefaultList", options.oneKeyDefaultList},
                 {"hiddenButtons", hidden},
                 {"autoShowKeyboard", options.autoShowKeyboard},
                 {"followAccounts", follow}}}};
    Json onDisk = entry;
    onDisk["content"] = contentRecord(content, true);
    recorder_.recordMasked(std::move(entry), std::move(onDisk));
    // A sheet still open gives way to the new one, as cancelled.
    if (pending_)
        finishShare(std::nullopt);
    // Each sheet gets its own PendingShare. It holds the content, the targets, the handler and the
    // sheet until its outcome is told.
    auto pending = std::make_shared<PendingShare>();
    pending->content = content;
    pending->targets = targets;
    pending->handler = std::move(handler);
    pending->willShow = std::move(willShow);
    std::vector<std::string> titles;
    for (Platform p : targets) {
        auto own = options.targetTitles.find(p);
        // A caller's title for a target takes precedence over the built-in one. The titles keep
        // the order of targets, which clickedButtonAtIndex relies on to map a button back to a
        // platform.
        titles.push_back(own != options.targetTitles.end() ? own->second : targetTitle(p));
    }
    // An empty cancelTitle falls back to the built-in cancel text.
    pending->sheet = ActionSheet::create(options.viewTitle, pending, options.cancelTitle.empty() ? "取消" : options.cancelTitle,
                                         "", titles);
    pending_ = pending;
    if (content.imageData.empty() && !content.imageUrl.empty()) {
        HttpOptions fetch;
        fetch.timeout = kPictureTimeout;
        // The fetch holds only a weak pointer, so it does not keep a share alive. A picture that
        // arrives after its share is gone is ignored, and the share's destructor cancels a fetch
        // still running.
        std::weak_ptr<PendingShare> weak = pending;
        pending->picture = HttpClient::shared().getData(content.imageUrl, fetch, nullptr, [weak](const HttpResult& result) {
            auto share = weak.lock();
            if (!share)
                return;
            // A page of text or damaged bytes is no picture either.
            const bool isPicture = result.ok() && Image::fromData(result.body) != nullptr;
            // A result that is not a readable picture is passed on as empty bytes with ok false.
            SharingKit::shared().pictureArrived(share, isPicture, isPicture ? result.body : std::string());
        });
    }
    pending->sheet->showInView(nullptr);
}

const SharingKit::ShareContent* SharingKit::sharingContent() const
{
    // Null while no sheet share is pending. It stays set while a chosen target waits for its
    // picture.
    return pending_ ? &pending_->content : nullptr;
}

void SharingKit::pictureArrived(const std::shared_ptr<PendingShare>& pending, bool ok, std::string bytes)
{
    // Clearing picture marks the fetch as done, so from now on a choice goes straight out in
    // finishShare.
    pending->picture.reset();
    pending->content.imageData = std::move(bytes);
    recorder_.record({{"call", "shareImage"}, {"ok", ok}, {"bytes", pending->content.imageData.size()}});
    // A target chosen while the picture came is shared now, with the picture or without one.
    if (pending->chosenWhilePictureComes && pending_ == pending) {
        pending_.reset();
        tellOutcome(*pending, pending->chosenWhilePictureComes);
    }
}

bool SharingKit::chooseShareTarget(std::optional<Platform> platform)
{
    // Once a target is chosen the sheet is closed, even while the share waits for its picture.
    if (!pending_ || !pending_->sheet || pending_->chosenWhilePictureComes)
        return false;
    ActionSheet& sheet = *pending_->sheet;
    // No platform means the cancel button's index.
    int index = sheet.cancelButtonIndex();
    if (platform) {
        auto at = std::find(pending_->targets.begin(), pending_->targets.end(), *platform);
        // A platform not offered on this sheet is refused rather than treated as a cancel.
        if (at == pending_->targets.end())
            return false;
        index = sheet.firstOtherButtonIndex() + static_cast<int>(at - pending_->targets.begin());
    }
    sheet.dismissWithClickedButtonIndex(index, false);
    return true;
}

void SharingKit::finishShare(std::optional<Platform> platform)
{
    // The local copy keeps the share alive while its handler runs, even after pending_ is cleared.
    std::shared_ptr<PendingShare> pending = pending_;
    if (!pending)
        return;
    // A sheet still on screen is taken down first, as when a newer sheet replaces this one.
    if (pending->sheet && pending->sheet->superview())
        pending->sheet->dismissWithClickedButtonIndex(-1, false);
    // The item goes out with its picture: a target chosen before it came waits for it.
    if (platform && pending->picture) {
        pending->chosenWhilePictureComes = platform;
        return;
    }
    // pending_ is cleared before the handler runs, so a handler that opens a new sheet does not
    // have that sheet undone.
    pending_.reset();
    tellOutcome(*pending, platform);
}

void SharingKit::tellOutcome(PendingShare& pending, std::optional<Platform> platform)
{
    auto tell = [&pending](const ShareResult& result) {
        if (pending.handler)
            pending.handler(result);
    };
    // A cancel reports only Cancel, with no Begin, and leaves any preset answer for the next
    // share.
    if (!platform) {
        recorder_.record({{"call", "shareResult"}, {"state", "cancel"}});
        tell({ShareState::Cancel, std::nullopt, 0, {}});
        return;
    }
    // The caller's hook receives a fresh edit view. Its tint is recorded as hex, or as an empty
    // text when no tint is set.
    if (pending.willShow) {
        EditView view;
        pending.willShow(view, *platform);
        recorder_.record({{"call", "editView"},
                          {"platform", platformName(*platform)},
                          {"navigationBarTint", view.navigationBarTintColor ? view.navigationBarTintColor->hexString() : ""}});
    }
    recorder_.record({{"call", "shared"}, {"platform", platformName(*platform)}, {"imageBytes", pending.content.imageData.size()}});
    // A chosen platform gets Begin and then its answer, back to back within this call.
    tell({ShareState::Begin, platform, 0, {}});
    tell(takeAnswer(*platform));
}

void SharingKit::reset()
{
    // Running direct-share fetches are cancelled and forgotten. An open sheet's share is dropped
    // without its handler being told.
    for (const auto& task : directPictures_)
        task->cancel();
    directPictures_.clear();
    pending_.reset();
    nextAnswer_.reset();
    recorder_.clear();
    appKey_.clear();
    connections_.clear();
    openURLAnswer_ = false;
}

}  // namespace pf
