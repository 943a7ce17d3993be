/*
 * Drives the two-column kind page. It loads the list of kinds once. When the view asks for a page
 * of a kind, it fetches ten channels from the given index and hands the reply back to the view
 * together with the token and index read at request time. The view is held weakly through pkView,
 * so a kinds reply that arrives after the view is gone changes nothing. Tapping a channel pushes
 * that channel's home page.
 */
#include "channels/ShequPindaoKindVC.h"

#include "channels/QNPindaoKindView.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Pindao.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"

std::shared_ptr<ShequPindaoKindVC> ShequPindaoKindVC::create()
{
    return std::shared_ptr<ShequPindaoKindVC>(new ShequPindaoKindVC());
}

void ShequPindaoKindVC::viewDidLoad()
{
    // The columns start below the navigation bar rather than under it.
    edgesForExtendedLayout = pf::RectEdge::None;
    const pf::Size screen = view()->bounds().size;
    // The kind view fills the screen-sized bounds and resizes with them.
    auto kindView = QNPindaoKindView::create({0, 0, screen.width, screen.height});
    kindView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    // The controller is the view's delegate, so it receives the view's page requests and taps.
    kindView->delegate = self<QNPindaoKindViewDelegate>();
    view()->addSubview(kindView);
    pkView = kindView;
    requestPindaoKinds();
}

void ShequPindaoKindVC::viewWillAppear(bool animated)
{
    pf::ViewController::viewWillAppear(animated);
    // A follow made on a channel's page shows on its row here.
    if (auto kindView = pkView.lock())
        kindView->reloadRightTable();
}

void ShequPindaoKindVC::requestPindaoKinds()
{
    // app_kind is read from the main bundle and is sent as "" when it is absent.
    const pf::Json parameters = {{"app_kind", pf::Bundle::main().string("app_kind").value_or("")},
                                 {"op", "class_list"}};
    NetRequest().urlStr(ApiUrl::getPindaoKinds(), parameters,
                    pf::keepBind(self<ShequPindaoKindVC>(), [](ShequPindaoKindVC& vc, const pf::Json& reply) {
                        // The reply only has to be an object that has "ret"; the value of "ret" is
                        // not checked.
                        if (!reply.is_object() || !reply.contains("ret")) {
                            pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                            return;
                        }
                        // A reply without a list adds no kind (reading a missing member of a
                        // const document is undefined).
                        const pf::Json* list = pf::json::find(reply, "list");
                        if (list && list->is_array())
                            for (const auto& item : *list)
                                if (auto kind = Pindao::getPindaoByJson(item))
                                    vc.pindaoKinds.push_back(kind);
                        if (auto kindView = vc.pkView.lock())
                            kindView->setPindaoKinds(vc.pindaoKinds);
                    }));
}

void ShequPindaoKindVC::requestPindaoListwithClassid(const std::string& classId, std::int64_t index)
{
    auto kindView = pkView.lock();
    if (!kindView)
        return;
    // The token is read before the request. If beginPageRequest declines it, nothing is sent and
    // the list is not cleared.
    const std::uint64_t token = kindView->selectionToken();
    if (!kindView->beginPageRequest(token))
        return;
    const std::string begin = std::to_string(index);
    // Index 0 is a first page, so the right column is emptied and redrawn before the reply
    // arrives. An index of 10 keeps the rows already shown.
    if (begin == "0") {
        kindView->pindaoLists.clear();
        kindView->reloadRightTable();
    }
    const pf::Json parameters = {{"op", "class_kinds"}, {"class_id", classId}, {"begin", begin}, {"plen", "10"}};
    NetRequest().urlStr(ApiUrl::getPindaoKinds(), parameters,
                    [kindView, token, index](const pf::Json& reply) { kindView->takePage(token, index, reply); });
}

void ShequPindaoKindVC::pindaoKindViewClassIdIndex(QNPindaoKindView&, const std::string& classId, std::int64_t index)
{
    requestPindaoListwithClassid(classId, index);
}

void ShequPindaoKindVC::pindaoKindViewDidSelectedPindao(QNPindaoKindView&, const std::shared_ptr<Pindao>& pindao)
{
    // A null channel is ignored. A channel without an id opens with "".
    if (pindao)
        intoUserPage(pindao->pindaoId.value_or(""));
}

void ShequPindaoKindVC::intoUserPage(const std::string& pindaoId)
{
    Screens::push("PindaoIndexViewController", {keys::pindaoId(pindaoId)}, self<ShequPindaoKindVC>());
}
