/*
 * Lists the users who liked a post, loaded a page at a time. requestPost asks for kPageSize rows
 * starting at the current row count, or at 0 during a pull-down. It tags each request with a
 * ticket so pageAnswered can turn away replies that are no longer wanted. A successful reply
 * appends its rows and reloads the table. Set postId before the first refresh. Cells are filled
 * from dataList, and selecting a row pushes that user's personal screen.
 */
#include "reading/PraisePersonTableVC.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/RecordText.h"
#include "core/RefreshBaseView.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UITableViewSeparator.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "users/RecentlyVisitTableCell.h"

std::shared_ptr<PraisePersonTableVC> PraisePersonTableVC::create()
{
    return std::shared_ptr<PraisePersonTableVC>(new PraisePersonTableVC());
}

void PraisePersonTableVC::viewDidLoad()
{
    RefreshBandsTableVC::viewDidLoad();
    // The back item has an empty title, so screens pushed from here show a back button with no
    // text.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    // The class is registered before any dequeue, because cellForRowAtIndexPath casts the dequeued
    // cell to this type.
    table->registerClass<RecentlyVisitTableCell>("RecentlyVisitTableCell");
    addHeader();
    addFooter();
    table->setSeparatorInset({0, 70, 0, 0});
    UITableViewSeparator::bottomSeparatorHidden(*table);
}

void PraisePersonTableVC::requestPost(RefreshBaseView& view)
{
    // A pull-down restarts at 0. Otherwise the next page starts after the rows already held; after
    // two pages of 15 that is index 30.
    const std::size_t begin = isPullDownRefreshing ? 0 : dataList.size();
    const pf::Json params = {{"support_id", postId},
                             {"praise_kind", "1"},
                             {"index", std::to_string(begin)},
                             {"size", std::to_string(kPageSize)}};
    // The ticket is taken before the request goes out. The reply is dropped when pageAnswered
    // rejects it for this ticket and band.
    const PageSequence::Ticket ticket = pageAsked();
    NetRequest().urlStr(ApiUrl::praiseUserListUrlStr(), params,
                        [list = self<PraisePersonTableVC>(), band = view.weakSelf<RefreshBaseView>(), ticket](const pf::Json& reply) {
                            auto view = band.lock();
                            if (!list->pageAnswered(ticket, view.get()))
                                return;
                            // A ret of 0 is treated as failure. showPageFailure handles the band,
                            // and dataList is left as it was.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::warning("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                showPageFailure(view.get(), reply);
                                return;
                            }
                            // The band has already been checked here. If it has gone away, the
                            // data still updates and only endRefreshing is skipped.
                            if (view)
                                view->endRefreshing();
                            // The old rows are cleared only after a good reply, so a failed
                            // pull-down keeps the rows already shown.
                            if (list->isPullDownRefreshing)
                                list->dataList = pf::Json::array();
                            // The flag is reset here so that the next footer load appends instead
                            // of replacing.
                            list->isPullDownRefreshing = false;
                            // A missing or non-array "list" adds nothing, but the table still
                            // reloads.
                            if (const pf::Json* rows = pf::json::find(reply, "list"); rows && rows->is_array())
                                for (const pf::Json& row : *rows)
                                    list->dataList.push_back(row);
                            list->tableView()->reloadData();
                        });
}

int PraisePersonTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(dataList.size());
}

double PraisePersonTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PraisePersonTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                             const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
        tableView.dequeueReusableCellWithIdentifier("RecentlyVisitTableCell", indexPath));
    // A row outside dataList returns the dequeued cell without filling it.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    // A missing name or title becomes an empty string. praise_time is passed to fill as a numeric
    // Json value.
    cell->fill(RecordText::value(liker, "name").value_or(""), RecordText::value(liker, "title").value_or(""),
               pf::Json(pf::json::intValue(liker, "praise_time")), pf::json::intValue(liker, "img_id"));
    return cell;
}

void PraisePersonTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    auto person = Screens::make("PersonageSlideVC", {keys::userId(std::to_string(pf::json::intValue(liker, "uid")))});
    person->setTitle(RecordText::value(liker, "name").value_or(""));
    person->hidesBottomBarWhenPushed = true;
    // Without a navigation controller, the screen is built but never shown.
    if (auto nav = navigationController())
        nav->pushViewController(person, true);
}
