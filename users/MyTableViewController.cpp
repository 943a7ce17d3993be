/*
 * Runs the own-profile tab: five grouped sections hold the account head, the feeds-and-chat
 * message row and the plain entries from kEntries, with a log-in/log-out button in the table
 * footer. On creation the screen observes the user notification, whose counts become the message
 * row's tips and the tab badge. Each viewWillAppear reads the session store and calls didLogin or
 * didNotLogin, which refresh section 0 and the button. Taps push other screens by name through
 * usernav, and row taps in sections 0, 2 and 3 and both message buttons first pass ensureLogined.
 */
#include "users/MyTableViewController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/CoreNotifications.h"
#include "core/NotifyCenter.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/SQLDataBase.h"
#include "core/TipLabel.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TabBarItem.h"
#include "social/SocialScreens.h"
#include "users/QNVMyFeedTableVC.h"
#include "users/UserNavigation.h"
#include "users/UserSession.h"

namespace {

// A sum of two counts, held at the type's end where it would overflow.
template <class T>
T countSum(T a, T b)
{
    // __builtin_add_overflow stores the wrapped sum and returns true on overflow; both operands
    // then share b's sign, so b > 0 picks the top. Example for 32 bits: 2147483640 + 10 gives
    // 2147483647.
    T sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Example: 5000000000 becomes 2147483647 and -5000000000 becomes -2147483648; values inside the
// 32-bit range pass through unchanged.
std::int32_t clampedCount(std::int64_t count)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The plain entries: section, row, icon, text, screen (empty: the settings).
struct Entry {
    int section, row;
    const char* icon;
    const char* text;
    const char* screen;
    bool personal;  // gets the signed-in user's id
};
// Sections 0 and 1 have no entries, since they use the head and message cells. Order does not
// matter, because entryAt matches on section and row.
constexpr Entry kEntries[] = {
    {2, 0, "my_我的话题.png", "我的话题", "PersonageTopicTableVC", true},
    {2, 1, "my_我的关注.png", "我的关注", "PersonageFocusTableVC", true},
    {2, 2, "my_我的访客.png", "我的访客", "PersonageVisitorTableVC", true},
    {3, 0, "my_我的阅读.png", "我的阅读", "CSHistoryViewController", false},
    {3, 1, "my_我的收藏.png", "我的收藏", "MyCollectionTableVC", false},
    {4, 0, "my_设置.png", "设置", "MySettingTableVC", false},
};

const Entry* entryAt(const pf::IndexPath& indexPath)
{
    // A linear search over six entries. A path with no entry gives nullptr, and both
    // cellForRowAtIndexPath and didSelectRowAtIndexPath check for it.
    for (const auto& e : kEntries)
        if (e.section == indexPath.section && e.row == indexPath.row)
            return &e;
    return nullptr;
}

std::string stored(const std::map<std::string, std::string>& store, const char* key)
{
    // A missing key reads as an empty string.
    auto found = store.find(key);
    return found == store.end() ? std::string() : found->second;
}

}  // namespace

std::shared_ptr<MyTableViewController> MyTableViewController::create()
{
    auto screen = std::shared_ptr<MyTableViewController>(new MyTableViewController());
    // The observer is tied to this screen's shared pointer, and the destructor removes it by
    // pointer; the handler forwards the notification's userInfo.
    pf::NotificationCenter::defaultCenter().observe<MyTableViewController>(
        screen, NotifyCenter::userNotifyKey(), nullptr,
        [](MyTableViewController& tab, const pf::Notification& n) { tab.userNewsLisenter(n.userInfo); });
    return screen;
}

MyTableViewController::MyTableViewController() : pf::TableViewController(pf::TableViewStyle::Grouped) {}

MyTableViewController::~MyTableViewController()
{
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void MyTableViewController::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The rows start below the navigation bar, not under it.
    edgesForExtendedLayout = pf::RectEdge::None;
    auto table = tableView();
    table->registerClass<MyTableViewHeadCell>("MyTableViewHeadCell");
    table->registerClass<MyTableViewMessageCell>("MyTableViewMessageCell");
    table->registerClass<MyTableViewCell>("MyTableViewCell");
    table->setBackgroundColor(pf::Color::rgb255(243, 245, 246));
    // Pulls the table up by 4 points and adds 4 at the bottom, matching the 4-point section
    // headers and footers.
    table->setContentInset({-4, 0, 4, 0});
    table->setShowsVerticalScrollIndicator(false);
    table->setSectionHeaderHeight(4);
    table->setSectionFooterHeight(4);

    const double w = table->bounds().width();
    auto footer = pf::View::create({0, 0, w, 50});
    // The button sits 12 points in from each side and 14 from the footer's top, with the width
    // taken when the view loads.
    loginBtn = pf::Button::create({12, 14, w - 24, 36});
    loginBtn->setTitle(YTLocalizable::localized("登陆账号"), pf::ControlState::Normal);
    // Selected means signed in: the title switches to the log-out text, and clickedLoginBtn
    // compares this flag with the store.
    loginBtn->setTitle(YTLocalizable::localized("退出登陆"), pf::ControlState::Selected);
    loginBtn->setTitleColor(pf::Color::rgb255(51, 51, 51), pf::ControlState::Normal);
    loginBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    loginBtn->setBackgroundColor(pf::Color::white());
    loginBtn->setCornerRadius(2);
    loginBtn->setBorderWidth(0.5);
    loginBtn->setBorderColor(pf::Color::rgb255(229, 229, 229));
    loginBtn->addTarget(pf::weakBind(self<MyTableViewController>(), [](MyTableViewController& tab, pf::Control&) {
                            tab.clickedLoginBtn();
                        }),
                        pf::ControlEvent::TouchUpInside);
    loginBtn->setSelected(VelmoUtil::isLogined());
    footer->addSubview(loginBtn);
    table->setTableFooterView(footer);
}

void MyTableViewController::viewWillAppear(bool animated)
{
    pf::TableViewController::viewWillAppear(animated);
    // The store is read again on every appearance, so a log-in or log-out done on another screen
    // shows here.
    showUserInfo();
}

void MyTableViewController::showUserInfo()
{
    // A failed query counts as an empty store, and didLogin then reads every field as an empty
    // string.
    auto store = SQLDataBase().query().value_or(std::map<std::string, std::string>{});
    if (VelmoUtil::isLogined())
        didLogin(store);
    else
        didNotLogin();
}

void MyTableViewController::didLogin(const std::map<std::string, std::string>& store)
{
    user.nickName = stored(store, "user_name");
    user.UID = pf::json::intValue(pf::Json(stored(store, "phone_uid")));
    user.phoneNumber = stored(store, "phone");
    user.userImageID = pf::json::intValue(pf::Json(stored(store, "img_id")));
    // The user fields are set either way, but the table and loginBtn are touched only once the
    // view exists; the new values reach the head cell on its next reload.
    if (isViewLoaded()) {
        tableView()->reloadSections({0}, pf::TableViewRowAnimation::Fade);
        loginBtn->setSelected(true);
    }
}

void MyTableViewController::didNotLogin()
{
    // Only the name changes and the rest of user is kept, because the head cell hides UID and
    // phone and shows the placeholder when signed out.
    user.nickName = YTLocalizable::localized("点击登录");
    if (isViewLoaded()) {
        tableView()->reloadSections({0}, pf::TableViewRowAnimation::Fade);
        loginBtn->setSelected(false);
    }
}

void MyTableViewController::userNewsLisenter(const pf::Json& userInfo)
{
    // The counts are the server's: sums that would leave their type stay at its end, and the tab
    // badge writes a 32-bit number, so a huge sum reads as the largest one rather than wrapping.
    const std::int32_t chat = countSum(pf::json::int32Value(userInfo, "freq_cnt"), pf::json::int32Value(userInfo, "umsg_new"));
    // Example: freq_cnt 3 and umsg_new 4 give a chat count of 7; with feed_cnt 2 the badge reads
    // 9, and a zero sum sets an empty string.
    myTalkTipNum = chat;
    myDynamicTipNum = pf::json::intValue(userInfo, "feed_cnt");
    const std::int64_t sum = countSum(myTalkTipNum, myDynamicTipNum);
    if (auto nav = navigationController())
        nav->tabBarItem()->setBadgeValue(sum != 0 ? std::to_string(clampedCount(sum)) : std::string());
    if (isViewLoaded())
        tableView()->reloadSections({1}, pf::TableViewRowAnimation::Fade);
}

void MyTableViewController::clickedLoginBtn()
{
    // The face can lag behind the store: a log-in answered after its screen was left signs in
    // while this tab shows nothing new. A tap then brings the face up to date instead of doing
    // the opposite of what the button said.
    if (loginBtn && loginBtn->isSelected() != VelmoUtil::isLogined()) {
        showUserInfo();
        return;
    }
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, self<MyTableViewController>());
        return;
    }
    // Signing out asks nothing: the followed list goes up, the store empties, this tab shows
    // the signed-out state, then everybody hears.
    UserSession::signOut(pf::weakBind(self<MyTableViewController>(), &MyTableViewController::didNotLogin));
}

