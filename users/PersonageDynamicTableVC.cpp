/*
 * Fills a person's activity tab: it asks the feed service for the person's items, draws each one
 * as a feed cell and opens the topic that an item refers to.
 */
#include "users/PersonageDynamicTableVC.h"

#include "core/ApiUrl.h"
#include "reading/QNPostJumpTool.h"
#include "users/MyFeedsCell.h"
#include "users/UserJson.h"
#include "web/CSPortalParser.h"

std::shared_ptr<PersonageDynamicTableVC> PersonageDynamicTableVC::create()
{
    return std::shared_ptr<PersonageDynamicTableVC>(new PersonageDynamicTableVC());
}

std::string PersonageDynamicTableVC::cacheKey() const
{
    // There is one cache entry per person, so one person's feed is never painted on another
    // person's page.
    return ApiUrl::userFeedsUrlStr() + "#uid:" + userId;
}

void PersonageDynamicTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    tableView()->registerClass<MyFeedsCell>("myFeedsCell");
    // The header pulls to refresh and the footer loads more; both bands come to beginRefreshing.
    addHeader();
    addFooter();
}

void PersonageDynamicTableVC::beginRefreshing(RefreshBaseView& view)
{
    requestItems(view, ApiUrl::userFeedsUrlStr(), pf::Json{{"uid", userId}});
}

std::shared_ptr<pf::TableViewCell> PersonageDynamicTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    // Dequeuing with the index path returns the MyFeedsCell registered in viewDidLoad.
    auto cell = std::dynamic_pointer_cast<MyFeedsCell>(tableView.dequeueReusableCellWithIdentifier("myFeedsCell", indexPath));
    const pf::Json* found = itemAt(indexPath.row);
    if (!found)
        return cell;
    const pf::Json& item = *found;
    // Each item's user name, title, save time and picture id go to the cell.
    cell->fill(userjson::shown(item, "user_name"), userjson::shown(item, "title"), userjson::valueOf(item, "save_time"),
               pf::json::intValue(item, "tx_id"));
    return cell;
}

void PersonageDynamicTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    const pf::Json* item = itemAt(indexPath.row);
    if (!item)
        return;
    // An item that names no topic still opens the topic page, with no id.
    const auto postId = CSPortalParser::getPostIdFromCSStr(userjson::shown(*item, "cs"));
    QNPostJumpTool::intoPage(postId, indexPath.row, {}, self<PersonageDynamicTableVC>(), "");
}
