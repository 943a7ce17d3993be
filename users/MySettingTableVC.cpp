/*
 * Drives the settings screen: section 0 holds three rows built from kRows (share, then two cache
 * rows), and a second section with the language row appears only while the app setting reports
 * languages open. A tap on row 0 shares through the sharing kit, whose result comes back to
 * shareFinished as a toast. Rows 1 and 2 both run removeCache, which empties the image loader's
 * disk and memory caches and the home caches folder. The language row presents the picker modally,
 * and shareText and emptyCachesFolder are static and hold no screen state.
 */
#include "users/MySettingTableVC.h"

#include <filesystem>
#include <system_error>

#include "core/ApiUrl.h"
#include "core/BuildSetting.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/QNSelectLanguageTableVC.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/WeakBind.h"
#include "platform/foundation/Log.h"
#include "platform/services/SharingKit.h"
#include "platform/text/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "users/MyTableViewCells.h"

namespace {

// Icon image name and localization key of one settings row.
struct Row {
    const char* icon;
    const char* text;
};
// Indexed 0 to 2 by the row of section 0, and 3 for the single row of section 1;
// cellForRowAtIndexPath maps index paths onto these four.
constexpr Row kRows[] = {{"my_分享应用.png", "分享应用"},
                         {"my_清除图片缓存.png", "清除图片缓存"},
                         {"my_清除语音缓存.png", "清除语音缓存"},
                         {"关于应用2.png", "多语言"}};

}  // namespace

std::shared_ptr<MySettingTableVC> MySettingTableVC::create()
{
    // Built with new because the constructor is protected, so create is the way to get one.
    return std::shared_ptr<MySettingTableVC>(new MySettingTableVC());
}

MySettingTableVC::MySettingTableVC() : pf::TableViewController(pf::TableViewStyle::Grouped) {}

void MySettingTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    setTitle(YTLocalizable::localized("设置"));
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The rows start below the navigation bar: under it the share row could not be seen or tapped.
    edgesForExtendedLayout = pf::RectEdge::None;
    auto table = tableView();
    table->setBackgroundColor(pf::Color::rgb255(243, 245, 246));
    table->setTableFooterView(pf::View::create({0, 0, table->bounds().width(), 0}));
    // The negative top inset pulls the grouped table up by 20 points, and the bottom inset gives
    // the same 20 back at the end.
    table->setContentInset({-20, 0, 20, 0});
}

int MySettingTableVC::numberOfSectionsInTableView(pf::TableView&)
{
    // With languages closed only section 0 exists, so the language row and the section-1 branch of
    // didSelectRowAtIndexPath never come up.
    return QNAppSetting::standardSetting().isOpenLanguages() ? 2 : 1;
}

std::shared_ptr<pf::TableViewCell> MySettingTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                          const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MyTableViewCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = MyTableViewCell::create(pf::TableViewCellStyle::Default, "Cell");
    // Section 1 only ever has one row, so it maps straight to entry 3: (0, 2) uses entry 2 and (1,
    // 0) uses entry 3. The range check leaves a reused cell's old image and title in place for any
    // other index.
    const int index = indexPath.section == 0 ? indexPath.row : 3;
    if (index >= 0 && index < 4) {
        cell->image = pf::Image::named(kRows[index].icon);
        cell->title = YTLocalizable::localized(kRows[index].text);
    }
    cell->updateUI();
    return cell;
}

void MySettingTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    // Rows 1 and 2 of section 0 both land in removeCache, so the two cache rows run the same
    // clearing.
    if (indexPath.section == 1)
        selectLanguage();
    else if (indexPath.row == 0)
        shareMyApp();
    else
        removeCache();
}

std::string MySettingTableVC::shareText(const std::string& tips)
{
    // Counting is in UTF-16 units: a character outside the basic plane takes two units, so 80
    // units can hold fewer than 80 characters.
    const std::u16string units = pf::utf16::fromUtf8(tips);
    if (units.size() <= kShareTipsUnits)
        return tips;
    // Example: with units 0 to 78 plain and unit 79 the high half of a pair, cut drops to 79 and
    // the pair at 79 and 80 is left out whole.
    std::size_t cut = kShareTipsUnits;
    // Never half a character: a pair cut apart would send a broken text.
    if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF)
        --cut;
    return pf::utf16::toUtf8(std::u16string_view(units).substr(0, cut));
}

