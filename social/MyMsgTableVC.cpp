/*
 * Lists the signed-in user's conversations. viewDidLoad asks for the list of kind 3 from row 0 and
 * subscribes to the news notification, whose unread count sends the same request again. A reply
 * that belongs to the latest request and has a nonzero "ret" replaces list as a whole with its
 * object rows and reloads the table. Each row fills a MyMsgTableCell; tapping a row opens the chat
 * with that row's uid, and tapping an avatar opens the person's page.
 */
#include "social/MyMsgTableVC.h"

#include "core/ApiUrl.h"
#include "core/CoreNotifications.h"
#include "core/NetRequest.h"
#include "core/RowAt.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "social/NewMark.h"
#include "social/SocialNavigation.h"

namespace {
constexpr const char* kConversationCellIdentifier = "MyMsgTableCell";
constexpr int kConversations = 3;
}  // namespace

std::shared_ptr<MyMsgTableVC> MyMsgTableVC::create()
{
    return std::shared_ptr<MyMsgTableVC>(new MyMsgTableVC());
}

MyMsgTableVC::~MyMsgTableVC()
{
    // Removes the observation registered in viewDidLoad, so the center keeps no entry for this
    // page once it is destroyed.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void MyMsgTableVC::viewDidLoad()
{
    auto table = tableView();
    table->setSeparatorInset({0, 72, 0, 0});
    // The first load runs before the observer is registered; the same request serves both.
    request(kConversations, 0);
    pf::NotificationCenter::defaultCenter().observe(
        self<MyMsgTableVC>(), notify::kUserNews, nullptr,
        [](MyMsgTableVC& page, const pf::Notification& n) { page.requestMessage(n.userInfo); });
    UITableViewSeparator::bottomSeparatorHidden(*table);
    table->registerClass<MyMsgTableCell>(kConversationCellIdentifier);
}

void MyMsgTableVC::request(int kind, int begin)
{
    // Example: reloads 1 and 2 are both on their way. The answer to 1 carries sent 1 while
    // lastSent_ is 2, so it is dropped, even if 2 has not answered yet.
    const int sent = ++lastSent_;
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()}, {"begin", begin}, {"len", 50}, {"plen", 50}};
    NetRequest().urlStr(ApiUrl::friendListUrlStr(kind), parameters,
                        pf::keepBind(self<MyMsgTableVC>(), [sent](MyMsgTableVC& page, const pf::Json& reply) {
                            // An older reload answered late would bring back an older list.
                            if (sent != page.lastSent_ || pf::json::intValue(reply, "ret") == 0)
                                return;
                            const pf::Json* rows = pf::json::find(reply, "list");
                            // The list is emptied before it is refilled, so a reply with no "list"
                            // array empties the page. Entries that are not objects are skipped,
                            // because each row is later read with value().
                            page.list = pf::Json::array();
                            if (rows && rows->is_array())
                                for (const auto& row : *rows)
                                    if (row.is_object())
                                        page.list.push_back(row);
                            page.tableView()->reloadData();
                        }));
}

void MyMsgTableVC::requestMessage(const pf::Json& userInfo)
{
    // Only a positive count of unread messages reloads; a userInfo that is not an object is
    // ignored.
    if (userInfo.is_object() && pf::json::intValue(userInfo, "umsg_new") > 0)
        request(kConversations, 0);
}

int MyMsgTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(list.size());
}

std::shared_ptr<pf::TableViewCell> MyMsgTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<MyMsgTableCell>(tableView.dequeueReusableCellWithIdentifier(kConversationCellIdentifier, indexPath));
    const pf::Json& item = rowAt(list, indexPath.row);
    // The mark is written after the name as a format writes it ("(null)" for none); a plain name
    // shows as it came.
    if (pf::json::intValue(item, "msg_new") != 0)
        cell->name->setAttributedText(NewMark::markedName(pf::json::describe(item, "name"), cell->name->font(),
                                                          pf::Color::black()));
    else
        cell->name->setText(pf::json::scalarText(item.value("name", pf::Json())).value_or(""));
    cell->msgLabel->setText(pf::json::scalarText(item.value("msg", pf::Json())).value_or(""));
    const pf::Json time = item.value("time", pf::Json());
    cell->timeLabel->setText(TimeUtil::getFriendlySimpleTime(time));
    // The time's colour depends on TimeUtil::is24Inner: red when it holds, dark gray otherwise.
    cell->timeLabel->setTextColor(TimeUtil::is24Inner(time) ? pf::Color::rgb255(255, 0, 0) : pf::Color::darkGray());
    // The callback holds the page only weakly, so a cell keeping it does not own the page; once
    // the page is gone, avatar taps do nothing.
    cell->showAvatar(item, [weak = weakSelf<MyMsgTableVC>()](std::int64_t uid) {
        if (auto self = weak.lock())
            self->txClicked(uid);
    });
    return cell;
}

void MyMsgTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A row outside the current list is only deselected. The list can be replaced by a reply at
    // any time.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return;
    const pf::Json& item = list[indexPath.row];
    // The id goes to the chat as it came, and on to the server as the request layer writes any
    // value ("<null>" for null); a conversation without one opens a chat with nobody.
    const pf::Json* uid = pf::json::find(item, "uid");
    SocialNavigation::intoChat(self<MyMsgTableVC>(), uid ? pf::json::describe(*uid) : "", item);
}

void MyMsgTableVC::txClicked(std::int64_t userId)
{
    // The page is opened with the user id written as a decimal string.
    SocialNavigation::intoUserPage(self<MyMsgTableVC>(), std::to_string(userId));
}
