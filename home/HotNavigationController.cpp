/*
 * Builds the home tab's navigation stack from the server's tab list and the archived display and
 * hidden lists. On load, getCacheData runs the server list through the archive worker and, the
 * first time, hands the display archive to setDataList. setDataList uses the ready-made slider
 * when fewer than four tabs exist in all, and otherwise the home's own segment controller, which
 * is created once and then given new pages. Either container gets the avatar, weather, new-post
 * and scan bar items.
 */
#include "home/HotNavigationController.h"

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "home/QNVSlideSegmentController.h"
#include "home/WeatherView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "users/userStatusPhoto.h"

std::shared_ptr<HotNavigationController> HotNavigationController::create()
{
    return std::shared_ptr<HotNavigationController>(new HotNavigationController());
}

void HotNavigationController::viewDidLoad()
{
    pf::NavigationController::viewDidLoad();
    view()->setBackgroundColor(pf::Color::white());
    getCacheData();
}

void HotNavigationController::getCacheData()
{
    const auto server = NaviPindao::naviPindaoArrWithArr(QNAppSetting::standardSetting().hotNaviList());
    // An empty server list stops here: no worker call runs and no container is built, so the tab
    // shows only the alert.
    if (server.empty()) {
        pf::AlertView::create(YTLocalizable::localized("提示"), YTLocalizable::localized("暂无首页导航数据！"), {},
                              YTLocalizable::localized("确定"))
            ->show();
        return;
    }
    // Removal runs before addition, both with the server list, and both run before the display
    // archive is read below.
    NaviPindao worker;
    worker.removeNoExistNaviPindaoWithNaviPindaoArr(server);
    worker.addNaviPindaoWithNaviPindaoArr(server);
    const auto display = NaviPindao::unarchiverDisplayList();
    // Only a first load with a non-empty display archive sets the list; once dataList is filled,
    // this call changes nothing.
    if (!display.empty() && dataList.empty())
        setDataList(display);
}

void HotNavigationController::setDataList(const std::vector<NaviPindao>& list)
{
    dataList = list;
    const auto display = NaviPindao::unarchiverDisplayList();
    const auto hidden = NaviPindao::unarchiverDeleteList();
    const std::string title = pf::Bundle::main().string("app_name").value_or("");
    // Counts both archives, not the list passed in: two shown and one hidden make three, so the
    // ready-made container is used, while four in all go to the home's own.
    if (display.size() + hidden.size() < 4) {
        // No editor here, so tabs hidden in an earlier start show too.
        auto all = display;
        all.insert(all.end(), hidden.begin(), hidden.end());
        // Every pass through this branch builds a new ready-made container, replacing any earlier
        // one.
        readyMadeController = pf::SlideSegmentController::create(QNVSlideSegmentController::vcArrByArr(all));
        readyMadeController->setTitle(title);
        readyMadeController->setIndicatorInsets({0, 8, 0, 8});
        readyMadeController->setIndicatorColor(QNAppSetting::standardSetting().themeColorOrDefault());
        setBarItems(*readyMadeController);
        setViewControllers({readyMadeController});
        return;
    }
    auto pages = QNVSlideSegmentController::vcArrByArr(list);
    // The home container is made once, from the first non-empty page list, and later calls only
    // replace its pages. With empty pages and no container yet, nothing is shown.
    if (!slideSegmentController && !pages.empty()) {
        slideSegmentController = QNVSlideSegmentController::initWithViewControllers(pages);
        slideSegmentController->setTitle(title);
        slideSegmentController->indicatorInsets = {0, 8, 0, 8};
        slideSegmentController->pindolist = list;
        setBarItems(*slideSegmentController);
        // Clearing this keeps readyMadeController null whenever the home container is the one in
        // use.
        readyMadeController = nullptr;
        setViewControllers({slideSegmentController});
    }
    // This also runs right after creation, setting the same pages a second time.
    if (slideSegmentController)
        slideSegmentController->setViewControllers(pages);
}

void HotNavigationController::setBarItems(pf::ViewController& root)
{
    // The signed-in user's avatar; a tap goes to the own-profile tab.
    auto avatar = userStatusPhoto::create({0, 0, 32, 32});
    // The avatar reports to the container, not to this navigation controller.
    avatar->setDelegate(root.shared());
    auto weather = WeatherView::create({0, 0, 60, 20});
    root.navigationItem()->setLeftBarButtonItems(
        {pf::BarButtonItem::createWithCustomView(avatar), pf::BarButtonItem::createWithCustomView(weather)});
    // Weak binds: once this controller is gone, the bar buttons do nothing.
    root.navigationItem()->setRightBarButtonItems(
        {pf::BarButtonItem::createWithImage(
             pf::Image::named("编辑_频道主页.png"), pf::BarButtonItemStyle::Plain,
             pf::weakBind(self<HotNavigationController>(), &HotNavigationController::clickedCreatePostBtn)),
         pf::BarButtonItem::createWithImage(
             pf::Image::named("二维码.png"), pf::BarButtonItemStyle::Plain,
             pf::weakBind(self<HotNavigationController>(), &HotNavigationController::clickedScanBtn))});
}

void HotNavigationController::clickedCreatePostBtn()
{
    if (!VelmoUtil::isLogined()) {
        // The same log-in screen every "log-in first" opener shows (titled, its back closing it).
        Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    auto screen = Screens::make("NewPostViewController");
    screen->setTitle(YTLocalizable::localized("发帖"));
    // The new-post screen is presented from the navigation controller, wrapped with a bordered bar
    // style.
    presentViewController(Screens::wrapForPresentation(screen, pf::BarButtonItemStyle::Bordered), true);
}

void HotNavigationController::clickedScanBtn()
{
    // The scanner's finish callback holds this controller weakly and routes the text it read to
    // scanViewControllerDidFinished.
    auto scanner = Screens::make(
        "ScanViewController",
        ScreenArgs{keys::didFinish(pf::weakBind(
                                           self<HotNavigationController>(),
                                           [](HotNavigationController& home, const std::string& text) {
                                               home.scanViewControllerDidFinished(text);
                                           }))});
    presentViewController(scanner, true);
}

void HotNavigationController::scanViewControllerDidFinished(const std::string& text)
{
    Screens::perform("scanResultDisplay", {keys::text(text)}, shared());
}
