#include "core/QNVRefreshTableVC.h"

#include "core/NetRequest.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/UITableViewSeparator.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<QNVRefreshTableVC> QNVRefreshTableVC::create()
{
    return std::shared_ptr<QNVRefreshTableVC>(new QNVRefreshTableVC());
}

RefreshBandsTableVC::~RefreshBandsTableVC()
{
    if (footer)
        footer->free();
    if (header)
        header->free();
}

void RefreshBandsTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // The rows, and the header band above them, start below the navigation bar, not under it.
    edgesForExtendedLayout = pf::RectEdge::None;
}

void QNVRefreshTableVC::viewDidLoad()
{
    RefreshBandsTableVC::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    UITableViewSeparator::bottomSeparatorHidden(*table);
    table->setSeparatorInset({});
    table->setLayoutMargins({});
}

bool RefreshBandsTableVC::mayStart(const RefreshBaseView& band, const RefreshBaseView* header)
{
    return &band == header || !(header && header->isRefreshing());
}

bool RefreshBandsTableVC::pageAnswered(PageSequence& numbers, const PageSequence::Ticket& ticket, RefreshBaseView* view)
{
    if (numbers.answered(ticket))
        return true;
    // The rows this page would replace or continue have been asked for again since.
    if (view)
        view->endRefreshing();
    return false;
}

void RefreshBandsTableVC::addHeader()
{
    if (header)
        header->free();
    header = RefreshHeaderView::header();
    header->setScrollView(tableView());
    header->setBeginRefreshingBlock(pf::weakBind(self<RefreshBandsTableVC>(), [](RefreshBandsTableVC& list, RefreshBaseView& band) {
        list.isPullDownRefreshing = true;
        list.beginRefreshing(band);
    }));
    keepFooterBelowHeader();
    header->beginRefreshing();
}

void RefreshBandsTableVC::addFooter()
{
    if (footer)
        footer->free();
    footer = RefreshFooterView::footer();
    footer->setScrollView(tableView());
    footer->setBeginRefreshingBlock(pf::weakBind(self<RefreshBandsTableVC>(), [](RefreshBandsTableVC& list, RefreshBaseView& band) {
        if (!mayStart(band, list.header.get())) {
            band.endRefreshing();
            return;
        }
        list.beginRefreshing(band);
    }));
    keepFooterBelowHeader();
}

void RefreshBandsTableVC::keepFooterBelowHeader()
{
    // The bands take the table's insets at their first layout, and the header's first load
    // starts there and widens the top inset: the footer must take them before it does.
    if (header && footer)
        if (auto table = tableView())
            table->insertSubviewBelow(footer, header);
}

void QNVRefreshTableVC::willDisplayCell(pf::TableView&, pf::TableViewCell& cell, const pf::IndexPath&)
{
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
    cell.setPreservesSuperviewLayoutMargins(false);
}

std::string RefreshBandsTableVC::pageBegin(std::size_t rowsHeld) const
{
    return isPullDownRefreshing ? "0" : std::to_string(rowsHeld);
}

void QNVRefreshTableVC::requestPage(RefreshBaseView& view, const std::string& action, const pf::Json& parameters,
                                    const std::string& rowsKey, const std::string& cacheKey, PageRows apply)
{
    // The reply keeps the list until it has run: a first page is stored under its cache key even
    // when the list was left or discarded while it was on its way. The band is only shown the
    // outcome, so it is not kept: a band the list has since replaced shows nothing.
    auto band = view.weakSelf<RefreshBaseView>();
    const PageSequence::Ticket ticket = pageAsked();
    NetRequest().urlStr(action, parameters,
                        pf::keepBind(self<QNVRefreshTableVC>(), [band, ticket, rowsKey, cacheKey, apply = std::move(apply)](
                                                                    QNVRefreshTableVC& list, const pf::Json& reply) {
                            if (list.pageAnswered(ticket, band.lock().get()))
                                list.pageReplied(band.lock().get(), reply, rowsKey, cacheKey, apply);
                        }));
}

void QNVRefreshTableVC::pageReplied(RefreshBaseView* view, const pf::Json& reply, const std::string& rowsKey,
                                    const std::string& cacheKey, const PageRows& apply)
{
    if (pf::json::intValue(reply, "ret") == 0) {
        if (logsFailedPage())
            pf::Log::warning("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
        showPageFailure(view, reply);
        return;
    }
    if (view)
        view->endRefreshing();
    const pf::Json* found = pf::json::find(reply, rowsKey);
    const pf::Json rows = found && found->is_array() ? *found : pf::Json::array();
    const bool replace = isPullDownRefreshing;
    if (replace && !rows.empty() && !cacheKey.empty())
        QNVUrlCacher().insertUrlStr(cacheKey, reply);
    isPullDownRefreshing = false;
    if (apply)
        apply(rows, replace);
    if (auto table = tableView())
        table->reloadData();
}

void RefreshBandsTableVC::showPageFailure(RefreshBaseView* view, const pf::Json& reply)
{
    if (!view)
        return;
    if (pf::json::intValue(reply, "not_have") == 1)
        view->noHaveMoreData();
    else
        view->loadingDataFail();
}

pf::Json QNVRefreshTableVC::cachedRows(const std::string& cacheKey, const std::string& rowsKey)
{
    auto stored = QNVUrlCacher().queryByUrlStr(cacheKey);
    if (!stored)
        return pf::Json::array();
    const pf::Json* rows = pf::json::find(*stored, rowsKey);
    return rows && rows->is_array() ? *rows : pf::Json::array();
}
