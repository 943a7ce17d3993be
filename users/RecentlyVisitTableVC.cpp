/*
 * Visitors of one topic or one channel, fetched fifteen at a time and appended. The first page is
 * asked for as the view loads; after that each pull-up of the footer asks for the next one. The
 * requesting flag keeps a single request out at a time. Rows come from dataList, and a tap opens
 * the visitor's personal page by "uid".
 */
#include "users/RecentlyVisitTableVC.h"

#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/RefreshFooterView.h"
#include "core/UITableViewSeparator.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "users/RecentlyVisitTableCell.h"
#include "users/UserNavigation.h"

namespace {

// How long the footer stays in its refreshing state after a pull, in seconds.
constexpr double kFooterSeconds = 1.0;

}  // namespace

std::shared_ptr<RecentlyVisitTableVC> RecentlyVisitTableVC::create()
{
    return std::shared_ptr<RecentlyVisitTableVC>(new RecentlyVisitTableVC());
}

void RecentlyVisitTableVC::viewDidLoad()
{
    RefreshBandsTableVC::viewDidLoad();
    // An empty title, so screens pushed from here show a back button without text.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    // Only a footer: the list grows by pulling up and is never refreshed from the top.
    addFooter();
    // Separators start 73 points in, so they begin beside the avatar.
    table->setSeparatorInset({0, 73, 0, 0});
    UITableViewSeparator::bottomSeparatorHidden(*table);
    table->registerClass<RecentlyVisitTableCell>("RecentlyVisitTableCell");
    requestUsers();
}

void RecentlyVisitTableVC::beginRefreshing(RefreshBaseView& view)
{
    pf::Log::info("%s----开始进入刷新状态", "RefreshFooterView");
    requestUsers();
    // The footer stops after a second whether the page has come or not.
    pf::dispatchAfter(kFooterSeconds, self<RecentlyVisitTableVC>(),
                      [band = view.weakSelf<RefreshBaseView>()](RecentlyVisitTableVC& list) {
                          if (auto v = band.lock())
                              list.doneWithView(*v);
                      });
}

void RecentlyVisitTableVC::doneWithView(RefreshBaseView& view)
{
    tableView()->reloadData();
    view.endRefreshing();
}

void RecentlyVisitTableVC::requestUsers()
{
    // A pull while a page is still out sends nothing, but the footer still stops after the delay.
    if (requesting)
        return;
    requesting = true;
    const auto& setting = QNAppSetting::standardSetting();
    // The offset is the count already held, e.g. 30 visitors held gives begin "30". Whichever of
    // the two ids is unset is sent empty.
    const pf::Json parameters{{"post_id", post_id.value_or("")},
                              {"id", pindao_id.value_or("")},
                              {"gps_lng", setting.longitudeStr()},
                              {"gps_lat", setting.latitudeStr()},
                              {"addr", setting.address()},
                              {"begin", std::to_string(dataList.size())},
                              {"plen", "15"}};
    // A set post_id, even an empty one, selects the topic's visitors over the channel's.
    const std::string action = post_id ? "lbbs/post_visitors" : "lbbs/bbs_index_visitors";
    NetRequest().urlStr(action, parameters, [list = self<RecentlyVisitTableVC>()](const pf::Json& reply) {
        // Cleared before the checks, so a failed reply still lets the next pull ask again.
        list->requesting = false;
        // Only the presence of "ret" is tested, not its value.
        if (!pf::json::has(reply, "ret")) {
            pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
            return;
        }
        if (const pf::Json* rows = pf::json::find(reply, "list"); rows && rows->is_array())
            for (const auto& visit : *rows)
                list->dataList.push_back(visit);
        list->tableView()->reloadData();
    });
}

std::shared_ptr<pf::TableViewCell> RecentlyVisitTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                              const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        tableView.dequeueReusableCellWithIdentifier("RecentlyVisitTableCell", indexPath));
    // A row outside dataList gets a cell that is not filled.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList.size()))
        cell->fillVisit(dataList[indexPath.row]);
    return cell;
}

void RecentlyVisitTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    // The uid is read as text whatever JSON type it has.
    usernav::openPersonalPage(pf::json::describe(dataList[indexPath.row], "uid"), self<RecentlyVisitTableVC>());
}
