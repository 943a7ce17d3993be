/*
 * Turns addresses that pages in the client's web views try to open into native actions.
 * isSupCSRuleWithUrlStr tries four readings in turn. First, portal routes open native screens.
 * Second, "newtab:" addresses open a web screen. Third, portal references are resolved by the
 * server and loaded back into the view. Fourth, page calls are answered by running script in the
 * page. The shared instance keeps the web view, the screen and the picture files handed to pages,
 * so that asynchronous picker, scanner and upload steps can reach them after the call returns.
 */
#include "web/QNHtmlToApp.h"

#include "social/SocialScreens.h"

#include <algorithm>
#include <ctime>

#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UploadImage.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Http.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/text/CaseMapping.h"
#include "platform/text/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/web/WebView.h"
#include "social/SocialScreens.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "web/QNPageCall.h"
#include "web/QNSuperCS.h"
#include "web/QNVSuperCSWebVC.h"

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Allocated once and never deleted, so the text outlives every caller. A process reset empties it.
std::string& pendingSuffix()
{
    static std::string* suffix = [] {
        auto* s = new std::string();
        pf::ProcessState::onReset("QNHtmlToApp.scanSuffix", [s] { s->clear(); });
        return s;
    }();
    return *suffix;
}

std::shared_ptr<QNHtmlToApp>& sharedSlot()
{
    // The same pattern as the scan suffix: a reset drops the instance, and the next
    // sharedQNHtmlToApp call makes a fresh one.
    static std::shared_ptr<QNHtmlToApp>* slot = [] {
        auto* s = new std::shared_ptr<QNHtmlToApp>();
        pf::ProcessState::onReset("QNHtmlToApp.shared", [s] { s->reset(); });
        return s;
    }();
    return *slot;
}

// When nobody is logged in, asks for the login screen and returns false, so the opener stops.
bool loginFirst(const QNHtmlToApp::VC& vc)
{
    if (VelmoUtil::isLogined())
        return true;
    Screens::perform("tologinWithVC", {}, vc);
    return false;
}

// An id text of a channel or topic route: two characters or more. Its value is that of its
// leading digits, 0 when it has none.
std::optional<std::string> routeId(const std::string& text)
{
    // "7" is too short and gives nothing. "123abc" gives "123". "ab" gives "0". The result is
    // always the decimal text of an integer.
    if (pf::utf16::length(text) < 2)
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    return std::to_string(pf::json::intValue(pf::Json(text.substr(0, digits))));
}

void runScript(const QNHtmlToApp::Web& webView, const std::string& script)
{
    if (webView)
        webView->evaluateJavaScript(script);
}

