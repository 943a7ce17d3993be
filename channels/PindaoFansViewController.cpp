/*
 * Shows one channel's managers and fans in a two-section table and lets the viewer open a person,
 * add a manager or remove one. viewDidLoad wires up a pull-up footer and a long-press recogniser,
 * then asks for the first page. requestFans and takePage pass pages through the loading_ flag and
 * the waitingBands_ list; fans are appended to fansList, and mList and pm come from the first
 * reply. A thin progress bar runs while a page is on its way, driven by one repeating timer that
 * dialogShow and dialogDismiss each replace. A confirmed removal asks the server and then drops
 * that manager from mList.
 */
#include "channels/PindaoFansViewController.h"

#include <algorithm>

#include "channels/ChannelText.h"
#include "channels/PindaoFansCells.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/RecordText.h"
#include "core/RefreshFooterView.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"

std::shared_ptr<PindaoFansViewController> PindaoFansViewController::create(const std::string& kindId)
{
    return std::shared_ptr<PindaoFansViewController>(new PindaoFansViewController(kindId));
}

PindaoFansViewController::~PindaoFansViewController()
{
    // Stops the repeating progress timer before the controller goes, so no further tick touches
    // this controller's progress view.
    if (timer)
        timer->invalidate();
    if (footer)
        footer->free();
}

void PindaoFansViewController::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // The first manager shows below the navigation bar, not under it.
    edgesForExtendedLayout = pf::RectEdge::None;
    // With an empty-titled back item, screens pushed from here show a back button without this
    // screen's title.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // Named as the channel page's row that opens it, unless the opener named it.
    if (title().empty())
        setTitle(channels::word() + channels::text("粉丝"));
    auto table = tableView();
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // The bar is two points high across the top of the view; FlexibleWidth keeps it as wide as the
    // view when that width changes.
    progressView = pf::ProgressView::create(pf::Rect{0, 0, view()->bounds().size.width, 2});
    progressView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    progressView->setHidden(true);
    view()->addSubview(progressView);

    footer = RefreshFooterView::footer();
    footer->setScrollView(table);
    footer->setBeginRefreshingBlock(pf::weakBind(self<PindaoFansViewController>(),
                                                 [](PindaoFansViewController& vc, RefreshBaseView& view) {
                                                     vc.requestFans(&view);
                                                 }));
    // The first page has no band to end, so it passes none.
    requestFans(nullptr);

    auto press = pf::LongPressGestureRecognizer::create(pf::weakBind(
        self<PindaoFansViewController>(),
        [](PindaoFansViewController& vc, pf::GestureRecognizer& recognizer) { vc.myHandleTableviewCellLongPressed(recognizer); }));
    // A press must last a full second before myHandleTableviewCellLongPressed sees Began.
    press->minimumPressDuration = 1.0;
    table->addGestureRecognizer(press);
}

void PindaoFansViewController::requestFans(RefreshBaseView* view)
{
    if (view)
        waitingBands_.push_back(view->self<RefreshBaseView>());
    // One page at a time: a page asked while another is on its way would ask from the same
    // offset and show its fans twice. The band waits for that page's reply instead.
    if (loading_)
        return;
    loading_ = true;
    dialogShow();
    // begin is the number of fans already listed, so pages follow on: with 20 fans shown, the next
    // request asks from 20 for 10 more. The location fields go out empty.
    const pf::Json parameters = {{"id", kind_id},          {"gps_lng", ""}, {"gps_lat", ""}, {"addr", ""},
                                 {"begin", std::to_string(fansList.size())}, {"plen", "10"}};
    NetRequest().urlStr(ApiUrl::fansUrlStr(), parameters,
                        pf::keepBind(self<PindaoFansViewController>(),
                                     [](PindaoFansViewController& vc, const pf::Json& reply) { vc.takePage(reply); }));
}

