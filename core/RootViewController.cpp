/*
 * Builds the tab bar from the settings' tab list, wrapping each screen in its own navigation
 * controller, and lays a raised button over the slot of tab kind 3; that button opens the composer
 * or the log-in. viewDidLoad makes the controller its own tab delegate and builds the tabs. For
 * the first controller loaded since the last process reset, it also runs the start tasks.
 * viewDidAppear puts the centre button back, starts an update check and stores the device location
 * in the settings. Full-screen video notifications switch rotation on and off.
 */
#include "core/RootViewController.h"

#include <algorithm>

#include "core/AboutViewController.h"
#include "core/ApiUrl.h"
#include "core/HVLocationManager.h"
#include "core/NetRequest.h"
#include "core/NotifyCenter.h"
#include "core/PostLockedSQL.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/ProcessState.h"
#include "core/UIImageTint.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

namespace {

// One flag serves the whole process. The first call registers a reset hook that clears it, so
// after a ProcessState reset the next root controller runs the start tasks again.
bool& startTasksFlag()
{
    static bool done = false;
    static const bool resets = [] {
        pf::ProcessState::onReset("RootViewController.startTasks", [] { done = false; });
        return true;
    }();
    (void)resets;
    return done;
}

constexpr const char* kPindaoKindsKey = "lbbs/class_api";

std::shared_ptr<pf::ViewController> inNavigation(const std::shared_ptr<pf::ViewController>& screen)
{
    return pf::NavigationController::create(screen);
}

}  // namespace

std::shared_ptr<RootViewController> RootViewController::create()
{
    return std::shared_ptr<RootViewController>(new RootViewController());
}

bool RootViewController::startTasksDone() { return startTasksFlag(); }

void RootViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The controller is its own tab delegate, so didSelectViewController below receives the tab
    // taps.
    delegate = std::dynamic_pointer_cast<pf::TabBarControllerDelegate>(shared());
    initSubviews();
    // The flag is set before the tasks run, so any root controller loaded later in the process
    // skips them.
    if (!startTasksFlag()) {
        startTasksFlag() = true;
        runStartTasks();
    }
}

void RootViewController::runStartTasks()
{
    NotifyCenter::create()->startUserNewsNotify();
    NetRequest::requestUdidInfo();
    QNAppSetting::requestJson();
    PostLockedSQL().removeCacher();
    requestPindaoKinds();
    Screens::runStartupWork();
}