// A page's suffix goes on an address as it is, save what an address cannot hold: blanks, "#",
// control characters and bytes past ASCII are percent-encoded.
std::string encodeSuffix(const std::string& text)
{
    // "a b#é" becomes "a%20b%23%C3%A9": the blank is 0x20, '#' is 0x23, and each UTF-8 byte of é
    // is 0x7F or above.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == '#' || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// The texts of a list (the page's picture addresses, already checked to be texts).
std::vector<std::string> pictureTexts(const pf::Json& list)
{
    std::vector<std::string> texts;
    for (const pf::Json& item : list)
        if (item.is_string())
            texts.push_back(item.get<std::string>());
    return texts;
}

bool isHttpUrl(const std::string& url)
{
    return startsWith(url, "http://") || startsWith(url, "https://");
}

void presentSlideContainer(const std::shared_ptr<pf::SlideSegmentController>& container, const QNHtmlToApp::VC& vc)
{
    if (!vc)
        return;
    container->setIndicatorInsets({0, 8, 0, 8});
    container->setIndicatorColor(QNAppSetting::standardSetting().themeColorOrDefault());
    vc->presentViewController(Screens::wrapForPresentation(container, pf::BarButtonItemStyle::Plain), true);
}

void presentContainer(const std::string& title, std::vector<std::shared_ptr<pf::ViewController>> pages,
                      const QNHtmlToApp::VC& vc)
{
    if (!vc)
        return;
    auto container = pf::SlideSegmentController::create(std::move(pages));
    container->setTitle(title);
    presentSlideContainer(container, vc);
}

std::shared_ptr<pf::ViewController> titled(const std::string& name, const ScreenArgs& args, const std::string& title)
{
    auto screen = Screens::make(name, args);
    screen->setTitle(title);
    return screen;
}

void presentTitled(const std::string& name, const ScreenArgs& args, const std::string& title, const QNHtmlToApp::VC& vc)
{
    // The title is set on the screen that present returns, after it has been presented.
    if (vc)
        Screens::present(name, args, vc)->setTitle(title);
}

// The JPEG of a picked picture in the temporary folder; never over a file already handed out.
std::string writePickedImage(const pf::ImagePtr& image)
{
    auto seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Seconds since 1970 shifted by the local offset. At UTC+8 this adds 28800, so the name counts
    // local time.
    long n = long(seconds + local.tm_gmtoff);
    std::string path;
    // Counts up from that number until a name is free. Two pictures in the same second get n and
    // n+1.
    do
        path = pf::Home::tmp() + "tmp" + std::to_string(n++) + ".jpg";
    while (pf::file::exists(path));
    // JPEG at quality 0.5.
    pf::file::write(path, image->jpegData(0.5), pf::file::Write::Plain);
    return path;
}

}  // namespace

std::shared_ptr<QNHtmlToApp> QNHtmlToApp::sharedQNHtmlToApp()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot.reset(new QNHtmlToApp());
    return slot;
}

std::string QNHtmlToApp::portalBase()
{
    return "http://" + QNCoreTextRegularMatch::portalHost() + "/";
}

std::string QNHtmlToApp::portalOrigin()
{
    // The origin that page calls must come from.
    return pf::WebNavigationRequest::originOf(portalBase());
}

bool QNHtmlToApp::isSupCSRuleWithUrlStr(const std::string& urlStr, const VC& vc, const Web& webView)
{
    // Short-circuits in this order, so the first reading that claims the address wins and the
    // later ones are not tried.
    return isGotoAppWithUrlStr(urlStr, vc) || isNewWebOpenWithUrlStr(urlStr, vc) || isSupCSWithUrlStr(urlStr, webView) ||
           isJsWithUrlStr(urlStr, vc, webView);
}

std::optional<QNHtmlToApp::Route> QNHtmlToApp::portalRoute(const std::string& urlStr)
{
    const std::string base = portalBase();
    // The "bbs" form is searched before the "app" form, and matching may start anywhere in the
    // address.
    auto at = urlStr.find(base + "bbs/ketralo");
    std::size_t skip = base.size() + std::string("bbs/ketralo").size();
    if (at == std::string::npos) {
        at = urlStr.find(base + "app/ketralo");
        skip = base.size() + std::string("app/ketralo").size();
    }
    if (at == std::string::npos)
        return std::nullopt;
    // For "<base>bbs/ketralo/post/88", rest is "/post/88", giving a Post route with id "88".
    const std::string rest = urlStr.substr(at + skip);
    auto after = [&](const std::string& prefix) { return rest.substr(prefix.size()); };
    if (startsWith(rest, "/channel/")) {
        auto id = routeId(after("/channel/"));
        return id ? std::optional(Route{Route::Channel, *id, {}}) : std::nullopt;
    }
    if (startsWith(rest, "/post/")) {
        auto id = routeId(after("/post/"));
        return id ? std::optional(Route{Route::Post, *id, {}}) : std::nullopt;
    }
    if (startsWith(rest, "/newpost"))
        return Route{Route::NewPost, {}, {}};
    if (startsWith(rest, "/chat/")) {
        // The whole rest is unescaped and split on slashes. The third and fourth pieces are taken
        // as the uid and the name.
        auto unescaped = pf::percentUnescape(rest);
        if (!unescaped)
            return std::nullopt;
        auto parts = pf::split(*unescaped, "/");
        if (parts.size() < 4)
            return std::nullopt;
        return Route{Route::Chat, parts[2], parts[3]};
    }
    if (startsWith(rest, "/about"))
        return Route{Route::About, {}, {}};
    if (startsWith(rest, "/atme"))
        return Route{Route::AtMe, {}, {}};
    if (startsWith(rest, "/friends"))
        return Route{Route::Friends, {}, {}};
    if (startsWith(rest, "/personalpage/")) {
        std::string id = after("/personalpage/");
        // A personal page id stays raw text, with no digit parsing, but needs at least two UTF-16
        // units.
        if (pf::utf16::length(id) < 2)
            return std::nullopt;
        return Route{Route::PersonalPage, id, {}};
    }
    if (startsWith(rest, "/section"))
        return Route{Route::Section, {}, {}};
    return std::nullopt;
}

