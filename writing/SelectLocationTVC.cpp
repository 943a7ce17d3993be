#include "writing/SelectLocationTVC.h"

#include "core/BuildSetting.h"
#include "core/HVLocationManager.h"
#include "core/QNAppSetting.h"
#include "core/RecordText.h"
#include "core/RefreshFooterView.h"
#include "core/UIImageTint.h"
#include "core/UITableViewSeparator.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<SelectLocationTVC> SelectLocationTVC::create()
{
    std::shared_ptr<SelectLocationTVC> picker(new SelectLocationTVC());
    // The rows start below the navigation bar, so "不显示位置" is not hidden under it.
    picker->edgesForExtendedLayout = pf::RectEdge::None;
    return picker;
}

void SelectLocationTVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    setTitle(YTLocalizable::localized("选择位置"));
    hud = pf::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setLabelText(YTLocalizable::localized("加载中..."));

    footer = RefreshFooterView::footer();
    footer->setScrollView(tableView());
    footer->setBeginRefreshingBlock(pf::weakBind(self<SelectLocationTVC>(), [](SelectLocationTVC& picker, RefreshBaseView& view) {
        picker.requestLocation();
        pf::dispatchAfter(1.0, picker.self<SelectLocationTVC>(), [](SelectLocationTVC& p) {
            p.tableView()->reloadData();
            if (p.footer)
                p.footer->endRefreshing();
        });
    }));
    UITableViewSeparator::bottomSeparatorHidden(*tableView());

    // The service keeps these callbacks for good, so they hold the picker weakly: a fix that
    // comes after the picker has gone still writes the position and the place to the settings,
    // and only the search, which fills the picker's own list, needs the picker.
    HVLocationManager::sharedHVLocationManager()->getLocationCoordinate(
        [](double latitude, double longitude) {
            auto& setting = QNAppSetting::standardSetting();
            setting.setLatitude(latitude);
            setting.setLongitude(longitude);
        },
        HVLocationManager::DetailAddressBlock([me = weakSelf<SelectLocationTVC>()](const std::shared_ptr<QNLocation>& location) {
            QNAppSetting::standardSetting().setLoca(location);
            if (auto picker = me.lock())
                picker->requestLocation();
        }));
}

void SelectLocationTVC::viewDidDisappear(bool animated)
{
    pf::TableViewController::viewDidDisappear(animated);
    locationArr = pf::Json::array();
}

void SelectLocationTVC::requestLocation()
{
    auto& setting = QNAppSetting::standardSetting();
    // No address yet: nothing to ask. A search still on its way does not hold back the next
    // page: each asks the page after the last one asked, and its places join the list when
    // they arrive.
    if (!setting.loca() || !setting.loca()->district)
        return;
    ++page;
    const std::map<std::string, std::string> params{{"ak", BuildSetting::text("baiduMap_key")},
                                                    {"output", "json"},
                                                    {"query", *setting.loca()->district},
                                                    {"r", "500"},
                                                    {"page_size", std::to_string(kPageSize)},
                                                    {"page_num", std::to_string(page)},
                                                    {"scope", "2"},
                                                    {"location", setting.latitudeStr() + "," + setting.longitudeStr()},
                                                    {"filter", "sort_name:distance"}};
    pf::MapWebService::shared().get("place/v2/search", params,
                                    pf::keepBind(self<SelectLocationTVC>(), &SelectLocationTVC::loadedPlaces));
}

void SelectLocationTVC::loadedPlaces(const std::optional<pf::Json>& reply, const std::string& error)
{
    if (!reply) {
        showTextOnly(error);
        return;
    }
    const pf::Json* results = pf::json::find(*reply, "results");
    if (pf::json::text(*reply, "message") != "ok" || !results || !results->is_array()) {
        showTextOnly(YTLocalizable::localized("请求超时..."));
        return;
    }
    for (const auto& place : *results)
        if (place.is_object())
            locationArr.push_back(place);
    if (hud)
        hud->hide(true);
    tableView()->reloadData();
}

void SelectLocationTVC::showTextOnly(const std::string& text)
{
    // Each failure puts its own text in place of the spinner; the overlay goes 5 s after the
    // first one, and once gone a failure shows nothing.
    if (!hud)
        return;
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->margin = 10;
    hud->removeFromSuperViewOnHide = true;
    if (!hideScheduled_) {
        hideScheduled_ = true;
        hud->hide(true, kFailureSeconds);
    }
}

const pf::Json* SelectLocationTVC::placeAtRow(int row) const
{
    // The table may still show rows of places the list has let go of until it reloads.
    if (row < 1 || row > static_cast<int>(locationArr.size()))
        return nullptr;
    return &locationArr[static_cast<std::size_t>(row - 1)];
}

int SelectLocationTVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(locationArr.size()) + 1;
}

std::shared_ptr<pf::TableViewCell> SelectLocationTVC::cellForRowAtIndexPath(pf::TableView& table, const pf::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "Cell");
    cell->setAccessoryType(pf::TableViewCellAccessoryType::None);
    cell->textLabel()->setTextColor(pf::Color::black());
    cell->detailTextLabel()->setTextColor(pf::Color::lightGray());
    cell->imageView()->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("定位_发帖.png")));
    bool checked = false;
    if (indexPath.row == 0) {
        cell->textLabel()->setText(YTLocalizable::localized("不显示位置"));
        cell->textLabel()->setTextColor(pf::Color::blue());
        cell->detailTextLabel()->setText(" ");
        checked = !selectedLocation;
    } else if (const pf::Json* place = placeAtRow(indexPath.row)) {
        const std::optional<std::string> name = RecordText::value(*place, "name");
        cell->textLabel()->setText(name.value_or(""));
        cell->detailTextLabel()->setText(RecordText::value(*place, "address").value_or(""));
        checked = selectedLocation && name && *selectedLocation == *name;
    }
    if (checked)
        cell->setAccessoryType(pf::TableViewCellAccessoryType::Checkmark);
    return cell;
}

void SelectLocationTVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        selectedLocation.reset();
    } else if (const pf::Json* place = placeAtRow(indexPath.row)) {
        selectedLocation = RecordText::value(*place, "name");
    } else {
        // A row whose place the list no longer holds (emptied when the picker went off screen)
        // names nothing: the choice the opener has stays.
        return;
    }
    if (auto d = delegate.lock())
        d->selectLocationTVCSelectedLocation(*this, selectedLocation);
    if (auto d = delegate.lock())
        d->selectLocationTVCSelectedLocation(*this, selectedLocation, latitude, longitude);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
