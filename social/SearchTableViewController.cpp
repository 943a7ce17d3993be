/*
 * Searches channels by key and lets the user follow or unfollow each result. The bar's search
 * button clears channelArr, bumps searchGeneration_ and calls requestData, which asks for 10
 * channels starting at the current count and appends the reply's "list". The footer's pull-up
 * calls requestData again for the next batch and ends itself two seconds later, whatever the
 * reply. loading_ allows one request at a time, and the generation drops replies of an earlier
 * search. Follow state is read from and written to PindaoCacher, and forceSaveToNetwork runs when
 * the screen disappears.
 */
#include "social/SearchTableViewController.h"

#include "channels/PindaoCacher.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/RefreshBaseView.h"
#include "core/QNAppSetting.h"
#include "core/RowAt.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace {
constexpr const char* kChannelSearchCell = "SearchCell";
// Seconds the footer stays refreshing after a pull-up, whether or not the reply has come.
constexpr double kChannelSearchSettleSeconds = 2.0;

// What a label shows of an item's field: a text as it is, a number its digits, nothing for null.
std::string fieldText(const pf::Json& item, const char* key)
{
    const pf::Json* value = pf::json::find(item, key);
    // {"kind":"Books"} gives "Books", {"img_id":12} gives "12", and a missing or null key gives
    // empty.
    return value ? pf::json::scalarText(*value).value_or("") : "";
}

// A channel's id as the followed-channel store writes ids ("<null>" for null), so that the
// store knows the channel whatever the server sent; an item without one has the empty id.
std::string channelIdText(const pf::Json& item)
{
    // has() rather than find, so a present null id still becomes "<null>" while a missing one
    // stays empty.
    return pf::json::has(item, "id") ? pf::json::describe(item, "id") : "";
}
}  // namespace

std::shared_ptr<SearchCell> SearchCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<SearchCell> cell(new SearchCell(style, identifier));
    // Frames follow the screen width: on 375 points the labels are 225 wide and the button sits at
    // x 305.
    const double width = pf::kScreenWidth;
    cell->headImageView = pf::ImageView::create(pf::Rect{10, 10, 50, 50});
    cell->headImageView->setCornerRadius(5);
    cell->headImageView->setClipsToBounds(true);
    cell->titleLabel = pf::Label::create({70, 14, width - 150, 18});
    cell->titleLabel->setFont(pf::Font::systemFontOfSize(15));
    cell->contentLabel = pf::Label::create({70, 40, width - 150, 14});
    cell->contentLabel->setFont(pf::Font::systemFontOfSize(12));
    cell->contentLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    // Followed: plain theme-coloured words; not followed (selected): white on the theme colour.
    const pf::Color theme = QNAppSetting::standardSetting().themeColorOrDefault();
    cell->concernBtn = pf::Button::create({width - 70, 21, 60, 28});
    cell->concernBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(13));
    cell->concernBtn->setTitleColor(theme, pf::ControlState::Normal);
    cell->concernBtn->setTitleColor(pf::Color::white(), pf::ControlState::Selected);
    cell->concernBtn->setBackgroundImage(pf::Image::withColor(pf::Color::white(), {60, 28}), pf::ControlState::Normal);
    cell->concernBtn->setBackgroundImage(pf::Image::withColor(theme, {60, 28}), pf::ControlState::Selected);
    cell->concernBtn->setCornerRadius(4);
    cell->concernBtn->setClipsToBounds(true);
    cell->concernBtn->setBorderWidth(1);
    cell->concernBtn->setBorderColor(theme);
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             cell->headImageView, cell->titleLabel, cell->contentLabel, cell->concernBtn})
        cell->contentView()->addSubview(view);
    return cell;
}

std::shared_ptr<SearchTableViewController> SearchTableViewController::create()
{
    return std::shared_ptr<SearchTableViewController>(new SearchTableViewController());
}

void SearchTableViewController::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    // An empty back title, so a screen pushed from here shows no title on its back button.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    oneSearchBar = pf::SearchBar::create({0, 0, view()->bounds().width(), 44});
    // The search bar is the table header, so it scrolls with the rows.
    tableView()->setTableHeaderView(oneSearchBar);
    tableView()->registerClass<SearchCell>(kChannelSearchCell);
    oneSearchBar->setPlaceholder(YTLocalizable::localized("请搜索你关心的") + QNAppSetting::standardSetting().pindaoName());
    // This screen becomes the bar's delegate, which routes the search and cancel buttons to the
    // handlers below.
    oneSearchBar->delegate = self<pf::SearchBarDelegate>();
    addFooter();
    // Starts empty; requestData sends keyString as it stands, so a pull-up before any search asks
    // with an empty key.
    keyString = "";
}

void SearchTableViewController::viewWillDisappear(bool animated)
{
    QNVRefreshTableVC::viewWillDisappear(animated);
    // Follow changes made on this screen are pushed through PindaoCacher when the screen goes
    // away.
    PindaoCacher::forceSaveToNetwork();
}

void SearchTableViewController::searchBarSearchButtonClicked(pf::SearchBar& bar)
{
    // The keyboard is dismissed before the table empties and the new request goes out.
    bar.resignFirstResponder();
    doSearch(bar);
}

void SearchTableViewController::searchBarCancelButtonClicked(pf::SearchBar& bar)
{
    // Cancel only hides the keyboard; the key and the results stay.
    bar.resignFirstResponder();
}

