/*
 * Lists the people near the user, 20 a page. viewDidLoad registers the cell, installs a progress
 * strip and a pull-up footer, asks the location manager for a fix and requests the first page.
 * Each pull of the footer requests the next page, starting at dataList.size(), and one second
 * later reloads the table and ends the footer. A reply appends its object rows. A location fix
 * only goes into QNAppSetting, which each request reads for its coordinates and address. Tapping a
 * row or an avatar opens that user's page.
 */
#include "social/NearbyUsersViewController.h"

#include "core/ApiUrl.h"
#include "core/HVLocationManager.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/RefreshFooterView.h"
#include "core/RowAt.h"
#include "core/TimeUtil.h"
#include "core/UIImageTint.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "social/ProgressStrip.h"
#include "social/SocialNavigation.h"

namespace {
constexpr const char* kNearbyCellIdentifier = "nearbyUserCell";
}

std::shared_ptr<NearbyUserCell> NearbyUserCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    auto cell = make<NearbyUserCell>(style, identifier, true);
    // The time label shows the distance instead of a time; the location icon starts with an empty
    // frame until placeDistance places it.
    cell->timeLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    cell->addIco = pf::ImageView::create(UIImageTint::imageWithMobanThemeColor(pf::Image::named("定位_附近的人.png")));
    cell->addIco->setFrame({});
    cell->contentView()->addSubview(cell->addIco);
    return cell;
}

// The distance is right-aligned with its icon to its left. With a table 320 wide and text that
// measures 40, the label spans x 272 to 312, 8 from the edge, and the 9-by-11 icon sits at x 259,
// 4 to the left of the label.
void NearbyUserCell::placeDistance(const std::string& distanceText, double tableWidth)
{
    timeLabel->setText(distanceText);
    const double w = timeLabel->sizeThatFits({320, 12}).width;
    timeLabel->setFrame({tableWidth - 8 - w, 16, w, 12});
    addIco->setFrame({timeLabel->frame().x() - 4 - 9, timeLabel->frame().y(), 9, 11});
}

std::shared_ptr<NearbyUsersViewController> NearbyUsersViewController::create()
{
    return std::shared_ptr<NearbyUsersViewController>(new NearbyUsersViewController());
}

NearbyUsersViewController::~NearbyUsersViewController()
{
    if (footer)
        footer->free();
}

void NearbyUsersViewController::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // The rows start below the navigation bar, not under it.
    edgesForExtendedLayout = pf::RectEdge::None;
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    tableView()->registerClass<NearbyUserCell>(kNearbyCellIdentifier);
    // The strip must exist before requestUsers runs, because that method starts it without a
    // check.
    strip_ = ProgressStrip::install(*view());
    addFooter();
    // The first page reads the settings as they stand when it is sent; a fix delivered after that
    // reaches only later pages.
    zuobiao();
    requestUsers();
    tableView()->setSeparatorInset({0, 73, 0, 0});
    UITableViewSeparator::bottomSeparatorHidden(*tableView());
}

void NearbyUsersViewController::viewWillAppear(bool animated)
{
    pf::TableViewController::viewWillAppear(animated);
    // A fix is asked for each time the screen appears, so on the first showing it is asked for
    // twice, here and in viewDidLoad.
    zuobiao();
}

void NearbyUsersViewController::addFooter()
{
    footer = RefreshFooterView::footer();
    footer->setScrollView(tableView());
    footer->setBeginRefreshingBlock(pf::weakBind(self<NearbyUsersViewController>(),
                                                 [](NearbyUsersViewController& screen, RefreshBaseView& band) {
                                                     // The footer hands its own view to beginRefreshing,
                                                     // so that view can be ended later.
                                                     screen.beginRefreshing(band);
                                                 }));
}

