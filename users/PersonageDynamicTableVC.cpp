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
    return ApiUrl::userFeedsUrlStr() + "#uid:" + userId;
}

void PersonageDynamicTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    tableView()->registerClass<MyFeedsCell>("myFeedsCell");
    addHeader();
    addFooter();
}

void PersonageDynamicTableVC::beginRefreshing(RefreshBaseView& view)
{
    const std::size_t held = dataList.is_array() ? dataList.size() : 0;
    requestPage(view, ApiUrl::userFeedsUrlStr(), pf::Json{{"uid", userId}, {"begin", pageBegin(held)}, {"plen", "15"}},
                "list", cacheKey(), [weak = weakSelf<PersonageDynamicTableVC>()](const pf::Json& rows, bool replace) {
                    auto tab = weak.lock();
                    if (!tab)
                        return;
                    if (replace || !tab->dataList.is_array())
                        tab->dataList = pf::Json::array();
                    for (const auto& item : rows)
                        tab->dataList.push_back(item);
                });
}

int PersonageDynamicTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    if (!dataList.is_array())
        dataList = cachedRows(cacheKey(), "list");
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> PersonageDynamicTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MyFeedsCell>(tableView.dequeueReusableCellWithIdentifier("myFeedsCell", indexPath));
    if (!dataList.is_array() || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const pf::Json& item = dataList[indexPath.row];
    cell->fill(userjson::shown(item, "user_name"), userjson::shown(item, "title"), userjson::valueOf(item, "save_time"),
               pf::json::intValue(item, "tx_id"));
    return cell;
}

void PersonageDynamicTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (!dataList.is_array() || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    // An item that names no topic opens nothing.
    if (auto postId = CSPortalParser::getPostIdFromCSStr(userjson::shown(dataList[indexPath.row], "cs")))
        QNPostJumpTool::intoPage(*postId, indexPath.row, {}, self<PersonageDynamicTableVC>(), "");
}
