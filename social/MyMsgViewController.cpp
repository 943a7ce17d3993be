/*
 * Runs one private conversation. viewDidLoad builds the table, a pull-down header that calls
 * requestMsg, the input bar at the bottom and the news observer. requestMsg asks for kPageLength
 * messages from pagedRows_, or from 0 while isRestart is set, and only one request is on its way
 * at a time because of isLoading. handlePage either restarts the list or puts the page in front of
 * the held rows through insertListToDataList, which skips repeated msg_ids but counts every listed
 * row. A send reported by the input bar appends a locally built row unless its id is already held.
 * Rows are QNChat records measured to the view width.
 */
#include "social/MyMsgViewController.h"

#include <algorithm>
#include <set>

#include "core/ApiUrl.h"
#include "core/CoreNotifications.h"
#include "core/NetRequest.h"
#include "core/RefreshHeaderView.h"
#include "core/RowAt.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "social/MyMsgCells.h"

namespace {
constexpr const char* kLeft = "MyMsgLeftCell";
constexpr const char* kRight = "MyMsgRightCell";
constexpr double kBoxHeight = 44;
}  // namespace

std::shared_ptr<MyMsgViewController> MyMsgViewController::create()
{
    std::shared_ptr<MyMsgViewController> chat(new MyMsgViewController());
    // The conversation lies below the navigation bar, so its first message is not hidden.
    chat->edgesForExtendedLayout = pf::RectEdge::None;
    return chat;
}

MyMsgViewController::~MyMsgViewController()
{
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (header)
        header->free();
}

void MyMsgViewController::viewDidLoad()
{
    // Gives the back button an empty title.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // Set before any request. Every request sends it, and cellForRowAtIndexPath compares each
    // message's uid against it.
    ulm_udid = VelmoUtil::getUdidStr();

    tableView = pf::TableView::create(view()->bounds(), pf::TableViewStyle::Plain);
    tableView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(pf::Color::groupTableViewBackground());
    auto inset = tableView->contentInset();
    // The input bar covers the bottom 44 points of the view; this inset lets the last rows scroll
    // up above it.
    inset.bottom = kBoxHeight;
    tableView->setContentInset(inset);
    tableView->registerClass<MyMsgLeftCell>(kLeft);
    tableView->registerClass<MyMsgRightCell>(kRight);
    tableView->setDataSource(self<pf::TableViewDataSource>());
    tableView->setDelegate(self<pf::TableViewDelegate>());
    view()->addSubview(tableView);

    header = RefreshHeaderView::header();
    header->setScrollView(tableView);
    header->setBeginRefreshingBlock([weak = weakSelf<MyMsgViewController>()](RefreshBaseView& band) {
        auto self = weak.lock();
        if (!self)
            return;
        self->requestMsg();
        // Two seconds after a pull the table is reloaded and the header ends, whether or not the
        // reply has come; handlePage also ends it when the reply arrives.
        pf::dispatchAfter(2.0, self, [band = band.weakSelf<RefreshBaseView>()](MyMsgViewController& screen) {
            screen.tableView->reloadData();
            if (auto view = band.lock())
                view->endRefreshing();
        });
    });
    // The header's other moments only go to the log.
    header->setRefreshStateChangeBlock(
        [](RefreshBaseView&, int state) { pf::Log::info("RefreshHeaderView----切换到状态:%d", state); });
    header->setEndStateChangeBlock([](RefreshBaseView&) { pf::Log::info("RefreshHeaderView----刷新完毕"); });
    // This first pull makes the first request, with pagedRows_ at 0, so it asks from row 0.
    header->beginRefreshing();

    // The bar is added after the table so that it lies on top of it.
    showMsgBoxView();

    pf::NotificationCenter::defaultCenter().observe(
        self<MyMsgViewController>(), notify::kUserNews, nullptr,
        [](MyMsgViewController& chat, const pf::Notification& n) { chat.requestMessage(n.userInfo); });

    // When the user is not logged in, the login screen is shown over this screen; the requests
    // above have already been sent.
    if (!VelmoUtil::isLogined())
        Screens::perform("tologinWithVC", {}, self<MyMsgViewController>());
}