bool QNHtmlToApp::isGotoAppWithUrlStr(const std::string& urlStr, const VC& vc)
{
    auto route = portalRoute(urlStr);
    if (!route)
        return false;
    switch (route->kind) {
    // stoll cannot fail here, because routeId only yields the decimal text of an integer.
    case Route::Channel: toPindaoVCWithPindaoId(std::stoll(route->id), vc); break;
    case Route::Post: toPostVCWithPostId(std::stoll(route->id), vc); break;
    case Route::NewPost: toNewPostVCWithVC(vc); break;
    case Route::Chat: toChatVCWithUid(route->id, route->name, vc); break;
    case Route::About: toAboutAppWithVC(vc); break;
    case Route::AtMe: toAtMeWithVC(vc); break;
    case Route::Friends: toTalkWithVC(vc); break;
    case Route::PersonalPage: toPersonageSlideVCWithUserId(route->id, vc); break;
    case Route::Section: toShequVCWithVC(vc); break;
    }
    // Any recognised route counts as handled, even when the opener shows nothing because there is
    // no screen or no login.
    return true;
}

std::optional<std::string> QNHtmlToApp::newTabTarget(const std::string& urlStr)
{
    static const std::string prefix = "newtab:";
    if (!startsWith(urlStr, prefix))
        return std::nullopt;
    std::size_t at = 0;
    while (urlStr.compare(at, prefix.size(), prefix) == 0)
        at += prefix.size();
    return urlStr.substr(at);
}

bool QNHtmlToApp::isNewWebOpenWithUrlStr(const std::string& urlStr, const VC& vc)
{
    auto target = newTabTarget(urlStr);
    if (!target)
        return false;
    // A page may only open web pages this way, never a local file or another scheme.
    if (isHttpUrl(*target))
        toWebVCWithUrlStr(*target, vc);
    // A "newtab:" address that is not http(s) is still claimed, so it is neither opened nor passed
    // on.
    return true;
}

void QNHtmlToApp::setPendingScanSuffix(const std::string& suffix)
{
    pendingSuffix() = suffix;
}

std::string QNHtmlToApp::pendingScanSuffix()
{
    return pendingSuffix();
}

std::string QNHtmlToApp::takeScanSuffix()
{
    std::string suffix;
    // Swapping empties the stored suffix, so each suffix is appended to one load only.
    suffix.swap(pendingSuffix());
    return suffix;
}

bool QNHtmlToApp::isSupCSWithUrlStr(const std::string& urlStr, const Web& webView)
{
    // Only addresses under the portal base that the matcher classes as kind 3 are resolved this
    // way.
    if (!startsWith(urlStr, portalBase()) || QNCoreTextRegularMatch::coreTextKindFromString(urlStr) != 3)
        return false;
    // Without a session, an empty session id is sent.
    std::string sid = VelmoUtil::hasSessionId() ? VelmoUtil::getSessionIdStr() : std::string();
    auto parameters = QNSuperCS::parameterWithcs(urlStr, VelmoUtil::getUdidStr(), sid, QNSuperCS::gpsText());
    // The request holds the web view until the target is loaded in it.
    QNSuperCS::startRequestSuperCS(parameters, [webView](std::optional<pf::Json> result) {
        if (!result || !webView)
            return;
        // A result without a "cs" text loads only the suffix, which may be empty.
        std::string target = pf::json::text(*result, "cs").value_or("");
        target += takeScanSuffix();
        webView->loadRequest(target);
    });
    return true;
}

