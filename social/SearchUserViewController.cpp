/*
 * Runs the user search. The search button starts a fresh search, and requestUsers asks the server
 * for the next 20 users after those already held, then appends the reply's object items to
 * dataList. A footer pull asks for the next page and ends the footer a second later through
 * doneWithView. searchGeneration_ and loading_ are shared by these paths: a new search bumps the
 * generation and clears loading_, a reply tagged with an older generation is dropped, and only one
 * page request of the current search runs at a time. A row tap opens the user's page or, when
 * kind_id2 is set, asks whether to make that user a manager of the channel.
 */
#include "social/SearchUserViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/RefreshBaseView.h"
#include "core/RowAt.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "social/SocialNavigation.h"

namespace {
// Reuse identifier: viewDidLoad registers SearchUserCell under it and cellForRowAtIndexPath
// dequeues with it, so both must use the same text.
constexpr const char* kUserSearchCell = "SearchUserCell";
// Delay after a pull before the footer is ended, whether or not the page has come back by then.
constexpr double kUserSearchSettleSeconds = 1.0;
}  // namespace

// Layout: the 50-point avatar sits 10 points in. The labels start at x 70 and are the screen width
// less 80 wide, so they end 10 points before the right edge (70 + W − 80 = W − 10).
std::shared_ptr<SearchUserCell> SearchUserCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<SearchUserCell> cell(new SearchUserCell(style, identifier));
    cell->imgView = pf::ImageView::create(pf::Rect{10, 10, 50, 50});
    cell->imgView->setCornerRadius(5);
    cell->imgView->setClipsToBounds(true);
    cell->nameLabel = pf::Label::create({70, 14, pf::kScreenWidth - 80, 18});
    cell->nameLabel->setFont(pf::Font::systemFontOfSize(15));
    cell->lastTimeLabel = pf::Label::create({70, 40, pf::kScreenWidth - 80, 14});
    cell->lastTimeLabel->setFont(pf::Font::systemFontOfSize(12));
    cell->lastTimeLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{cell->imgView, cell->nameLabel, cell->lastTimeLabel})
        cell->contentView()->addSubview(view);
    return cell;
}

std::shared_ptr<SearchUserViewController> SearchUserViewController::create()
{
    return std::shared_ptr<SearchUserViewController>(new SearchUserViewController());
}

void SearchUserViewController::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    // The back item has an empty title, so pages pushed from here show only the arrow.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    searchBar = pf::SearchBar::create({0, 0, view()->bounds().width(), 44});
    tableView()->setTableHeaderView(searchBar);
    tableView()->registerClass<SearchUserCell>(kUserSearchCell);
    addFooter();
    // Without this delegate, searchBarSearchButtonClicked would never reach this screen.
    searchBar->delegate = self<pf::SearchBarDelegate>();
    setTitle(YTLocalizable::localized("搜索用户"));
    searchBar->setPlaceholder(YTLocalizable::localized("搜索用户输入框"));
}

void SearchUserViewController::searchBarSearchButtonClicked(pf::SearchBar& bar)
{
    bar.resignFirstResponder();
    // Clearing dataList makes requestUsers send begin "0" and makes the reply start a new array.
    // Bumping the generation drops replies still on their way for the previous search. Clearing
    // loading_ lets this request go even while an older page is outstanding.
    dataList = nullptr;
    ++searchGeneration_;
    loading_ = false;
    requestUsers();
}

void SearchUserViewController::requestUsers()
{
    // A pull while a page is out asks nothing. Only a reply of the current generation or a new
    // search clears loading_ again.
    if (loading_)
        return;
    loading_ = true;
    // begin is the count already held: 20 rows held sends "20", and a null dataList sends "0".
    const std::size_t held = dataList.is_array() ? dataList.size() : 0;
    // The search bar's text as it stands now, also for a further page after it was edited.
    const pf::Json parameters = {{"key", searchBar->text()}, {"begin", std::to_string(held)}, {"plen", "20"}};
    // The generation captured here is compared when the reply lands.
    NetRequest().urlStr(ApiUrl::searchUsersUrlStr(), parameters,
                        pf::keepBind(self<SearchUserViewController>(),
                                     [generation = searchGeneration_](SearchUserViewController& screen, const pf::Json& reply) {
                                         pf::Log::info("search-users-list:%s", pf::json::describe(reply).c_str());
                                         // An earlier search's rows would mix into this one's.
                                         if (generation != screen.searchGeneration_)
                                             return;
                                         // loading_ is cleared before the "ret" check, so a failed
                                         // reply still lets the next pull ask again.
                                         screen.loading_ = false;
                                         // A reply without "ret" is only logged; the rows already
                                         // shown stay as they are.
                                         if (!pf::json::has(reply, "ret")) {
                                             pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                             return;
                                         }
                                         // The first accepted reply turns a null dataList into an
                                         // array. A search that finds nothing then still holds an
                                         // empty array rather than null.
                                         if (!screen.dataList.is_array())
                                             screen.dataList = pf::Json::array();
                                         // Items that are not objects are skipped, so every row
                                         // held is an object. A reply whose "list" is missing or
                                         // not an array adds nothing.
                                         if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
                                             for (const auto& item : *list)
                                                 if (item.is_object())
                                                     screen.dataList.push_back(item);
                                         screen.tableView()->reloadData();
                                     }));
}

