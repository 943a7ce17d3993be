#include "users/UncachedPagedList.h"
#include "users/UserJson.h"

#include "core/NetRequest.h"
#include "core/RefreshBaseView.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

void UncachedPagedList::viewDidLoad()
{
    RefreshBandsTableVC::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
}

const pf::Json& UncachedPagedList::itemAt(std::size_t index) const
{
    static const pf::Json kNone = pf::Json::object();
    return index < itemCount() ? dataArray[index] : kNone;
}

void UncachedPagedList::requestItems(RefreshBaseView& view, const std::string& action, const pf::Json& parameters,
                                     const char* replyLog)
{
    std::weak_ptr<RefreshBaseView> band = view.weakSelf<RefreshBaseView>();
    NetRequest().urlStr(action, parameters, [list = self<UncachedPagedList>(), band, replyLog](const pf::Json& reply) {
        // The list's reply holds items only, nothing of the session.
        if (replyLog)
            pf::Log::debug("%s%s", replyLog, reply.dump(-1, ' ', false, pf::Json::error_handler_t::replace).c_str());
        auto view = band.lock();
        if (pf::json::intValue(reply, "ret") == 0) {
            pf::Log::info("load failed,msg:%s", userjson::shown(reply, "msg").c_str());
            showPageFailure(view.get(), reply);
            return;
        }
        if (view)
            view->endRefreshing();
        if (list->isPullDownRefreshing || !list->dataArray.is_array())
            list->dataArray = pf::Json::array();
        list->isPullDownRefreshing = false;
        if (const pf::Json* rows = pf::json::find(reply, "list"); rows && rows->is_array())
            for (const auto& item : *rows)
                list->dataArray.push_back(item);
        if (auto table = list->tableView())
            table->reloadData();
    });
}
