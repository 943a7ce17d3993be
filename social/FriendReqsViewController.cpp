/*
 * Shows the relation requests sent to the signed-in user as a paged table and answers each one
 * from an alert. A pull-down empties dataList and loads from the start, and a pull-up appends the
 * next 20, with `begin` taken from how many rows are already held. Each reply passes through
 * pageNumbers before it touches the list. Tapping a row stores the request's mf_id in pending_
 * under a fresh alert tag, and clickedButtonAtIndex takes it back out for makeFriend, which checks
 * that the id is still listed, posts the answer and reloads from the start.
 */
#include "social/FriendReqsViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/RowAt.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "social/ProgressStrip.h"
#include "social/SocialAlert.h"

namespace {
// The one reuse identifier: it is registered for FriendReqCell in viewDidLoad and dequeued in
// cellForRowAtIndexPath.
constexpr const char* kCellIdentifier = "FriendReqCell";
}

// Lays the cell out for the fixed 60-point row. The 44-point avatar starts at y 8 and ends at 52,
// name and message sit to its right at x 64, and the time label spans from screen width − 110 for
// 100 points, ending 10 short of the right edge.
std::shared_ptr<FriendReqCell> FriendReqCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<FriendReqCell> cell(new FriendReqCell(style, identifier));
    auto content = cell->contentView();
    cell->imgView = pf::ImageView::create({10, 8, 44, 44});
    cell->imgView->setCornerRadius(5);
    cell->imgView->setClipsToBounds(true);
    cell->nameLabel = pf::Label::create({64, 10, 150, 18});
    cell->nameLabel->setFont(pf::Font::systemFontOfSize(15));
    cell->msgLabel = pf::Label::create({64, 34, 200, 16});
    cell->msgLabel->setFont(pf::Font::systemFontOfSize(13));
    cell->msgLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    cell->timeLabel = pf::Label::create({pf::kScreenWidth - 110, 10, 100, 14});
    cell->timeLabel->setFont(pf::Font::systemFontOfSize(11));
    cell->timeLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    cell->timeLabel->setTextAlignment(pf::TextAlignment::Right);
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             cell->imgView, cell->nameLabel, cell->msgLabel, cell->timeLabel})
        content->addSubview(view);
    return cell;
}

std::shared_ptr<FriendReqsViewController> FriendReqsViewController::create()
{
    return std::shared_ptr<FriendReqsViewController>(new FriendReqsViewController());
}

FriendReqsViewController::~FriendReqsViewController() = default;

void FriendReqsViewController::viewDidLoad()
{
    // The base class runs first; the empty-titled back item gives screens pushed from here a back
    // button without a title.
    QNVRefreshTableVC::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    tableView()->registerClass<FriendReqCell>(kCellIdentifier);
    // strip_ has to exist before any load, because requestReqs starts it and each accepted reply
    // ends it.
    strip_ = ProgressStrip::install(*view());
    addHeader();
    addFooter();
}

void FriendReqsViewController::beginRefreshing(RefreshBaseView& band)
{
    // The pulled band counts as the header only when it is that very object; any other band means
    // append. A pull-down empties dataList at once, before requestReqs runs.
    const bool pullDown = &band == static_cast<RefreshBaseView*>(header.get());
    if (pullDown)
        dataList = pf::Json::array();
    requestReqs(!pullDown);
    // The band ends on a fixed clock, 2 seconds after a pull-down and 1 second after a pull-up,
    // whether or not the reply has come. It is held weakly, so a band that is gone by then is left
    // alone.
    pf::dispatchAfter(pullDown ? 2.0 : 1.0, self<FriendReqsViewController>(),
                      [band = band.weakSelf<RefreshBaseView>()](FriendReqsViewController& screen) {
                          if (auto view = band.lock())
                              screen.doneWithView(*view);
                      });
}

void FriendReqsViewController::doneWithView(RefreshBaseView& view)
{
    // Reloads whatever rows have arrived by then, then closes the band.
    tableView()->reloadData();
    view.endRefreshing();
}

void FriendReqsViewController::requestReqs(bool more)
{
    // Only an append is guarded by loading_; a load from the start always proceeds, even over one
    // in flight.
    if (more) {
        // One load at a time: a pull-up while a page is on its way asks nothing.
        if (loading_)
            return;
    } else {
        dataList = pf::Json::array();
    }
    loading_ = true;
    strip_->start();
    // `begin` is the number of rows already held: 0 after a reset, 20 after one full page, so a
    // pull-up then asks from row 20 for `plen` 20 more.
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()},
                                 {"begin", std::to_string(dataList.size())},
                                 {"plen", "20"}};
    // A load from the start wins over whatever is on its way: the pages asked before it are
    // dropped when they come. The bands end on their own clocks, so a dropped page ends none.
    const PageSequence::Ticket ticket = pageNumbers.ask(!more);
    NetRequest().urlStr(ApiUrl::getFriendReqsUrlStr(), parameters,
                        pf::keepBind(self<FriendReqsViewController>(), [ticket](FriendReqsViewController& screen,
                                                                                const pf::Json& reply) {
                            // A reply that pageNumbers no longer accepts for this ticket is
                            // dropped before it can clear loading_ or touch the list.
                            if (!screen.pageAnswered(ticket, nullptr))
                                return;
                            screen.loading_ = false;
                            screen.strip_->end();
                            // Failure here means a reply with no `ret` key, whatever that key's
                            // value would be; the list stays as it was.
                            if (!pf::json::has(reply, "ret")) {
                                pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            const pf::Json* list = pf::json::find(reply, "list");
                            // Only object entries are appended, so a malformed item never becomes
                            // a row.
                            if (list && list->is_array())
                                for (const auto& item : *list)
                                    if (item.is_object())
                                        screen.dataList.push_back(item);
                            screen.tableView()->reloadData();
                        }));
}