// ---- Openers ----

void QNHtmlToApp::toPindaoVCWithPindaoId(std::int64_t pindaoId, const VC& vc)
{
    if (vc)
        Screens::present("PindaoIndexViewController", {keys::pindaoId(std::to_string(pindaoId))}, vc);
}

void QNHtmlToApp::toPostVCWithPostId(std::int64_t postId, const VC& vc)
{
    presentTitled("PostViewController", {keys::postId(std::to_string(postId))},
                  YTLocalizable::localized("查看话题"), vc);
}

void QNHtmlToApp::toNewPostVCWithVC(const VC& vc)
{
    // The new-post screen needs a login first.
    if (loginFirst(vc))
        presentTitled("NewPostViewController", {}, YTLocalizable::localized("发帖"), vc);
}

void QNHtmlToApp::toChatVCWithUid(const std::string& uid, const std::string& name, const VC& vc)
{
    if (!loginFirst(vc))
        return;
    // A uid with no leading digits, or "0", opens nothing.
    std::int64_t id = pf::json::intValue(pf::Json(uid));
    if (id == 0)
        return;
    presentTitled("MyMsgViewController", {keys::userName(name), keys::userId(std::to_string(id))},
                  YTLocalizable::localized("私信") + name, vc);
}

void QNHtmlToApp::toAboutAppWithVC(const VC& vc)
{
    if (vc)
        Screens::present("AboutViewController", {}, vc);
}

void QNHtmlToApp::toAtMeWithVC(const VC& vc)
{
    if (!loginFirst(vc))
        return;
    // The stored "feed_cnt" value is removed before the feeds open.
    pf::UserDefaults::standard().remove("feed_cnt");
    auto feed = [](const char* kind, const std::string& title) {
        return titled("QNVMyFeedTableVC", {keys::anyFeedStr(kind)}, title);
    };
    // Three pages: "me", "friend" and "all". The last title starts with the configured unfocus
    // name.
    presentContainer(YTLocalizable::alone("动态"),
                     {feed("me", YTLocalizable::localized("@我的动态")), feed("friend", YTLocalizable::localized("朋友动态")),
                      feed("all", QNAppSetting::standardSetting().unfocusName() + YTLocalizable::localized("动态"))},
                     vc);
}

void QNHtmlToApp::toTalkWithVC(const VC& vc)
{
    if (!loginFirst(vc))
        return;
    // The container the own-profile tab opens, without the user search button it adds there.
    presentSlideContainer(makeChatContainer(ChatContainerSearch::none), vc);
}

void QNHtmlToApp::toPersonageSlideVCWithUserId(const std::string& userId, const VC& vc)
{
    presentTitled("PersonageSlideVC", {keys::userId(userId)}, YTLocalizable::localized("个人主页"), vc);
}

void QNHtmlToApp::toShequVCWithVC(const VC& vc)
{
    const auto& setting = QNAppSetting::standardSetting();
    const std::string word = setting.pindaoName();
    std::vector<std::shared_ptr<pf::ViewController>> pages{
        titled(setting.isOpenPindaoKind() ? "ShequPindaoKindVC" : "ShequPindaoTableVC", {},
               YTLocalizable::localized("社区") + word),
        titled("NearHotPindaoTableVC", {}, YTLocalizable::localized("附近热点"))};
    // A third page for creating a channel is added only when creation is not limited.
    if (!setting.isCreatePindaoLimit())
        pages.push_back(titled("CreatePindaoTableVC", {}, YTLocalizable::localized("创建") + word));
    presentContainer(word, std::move(pages), vc);
}

