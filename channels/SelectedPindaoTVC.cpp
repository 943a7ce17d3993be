/*
 * Lets the user pick the channel a new topic goes to. On load it asks for the recommended
 * channels. When that reply arrives, it asks for the followed channels and appends only those
 * whose id is not listed yet, so pindaos holds the recommended ones first. Each row shows a
 * picture and a name, and the row whose id matches selectedPindao carries a checkmark. A tap
 * records the choice, hands it to the delegate and pops the chooser.
 */
#include "channels/SelectedPindaoTVC.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "users/UserSession.h"

namespace {

const pf::Color kBackground = pf::Color::rgb255(236, 236, 236);

// The prototype row: the channel's picture and name.
class SelectedPindaoTVCell : public pf::TableViewCell {
public:
    static std::shared_ptr<SelectedPindaoTVCell> create()
    {
        auto cell = std::shared_ptr<SelectedPindaoTVCell>(new SelectedPindaoTVCell());
        cell->headImage = pf::ImageView::create();
        cell->headImage->setFrame({12, 8, 40, 40});
        cell->headImage->setContentMode(pf::ContentMode::ScaleAspectFill);
        cell->headImage->setCornerRadius(7);
        cell->headImage->setClipsToBounds(true);
        cell->name = pf::Label::create();
        cell->name->setFrame({64, 18, 220, 20});
        cell->name->setFont(pf::Font::systemFontOfSize(16));
        cell->contentView()->addSubview(cell->headImage);
        cell->contentView()->addSubview(cell->name);
        return cell;
    }
    std::shared_ptr<pf::ImageView> headImage;
    std::shared_ptr<pf::Label> name;

private:
    SelectedPindaoTVCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, "Cell") {}
};

// Channels are compared by id. Two channels without an id both count as "", so they match each
// other. A null on either side never matches, so a null selectedPindao checks no row.
bool sameChannel(const std::shared_ptr<Pindao>& a, const std::shared_ptr<Pindao>& b)
{
    return a && b && a->pindaoId.value_or("") == b->pindaoId.value_or("");
}

}  // namespace

std::shared_ptr<SelectedPindaoTVC> SelectedPindaoTVC::create()
{
    return std::shared_ptr<SelectedPindaoTVC>(new SelectedPindaoTVC());
}

// Before the view is loaded, the choice is only stored. The reloads that follow the replies later
// show its checkmark.
void SelectedPindaoTVC::setSelectedPindao(const std::shared_ptr<Pindao>& pindao)
{
    selectedPindao = pindao;
    if (isViewLoaded())
        tableView()->reloadData();
}

void SelectedPindaoTVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // An empty-titled back item, so the screen pushed next shows a back button with no text.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    setTitle(QNAppSetting::standardSetting().pindaoName());
    tableView()->setBackgroundColor(kBackground);
    navigationItem()->setRightBarButtonItem(nullptr);
    requestDefaults();
}

void SelectedPindaoTVC::cancel()
{
    dismissViewControllerAnimated(true);
}

// A reply with "not_have" equal to 1 is only logged; every other failure also shows the network
// toast over this controller.
void SelectedPindaoTVC::failed(const pf::Json& reply)
{
    pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
    if (pf::json::intValue(reply, "not_have") == 1)
        return;
    Praise::hudShowTextOnly(YTLocalizable::localized("加载失败,请检查网络"), shared());
}

void SelectedPindaoTVC::requestDefaults()
{
    // On a reply whose "ret" is 0, the followed channels are still requested before the failure is
    // reported. The followed list can therefore fill the table even when the recommended one
    // fails.
    NetRequest().urlStr(ApiUrl::reconmmendPindaoUrlStr(), {{"s_ulm_kind", UserSession::appKind()}},
                        pf::keepBind(self<SelectedPindaoTVC>(), [](SelectedPindaoTVC& me, const pf::Json& reply) {
                            pf::Log::info("pindao-news:%s", pf::json::describe(reply).c_str());
                            if (pf::json::intValue(reply, "ret") == 0) {
                                me.requestFollowed();
                                me.failed(reply);
                                return;
                            }
                            // Items are appended with no duplicate check. A missing or non-array
                            // list adds nothing, but the table still reloads and the followed
                            // request still runs.
                            if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
                                for (const pf::Json& item : *list)
                                    me.pindaos.push_back(Pindao::getPindaoByJson(item));
                            me.tableView()->reloadData();
                            me.requestFollowed();
                        }));
}

void SelectedPindaoTVC::requestFollowed()
{
    // The uid sent here is the device id string from VelmoUtil.
    NetRequest().urlStr(ApiUrl::AttentionChannelUrlStr(),
                        {{"uid", VelmoUtil::getUdidStr()}, {"app_kind", UserSession::appKind()}},
                        pf::keepBind(self<SelectedPindaoTVC>(), [](SelectedPindaoTVC& me, const pf::Json& reply) {
                            pf::Log::info("pindao-news:%s", pf::json::describe(reply).c_str());
                            if (pf::json::intValue(reply, "ret") == 0) {
                                me.failed(reply);
                                return;
                            }
                            if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
                                for (const pf::Json& item : *list) {
                                    auto pindao = Pindao::getPindaoByJson(item);
                                    bool listed = false;
                                    // Each followed item is checked against every row. Worked
                                    // example: recommended A, B and followed B, C give the rows A,
                                    // B, C.
                                    for (const auto& row : me.pindaos)
                                        listed = listed || sameChannel(row, pindao);
                                    if (!listed)
                                        me.pindaos.push_back(pindao);
                                }
                            me.tableView()->reloadData();
                        }));
}

int SelectedPindaoTVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(pindaos.size());
}

std::shared_ptr<pf::TableViewCell> SelectedPindaoTVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                           const pf::IndexPath& indexPath)
{
    // A dequeued cell of another class casts to null and is replaced by a new one.
    auto cell = std::dynamic_pointer_cast<SelectedPindaoTVCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = SelectedPindaoTVCell::create();
    // A row outside pindaos gets back an unfilled cell.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(pindaos.size()))
        return cell;
    const auto& pindao = pindaos[indexPath.row];
    cell->headImage->setImageWithURL(
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pindao->imageId.value_or("0"))), 100),
        pf::Image::named("频道默认图片.png"));
    cell->name->setText(pindao->name.value_or(""));
    cell->setBackgroundColor(kBackground);
    // Only rows whose id equals the current choice's id get the checkmark, by the rules of
    // sameChannel.
    cell->setAccessoryType(sameChannel(selectedPindao, pindao) ? pf::TableViewCellAccessoryType::Checkmark
                                                                : pf::TableViewCellAccessoryType::None);
    return cell;
}

void SelectedPindaoTVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(pindaos.size()))
        return;
    // The choice is recorded before the delegate check. Without a live delegate the method returns
    // here, so the chooser stays on screen.
    selectedPindao = pindaos[indexPath.row];
    auto d = delegate.lock();
    if (!d)
        return;
    d->SelectedPindaoTVC(*this, selectedPindao);
    // The chooser is popped only when it is inside a navigation controller; cancel dismisses it
    // instead.
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