void RootViewController::initSubviews()
{
    // The theme colour goes onto the bar appearances before any tab's bar is made, and onto the
    // More list's bar, which the per-tab loop does not reach.
    auto& setting = QNAppSetting::standardSetting();
    const pf::Color theme = setting.themeColorOrDefault();
    pf::NavigationBar::appearance().barTintColor = theme;
    pf::TabBar::appearance().tintColor = theme;
    tabBar()->setTintColor(theme);
    setMoreTitle(YTLocalizable::alone("更多"));
    moreNavigationController()->navigationBar()->setBarTintColor(theme);

    auto self = std::static_pointer_cast<RootViewController>(shared());
    auto& center = pf::NotificationCenter::defaultCenter();
    // Both observers are tied to this controller; their callbacks flip the flag that
    // shouldAutorotate and supportedInterfaceOrientations read.
    center.observe<RootViewController>(self, "UIMoviePlayerControllerDidEnterFullscreenNotification", nullptr,
                                       [](RootViewController& me, const pf::Notification&) { me.videoStartedFullscreen(); });
    center.observe<RootViewController>(self, "UIMoviePlayerControllerWillExitFullscreenNotification", nullptr,
                                       [](RootViewController& me, const pf::Notification&) { me.videoFinishedFullscreen(); });

    // A tab of an unknown kind has no screen; it is left out rather than leaving a hole.
    std::vector<QNTab> tabs;
    // Kinds 0 to 5 are the ones the switch below builds. For example, tabs of kinds 0, 7 and 3
    // give two tabs, with the centre button at index 1 of 2.
    for (const QNTab& tab : setting.tabs())
        if (tab.ID >= 0 && tab.ID <= 5)
            tabs.push_back(tab);
        else
            pf::Log::warning("tab of unknown kind %lld left out", static_cast<long long>(tab.ID));

    // When no usable tab remains, the alert shows and no controllers are set.
    if (tabs.empty()) {
        auto alert = pf::AlertView::create(YTLocalizable::localized("提示"),
                                           YTLocalizable::localized("应用配置信息出错，请设置底部Tab！"), {},
                                           YTLocalizable::localized("确定"));
        alert->show();
        return;
    }

    std::vector<std::shared_ptr<pf::ViewController>> controllers;
    // count and index follow the filtered list, so the raised button's slot matches the position
    // of its tab.
    const int count = static_cast<int>(tabs.size());
    for (int index = 0; index < count; ++index) {
        const QNTab& tab = tabs[index];
        std::shared_ptr<pf::ViewController> screen;
        std::shared_ptr<pf::ViewController> holder;
        switch (tab.ID) {
        case 0:
            // The home tab's factory gives its own holder, which is used as it is, without a title
            // or a wrapper.
            holder = Screens::make("HotNavigationController");
            break;
        case 1:
            screen = Screens::make("PlateTableViewController");
            break;
        case 2:
            screen = Screens::make("MyTableViewController");
            break;
        case 3:
            // Kind 3 is a blank white screen under the raised button; below it gets an empty tab
            // item, so only the button shows in its slot.
            screen = pf::ViewController::create();
            screen->view()->setBackgroundColor(pf::Color::white());
            break;
        case 4: {
            // Only a channel id given as text counts; without one the wall has no channel.
            ScreenArgs args;
            // The id is read through an integer so the argument holds plain digits, e.g. "12"
            // gives 12 and then "12".
            if (auto kind = pf::json::text(tab.page, "kind_id"))
                args.set(keys::pindaoId, std::to_string(pf::json::intValue(pf::Json(*kind))));
            screen = Screens::make("QNWaterfallVC", args);
            break;
        }
        case 5: {
            std::string urlStr;
            // A missing or null url leaves the text empty; any other JSON value is passed in its
            // text form.
            if (const pf::Json* url = pf::json::find(tab.page, "url"); url && !url->is_null())
                urlStr = pf::json::describe(*url);
            screen = Screens::make("QNSuperCSTabVC", {keys::isShowTitle(pf::json::boolValue(tab.page, "isShowTitle")),
                                                      keys::isShowBall(pf::json::boolValue(tab.page, "isShowBall")),
                                                      keys::urlStr(urlStr)});
            break;
        }
        }
        // Every screen takes the tab's name as its title, the centre button's placeholder too;
        // the home tab is its own holder and keeps its own.
        if (screen) {
            screen->setTitle(tab.name);
            holder = inNavigation(screen);
        }
        // Each bar takes the theme colour as its own, so the dark bar style keeps it.
        if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(holder))
            nav->navigationBar()->setBarTintColor(theme);
        if (!holder)
            continue;
        if (tab.ID == 3) {
            holder->setTabBarItem(pf::TabBarItem::create());
            addButtonWithImage(pf::Image::named(tab.imgName), pf::Image::named(tab.imgNameSelected), count, index);
        } else {
            holder->setTabBarItem(pf::TabBarItem::create(tab.name, pf::Image::named(tab.imgName),
                                                         pf::Image::named(tab.imgNameSelected)));
        }
        controllers.push_back(holder);
    }
    setViewControllers(controllers);
}

void RootViewController::addButtonWithImage(const pf::ImagePtr& image, const pf::ImagePtr& highlightImage,
                                            int numOfBtns, int index)
{
    // A bar lays out at most five slots, indexes 0 to 4, and n is clamped the same way, so a
    // numOfBtns of 7 still spaces the button for five.
    if (index > 4)
        return;
    const double W = pf::kScreenWidth;
    const int n = std::clamp(numOfBtns, 1, 5);
    const double H = pf::TabBar::kHeight;
    const double imageHeight = image ? image->size().height : 0;

    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleRightMargin |
                                pf::Autoresizing::FlexibleTopMargin | pf::Autoresizing::FlexibleBottomMargin);
    button->setFrame({0, 0, W / n, imageHeight});
    button->setImage(UIImageTint::imageWithMobanThemeColor(image), pf::ControlState::Normal);
    button->setImage(UIImageTint::imageWithMobanThemeColor(highlightImage), pf::ControlState::Highlighted);
    // The tap handler holds the controller weakly because the button lives in the tab bar this
    // controller owns, and a strong capture would keep the controller alive.
    std::weak_ptr<RootViewController> weak = std::static_pointer_cast<RootViewController>(shared());
    button->addTarget(
        [weak](pf::Control&) {
            if (auto self = weak.lock())
                self->clickBtn();
        },
        pf::ControlEvent::TouchUpInside);

    // An image taller than the bar lifts the button so its bottom meets the bar's bottom: with H
    // 49 and an image 69 high, d is 20, centerY is 14.5, and the button spans -20 to 49. A shorter
    // image is simply centred. For x, index 2 of 5 gives W/10 + 2W/5 = W/2.
    const double d = imageHeight - H;
    const double centerY = d < 0 ? H / 2 : H / 2 - d / 2;
    button->setCenter({W / (2.0 * n) + index * W / n, centerY});
    tabBar()->addSubview(button);
    // The button is kept here so that viewDidAppear can add it to the tab bar again on each
    // appearance.
    btn = button;
}