void SearchTableViewController::doSearch(pf::SearchBar& bar)
{
    keyString = bar.text();
    channelArr.clear();
    // A new generation makes any reply still in flight for the old key drop itself.
    ++searchGeneration_;
    // Cleared because the old reply, now dropped, never clears it, and requestData would otherwise
    // be blocked for good.
    loading_ = false;
    // Empties the table at once, before the new reply arrives.
    tableView()->reloadData();
    requestData();
}

void SearchTableViewController::requestData()
{
    // One request at a time: a pull-up during a load sends nothing, and the footer just ends after
    // its delay.
    if (loading_)
        return;
    loading_ = true;
    const pf::Json parameters = {{"key", keyString},
                                 {"app_kind", pf::Bundle::main().string("app_kind").value_or("")},
                                 {"begin", std::to_string(channelArr.size())},
                                 {"plen", "10"}};
    NetRequest().urlStr(ApiUrl::searchChannelUrlStr(), parameters,
                        pf::keepBind(self<SearchTableViewController>(),
                                     [generation = searchGeneration_](SearchTableViewController& screen, const pf::Json& reply) {
                                         pf::Log::info("search-channels:%s", pf::json::describe(reply).c_str());
                                         // An earlier search's channels would mix into this one's.
                                         if (generation != screen.searchGeneration_)
                                             return;
                                         // Cleared before the list check, so a reply with no
                                         // usable list still frees the next request.
                                         screen.loading_ = false;
                                         const pf::Json* list = pf::json::find(reply, "list");
                                         if (!list || !list->is_array())
                                             return;
                                         // Non-object items are skipped; each Channel keeps the
                                         // raw item for focusPindao.
                                         for (const auto& item : *list)
                                             if (item.is_object())
                                                 screen.channelArr.push_back({fieldText(item, "kind"), channelIdText(item),
                                                                              fieldText(item, "img_id"), fieldText(item, "desc"), item});
                                         screen.tableView()->reloadData();
                                     }));
}

void SearchTableViewController::beginRefreshing(RefreshBaseView& view)
{
    requestData();
    pf::dispatchAfter(kChannelSearchSettleSeconds, self<SearchTableViewController>(),
                      [band = view.weakSelf<RefreshBaseView>()](SearchTableViewController& screen) {
                          if (auto footerView = band.lock())
                              screen.doneWithView(*footerView);
                      });
}

void SearchTableViewController::doneWithView(RefreshBaseView& view)
{
    // Reloads again so rows that arrived in the meantime show as the footer closes.
    tableView()->reloadData();
    view.endRefreshing();
}

int SearchTableViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(channelArr.size());
}

std::shared_ptr<pf::TableViewCell> SearchTableViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                   const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<SearchCell>(tableView.dequeueReusableCellWithIdentifier(kChannelSearchCell, indexPath));
    const Channel& channel = rowAt(channelArr, indexPath.row);
    cell->titleLabel->setText(channel.kind);
    cell->contentLabel->setText(channel.desc);
    cell->headImageView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(channel.imgId)), 100),
                                         pf::Image::named("频道默认图片.png"));
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    // Read from the store for each row, so the button reflects follows made elsewhere.
    const bool followed = PindaoCacher::isFocused(TAVIMBO_PD, channel.id);
    // Not followed shows as selected with the unfocusName title; followed shows plain with
    // focusName.
    cell->concernBtn->setSelected(!followed);
    cell->concernBtn->setTitle(followed ? setting.focusName() : setting.unfocusName(), pf::ControlState::Normal);
    // The row index rides on the tag so conBtnAction can find the channel.
    cell->concernBtn->setTag(indexPath.row);
    // Old targets go first; otherwise a reused cell would call conBtnAction once for every time it
    // was shown.
    cell->concernBtn->removeAllTargets();
    cell->concernBtn->addTarget(pf::weakBind(self<SearchTableViewController>(),
                                             [](SearchTableViewController& screen, pf::Control& button) {
                                                 screen.conBtnAction(static_cast<pf::Button&>(button));
                                             }),
                                pf::ControlEvent::TouchUpInside);
    return cell;
}

void SearchTableViewController::conBtnAction(pf::Button& button)
{
    // The tag is checked against the list, which a new search may have emptied since the cell was
    // drawn.
    const int row = button.tag();
    if (row < 0 || row >= static_cast<int>(channelArr.size()))
        return;
    const Channel& channel = channelArr[row];
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    // The store is asked afresh: the channel may have been followed elsewhere meanwhile.
    if (PindaoCacher::isFocused(TAVIMBO_PD, channel.id)) {
        // The button switches to the not-followed look as the store is told to unfollow.
        button.setSelected(true);
        button.setTitle(setting.unfocusName(), pf::ControlState::Normal);
        PindaoCacher::unfocusPindao(TAVIMBO_PD, channel.id);
    } else {
        button.setSelected(false);
        button.setTitle(setting.focusName(), pf::ControlState::Normal);
        const pf::Json* id = pf::json::find(channel.item, "id");
        const pf::Json* imgId = pf::json::find(channel.item, "img_id");
        // The server's raw id and img_id are passed when present, keeping their original types;
        // otherwise the id text and an empty image id are passed.
        PindaoCacher::focusPindao(channel.kind, TAVIMBO_PD, id ? *id : pf::Json(channel.id), imgId ? *imgId : pf::Json(""),
                                  channel.desc);
    }
}

void SearchTableViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(channelArr.size()))
        return;
    // Opens the channel page by the id text, with the bottom bar hidden.
    auto page = Screens::make("PindaoIndexViewController", {keys::pindaoId(channelArr[indexPath.row].id)});
    page->hidesBottomBarWhenPushed = true;
    // With no navigation controller the page is made but never shown.
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}
