#include "users/PersonageVisitorTableVC.h"

#include "core/QNAppSetting.h"
#include "platform/foundation/Log.h"
#include "users/RecentlyVisitTableCell.h"
#include "users/UserJson.h"
#include "users/UserNavigation.h"

namespace {

constexpr const char* kVisitorsAction = "sns/get_visitors";

}  // namespace

std::shared_ptr<PersonageVisitorTableVC> PersonageVisitorTableVC::create()
{
    return std::shared_ptr<PersonageVisitorTableVC>(new PersonageVisitorTableVC());
}

std::string PersonageVisitorTableVC::cacheKey() const
{
    return std::string(kVisitorsAction) + "#to_uid:" + userId;
}

void PersonageVisitorTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    tableView()->registerClass<RecentlyVisitTableCell>("RecentlyVisitTableCell");
    addHeader();
    addFooter();
}

void PersonageVisitorTableVC::beginRefreshing(RefreshBaseView& view)
{
    const auto& setting = QNAppSetting::standardSetting();
    const std::size_t held = dataList.is_array() ? dataList.size() : 0;
    requestPage(view, kVisitorsAction,
                pf::Json{{"to_uid", userId},
                         {"gps_lng", setting.longitudeStr()},
                         {"gps_lat", setting.latitudeStr()},
                         {"begin", pageBegin(held)},
                         {"plen", "15"}},
                "list", cacheKey(), [weak = weakSelf<PersonageVisitorTableVC>()](const pf::Json& rows, bool replace) {
                    auto tab = weak.lock();
                    if (!tab)
                        return;
                    if (replace || !tab->dataList.is_array())
                        tab->dataList = pf::Json::array();
                    for (const auto& item : rows)
                        tab->dataList.push_back(item);
                });
}

int PersonageVisitorTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    if (!dataList.is_array())
        dataList = cachedRows(cacheKey(), "list");
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> PersonageVisitorTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        tableView.dequeueReusableCellWithIdentifier("RecentlyVisitTableCell", indexPath));
    if (dataList.is_array() && indexPath.row < static_cast<int>(dataList.size()))
        cell->fillVisit(dataList[indexPath.row]);
    return cell;
}

void PersonageVisitorTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (!dataList.is_array() || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    const pf::Json& visit = dataList[indexPath.row];
    usernav::openPersonalPage(std::to_string(pf::json::intValue(visit, "uid")), self<PersonageVisitorTableVC>(),
                              userjson::shown(visit, "name"));
}
