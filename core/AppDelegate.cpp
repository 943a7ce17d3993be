/*
 * Drives application start-up. On launch the delegate records itself as the shared delegate,
 * installs the screens unless tests already did, sets the bar look, starts the usage and page
 * analytics and the sharing kit, and then builds the window. startWindow uses a stored settings
 * document at once; without one it first has the server register the device and fetch the
 * settings. toViewController then shows the launch advert or the tab frame, and the advert's
 * timer, a skip or a return from the opened advert leads on to the tab frame. Delayed callbacks
 * hold only weak references to the delegate, so if it is released they end without effect.
 */
#include "core/AppDelegate.h"
#include "platform/foundation/ProcessState.h"

#include "core/ApiUrl.h"
#include "core/BuildSetting.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/RootViewController.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UIScrollViewTouch.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/MapWebService.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

namespace {

// The weak pointer does not keep the delegate alive: sharedDelegate returns null before launch,
// after the owner drops the delegate, or after a ProcessState reset.
std::weak_ptr<AppDelegate>& current()
{
    static std::weak_ptr<AppDelegate> delegate;
    static const bool resets = [] {
        pf::ProcessState::onReset("AppDelegate.current", [] { delegate.reset(); });
        return true;
    }();
    (void)resets;
    return delegate;
}

// The advert stays for kAdvertSeconds before the timer moves on; a launch notification's topic
// opens kLaunchTopicDelay seconds after the tab frame is installed.
constexpr double kAdvertSeconds = 3.0;
constexpr double kLaunchTopicDelay = 2.0;

// The n-th scheme of the sharing URL type, "" when the list is shorter.
std::string scheme(const pf::Json* schemes, std::size_t n)
{
    // A missing list, a value that is not an array, a list that is too short and an entry that is
    // not text all give an empty text, which initializePlat treats as absent and replaces with a
    // build fallback.
    if (!schemes || !schemes->is_array() || n >= schemes->size())
        return {};
    const pf::Json& value = (*schemes)[n];
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    // The constructor is protected, so std::make_shared cannot reach it; creating through here
    // keeps each instance in a shared_ptr, which weak_from_this and shared_from_this need later.
    return std::shared_ptr<AppDelegate>(new AppDelegate());
}

std::shared_ptr<AppDelegate> AppDelegate::sharedDelegate()
{
    return current().lock();
}

namespace {

// Log-in, registration and recovery send the password in the query: over plain http to any
// other machine it crosses the network readable.
void warnOfPlainHttp()
{
    const std::string base = ApiUrl::baseUrlStr();
    // An https root, or any other scheme, raises no warning.
    if (!pf::hasPrefix(base, "http://"))
        return;
    std::string host = base.substr(7);
    host = host.substr(0, host.find('/'));
    const std::string name = host[0] == '[' ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
    // Loopback hosts keep the traffic on the machine, so plain http to them raises no warning.
    if (name == "localhost" || name == "[::1]" || pf::hasPrefix(name, "127."))
        return;
    pf::Log::warning("the community server %s is reached over plain http: passwords cross the network readable; "
                     "a real community needs https",
                     name.c_str());
}

}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(const pf::Json& options)
{
    warnOfPlainHttp();
    // Set before anything below can call sharedDelegate; weak_from_this is non-empty only because
    // create built the delegate in a shared_ptr.
    current() = weak_from_this();
    // Tests install the screens themselves (and may have replaced some) before launching.
    if (!Screens::isInstalled())
        Screens::installAll();
    YTLocalizable::initUserLanguageToChinese();

    // The settings are not loaded yet: the bars start in the community's default colour and
    // the tab frame colours them again from the settings.
    auto& bar = pf::NavigationBar::appearance();
    bar.backIndicatorImage = pf::Image::named("返回箭头.png");
    bar.backIndicatorTransitionMaskImage = pf::Image::named("返回箭头_h.png");
    bar.barTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
    bar.tintColor = pf::Color::white();
    bar.titleColor = pf::Color::white();
    pf::Application::sharedApplication().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    pf::TabBar::appearance().tintColor = QNAppSetting::standardSetting().themeColorOrDefault();
    bar.barStyle = pf::BarStyle::Black;
    UIScrollViewTouch::install();

    auto& usage = pf::AnalyticsService::usage();
    // The policy setting is text; it is wrapped as a JSON value and read through
    // pf::json::intValue to get the integer the service takes.
    usage.startWithAppKey(BuildSetting::text("usage_analytics_key"),
                          static_cast<int>(pf::json::intValue(pf::Json(BuildSetting::text("usage_analytics_policy")))),
                          BuildSetting::text("usage_analytics_channel"));
    usage.setAppVersion(pf::Bundle::main().string("CFBundleShortVersionString").value_or(""));

    pf::SharingKit::shared().registerApp(BuildSetting::text("share_app_key"));
    initializePlat();

    // Kept for toRootViewControllerWithIsGotoAd, which opens the notification's topic from it once
    // the tab frame is in place.
    launchOptions = options;

    auto& pages = pf::AnalyticsService::pageStats();
    pages.setChannel(pf::Bundle::main().string("app_kind").value_or(""));
    pages.startWithAppKey(BuildSetting::text("page_analytics_key"));

    // A map base address that is already set, for example by a test, is kept; otherwise the
    // build's address is moved onto the server in use by BuildSetting::address.
    if (pf::MapWebService::shared().baseUrl().empty())
        pf::MapWebService::shared().setBaseUrl(BuildSetting::address("map_service_url"));

    // The window comes last, so every service above is set up before the first screen appears.
    startWindow();
    return true;
}

void AppDelegate::initializePlat()
{
    // The schemes are read from the second URL type in a fixed order: 0 the WeChat id, 1 and 2 the
    // Sina key and secret, 3 and 4 the QQ id and key.
    const pf::Json* types = pf::Bundle::main().object("CFBundleURLTypes");
    const pf::Json* schemes = nullptr;
    if (types && types->is_array() && types->size() > 1)
        schemes = pf::json::find((*types)[1], "CFBundleURLSchemes");
    if (!schemes || !schemes->is_array() || schemes->size() < 6)
        pf::Log::warning("the property list's sharing schemes are incomplete");

    std::string wechatId = scheme(schemes, 0);
    if (wechatId.empty())
        wechatId = BuildSetting::text("share_fallback_wechat_id");

    std::string sinaKey = scheme(schemes, 1);
    std::string sinaSecret = scheme(schemes, 2);
    if (sinaKey.empty()) {
        sinaKey = BuildSetting::text("share_fallback_sina_key");
        sinaSecret = BuildSetting::text("share_fallback_sina_secret");
    } else if (sinaKey.size() > 4 && sinaKey.rfind("sina", 0) == 0) {
        sinaKey = sinaKey.substr(4);
        sinaSecret = sinaSecret.size() >= 4 ? sinaSecret.substr(4) : std::string();
    }

    std::string qqId = scheme(schemes, 3);
    std::string qqKey = scheme(schemes, 4);
    // The QQ scheme carries a seven-character prefix before the id; a scheme of seven characters
    // or fewer is kept unchanged.
    if (qqId.size() > 7)
        qqId = qqId.substr(7);
    // An empty QQ id replaces both the id and the key with the fallbacks, even when a key was
    // read.
    if (qqId.empty()) {
        qqId = BuildSetting::text("share_fallback_qq_id");
        qqKey = BuildSetting::text("share_fallback_qq_key");
    }

    auto& kit = pf::SharingKit::shared();
    // The WeChat session and timeline share one id, and QZone and QQ share the QQ id.
    kit.connectSinaWeibo(sinaKey, sinaSecret, BuildSetting::text("share_redirect_url"));
    kit.connectQZone(qqId, qqKey);
    kit.connectWeChatSession(wechatId);
    kit.connectWeChatTimeline(wechatId);
    kit.connectQQ(qqId);
}

void AppDelegate::startWindow()
{
    window = pf::Window::create(pf::screenBounds());
    window->setBackgroundColor(pf::Color::white());
    window->makeKeyAndVisible();

    // With a stored settings document the first screen is built from it at once, and no network
    // request is made here.
    if (QNAppSetting::isAppSettingFileExist()) {
        QNAppSetting::standardSetting().updateData();
        toViewController();
        return;
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // finish holds only a weak pointer, so a delegate released while the requests run shows
    // nothing.
    auto finish = [weak] {
        if (auto self = weak.lock()) {
            QNAppSetting::standardSetting().updateData();
            self->toViewController();
        }
    };
    // An unregistered device skips the settings request and carries on with whatever settings
    // exist; the settings request's result is ignored, so a failed fetch also carries on.
    NetRequest::requestUdidInfoCompletion([finish](bool registered) {
        if (!registered) {
            finish();
            return;
        }
        QNAppSetting::requestJsonCompletion([finish](bool) { finish(); });
    });
}

void AppDelegate::toViewController()
{
    const auto& ad = QNAppSetting::standardSetting().ad();
    // The advert shows only when the settings carry one whose imageID reads as a number of at
    // least 1; an imageID of "0", or no advert, leads straight to the tab frame.
    if (ad && pf::json::intValue(pf::Json(ad->imageID)) >= 1)
        toAdViewController();
    else
        toRootViewControllerWithIsGotoAd(false);
}

void AppDelegate::toAdViewController()
{
    auto adVC = QNAdVC::create();
    adVC->imageID = QNAppSetting::standardSetting().ad()->imageID;
    // The advert screen gets the delegate as a shared pointer; the cast works because AppDelegate
    // derives from QNAdVCDelegate.
    adVC->delegate = std::static_pointer_cast<QNAdVCDelegate>(shared_from_this());
    window->setRootViewController(adVC);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The delayed call keeps the advert screen alive until it fires.
    pf::dispatchAfter(kAdvertSeconds, [weak, adVC] {
        // The weak check lets the timer fire harmlessly after the delegate is gone.
        if (auto self = weak.lock())
            self->adVCTimerOver(*adVC);
    });
}

void AppDelegate::toRootViewControllerWithIsGotoAd(bool isGotoAd)
{
    // The root is built through the screen registry by name; if the registry does not produce a
    // RootViewController, the current root stays in place.
    auto root = std::dynamic_pointer_cast<RootViewController>(Screens::make("RootViewController"));
    if (!root)
        return;
    root->isGotoAd = isGotoAd;
    // Kept as a strong reference alongside the window's own.
    rootViewController = root;
    window->setRootViewController(root);

    // The topic of the launch notification opens once, after the first tab frame; a tab frame
    // rebuilt for a new language does not open it again.
    if (!launchOptions.is_null() && !launchOptions.empty() && !launchTopicScheduled_) {
        launchTopicScheduled_ = true;
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        // The delayed call gets its own copy of the options, so later changes to launchOptions do
        // not reach it.
        pf::Json options = launchOptions;
        pf::dispatchAfter(kLaunchTopicDelay, [weak, options] {
            if (auto self = weak.lock())
                self->delayJpuch(options);
        });
    }
}

void AppDelegate::delayJpuch(const pf::Json& options)
{
    // Only a remote-notification launch whose payload has type "topics" and a non-null post_id
    // opens a post; the id goes through pf::json::describe, so numeric and text ids both reach
    // seePostbyPostId as text.
    const pf::Json* payload = pf::json::find(options, "UIApplicationLaunchOptionsRemoteNotificationKey");
    if (!payload)
        return;
    auto type = pf::json::text(*payload, "type");
    const pf::Json* postId = pf::json::find(*payload, "post_id");
    if (type && *type == "topics" && postId && !postId->is_null())
        seePostbyPostId(pf::json::describe(*postId));
}

void AppDelegate::seePostbyPostId(const std::string& postId)
{
    // The post is presented over the key window's current root, which may be the advert or the tab
    // frame; with no key window or no root, nothing opens.
    auto key = pf::Window::keyWindow();
    auto root = key ? key->rootViewController() : nullptr;
    if (!root)
        return;
    Screens::present("PostViewController", {keys::postId(postId)}, root, true, pf::BarButtonItemStyle::Bordered);
}

bool AppDelegate::handleOpenURL(const std::string& url)
{
    // Both forms of the open-URL callback go to the sharing kit, which reports whether it handled
    // the URL.
    return pf::SharingKit::shared().handleOpenURL(url);
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication, const pf::Json&)
{
    return pf::SharingKit::shared().handleOpenURL(url, sourceApplication);
}

void AppDelegate::adVCTimerOver(QNAdVC& adVC)
{
    // Still showing: neither opened nor skipped (a skipped advert is no longer the root).
    if (adVC.isOpenedAd || !window || window->rootViewController().get() != &adVC)
        return;
    toRootViewControllerWithIsGotoAd(false);
}

void AppDelegate::adVCIgnore(QNAdVC& adVC)
{
    // A skip goes straight to the tab frame; the timer's later check then finds the advert no
    // longer the root and does nothing.
    toRootViewControllerWithIsGotoAd(false);
}

void AppDelegate::adVCClickedAd(QNAdVC& adVC)
{
    // The target is read from the current settings, not from the advert screen, so a settings
    // update in between changes where the click leads.
    const auto& ad = QNAppSetting::standardSetting().ad();
    std::string url = ad ? ad->urlStr : std::string();
    auto from = std::static_pointer_cast<pf::ViewController>(adVC.shared());
    // Marked as opened whatever the target does: one that opens nothing leaves the advert on
    // screen, past its timeout, until the user skips it.
    adVC.isOpenedAd = true;
    // An advert without a link is only marked as opened.
    if (!url.empty())
        Screens::perform("openAdvertTarget", {keys::urlStr(url)}, from);
}

void AppDelegate::adVCOpenedWithBack(QNAdVC& adVC)
{
    // Returning from the opened advert ends it, and the tab frame replaces it.
    toRootViewControllerWithIsGotoAd(false);
}