void PindaoFansViewController::takePage(const pf::Json& reply)
{
    // Cleared before anything else so that the next pull-up can ask again.
    loading_ = false;
    dialogDismiss();
    std::vector<std::shared_ptr<RefreshBaseView>> bands;
    // Each waiting band is ended once, even if it asked several times while the page was on its
    // way; bands already destroyed drop out here.
    for (const auto& weak : waitingBands_)
        if (auto band = weak.lock(); band && std::find(bands.begin(), bands.end(), band) == bands.end())
            bands.push_back(band);
    waitingBands_.clear();
    // A ret of 0 is a failed page. Nothing is appended, and each band shows either that no more
    // fans exist (not_have 1) or that loading failed.
    if (pf::json::intValue(reply, "ret") == 0) {
        pf::Log::info("get fans failed,msg:%s", pf::json::describe(reply, "msg").c_str());
        for (const auto& band : bands) {
            if (pf::json::intValue(reply, "not_have") == 1)
                band->noHaveMoreData();
            else
                band->loadingDataFail();
        }
        return;
    }
    for (const auto& band : bands)
        band->endRefreshing();
    // The managers and the viewer's role come with the first page only.
    if (fansList.empty()) {
        const pf::Json* managers = pf::json::find(reply, "mlist");
        // A missing or non-array mlist becomes an empty array, so section 0 simply shows no rows.
        mList = managers && managers->is_array() ? *managers : pf::Json::array();
        pm = static_cast<std::int32_t>(pf::json::intValue(reply, "pm"));
    }
    if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
        for (const pf::Json& fan : *list)
            if (fan.is_object())
                fansList.push_back(fan);
    tableView()->reloadData();
}

int PindaoFansViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    // Section 0 holds the managers; any other section holds the fans.
    return static_cast<int>(section == 0 ? mList.size() : fansList.size());
}

std::shared_ptr<pf::View> PindaoFansViewController::viewForHeaderInSection(pf::TableView& tableView, int section)
{
    auto header = std::dynamic_pointer_cast<PindaoFansSectionCell>(tableView.dequeueReusableCellWithIdentifier("PindaoFansSectionCell"));
    if (!header)
        header = PindaoFansSectionCell::create();
    header->setFrame({0, 0, tableView.bounds().size.width, 41});
    // A reused header may still carry the managers' target. Without clearing it, the fans header's
    // button would also open the user search.
    header->moreBtn->removeAllTargets();
    if (section == 0) {
        header->titleLabel->setText(channels::text("管理员"));
        header->iconView->setImage(pf::Image::named("nps_pindao_small_icon_manager.png"));
        header->moreBtn->addTarget(pf::weakBind(self<PindaoFansViewController>(),
                                                [](PindaoFansViewController& vc, pf::Control&) { vc.addManagerAction(); }),
                                   pf::ControlEvent::TouchUpInside);
        // Only the creator adds managers: anyone else sees no title on the button.
        header->moreBtn->setTitle(static_cast<std::uint32_t>(pm) >= 2 ? "" : "+ " + channels::text("添加"), pf::ControlState::Normal);
    } else {
        header->titleLabel->setText(channels::alone("粉丝"));
        header->iconView->setImage(pf::Image::named("nps_pindao_small_icon_fans.png"));
        header->moreBtn->setTitle("", pf::ControlState::Normal);
    }
    return header;
}

std::shared_ptr<pf::TableViewCell> PindaoFansViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                  const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PindaoFansCell>(tableView.dequeueReusableCellWithIdentifier("PindaoFansCell"));
    if (!cell)
        cell = PindaoFansCell::create();
    const pf::Json& list = indexPath.section == 0 ? mList : fansList;
    // A row past the current list, for example just after a manager was dropped, gets the dequeued
    // cell as it is.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return cell;
    const pf::Json& entry = list[static_cast<std::size_t>(indexPath.row)];
    // Loads the avatar from tx_id at size 100, with nm.png shown until it loads.
    cell->imgView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(entry, "tx_id"), 100),
                                   pf::Image::named("nm.png"));
    cell->nameLabel->setText(RecordText::value(entry, "name").value_or(""));
    if (indexPath.section == 0) {
        const std::int64_t role = pf::json::intValue(entry, "pm");
        // A role of 0 or 1, or a non-zero creator field, labels the manager as the creator; anyone
        // else gets the manager label.
        const bool creator = role == 0 || role == 1 || pf::json::intValue(entry, "creator") != 0;
        cell->tipsLabel->setText("(" + channels::text(creator ? "创建人" : "管理员") + ")");
        const pf::Json* joined = pf::json::find(entry, "jia_time");
        // A missing jia_time hands a null value to getFriendlyTime.
        cell->infoLabel->setText(channels::text("时间") + ": " + TimeUtil::getFriendlyTime(joined ? *joined : pf::Json()));
    } else {
        const pf::Json* distance = pf::json::find(entry, "distance");
        const pf::Json* seen = pf::json::find(entry, "save_time");
        cell->tipsLabel->setText(VelmoUtil::getFriendlyDistance(distance ? *distance : pf::Json()));
        cell->infoLabel->setText(channels::text("最近在线") + ": " + TimeUtil::getFriendlyTime(seen ? *seen : pf::Json()));
    }
    // The name width changes with the text, so the cell lays out again to move the tips label
    // after it.
    cell->setNeedsLayout();
    return cell;
}

void PindaoFansViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    const pf::Json& list = indexPath.section == 0 ? mList : fansList;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return;
    const std::string uid = pf::json::describe(list[static_cast<std::size_t>(indexPath.row)], "uid");
    Screens::push("PersonageSlideVC", {keys::userId(uid), keys::title(channels::text("个人主页"))},
                  self<PindaoFansViewController>());
}

void PindaoFansViewController::addManagerAction()
{
    Screens::push("SearchUserViewController", {keys::pindaoId(kind_id), keys::title(channels::text("搜索用户"))},
                  self<PindaoFansViewController>());
}

void PindaoFansViewController::myHandleTableviewCellLongPressed(pf::GestureRecognizer& recognizer)
{
    // Only the Began state acts, so one long press opens one alert rather than one for each later
    // state change.
    if (recognizer.state() != pf::GestureState::Began)
        return;
    auto table = tableView();
    const auto indexPath = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    // The first manager (the creator) cannot be removed; fans are not managers.
    if (!indexPath || indexPath->section != 0 || indexPath->row == 0 ||
        indexPath->row >= static_cast<int>(mList.size()))
        return;
    // The entry is kept for the alert's answer, which arrives later through clickedButtonAtIndex.
    theData = mList[static_cast<std::size_t>(indexPath->row)];
    deleteIndexPath = indexPath;
    pf::AlertView::create(channels::text("删除该管理员？"), "", self<pf::AlertViewDelegate>(), channels::text("取消"), {channels::text("确定")})->show();
}

void PindaoFansViewController::clickedButtonAtIndex(pf::AlertView&, int index)
{
    // Button 1 is the confirm button (cancel is 0). With no entry kept, there is nothing to
    // remove.
    if (index != 1 || theData.is_null())
        return;
    // The entry is copied into the reply handler, so a later long press that changes theData does
    // not change which manager is dropped.
    const pf::Json removed = theData;
    NetRequest().urlStr(ApiUrl::delChannelManagerUrlStr(),
                        pf::Json{{"uid", pf::json::describe(removed, "uid")}, {"kind_id", kind_id}},
                        pf::keepBind(self<PindaoFansViewController>(), [removed](PindaoFansViewController& vc, const pf::Json&) {
                            // Whatever the answer: a refused removal shows again on the next
                            // visit, which lists what the server keeps.
                            pf::Json kept = pf::Json::array();
                            // Drops every entry equal to the removed one, not just the row that
                            // was pressed.
                            for (const pf::Json& manager : vc.mList)
                                if (manager != removed)
                                    kept.push_back(manager);
                            vc.mList = kept;
                            vc.tableView()->reloadData();
                        }));
}

void PindaoFansViewController::dialogShow()
{
    // Only one timer drives the bar: the old one stops before the new one starts.
    if (timer)
        timer->invalidate();
    // Each tick adds 0.001 every 0.01 s, so during an unanswered page the bar creeps forward by a
    // tenth per second.
    progressView->trackTintColor = pf::Color::clear();
    progressView->setAlpha(0.6);
    progressView->setProgress(0);
    progressView->setHidden(false);
    timer = pf::Timer::scheduled(0.01, true, self<PindaoFansViewController>(), [](PindaoFansViewController& vc) {
        vc.progressView->setProgress(vc.progressView->progress() + 0.001);
    });
}

void PindaoFansViewController::dialogDismiss()
{
    if (timer)
        timer->invalidate();
    timer = pf::Timer::scheduled(0.01, true, self<PindaoFansViewController>(), [](PindaoFansViewController& vc) {
        // Adding 0.1 per tick fills the bar from wherever it stood within ten ticks, about a tenth
        // of a second, after which the timer stops and the bar hides.
        vc.progressView->setProgress(vc.progressView->progress() + 0.1);
        if (vc.progressView->progress() >= 1) {
            if (vc.timer)
                vc.timer->invalidate();
            vc.progressView->setHidden(true);
        }
    });
}