void QNHtmlToApp::toWebVCWithUrlStr(const std::string& urlStr, const VC& vc)
{
    if (!vc)
        return;
    auto screen = Screens::make("QNSuperCSTabJumpVC", {keys::urlStr(urlStr)});
    auto nav = Screens::wrapForPresentation(screen, pf::BarButtonItemStyle::Plain);
    // The buttons hold the screen weakly. The screen's navigation item holds the buttons, so a
    // strong capture would keep the screen alive.
    std::weak_ptr<pf::ViewController> weak = screen;
    auto backPage = pf::BarButtonItem::createWithImage(pf::Image::named("tab_cs_返回上页.png"), pf::BarButtonItemStyle::Plain,
                                                       [weak](pf::BarButtonItem&) {
                                                           // Going back a web page works only when the screen
                                                           // is a QNVSuperCSWebVC. Otherwise the tap does
                                                           // nothing.
                                                           if (auto s = std::dynamic_pointer_cast<QNVSuperCSWebVC>(weak.lock()))
                                                               s->clickedWebBackBtn();
                                                       });
    auto close = pf::BarButtonItem::createWithImage(pf::Image::named("tab_cs_关闭页面.png"), pf::BarButtonItemStyle::Plain,
                                                    [weak](pf::BarButtonItem&) {
                                                        if (auto s = weak.lock())
                                                            s->dismissViewControllerAnimated(true);
                                                    });
    // Each icon is shifted 4 points left.
    for (const auto& item : {backPage, close})
        item->setImageInsets({0, -4, 0, 4});
    screen->navigationItem()->setLeftBarButtonItems({backPage, close});
    vc->presentViewController(nav, true);
}

// ---- Page calls ----

