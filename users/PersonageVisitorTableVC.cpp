/*
 * Lists the visitors of the page owner userId. beginRefreshing asks sns/get_visitors through the
 * base's requestItems, sending to_uid and the stored longitude and latitude, and rows are read
 * back as JSON through itemAt. cacheKey keys the cache by the visited user. Each row is a
 * RecentlyVisitTableCell filled from its visit object, and selecting a row opens that visitor's
 * personal page.
 */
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
    // Keyed by the visited user, so user 42 gives sns/get_visitors#to_uid:42.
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
    requestItems(view, kVisitorsAction,
                 pf::Json{{"to_uid", userId}, {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}});
}

std::shared_ptr<pf::TableViewCell> PersonageVisitorTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        tableView.dequeueReusableCellWithIdentifier("RecentlyVisitTableCell", indexPath));
    // When itemAt has nothing for the row, the cell goes back unfilled; each filled row is also
    // logged with its JSON.
    if (const pf::Json* visit = itemAt(indexPath.row)) {
        pf::Log::info("cellForRowAtIndexPath  row:%ld data:%s", static_cast<long>(indexPath.row),
                      pf::json::describe(*visit).c_str());
        cell->fillVisit(*visit);
    }
    return cell;
}

void PersonageVisitorTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    const pf::Json* found = itemAt(indexPath.row);
    if (!found)
        return;
    const pf::Json& visit = *found;
    // The uid is read as an integer and written back as text (42 becomes "42"), and the visitor's
    // name is passed to the page.
    usernav::openPersonalPage(std::to_string(pf::json::intValue(visit, "uid")), self<PersonageVisitorTableVC>(),
                              userjson::shown(visit, "name"));
}