void NearbyUsersViewController::zuobiao()
{
    // A fix only updates the settings: later pages, and other screens, send it. The callbacks
    // need nothing of the screen, so they are stored for no owner and still write a fix that
    // comes after the screen has gone.
    HVLocationManager::sharedHVLocationManager()->getLocationCoordinate(
        [](double latitude, double longitude) {
            QNAppSetting::standardSetting().setLatitude(latitude);
            QNAppSetting::standardSetting().setLongitude(longitude);
        },
        HVLocationManager::AddressBlock([](const std::string& address) { QNAppSetting::standardSetting().setAddress(address); }));
}

void NearbyUsersViewController::beginRefreshing(RefreshBaseView& band)
{
    requestUsers();
    // One second after a pull the table is reloaded and the footer ended, whether or not the reply
    // has come; if the footer is already gone, nothing is done.
    pf::dispatchAfter(1.0, self<NearbyUsersViewController>(),
                      [band = band.weakSelf<RefreshBaseView>()](NearbyUsersViewController& screen) {
                          if (auto view = band.lock())
                              screen.doneWithView(*view);
                      });
}

void NearbyUsersViewController::doneWithView(RefreshBaseView& view)
{
    tableView()->reloadData();
    view.endRefreshing();
}

void NearbyUsersViewController::requestUsers()
{
    // One page at a time: a quick second pull-up would ask for the same rows again.
    if (loading_)
        return;
    loading_ = true;
    strip_->start();
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    // The page starts after the rows held: with two pages loaded, begin is "40". Every number is
    // sent as a string.
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()},    {"begin", std::to_string(dataList.size())},
                                 {"plen", "20"},                      {"gps_lng", setting.longitudeStr()},
                                 {"gps_lat", setting.latitudeStr()}, {"loc_addr", setting.address()}};
    NetRequest().urlStr(ApiUrl::nearbyUsersUrlStr(), parameters, [self = self<NearbyUsersViewController>()](const pf::Json& reply) {
        // The flag and the strip are reset before the reply is checked, so a failed page does not
        // block later pulls.
        self->loading_ = false;
        self->strip_->end();
        // A page of nearby people carries names, ids and distances, nothing secret.
        pf::Log::info("nearby-users-list:%s", pf::json::describe(reply).c_str());
        if (!pf::json::has(reply, "ret")) {
            // A failed transfer hands over an empty reply: its message is an empty one.
            const pf::Json* msg = pf::json::find(reply, "msg");
            pf::Log::warning("load failed,msg:%s", msg ? pf::json::describe(*msg).c_str() : "");
            return;
        }
        // Rows are appended, never replaced; entries that are not objects are skipped, because
        // cells read them with value().
        if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
            for (const auto& item : *list)
                if (item.is_object())
                    self->dataList.push_back(item);
        self->tableView()->reloadData();
    });
}

int NearbyUsersViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> NearbyUsersViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                   const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<NearbyUserCell>(tableView.dequeueReusableCellWithIdentifier(kNearbyCellIdentifier, indexPath));
    const pf::Json& item = rowAt(dataList, indexPath.row);
    // A missing or non-scalar name shows as an empty label.
    cell->name->setText(pf::json::scalarText(item.value("name", pf::Json())).value_or(""));
    cell->placeDistance(VelmoUtil::getFriendlyDistance(item.value("distance", pf::Json())), tableView.bounds().width());
    cell->msgLabel->setText(YTLocalizable::localized("最近在线") + ":" +
                            TimeUtil::getFriendlyTime(item.value("update_time", pf::Json())));
    cell->showAvatar(item, [weak = weakSelf<NearbyUsersViewController>()](std::int64_t uid) {
        if (auto self = weak.lock())
            self->intoUserPage(uid);
    });
    return cell;
}

void NearbyUsersViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A tap on a row outside the list is only deselected; the user id is read from the row as an
    // integer.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList.size()))
        intoUserPage(pf::json::intValue(dataList[indexPath.row], "uid"));
}

void NearbyUsersViewController::intoUserPage(std::int64_t userId)
{
    // The page is opened with the user id written as a decimal string.
    SocialNavigation::intoUserPage(self<NearbyUsersViewController>(), std::to_string(userId));
}