void RootViewController::viewDidAppear(bool animated)
{
    pf::TabBarController::viewDidAppear(animated);
    if (btn)
        tabBar()->addSubview(btn);

    // A new alert holder each time: the holders listen side by side, and the once-per-process
    // flag keeps the alert to one.
    auto holder = UpdateSoftware::create();
    holder->delegate = std::dynamic_pointer_cast<UpdateSoftwareDelegate>(shared());
    holder->start();
    view()->addSubview(holder);

    // The location callbacks capture nothing of this controller and write straight into the shared
    // settings.
    HVLocationManager::sharedHVLocationManager()->getLocationCoordinate(
        [](double latitude, double longitude) {
            auto& setting = QNAppSetting::standardSetting();
            setting.setLatitude(latitude);
            setting.setLongitude(longitude);
        },
        [](const std::string& address) { QNAppSetting::standardSetting().setAddress(address); });
}

void RootViewController::clickBtn()
{
    // A user who is not logged in is sent to the log-in action, with this controller as the screen
    // it starts from.
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    auto screen = Screens::make("NewPostViewController");
    screen->setTitle(YTLocalizable::localized("发帖"));
    presentViewController(Screens::wrapForPresentation(screen, pf::BarButtonItemStyle::Bordered), false);
}

void RootViewController::didSelectViewController(pf::TabBarController&, pf::ViewController& vc)
{
    // oldIndex holds the tab selected last. A second tap on the same tab asks the top screen of
    // that tab's stack to reload, while a tap on another tab only records its index. It starts at
    // 0, the tab shown first.
    if (oldIndex == selectedIndex()) {
        if (auto* nav = dynamic_cast<pf::NavigationController*>(&vc))
            if (auto top = nav->topViewController())
                Screens::perform("reloadPortalTab", {}, top);
    } else {
        oldIndex = selectedIndex();
    }
    // Every selection clears the tab's badge by giving it the empty text.
    vc.tabBarItem()->setBadgeValue("");
}

void RootViewController::updateSoftwareDidClickedUpdateBtn()
{
    auto about = AboutViewController::create();
    presentViewController(Screens::wrapForPresentation(about, pf::BarButtonItemStyle::Plain), true);
}

void RootViewController::requestPindaoKinds()
{
    auto& setting = QNAppSetting::standardSetting();
    // The cached reply sets the channel-kind switch at once, before the request below answers;
    // with no cached reply the switch is turned off.
    auto cached = QNVUrlCacher().queryByUrlStr(kPindaoKindsKey);
    setting.setOpenPindaoKind(cached && pf::json::intValue(*cached, "ret") != 0);

    pf::Json params{{"app_kind", pf::Bundle::main().string("app_kind").value_or("")}, {"op", "class_list"}};
    NetRequest::urlStr(
        ApiUrl::getPindaoKinds(), params,
        [](const pf::HttpResult&, const pf::Json& reply) {
            // A reply without ret leaves both the cache and the switch as they were. Any reply
            // with ret is cached, ret 0 included, and sets the switch to whether ret is non-zero.
            if (!pf::json::has(reply, "ret"))
                return;
            QNVUrlCacher().insertUrlStr(kPindaoKindsKey, reply);
            bool ok = pf::json::intValue(reply, "ret") != 0;
            if (!ok)
                pf::Log::warning("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
            QNAppSetting::standardSetting().setOpenPindaoKind(ok);
        },
        nullptr);
}

void RootViewController::videoStartedFullscreen() { isAutorotate = true; }
void RootViewController::videoFinishedFullscreen() { isAutorotate = false; }

unsigned RootViewController::supportedInterfaceOrientations() const
{
    // Landscape is offered only while a video is full screen; at all other times only portrait is.
    if (isAutorotate)
        return pf::InterfaceOrientationMask::Portrait | pf::InterfaceOrientationMask::LandscapeLeft |
               pf::InterfaceOrientationMask::LandscapeRight;
    return pf::InterfaceOrientationMask::Portrait;
}