void MySettingTableVC::shareMyApp()
{
    // The kit presents its sheet from this screen: one that is on no stack opens nothing.
    if (!navigationController())
        return;
    auto& bundle = pf::Bundle::main();
    using P = pf::SharingKit::Platform;
    pf::SharingKit::ShareContent content;
    content.content = shareText(bundle.string("share_tips").value_or(""));
    // The kit makes the picture from the logo's address and fetches it itself: the sheet does
    // not wait for it.
    content.imageUrl =
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(bundle.string("app_logo").value_or("0"))), 100);
    content.title = bundle.string("app_name").value_or("");
    content.url = BuildSetting::address("down_url");
    content.mediaType = pf::SharingKit::MediaType::News;
    pf::SharingKit::ShareOptions options;
    options.viewTitle = YTLocalizable::localized("分享");
    options.hiddenButtons = {P::QQ, P::WeChatSession, P::WeChatTimeline};
    options.autoShowKeyboard = false;
    options.cancelTitle = YTLocalizable::localized("取消");
    // This order is the order handed to the sheet, and each target's title is the localized form
    // of the kit's own name for it.
    const std::vector<P> targets = {P::WeChatSession, P::WeChatTimeline, P::QQ, P::QZone, P::SinaWeibo};
    for (P p : targets)
        options.targetTitles[p] = YTLocalizable::localized(pf::SharingKit::targetTitle(p));
    // The result handler is bound to this screen through weakBind, and the edit-view hook only
    // sets the bar tint.
    pf::SharingKit::shared().showShareActionSheet(
        content, targets, options,
        pf::weakBind(self<MySettingTableVC>(), [](MySettingTableVC& settings, const pf::SharingKit::ShareResult& result) {
            settings.shareFinished(result);
        }),
        // The kit's own screens wear the community's colour on their bar.
        [](pf::SharingKit::EditView& editView, P) {
            editView.navigationBarTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
        });
}

void MySettingTableVC::shareFinished(const pf::SharingKit::ShareResult& result)
{
    // Begun and cancelled say nothing.
    if (result.state == pf::SharingKit::ShareState::Success) {
        Praise::hudShowTextOnly(YTLocalizable::localized("分享成功"), self<MySettingTableVC>());
    } else if (result.state == pf::SharingKit::ShareState::Fail) {
        // The failure's code and description are logged first, and the toast then shows the same
        // description after the localized prefix.
        pf::Log::warning("分享失败,错误码:%ld,错误描述:%s", result.errorCode, result.errorDescription.c_str());
        Praise::hudShowTextOnly(YTLocalizable::localized("分享失败") + ":" + result.errorDescription,
                                self<MySettingTableVC>());
    }
}

void MySettingTableVC::emptyCachesFolder()
{
    namespace fs = std::filesystem;
    const fs::path folder = pf::Home::caches();
    pf::Log::info("清理缓存");
    pf::Log::info("caches path %s", folder.string().c_str());
    // Every filesystem call here takes this error code, so none throws; a failed status check
    // reports neither a link nor a directory, and the function returns.
    std::error_code error;
    // A caches folder that is a link could lead anywhere: it is left alone.
    if (fs::is_symlink(fs::symlink_status(folder, error)) || !fs::is_directory(fs::symlink_status(folder, error)))
        return;
    // Iteration stops at its first error, including a failure to open the folder. A failed removal
    // of one entry is ignored, and the next entry is still tried.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code removeError;
        // remove_all removes a link itself, never what it points at.
        fs::remove_all(it->path(), removeError);
    }
}

void MySettingTableVC::removeCache()
{
    // The disk cache is cleared first, then the caches folder, then memory. All of this runs even
    // when no HUD can be shown below.
    pf::ImageLoader::shared().clearDisk();
    emptyCachesFolder();
    // Pictures held in memory load again from the server too.
    pf::ImageLoader::shared().clearMemory();
    auto nav = navigationController();
    if (!nav)
        return;
    // The HUD goes on the navigation controller's view, shows text only, and is marked to leave
    // its superview when it hides.
    auto hud = pf::ProgressHUD::showHUDAddedTo(nav->view(), true);
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(YTLocalizable::localized("缓存已清空"));
    hud->margin = 10;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1.0);
}

void MySettingTableVC::selectLanguage()
{
    auto picker = QNSelectLanguageTableVC::create();
    picker->setTitle(YTLocalizable::localized("多语言"));
    // The closure given to the wrapper holds the picker only weakly, so it does not keep the
    // picker alive. Once the picker is gone the closure does nothing; otherwise it dismisses the
    // picker with animation.
    std::weak_ptr<pf::ViewController> weak = picker;
    presentViewController(Screens::wrapForPresentation(picker, pf::BarButtonItemStyle::Plain,
                                                       [weak] {
                                                           if (auto p = weak.lock())
                                                               p->dismissViewControllerAnimated(true);
                                                       }),
                          true);
}