void SearchUserViewController::beginRefreshing(RefreshBaseView& view)
{
    // requestUsers may return at once when a page is already out; the footer's end is scheduled
    // either way.
    requestUsers();
    // The footer is held weakly. If it is gone when the second has passed, nothing is ended;
    // otherwise doneWithView reloads the table and ends it.
    pf::dispatchAfter(kUserSearchSettleSeconds, self<SearchUserViewController>(),
                      [band = view.weakSelf<RefreshBaseView>()](SearchUserViewController& screen) {
                          if (auto footerView = band.lock())
                              screen.doneWithView(*footerView);
                      });
}

void SearchUserViewController::doneWithView(RefreshBaseView& view)
{
    tableView()->reloadData();
    view.endRefreshing();
}

int SearchUserViewController::numberOfRowsInSection(pf::TableView&, int)
{
    // A null dataList, before the first reply or right after a new search, gives zero rows.
    return dataList.is_array() ? static_cast<int>(dataList.size()) : 0;
}

std::shared_ptr<pf::TableViewCell> SearchUserViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                  const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<SearchUserCell>(tableView.dequeueReusableCellWithIdentifier(kUserSearchCell, indexPath));
    const pf::Json& item = rowAt(dataList, indexPath.row);
    // A missing or non-scalar "name" shows empty text.
    cell->nameLabel->setText(pf::json::scalarText(item.value("name", pf::Json())).value_or(""));
    cell->lastTimeLabel->setText(YTLocalizable::localized("最近在线") + ":" +
                                 TimeUtil::getFriendlySimpleTime(item.value("save_time", pf::Json())));
    cell->imgView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(item, "tx_id"), 100), pf::Image::named("nm"));
    return cell;
}

void SearchUserViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Taps outside the rows held do nothing. data2 keeps the chosen row so that the alert's answer
    // acts on it later.
    if (!dataList.is_array() || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    data2 = dataList[indexPath.row];
    // Any channel id the opener gave picks a manager, an empty one too: the server judges it.
    if (!kind_id2) {
        // With no channel given, the row opens the personal page of the row's "uid" as describe
        // writes it.
        intoUserPage(pf::json::describe(data2, "uid"));
        return;
    }
    pf::AlertView::create(YTLocalizable::localized("确定添加为管理员吗？"), "", self<pf::AlertViewDelegate>(),
                          YTLocalizable::localized("取消"), {YTLocalizable::localized("确定")})
        ->show();
}

void SearchUserViewController::clickedButtonAtIndex(pf::AlertView&, int buttonIndex)
{
    // Button 0 ("取消") and any other index leave everything unchanged.
    if (buttonIndex != 1)
        return;
    const pf::Json* uid = pf::json::find(data2, "uid");
    // A row without "uid", or a screen without a channel, sends empty text in that field.
    const pf::Json parameters = {{"uid", uid ? *uid : pf::Json("")}, {"kind_id", kind_id2.value_or("")}};
    // The fans page lists whatever the server then holds; the reply itself tells nothing.
    NetRequest().urlStr(ApiUrl::setChannelManagerUrlStr(), parameters, [](const pf::Json&) {});
    // The fans page is pushed at once, without waiting for the reply.
    intoFan(kind_id2.value_or(""));
}

void SearchUserViewController::intoFan(const std::string& kindId)
{
    // Opens the fans page through Screens with the channel id under keys::pindaoId, pushed from
    // this screen.
    Screens::push("PindaoFansViewController", {keys::pindaoId(kindId)}, self<SearchUserViewController>());
}

void SearchUserViewController::intoUserPage(const std::string& userId)
{
    // This title is the same in every language.
    SocialNavigation::intoUserPage(self<SearchUserViewController>(), userId, false);
}