// Returns true when signed in. Otherwise it starts the log-in route from this screen and returns
// false, so the caller stops.
bool MyTableViewController::ensureLogined()
{
    if (VelmoUtil::isLogined())
        return true;
    Screens::perform("tologinWithVC", {}, self<MyTableViewController>());
    return false;
}

int MyTableViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    // Rows per section, 0 to 4. kEntries supplies sections 2 to 4, so its rows must agree with
    // these counts.
    static constexpr int kRows[] = {1, 1, 3, 2, 1};
    return section >= 0 && section < 5 ? kRows[section] : 0;
}

double MyTableViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return MyTableViewHeadCell::heightWithCell();
    if (indexPath.section == 1)
        return MyTableViewMessageCell::heightWithCell();
    return MyTableViewCell::heightWithCell();
}

std::shared_ptr<pf::TableViewCell> MyTableViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                               const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        // Dequeued with the index path from the classes registered in viewDidLoad, so each
        // section's cast must match its registered class.
        auto cell = std::dynamic_pointer_cast<MyTableViewHeadCell>(
            tableView.dequeueReusableCellWithIdentifier("MyTableViewHeadCell", indexPath));
        cell->userImageID = user.userImageID;
        cell->name = user.nickName.value_or("");
        cell->UID = user.UID;
        cell->phoneNumber = user.phoneNumber.value_or("");
        // Read live rather than kept in user, so the cell's signed-in look follows the store.
        cell->isLogined = VelmoUtil::isLogined();
        cell->updateUI();
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = std::dynamic_pointer_cast<MyTableViewMessageCell>(
            tableView.dequeueReusableCellWithIdentifier("MyTableViewMessageCell", indexPath));
        // Set on every dequeue; the cell holds it only weakly.
        cell->delegate = self<MyTableViewMessageCellDelegate>();
        cell->myDynamicTipLabel->setNum(clampedCount(myDynamicTipNum));
        cell->myTalkTipLabel->setNum(clampedCount(myTalkTipNum));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MyTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("MyTableViewCell", indexPath));
    // Only sections 2 to 4 have entries; a row with none keeps the reused cell's previous image
    // and title.
    if (const Entry* entry = entryAt(indexPath)) {
        cell->image = pf::Image::named(entry->icon);
        cell->title = YTLocalizable::localized(entry->text);
    }
    cell->updateUI();
    return cell;
}

void MyTableViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto me = self<MyTableViewController>();
    // Settings open even for signed-out users; a row tap in section 1 does nothing, because its
    // two buttons act instead.
    if (indexPath.section == 4) {
        usernav::push("MySettingTableVC", {}, me);
        return;
    }
    if (indexPath.section == 1 || !ensureLogined())
        return;
    if (indexPath.section == 0) {
        usernav::push("MyProfileTableViewController", {}, me, YTLocalizable::localized("我的资料"));
        return;
    }
    const Entry* entry = entryAt(indexPath);
    if (!entry)
        return;
    ScreenArgs args;
    // Only the personal entries get the user id, which is read from VelmoUtil at tap time.
    if (entry->personal)
        args.set(keys::userId, VelmoUtil::getUdidStr());
    usernav::push(entry->screen, args, me, YTLocalizable::localized(entry->text));
}

void MyTableViewController::clickedMyDynamicButton(MyTableViewMessageCell&, pf::Button&)
{
    if (!ensureLogined())
        return;
    usernav::push(QNVMyFeedTableVC::feedsContainer(), self<MyTableViewController>());
}

void MyTableViewController::clickedMyTalkButton(MyTableViewMessageCell&, pf::Button&)
{
    if (!ensureLogined())
        return;
    // The friends side builds the chat container, the same one the bridge route opens; here its
    // line is inset like the feeds container's.
    auto container = makeChatContainer(ChatContainerSearch::userSearch);
    container->setIndicatorInsets({0, 8, 0, 8});
    usernav::push(container, self<MyTableViewController>());
}

void MyTableViewController::searchUser()
{
    // Pushes the search screen by name, without the log-in check that the other destinations make.
    usernav::push("SearchUserViewController", {}, self<MyTableViewController>());
}