bool QNHtmlToApp::isJsWithUrlStr(const std::string& urlStr, const VC& vc, const Web& webView)
{
    auto call = QNPageCall::parse(urlStr);
    // A text that does not parse as a page call falls through to the caller as unclaimed.
    if (!call)
        return false;
    // Only the portal's own pages may call the client, and only from their main frame: a call
    // from another site, a sub-frame or a load the client started itself is dropped unanswered.
    if (!webView)
        return true;
    const auto& request = webView->currentNavigation();
    if (!request.mainFrame || request.origin.empty() || request.origin != portalOrigin())
        return true;

    auto shared = sharedQNHtmlToApp();
    std::weak_ptr<pf::WebView> weakWeb = webView;
    switch (call->method) {
    case QNPageCall::GetLocation: {
        const auto& setting = QNAppSetting::standardSetting();
        // Latitude and longitude are stored as texts and go through floatValue to become numbers.
        // Accuracy and speed are fixed at 1 and 0.
        pf::Json result{{"accuracy", 1},
                        {"latitude", pf::json::floatValue(pf::Json{{"v", setting.latitudeStr()}}, "v")},
                        {"longitude", pf::json::floatValue(pf::Json{{"v", setting.longitudeStr()}}, "v")},
                        {"speed", 0},
                        {"address", setting.address()}};
        runScript(webView, QNPageCall::successScript("getLocation", result));
        return true;
    }
    case QNPageCall::PreviewImage: {
        const pf::Json* urls = pf::json::find(call->argument, "urls");
        const pf::Json* current = pf::json::find(call->argument, "current");
        if (!vc || !urls || !urls->is_array() || urls->empty() || !current || !current->is_string())
            return true;
        // Only the first entry equal to "current" is used. When none is equal, no viewer opens.
        for (std::size_t i = 0; i < urls->size(); ++i) {
            if ((*urls)[i] != *current)
                continue;
            // The viewer shows web pictures and the pictures handed to the page, never another
            // file of the client.
            const auto& files = shared->handedOutFiles;
            // One entry that is neither an http(s) address nor a handed-out file stops the whole
            // preview.
            for (const auto& u : *urls)
                if (!u.is_string() || (!isHttpUrl(u.get<std::string>()) &&
                                       std::find(files.begin(), files.end(), u.get<std::string>()) == files.end()))
                    return true;
            auto viewer = Screens::make("LookPictureVC", {keys::imgUrlStrs(pictureTexts(*urls)), keys::index(i)});
            vc->presentViewController(viewer, true);
            break;
        }
        return true;
    }
    case QNPageCall::ChoseImageMany:
    case QNPageCall::ChoseImageOne: {
        // Kept on the shared instance so the picker's callback can reach the page and screen after
        // this call returns.
        shared->webView = webView;
        shared->vc = vc;
        auto picker = pf::ImagePicker::create();
        picker->title = YTLocalizable::localized("照片");
        // Up to nine pictures for the "many" call, one otherwise.
        picker->selectionLimit = call->method == QNPageCall::ChoseImageMany ? 9 : 1;
        std::weak_ptr<QNHtmlToApp> weakShared = shared;
        picker->onFinish = [weakShared](const std::vector<pf::PickedImage>& pictures) {
            auto self = weakShared.lock();
            if (!self)
                return;
            // The pictures are written and handed to the page once the picker has gone.
            auto handOver = [weakShared, pictures] {
                auto self = weakShared.lock();
                if (!self)
                    return;
                pf::Json ids = pf::Json::array();
                for (const auto& picture : pictures) {
                    // The full-screen image is preferred, then the original, then the thumbnail. A
                    // picture with none of these is skipped.
                    pf::ImagePtr image = picture.fullScreenImage ? picture.fullScreenImage
                                         : picture.original      ? picture.original
                                                                 : picture.thumbnail;
                    if (!image)
                        continue;
                    // Each address is recorded in handedOutFiles, which is what later previews and
                    // uploads check against.
                    std::string address = "file://" + writePickedImage(image);
                    ids.push_back(address);
                    self->handedOutFiles.push_back(address);
                }
                // When no picture could be written, the page still gets an answer, with an empty
                // localIds list.
                runScript(self->webView.lock(), QNPageCall::successScript("choseImage", pf::Json{{"localIds", ids}}));
            };
            // Without a screen to dismiss, the pictures are handed over at once.
            if (auto screen = self->vc.lock())
                screen->dismissViewControllerAnimated(true, handOver);
            else
                handOver();
        };
        picker->present();
        return true;
    }
    case QNPageCall::GetLogin:
        Screens::perform("tologinWithVC", {}, vc);
        return true;
    case QNPageCall::GetAppSettings: {
        auto color = QNAppSetting::standardSetting().themeColorOrDefault();
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", int(color.r * 255 + 0.5), int(color.g * 255 + 0.5),
                      int(color.b * 255 + 0.5));
        auto& bundle = pf::Bundle::main();
        runScript(webView, QNPageCall::successScript("getAppSettings",
                                                     pf::Json{{"theme_colors", hex},
                                                              {"app_kind", bundle.string("app_kind").value_or("")},
                                                              {"app_name", bundle.string("app_name").value_or("")}}));
        return true;
    }
    case QNPageCall::UploadImage: {
        // Only a file this client handed to a page, by exactly that address, may go up.
        const auto& files = shared->handedOutFiles;
        // The match is on exact text, so the same file under any other spelling is refused.
        if (std::find(files.begin(), files.end(), call->uploadFile) == files.end())
            return true;
        // A picture that cannot be read back is an upload that fails: the page hears nothing.
        auto image = pf::Image::fromFile(call->uploadFile.substr(7));
        if (!image)
            return true;
        std::shared_ptr<pf::ProgressHUD> hud;
        if (call->uploadShowsProgress && vc && vc->view()) {
            hud = pf::ProgressHUD::create(vc->view());
            hud->setMode(pf::ProgressHUDMode::DeterminateHorizontalBar);
            hud->removeFromSuperViewOnHide = true;
            vc->view()->addSubview(hud);
            hud->show(true);
        }
        pf::HttpProgress progress;
        if (hud)
            progress = [weakHud = std::weak_ptr<pf::ProgressHUD>(hud)](std::int64_t, std::int64_t soFar, std::int64_t total) {
                // A zero or unknown total leaves the bar as it is rather than dividing by zero.
                if (auto h = weakHud.lock(); h && total > 0)
                    h->setProgress(static_cast<double>(soFar) / static_cast<double>(total));
            };
        // The HUD is held until the upload answers, so it can be hidden even if the screen has
        // gone.
        UploadImage::uploadWithImage(image, progress, [weakWeb, hud](const std::optional<std::string>& tag, const auto&) {
            if (hud)
                hud->hide(true, 0.5);
            // Only an upload that brought its picture tag answers; a failed one answers nothing.
            if (!tag || tag->size() < 6)
                return;
            // Drops the first five characters and the last one. A 10-character tag gives the four
            // characters at positions 5 to 8.
            runScript(weakWeb.lock(), QNPageCall::successScript("uploadImage", pf::Json{{"serverId", tag->substr(5, tag->size() - 6)}}));
        });
        return true;
    }
    case QNPageCall::Ajax: {
        const pf::Json* urlValue = pf::json::find(call->argument, "url");
        const std::string url = urlValue && urlValue->is_string() ? urlValue->get<std::string>() : std::string();
        // A page may reach the web, never the client's own files.
        if (!isHttpUrl(url)) {
            runScript(webView, QNPageCall::failScript(url));
            return true;
        }
        // A value with scalar text is sent as that text. A null is sent as empty text, and any
        // other value as its JSON text.
        std::map<std::string, std::string> params;
        if (const pf::Json* value = pf::json::find(call->argument, "value"); value && value->is_object())
            for (const auto& [k, v] : value->items())
                params[k] = pf::json::scalarText(v).value_or(v.is_null() ? "" : v.dump());
        pf::HttpOptions options;
        // Waits at most 45 seconds, accepts text/html and parses the body as JSON.
        options.timeout = 45;
        options.acceptableContentTypes = {"text/html"};
        options.parseJson = true;
        // Capitals as Unicode maps them: "poſt" is a POST.
        const std::string method = pf::uppercased(pf::json::text(call->argument, "method").value_or(""));
        auto done = [weakWeb, url](const pf::HttpResult& r) {
            auto web = weakWeb.lock();
            // Only a JSON object counts as success. Any other body, or a failed request, answers
            // with the fail script.
            if (r.ok() && r.json && r.json->is_object())
                runScript(web, QNPageCall::successScript(url, *r.json));
            else
                runScript(web, QNPageCall::failScript(url));
        };
        // Any method other than POST, an empty one included, is sent as GET.
        if (method == "POST")
            pf::HttpClient::shared().postForm(url, params, options, done);
        else
            pf::HttpClient::shared().get(url, params, options, done);
        return true;
    }
    case QNPageCall::KtApi: {
        const pf::Json* actionValue = pf::json::find(call->argument, "action");
        // A missing action, or one with no scalar text, becomes the empty action.
        std::string action = actionValue ? pf::json::scalarText(*actionValue).value_or("") : std::string();
        const pf::Json* valueFound = pf::json::find(call->argument, "value");
        const pf::Json value = valueFound ? *valueFound : pf::Json();
        // Only an object of parameters goes to the server; the action is the page's own, an
        // empty one included (the server answers what it makes of it).
        if (!value.is_object()) {
            runScript(webView, QNPageCall::failScript(action));
            return true;
        }
        // The reply is accepted only when it is an object. A network error answers with the fail
        // script under the same action.
        NetRequest::urlStr(
            action, value,
            [weakWeb, action](const pf::HttpResult&, const pf::Json& reply) {
                auto web = weakWeb.lock();
                if (reply.is_object())
                    runScript(web, QNPageCall::successScript(action, reply));
                else
                    runScript(web, QNPageCall::failScript(action));
            },
            [weakWeb, action](const pf::HttpResult&, const NetError&) {
                runScript(weakWeb.lock(), QNPageCall::failScript(action));
            });
        return true;
    }
    case QNPageCall::ShareToWechatMoments:
        // Missing fields are passed on as empty texts.
        shareImageToWechatMomentsWithImageUrl(pf::json::text(call->argument, "imgUrl").value_or(""),
                                              pf::json::text(call->argument, "title").value_or(""),
                                              pf::json::text(call->argument, "text").value_or(""),
                                              pf::json::text(call->argument, "url").value_or(""));
        return true;
    case QNPageCall::ScanQRCode: {
        // Stored before the screen check, so the scanner callback reads the latest page and
        // screen.
        shared->webView = webView;
        shared->vc = vc;
        if (!vc)
            return true;
        std::weak_ptr<QNHtmlToApp> weakShared = shared;
        // The whole call address goes to the scanner as its handle code.
        std::string handleCode = urlStr;
        auto scanner = Screens::make(
            "ScanViewController",
            ScreenArgs{keys::handleCode(handleCode),
                       keys::didFinish([weakShared, call = *call](const std::string& text) {
                          auto self = weakShared.lock();
                          if (!self)
                              return;
                          auto web = self->webView.lock();
                          // Mode "0" shows the scanned text natively, and mode "1" returns it to
                          // the page. Any other mode loads it, but only when it is an http(s)
                          // address and the page is still there.
                          if (call.scanMode == "0") {
                              Screens::perform("scanResultDisplay", {keys::text(text)}, self->vc.lock());
                          } else if (call.scanMode == "1") {
                              // scriptString turns the scanned text into a script literal before
                              // it goes into the call.
                              runScript(web, "javascript:kt.success('scanQRCode',{'resultStr':" +
                                                 QNPageCall::scriptString(text) + "});");
                          } else if (web && isHttpUrl(text)) {
                              // The scanned text is the client's own load: it cannot call the
                              // client, and only web addresses are followed.
                              if (call.scanSuffix && call.scanMode)
                                  setPendingScanSuffix("&" + encodeSuffix(*call.scanSuffix));
                              web->loadRequest(text);
                          }
                      })});
        vc->presentViewController(scanner, true);
        return true;
    }
    }
    return true;
}