void MyMsgViewController::showMsgBoxView()
{
    if (boxView)
        return;
    const pf::Rect bounds = view()->bounds();
    // Pinned to the bottom: with a view 600 high the bar sits at y 556, and the flexible top
    // margin keeps it at the bottom when the view resizes.
    boxView = MsgBoxView::create({0, bounds.height() - kBoxHeight, bounds.width(), kBoxHeight});
    boxView->delegate = weakSelf<pf::ViewController>();
    boxView->msgDelegate = weakSelf<MsgBoxViewDelegate>();
    // The bar copies to_uid once, here, so to_uid must be set before the view loads; a later
    // change does not reach the bar.
    boxView->toUid = to_uid;
    boxView->setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    boxView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    view()->addSubview(boxView);
    view()->bringSubviewToFront(boxView);
}

void MyMsgViewController::back()
{
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(true);
}

void MyMsgViewController::requestMsg()
{
    // A pull made while a page is on its way asks for nothing.
    if (isLoading)
        return;
    isLoading = true;
    // Example: after one page of 10 and one sent message, pagedRows_ is 11, so the next older page
    // begins at 11.
    const std::size_t begin = isRestart ? 0 : pagedRows_;
    const pf::Json parameters = {{"uid", ulm_udid},
                                 {"to_uid", to_uid},
                                 {"begin", std::to_string(begin)},
                                 {"plen", std::to_string(kPageLength)}};
    NetRequest().urlStr(ApiUrl::getMsgsUrlStr(), parameters,
                        pf::keepBind(self<MyMsgViewController>(), [begin](MyMsgViewController& chat, const pf::Json& reply) {
                            // isLoading is cleared before handlePage runs, because a restart there
                            // calls requestMsg again and would otherwise be refused.
                            chat.isLoading = false;
                            chat.handlePage(reply, begin);
                        }));
}

void MyMsgViewController::handlePage(const pf::Json& reply, std::size_t begin)
{
    // A reply without "ret" only goes to the log; the rows stay as they were.
    if (!pf::json::has(reply, "ret")) {
        pf::Log::info("load messages failed, msg:%s", pf::json::describe(reply, "msg").c_str());
        return;
    }
    if (isRestart) {
        // An unread notice came while an older page travelled: made the whole list, it would
        // hide the newest messages for good. The newest page is asked instead; the rows held
        // stay until it answers.
        if (begin != 0) {
            requestMsg();
            return;
        }
        // The newest page, asked before the notice or for it, is the whole list.
        dropRows();
        isRestart = false;
    }
    if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
        insertListToDataList(*list);
    tableView->reloadData();
    // Scrolls to the newest message a second after the first page lands: 10 rows with "not_have"
    // at 0 scroll. Once pulls have brought more than a page, the table stays where the user left
    // it.
    if (dataList.size() <= static_cast<std::size_t>(kPageLength) && pf::json::intValue(reply, "not_have") == 0)
        pf::dispatchAfter(1.0, self<MyMsgViewController>(), [](MyMsgViewController& chat) { chat.gotoBottom(); });
    if (header)
        header->endRefreshing();
}

QNChat MyMsgViewController::measured(const pf::Json& json)
{
    QNChat chat = QNChat::chatFromJson(json);
    // Each record is measured to the view width before it enters dataList; the row height and the
    // cell frames are read from that measured size.
    chat.measure(view()->bounds().width());
    return chat;
}

