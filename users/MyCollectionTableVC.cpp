/*
 * Lists the signed-in user's collected posts through UncachedPagedList. A refresh calls
 * requestPost, which asks the collection endpoint for the next page of twenty, and each item fills
 * a reusable MyCollectionTableCell. Selecting a row hands the post to QNPostJumpTool. Tapping a
 * row's avatar opens the personal page of the uid stored in that button's tag.
 */
#include "users/MyCollectionTableVC.h"
#include "users/UserJson.h"

#include "core/ApiUrl.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "reading/QNPostJumpTool.h"
#include "users/MyFeedsCell.h"
#include "users/UserNavigation.h"

std::shared_ptr<MyCollectionTableVC> MyCollectionTableVC::create()
{
    return std::shared_ptr<MyCollectionTableVC>(new MyCollectionTableVC());
}

void MyCollectionTableVC::viewDidLoad()
{
    UncachedPagedList::viewDidLoad();
    auto table = tableView();
    table->setSeparatorInset({0, 73, 0, 0});
    addHeader();
    logHeaderStates();
    addFooter();
    UITableViewSeparator::bottomSeparatorHidden(*table);
}

void MyCollectionTableVC::beginRefreshing(RefreshBaseView& view)
{
    requestPost(view);
}

void MyCollectionTableVC::requestPost(RefreshBaseView& view)
{
    // A pull-down restarts from item 0; otherwise paging continues after the rows already held.
    // For example, with 40 items loaded the request asks for index 40 with size 20.
    const std::size_t index = isPullDownRefreshing ? 0 : itemCount();
    requestItems(view, ApiUrl::myCollectionUrlStr(),
                 pf::Json{{"uid", VelmoUtil::getUdidStr()},
                          {"op", "0"},
                          {"act_kind", "1"},
                          {"index", std::to_string(index)},
                          {"size", "20"}},
                 "posts-list:");
}

std::shared_ptr<pf::TableViewCell> MyCollectionTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                             const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MyCollectionTableCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
    // The tap target is attached only when a cell is first made, so reused cells never gather
    // duplicate targets. The handler reads the tag at tap time, so a reused cell opens its current
    // row's user.
    if (!cell) {
        cell = MyCollectionTableCell::create(pf::TableViewCellStyle::Default, "Cell");
        cell->head->addTarget(pf::weakBind(self<MyCollectionTableVC>(),
                                           [](MyCollectionTableVC& list, pf::Control& sender) {
                                               list.txClicked(static_cast<pf::Button&>(sender));
                                           }),
                              pf::ControlEvent::TouchUpInside);
    }
    const pf::Json& item = itemAt(indexPath.row);
    // A missing create_time passes an empty Json to fill.
    const pf::Json* time = pf::json::find(item, "create_time");
    cell->fill(userjson::shown(item, "owner_name"), userjson::shown(item, "subject"), time ? *time : pf::Json(),
               pf::json::intValue(item, "img_id"));
    // The whole id: a user id does not fit 32 bits.
    cell->head->setTag(pf::json::intValue(item, "uid"));
    return cell;
}

void MyCollectionTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    const pf::Json& item = itemAt(indexPath.row);
    // The post id as text, the row and the item's url are passed on to QNPostJumpTool.
    QNPostJumpTool::intoPage(pf::json::describe(item, "post_id"), indexPath.row, {}, self<MyCollectionTableVC>(),
                             userjson::shown(item, "url"));
}

void MyCollectionTableVC::txClicked(pf::Button& button)
{
    // The tag set in cellForRowAtIndexPath is turned back into the decimal uid string.
    usernav::openPersonalPage(std::to_string(button.tag()), self<MyCollectionTableVC>());
}
