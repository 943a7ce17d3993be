/*
 * Base of the lists that keep no cache. requestItems takes a ticket for each page. pageAnswered
 * uses that ticket to drop a reply that a later pull-down has overtaken. Only then is the reply
 * applied to dataArray, which is either replaced or extended before the table reloads.
 */
#include "users/UncachedPagedList.h"
#include "users/UserJson.h"

#include "core/NetRequest.h"
#include "core/RefreshBaseView.h"
#include "core/RefreshHeaderView.h"
#include "core/RowAt.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

void UncachedPagedList::viewDidLoad()
{
    RefreshBandsTableVC::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
}

void UncachedPagedList::logHeaderStates()
{
    // Without a header nothing is logged.
    if (!header)
        return;
    header->setRefreshStateChangeBlock([](RefreshBaseView&, int state) {
        pf::Log::info("%s----state:%d", "RefreshHeaderView", state);
    });
    header->setEndStateChangeBlock([](RefreshBaseView&) { pf::Log::info("%s----refresh ended", "RefreshHeaderView"); });
}

const pf::Json& UncachedPagedList::itemAt(std::size_t index) const
{
    // Goes through rowAt with the index as a signed offset.
    return rowAt(dataArray, static_cast<std::ptrdiff_t>(index));
}

void UncachedPagedList::requestItems(RefreshBaseView& view, const std::string& action, const pf::Json& parameters,
                                     const char* replyLog)
{
    std::weak_ptr<RefreshBaseView> band = view.weakSelf<RefreshBaseView>();
    // The ticket is taken before sending, so pageAnswered can tell whether this page is still
    // current.
    const PageSequence::Ticket ticket = pageAsked();
    NetRequest().urlStr(action, parameters, [list = self<UncachedPagedList>(), band, ticket, replyLog](const pf::Json& reply) {
        // The list's reply holds items only, nothing of the session.
        if (replyLog)
            pf::Log::info("%s%s", replyLog, pf::json::describe(reply).c_str());
        auto view = band.lock();
        // A reply that is no longer current goes no further; what happens to its band is decided
        // inside pageAnswered.
        if (!list->pageAnswered(ticket, view.get()))
            return;
        if (pf::json::intValue(reply, "ret") == 0) {
            pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
            showPageFailure(view.get(), reply);
            return;
        }
        if (view)
            view->endRefreshing();
        // A pull-down, or the first reply while dataArray is still null, starts from an empty
        // array before appending.
        if (list->isPullDownRefreshing || !list->dataArray.is_array())
            list->dataArray = pf::Json::array();
        // Cleared only after the replacement, so the next reply appends.
        list->isPullDownRefreshing = false;
        if (const pf::Json* rows = pf::json::find(reply, "list"); rows && rows->is_array())
            for (const auto& item : *rows)
                list->dataArray.push_back(item);
        if (auto table = list->tableView())
            table->reloadData();
    });
}