void MyMsgViewController::insertListToDataList(const pf::Json& list)
{
    // Messages with id 0 are never treated as repeats.
    std::set<std::int64_t> held;
    for (const auto& chat : dataList)
        if (chat.msgID != 0)
            held.insert(chat.msgID);
    for (const auto& item : list) {
        if (!item.is_object())
            continue;
        // A message that arrived while paging back, or the row added after a send, shows once;
        // the server's offset still counts it, or the next page would bring the same rows again.
        ++pagedRows_;
        const std::int64_t id = pf::json::intValue(item, "msg_id");
        // insert also records the id just taken, so a repeat within the same page is skipped too.
        if (id != 0 && !held.insert(id).second)
            continue;
        // Putting each row at the front reverses the page's order: listed as m3, m2, m1, the page
        // ends as m1, m2, m3 above the rows already held.
        dataList.insert(dataList.begin(), measured(item));
    }
}

void MyMsgViewController::addJsonToDataList(const pf::Json& json)
{
    // A message sent from here now also stands in the server's list, so it moves the next page's
    // start by one.
    ++pagedRows_;
    dataList.push_back(measured(json));
}

void MyMsgViewController::dropRows()
{
    dataList.clear();
    pagedRows_ = 0;
}

void MyMsgViewController::sendMsgSuccess(const std::string& msgId, const std::string& msg)
{
    // With nothing held there is nowhere to append the message, so the conversation is fetched
    // again from row 0, and the reply brings the sent message.
    if (dataList.empty()) {
        dropRows();
        requestMsg();
        return;
    }
    // The newest page, asked for an unread notice while the send was on its way, may have brought
    // this message already: it shows once, and the server's offset counts it once.
    const std::int64_t id = pf::json::intValue(pf::Json(msgId));
    const bool held = id != 0 && std::any_of(dataList.begin(), dataList.end(),
                                             [id](const QNChat& chat) { return chat.msgID == id; });
    if (!held) {
        // The avatar id of the new row is read from the local database; if it is absent the row
        // gets an empty one.
        const std::string avatar = SQLDataBase().queryWithCondition("img_id").value_or("");
        addJsonToDataList({{"uid", ulm_udid},
                           {"msg", msg},
                           {"msg_id", msgId},
                           {"tx_id", avatar},
                           {"time", TimeUtil::getCurrentTimestamp()}});
    }
    tableView->reloadData();
    // dataList is never empty here: the empty case returned above, and rows are only ever added in
    // between.
    tableView->scrollToRowAtIndexPath({0, static_cast<int>(dataList.size()) - 1}, pf::TableViewScrollPosition::Bottom,
                                      false);
}

void MyMsgViewController::requestMessage(const pf::Json& userInfo)
{
    if (!userInfo.is_object() || pf::json::intValue(userInfo, "umsg_new") <= 0)
        return;
    // A page on its way is not asked again: its reply replaces the list.
    isRestart = true;
    requestMsg();
}

void MyMsgViewController::gotoBottom()
{
    if (dataList.empty())
        return;
    tableView->scrollToRowAtIndexPath({0, static_cast<int>(dataList.size()) - 1}, pf::TableViewScrollPosition::Bottom,
                                      false);
}

int MyMsgViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(dataList.size());
}

double MyMsgViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return 0;
    // A row outside the list gets height 0.
    return MyMsgLeftCell::heightFromChat(dataList[indexPath.row]);
}

std::shared_ptr<pf::TableViewCell> MyMsgViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                             const pf::IndexPath& indexPath)
{
    const QNChat& chat = rowAt(dataList, indexPath.row);
    // A message is the user's own when its uid equals ulm_udid read as an integer; own messages
    // use the left cell, all others the right.
    const bool own = chat.uid == pf::json::intValue(pf::Json(ulm_udid));
    auto cell = std::static_pointer_cast<MyMsgLeftCell>(table.dequeueReusableCellWithIdentifier(own ? kLeft : kRight, indexPath));
    cell->chat = chat;
    cell->updateUI();
    return cell;
}

void MyMsgViewController::scrollViewWillBeginDragging(pf::ScrollView&)
{
    // Dragging the conversation hides the keyboard of the input bar.
    if (boxView)
        boxView->inputTV->resignFirstResponder();
}