bool FriendReqsViewController::holds(const pf::Json& mfId) const
{
    // Compares mf_id values as JSON; a row with no mf_id never matches.
    for (const auto& item : dataList)
        if (const pf::Json* id = pf::json::find(item, "mf_id"); id && *id == mfId)
            return true;
    return false;
}

int FriendReqsViewController::numberOfRowsInSection(pf::TableView&, int)
{
    // A single section, with one row per request in dataList.
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> FriendReqsViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                  const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<FriendReqCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const pf::Json& item = rowAt(dataList, indexPath.row);
    // The avatar URL is built from tx_id at size 100, with the `nm` image as placeholder; a `flag`
    // of 1 reads as 网友 and any other value as 朋友.
    cell->nameLabel->setText(pf::json::scalarText(item.value("user_name", pf::Json())).value_or(""));
    cell->timeLabel->setText(TimeUtil::getFriendlyTime(item.value("time", pf::Json())));
    cell->imgView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(item, "tx_id"), 100),
                                   pf::Image::named("nm"));
    cell->msgLabel->setText(YTLocalizable::localized("请求加您为") +
                            YTLocalizable::localized(pf::json::intValue(item, "flag") == 1 ? "网友" : "朋友"));
    return cell;
}

void FriendReqsViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The bounds check covers a tap on a row the list no longer holds, for example after a
    // pull-down has emptied it.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    const pf::Json& item = dataList[indexPath.row];
    // A flag of 2 is offered as a friend (朋友) request, and any other value as a net friend (网友)
    // one.
    const bool friendLevel = pf::json::intValue(item, "flag") == 2;
    auto alert = pf::AlertView::create(
        YTLocalizable::localized(friendLevel ? "加为朋友" : "加为网友"),
        YTLocalizable::localized(friendLevel ? "加为朋友后,可以查看Ta的真实名片信息" : "加为网友后,可以收听对方社区动态"),
        weakSelf<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
        {YTLocalizable::localized("接受请求"), YTLocalizable::localized("忽略请求")});
    // The answer is bound to this request now: the rows may be reloaded before it is chosen. A
    // request without an id is asked about all the same, and its answer goes nowhere.
    const int tag = nextAlertTag_++;
    const pf::Json* mfId = pf::json::find(item, "mf_id");
    pending_[tag] = mfId ? std::optional<pf::Json>(*mfId) : std::nullopt;
    alert->setTag(tag);
    alert->show();
}

void FriendReqsViewController::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    // The card alert has 取消 and 设置名片; only index 1 opens the card screen.
    if (alert.tag() == kCardTag) {
        if (index == 1)
            Screens::push("MyCardViewController", {keys::title(YTLocalizable::localized("个人名片"))},
                          self<FriendReqsViewController>());
        return;
    }
    // An alert whose tag is no longer pending answers nothing. The entry is removed before
    // makeFriend runs, so each alert answers at most once.
    auto found = pending_.find(alert.tag());
    if (found == pending_.end())
        return;
    const std::optional<pf::Json> mfId = found->second;
    pending_.erase(found);
    // Index 1 (接受请求) accepts and index 2 (忽略请求) ignores; any other index, or an entry with no id,
    // sends nothing.
    if (mfId && (index == 1 || index == 2))
        makeFriend(index == 1, *mfId);
}

void FriendReqsViewController::makeFriend(bool accept, const pf::Json& mfId)
{
    // A request that has left the list meanwhile is not answered blind.
    if (!holds(mfId))
        return;
    // `check` is 1 to accept and 2 to ignore.
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()},
                                 {"mf_id", mfId},
                                 {"check", accept ? "1" : "2"}};
    NetRequest().urlStr(ApiUrl::dealMakeFriendReqUrlStr(), parameters,
                        pf::keepBind(self<FriendReqsViewController>(), [](FriendReqsViewController& screen, const pf::Json& reply) {
                            // A nonzero not_have_card stops here with the card alert, with no
                            // message and no reload; its tag routes the choice back to
                            // clickedButtonAtIndex.
                            if (pf::json::intValue(reply, "not_have_card") != 0) {
                                auto alert = pf::AlertView::create(
                                    YTLocalizable::localized("无法加他/她为朋友"),
                                    YTLocalizable::localized("您需要设置个人名片信息,再尝试加对方为朋友"),
                                    screen.weakSelf<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                    {YTLocalizable::localized("设置名片")});
                                alert->setTag(kCardTag);
                                alert->show();
                                return;
                            }
                            // A nonzero `ret` counts as success. Either way the list is reloaded
                            // from the start, and the reloadData just after shows it emptied until
                            // the new page arrives.
                            if (pf::json::intValue(reply, "ret") != 0)
                                SocialAlert::show(YTLocalizable::localized("处理好友请求成功"), "");
                            else
                                SocialAlert::showFailure(YTLocalizable::localized("处理好友请求失败"), reply);
                            screen.requestReqs(false);
                            screen.tableView()->reloadData();
                        }));
}