void QNHtmlToApp::shareImageToWechatMomentsWithImageUrl(const std::string& imgUrl, const std::string& title,
                                                        const std::string& text, const std::string& url)
{
    pf::SharingKit::ShareContent content;
    // The same text serves as the content and as the default content.
    content.content = text;
    content.defaultContent = text;
    // The kit fetches the picture itself, and from the web only: a page never hands it a
    // local file.
    if (isHttpUrl(imgUrl))
        content.imageUrl = imgUrl;
    content.title = title;
    content.url = url;
    content.mediaType = pf::SharingKit::MediaType::News;
    pf::SharingKit::shared().shareContent(content, pf::SharingKit::Platform::WeChatTimeline,
                                          [](const pf::SharingKit::ShareResult& result) {
        // A success is only logged. Of the failures, only "WeChat not installed" is shown to the
        // user.
        if (result.state == pf::SharingKit::ShareState::Success) {
            pf::Log::info("share to moments succeeded");
        } else if (result.state == pf::SharingKit::ShareState::Fail && result.errorCode == kWeChatNotInstalled) {
            // Told in the application's own table under its own keys, not the community's.
            // In the client's language, which is Chinese also before anything chose one.
            auto& bundle = pf::Bundle::main();
            // YTLocalizable::bundle supplies the language that the main bundle's strings are
            // looked up in.
            const std::string language = YTLocalizable::bundle();
            pf::AlertView::create(bundle.localizedString("TEXT_TIPS", language), result.errorDescription, {},
                                  bundle.localizedString("TEXT_KNOW", language))
                ->show();
        }
    });
}
