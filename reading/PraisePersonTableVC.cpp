#include "reading/PraisePersonTableVC.h"

#include "core/ApiUrl.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "users/RecentlyVisitTableCell.h"

std::shared_ptr<PraisePersonTableVC> PraisePersonTableVC::create()
{
    return std::shared_ptr<PraisePersonTableVC>(new PraisePersonTableVC());
}

void PraisePersonTableVC::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    tableView()->setSeparatorInset({0, 70, 0, 0});
    tableView()->registerClass<RecentlyVisitTableCell>("RecentlyVisitTableCell");
    addHeader();
    addFooter();
}

void PraisePersonTableVC::beginRefreshing(RefreshBaseView& view)
{
    const pf::Json params = {{"support_id", postId},
                             {"praise_kind", "1"},
                             {"index", pageBegin(dataList.size())},
                             {"size", std::to_string(kPageSize)}};
    requestPage(view, ApiUrl::praiseUserListUrlStr(), params, "list",
                ApiUrl::praiseUserListUrlStr() + "#support_id:" + postId, [this](const pf::Json& rows, bool replace) {
                    if (replace)
                        dataList = pf::Json::array();
                    for (const pf::Json& row : rows)
                        dataList.push_back(row);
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
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    cell->fill(pf::json::text(liker, "name").value_or(""), pf::json::text(liker, "title").value_or(""),
               pf::Json(pf::json::intValue(liker, "praise_time")), pf::json::intValue(liker, "img_id"));
    return cell;
}

void PraisePersonTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    auto person = Screens::make("PersonageSlideVC", {keys::userId(std::to_string(pf::json::intValue(liker, "uid")))});
    person->setTitle(pf::json::text(liker, "name").value_or(""));
    person->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(person, true);
}
