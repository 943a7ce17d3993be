/*
 * Drives the community tab's channel list. Section 0 shows the followed channels of kind
 * TAVIMBO_PD from PindaoCacher, with post and fan counts merged in from the attention-channel
 * reply. The other section shows up to two recommendations drawn at random from the cached
 * recommendation reply, leaving out followed channels. Appearing, logging in, following and
 * swipe-deleting each rebuild jsonArr or the drawn pair and redraw only while this screen is on
 * top. Rows push a channel's home page, and the headers and bar buttons open the channel square,
 * the topic writer and the scanner.
 */
#include "channels/PlateTableViewController.h"

#include "channels/ChannelText.h"
#include "channels/PindaoCacher.h"
#include "channels/PlateCell.h"
#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/CoreNotifications.h"
#include "core/NetRequest.h"
#include "core/NotifyCenter.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "core/RecordText.h"
#include "core/SQLDataBase.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TableView.h"
#include "users/UserSession.h"
#include "web/QNHtmlToApp.h"

namespace {

const pf::Color kPlateBackground = pf::Color::rgb255(243, 245, 246);
const pf::Color kPlateGrey = pf::Color::rgb255(152, 153, 154);

// The user counts as signed out when the current udid reads as the number 0. Followed channels and
// their news are then neither shown nor asked for.
bool anonymous()
{
    return pf::json::intValue(pf::Json(VelmoUtil::getUdidStr())) == 0;
}

// A channel without an image id asks for image 0 at size 100.
std::string imageUrl(const std::shared_ptr<Pindao>& pindao)
{
    return ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pindao->imageId.value_or("0"))), 100);
}

}  // namespace

std::shared_ptr<PlateTableViewController> PlateTableViewController::create()
{
    return std::shared_ptr<PlateTableViewController>(new PlateTableViewController());
}

// One generator serves every instance for the life of the process. It is seeded once from
// random_device, and the static bool registers the reseed-on-reset hook only on the first call.
std::mt19937& PlateTableViewController::random()
{
    static std::mt19937 source{std::random_device{}()};
    static const bool resets = [] {
        pf::ProcessState::onReset("PlateTableViewController.random", [] { source.seed(std::random_device{}()); });
        return true;
    }();
    (void)resets;
    return source;
}

void PlateTableViewController::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    // An empty-titled back item, so pages pushed from here show a back button without this
    // screen's title.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    table->setBackgroundColor(kPlateBackground);
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    navigationItem()->setRightBarButtonItems(
        {pf::BarButtonItem::createWithImage(
             pf::Image::named("编辑_频道主页.png"), pf::BarButtonItemStyle::Plain,
             pf::weakBind(self<PlateTableViewController>(), &PlateTableViewController::clickedCreatePostBtn)),
         pf::BarButtonItem::createWithImage(
             pf::Image::named("二维码.png"), pf::BarButtonItemStyle::Plain,
             pf::weakBind(self<PlateTableViewController>(), &PlateTableViewController::clickedScanBtn))});
    // The header views must exist before the first reload, because viewForHeaderInSection hands
    // them out as they stand.
    buildHeaders();
    reloadPindaoList();
    downloadFollowedList();
    // A login change swaps whose followed channels apply, so both the cached list and the server
    // copy are fetched again.
    pf::NotificationCenter::defaultCenter().observe<PlateTableViewController>(
        self<PlateTableViewController>(), notify::kUserLoginStatus, nullptr,
        [](PlateTableViewController& me, const pf::Notification&) {
            me.reloadPindaoList();
            me.downloadFollowedList();
        });
    requestRecommendations();
}

void PlateTableViewController::viewWillAppear(bool animated)
{
    QNVRefreshTableVC::viewWillAppear(animated);
    NotifyCenter::create()->getUserNews();
    // Each appearance rebuilds the list from the cache, so a follow made on another screen shows
    // here. It also draws a new recommendation pair that leaves out channels followed meanwhile.
    reloadPindaoList();
    requestNews();
    drawRecommendations();
}

// Without a navigation controller the screen counts as on top.
bool PlateTableViewController::isTopScreen() const
{
    auto nav = navigationController();
    return !nav || nav->topViewController().get() == this;
}

void PlateTableViewController::reload()
{
    // Data still changes while another screen covers this one. Only the redraw waits for the next
    // viewWillAppear, which reloads anyway.
    if (isTopScreen())
        tableView()->reloadData();
}

void PlateTableViewController::reloadPindaoList()
{
    jsonArr = pf::Json::array();
    auto list = PindaoCacher::getPindaoList();
    // No cached list or a signed-out user leaves jsonArr empty. mergeCounts then lays the last
    // news reply over the fresh rows.
    if (list && !anonymous()) {
        for (const pf::Json& item : *list)
            if (pf::json::text(item, "kind") == std::optional<std::string>(TAVIMBO_PD))
                jsonArr.push_back(item);
        mergeCounts();
    }
    reload();
}

void PlateTableViewController::mergeCounts()
{
    // With no news reply yet, the rows keep the counts the cache gave them.
    if (!focusList || !focusList->is_array())
        return;
    for (pf::Json& row : jsonArr) {
        const std::int64_t id = pf::json::intValue(row, "id");
        for (const pf::Json& news : *focusList) {
            // Every news entry whose kind_id equals the row's id is applied in turn, so with
            // duplicates the last one wins.
            if (pf::json::intValue(news, "kind_id") != id)
                continue;
            // The counts are written back as decimal text, so a news value 12 becomes "12".
            // post_num feeds the topic count, cur_post_num feeds the badge, and user_num overrides
            // the cached fan count.
            for (const char* key : {"post_num", "cur_post_num", "user_num"})
                row[key] = std::to_string(pf::json::intValue(news, key));
        }
    }
}

void PlateTableViewController::downloadFollowedList()
{
    // The stored list version goes with the request, falling back to "0" when none is saved. The
    // reply only triggers a rebuild from the cache.
    const std::string version = SQLDataBase().queryWithCondition("pdlist-ver").value_or("0");
    PindaoCacher::getPindaoListFromNetwork(static_cast<int>(pf::json::int32Value(pf::Json(version))),
                                           pf::keepBind(self<PlateTableViewController>(),
                                                        [](PlateTableViewController& me, const pf::Json&) {
                                                            pf::Log::info("pdlist need refresh");
                                                            me.reloadPindaoList();
                                                        }));
    // The news request goes out at once and does not wait for the list reply. mergeCounts matches
    // whichever rows exist when each reply arrives.
    requestNews();
}

void PlateTableViewController::requestNews()
{
    // isLoadingNews keeps at most one news request open. A second call while one is pending, or a
    // signed-out user, does nothing.
    if (isLoadingNews || anonymous())
        return;
    isLoadingNews = true;
    NetRequest().urlStr(ApiUrl::AttentionChannelUrlStr(), {{"uid", VelmoUtil::getUdidStr()}},
                        pf::keepBind(self<PlateTableViewController>(), [](PlateTableViewController& me, const pf::Json& reply) {
                            // The flag clears before the ret check, so a failed reply still lets
                            // the next call ask again.
                            me.isLoadingNews = false;
                            // ret 0 marks failure. The previous focusList and counts are then
                            // kept.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("getPindaoNews failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            const pf::Json* list = pf::json::find(reply, "list");
                            // A reply without "list" replaces focusList with an empty value.
                            me.focusList = list ? *list : pf::Json();
                            me.mergeCounts();
                            me.reload();
                        }));
}

void PlateTableViewController::requestRecommendations()
{
    auto& setting = QNAppSetting::standardSetting();
    // Asks for fifty channels from offset 0 near the stored GPS position.
    NetRequest().urlStr(ApiUrl::getNewReconmmendPindaoUrlStr(),
                        {{"app_kind", UserSession::appKind()},
                         {"uid", VelmoUtil::getUdidStr()},
                         {"gps_lng", setting.longitudeStr()},
                         {"gps_lat", setting.latitudeStr()},
                         {"begin", "0"},
                         {"plen", "50"}},
                        pf::keepBind(self<PlateTableViewController>(), [](PlateTableViewController& me, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The reply is stored in the URL cache under kRecommendCacheKey, and
                            // drawRecommendations reads only from there. A failed request
                            // therefore leaves the last good reply in use.
                            QNVUrlCacher().insertUrlStr(kRecommendCacheKey, reply);
                            me.drawRecommendations();
                            me.reload();
                        }));
}

void PlateTableViewController::drawRecommendations()
{
    recommendPindaos.clear();
    if (auto cached = QNVUrlCacher().queryByUrlStr(kRecommendCacheKey))
        if (const pf::Json* list = pf::json::find(*cached, "list"); list && list->is_array()) {
            // Followed ids are taken fresh on each draw, so a channel followed since the last
            // reply drops out of the pool.
            const std::set<std::string> followed = PindaoCacher::focusedIds(TAVIMBO_PD);
            for (const pf::Json& item : *list) {
                auto pindao = Pindao::getPindaoByJson(item);
                if (!followed.count(pindao->pindaoId.value_or("")))
                    recommendPindaos.push_back(pindao);
            }
        }
    // The label is hidden when nothing is left to recommend. The "换一换" button is hidden when the
    // pool holds two or fewer, since every draw would show the same channels.
    if (auto label = recommendLabel.lock())
        label->setHidden(recommendPindaos.empty());
    if (auto button = changeBtn.lock())
        button->setHidden(recommendPindaos.size() <= 2);
    displayPindaos.clear();
    // Draws two different channels by removing each pick from the pool. From a pool of 5, the
    // first index is r % 5 and the second r % 4, and three channels stay in recommendPindaos.
    for (int i = 0; i < 2 && !recommendPindaos.empty(); ++i) {
        const std::size_t index = random()() % recommendPindaos.size();
        displayPindaos.push_back(recommendPindaos[index]);
        recommendPindaos.erase(recommendPindaos.begin() + static_cast<long>(index));
    }
}

void PlateTableViewController::changeRecommendations()
{
    // The pool is refilled from the cache before drawing, so the new pair may repeat channels from
    // the old one.
    drawRecommendations();
    reload();
}

void PlateTableViewController::buildHeaders()
{
    auto& setting = QNAppSetting::standardSetting();
    const pf::Color theme = setting.themeColorOrDefault();
    // Both headers take the table's width as it is when they are built, and they are built only
    // once.
    const double W = tableView()->bounds().size.width;

    attentionView = pf::View::create({0, 0, W, 24});
    attentionView->setBackgroundColor(kPlateBackground);
    auto attention = pf::Label::create({8, 0, 120, 24});
    attention->setFont(pf::Font::systemFontOfSize(12));
    attention->setTextColor(kPlateGrey);
    attention->setText(channels::text("我") + setting.unfocusName() + channels::text("的社区") + channels::word());
    attentionView->addSubview(attention);

    // 77 tall to match heightForHeaderInSection: the button covers y 4 to 40, and the label and
    // change button cover 52 to 76.
    changeView = pf::View::create({0, 0, W, 77});
    changeView->setBackgroundColor(kPlateBackground);
    auto more = pf::Button::create({8, 4, W - 16, 36});
    more->setBackgroundColor(pf::Color::white());
    // Joined as they stand: a language that sets blanks between words carries them in its own
    // table entries.
    more->setTitle(channels::text("点击") + setting.unfocusName() + channels::text("更多") + channels::word(),
                   pf::ControlState::Normal);
    more->setTitleColor(theme, pf::ControlState::Normal);
    more->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
    more->setCornerRadius(2);
    more->setBorderColor(pf::Color::rgb255(219, 219, 219));
    more->setBorderWidth(0.5);
    more->addTarget(pf::weakBind(self<PlateTableViewController>(), &PlateTableViewController::shequPindao),
                    pf::ControlEvent::TouchUpInside);
    changeView->addSubview(more);
    auto label = pf::Label::create({8, more->frame().maxY() + 12, 180, 24});
    label->setFont(pf::Font::systemFontOfSize(12));
    label->setTextColor(kPlateGrey);
    label->setText(channels::text("你有可能感兴趣的") + channels::word());
    changeView->addSubview(label);
    recommendLabel = label;
    auto change = pf::Button::create({W - 75, label->frame().origin.y, 75, 24});
    change->setTitle(channels::text("换一换"), pf::ControlState::Normal);
    change->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    change->setTitleColor(theme, pf::ControlState::Normal);
    change->setTitleColor(kPlateGrey, pf::ControlState::Disabled);
    change->addTarget(pf::weakBind(self<PlateTableViewController>(), &PlateTableViewController::changeRecommendations),
                      pf::ControlEvent::TouchUpInside);
    changeView->addSubview(change);
    changeBtn = change;
    // Both start hidden until drawRecommendations knows the pool size.
    label->setHidden(true);
    change->setHidden(true);
}

int PlateTableViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    // Section 0 counts followed channels, and any other section counts the drawn recommendations.
    return static_cast<int>(section == 0 ? jsonArr.size() : displayPindaos.size());
}

double PlateTableViewController::heightForHeaderInSection(pf::TableView&, int section)
{
    return section == 0 ? 24 : 77;
}

std::shared_ptr<pf::View> PlateTableViewController::viewForHeaderInSection(pf::TableView&, int section)
{
    return section == 0 ? attentionView : changeView;
}

std::shared_ptr<pf::TableViewCell> PlateTableViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                  const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<PlateCell>(tableView.dequeueReusableCellWithIdentifier("plteCell"));
        if (!cell)
            cell = PlateCell::create("plteCell", self<pf::SwipeTableCellDelegate>(), {"Delete"});
        // An index outside jsonArr gets the reused cell without refilling it.
        if (indexPath.row < 0 || indexPath.row >= static_cast<int>(jsonArr.size()))
            return cell;
        const pf::Json& row = jsonArr[static_cast<std::size_t>(indexPath.row)];
        auto pindao = Pindao::getPindaoByJson(row);
        // The title as it is (a null one shows nothing); the item's kind only when it has none.
        cell->titleLabel->setText(RecordText::value(row, pf::json::has(row, "title") ? "title" : "kind").value_or(""));
        const std::int64_t today = pf::json::intValue(row, "cur_post_num");
        cell->comment->setHidden(today < 1);
        // The badge reads as the localized "今天", a colon, the count, then the localized "话题", so 3
        // today gives text("今天") + ":3" + text("话题"). It is empty and hidden below 1.
        cell->setCommentStr(today >= 1 ? channels::text("今天") + ":" + std::to_string(today) + channels::text("话题") : std::string());
        cell->content->setText(pindao->desc.value_or(""));
        cell->headImageView->setImageWithURL(imageUrl(pindao), pf::Image::named("频道默认图片.png"));
        cell->fansNum->setText(pindao->userNum.value_or("0"));
        // The topic count comes from the row's post_num, which mergeCounts may have replaced with
        // the news count.
        cell->topicNum->setText(std::to_string(pf::json::intValue(row, "post_num")));
        return cell;
    }
    auto cell = ShequPindaoTableCell::dequeue(tableView, "recommendCell",
                                              pf::weakBind(self<PlateTableViewController>(), &PlateTableViewController::focus));
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(displayPindaos.size()))
        return cell;
    const auto& pindao = displayPindaos[static_cast<std::size_t>(indexPath.row)];
    cell->titleLabel->setText(pindao->name.value_or(""));
    cell->headImageView->setImageWithURL(imageUrl(pindao), pf::Image::named("频道默认图片.png"));
    cell->fansNum->setText(pindao->userNum.value_or("0"));
    cell->topicNum->setText(pindao->postNum.value_or("0"));
    cell->content->setText(pindao->desc.value_or(""));
    // The follow button shows the cacher's current state, and its tag carries the row so focus can
    // find the channel.
    cell->concernBtn->setSelected(PindaoCacher::isFocused(TAVIMBO_PD, pindao->pindaoId.value_or("")));
    cell->concernBtn->setTag(indexPath.row);
    return cell;
}

void PlateTableViewController::focus(pf::Button& button)
{
    const std::int64_t row = button.tag();
    // The tag is checked against the drawn list because a redraw may have shrunk it since the cell
    // was filled.
    if (row < 0 || row >= static_cast<std::int64_t>(displayPindaos.size()))
        return;
    const auto pindao = displayPindaos[static_cast<std::size_t>(row)];
    // The button flips before the cacher call, and a failed call returns with it flipped.
    const bool followed = !button.isSelected();
    button.setSelected(followed);
    if (!(followed ? PindaoCacher::followChannel(*pindao) : PindaoCacher::unfollowChannel(pindao->pindaoId.value_or(""))))
        return;
    // A new follow drops the channel from the pool and a fresh pair is drawn. The list rebuild
    // then shows it in section 0.
    drawRecommendations();
    reloadPindaoList();
}

void PlateTableViewController::buttonTouchedOnCell(pf::SwipeTableCell&, const pf::IndexPath& indexPath, int buttonIndex)
{
    // Only the Delete button on a followed row in range acts.
    if (buttonIndex != 0 || indexPath.section != 0 || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(jsonArr.size()))
        return;
    const std::string id = pf::json::describe(jsonArr[static_cast<std::size_t>(indexPath.row)], "id");
    // The unfollow belongs to the user who swiped: should another user be current a second
    // later, their list is left alone.
    pf::dispatchAfter(1.0, [keep = shared(), id, asked = AskedFor()] {
        if (!asked.stillFor())
            return;
        if (PindaoCacher::isFocused(TAVIMBO_PD, id) && PindaoCacher::unfocusPindao(TAVIMBO_PD, id))
            PindaoCacher::forceSaveToNetwork();
    });
    // The row leaves jsonArr before deleteRowsAtIndexPaths, so the table's row count already
    // matches when it animates.
    jsonArr.erase(jsonArr.begin() + indexPath.row);
    auto table = tableView();
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({indexPath}, pf::TableViewRowAnimation::Automatic);
    table->endUpdates();
    // The collapse notification closes any cell still swiped open.
    pf::NotificationCenter::defaultCenter().post(pf::SwipeTableCell::kCollapseNotification);
}

void PlateTableViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    std::string id;
    // The channel id comes from the followed row or from the drawn recommendation, depending on
    // the section. Any other index does nothing.
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < static_cast<int>(jsonArr.size()))
        id = pf::json::describe(jsonArr[static_cast<std::size_t>(indexPath.row)], "id");
    else if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < static_cast<int>(displayPindaos.size()))
        id = displayPindaos[static_cast<std::size_t>(indexPath.row)]->pindaoId.value_or("");
    else
        return;
    auto page = Screens::make("PindaoIndexViewController", {keys::pindaoId(id)});
    page->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

void PlateTableViewController::shequPindao()
{
    auto& setting = QNAppSetting::standardSetting();
    std::vector<std::shared_ptr<pf::ViewController>> pages;
    // The first page depends on whether channel kinds are switched on. The create page is left out
    // while creating channels is limited.
    auto first = Screens::make(setting.isOpenPindaoKind() ? "ShequPindaoKindVC" : "ShequPindaoTableVC");
    first->setTitle(channels::text("社区") + channels::word());
    pages.push_back(first);
    auto near = Screens::make("NearHotPindaoTableVC");
    near->setTitle(channels::text("附近热点"));
    pages.push_back(near);
    if (!setting.isCreatePindaoLimit()) {
        auto form = Screens::make("CreatePindaoTableVC");
        form->setTitle(channels::text("创建") + channels::word());
        pages.push_back(form);
    }
    auto square = pf::SlideSegmentController::create(pages);
    square->setTitle(channels::word());
    square->setIndicatorInsets({0, 8, 0, 8});
    square->setIndicatorColor(setting.themeColorOrDefault());
    // The search button captures the controller weakly, so the pushed square does not hold it. The
    // search page is pushed onto this controller's navigation stack, the one the square was pushed
    // onto.
    std::weak_ptr<PlateTableViewController> weak = self<PlateTableViewController>();
    square->navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::createWithImage(pf::Image::named("搜索.png"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            auto me = weak.lock();
            if (!me)
                return;
            auto search = Screens::make("SearchTableViewController");
            search->hidesBottomBarWhenPushed = true;
            if (auto nav = me->navigationController())
                nav->pushViewController(search, true);
        }));
    square->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(square, true);
}

void PlateTableViewController::clickedCreatePostBtn()
{
    // The bridge's opener: the log-in screen first when nobody is signed in.
    QNHtmlToApp::toNewPostVCWithVC(shared());
}

void PlateTableViewController::clickedScanBtn()
{
    // The scanner calls back weakly bound, so a controller already gone ignores the result.
    auto scanner = Screens::make(
        "ScanViewController",
        ScreenArgs{keys::didFinish(pf::weakBind(
                                           self<PlateTableViewController>(),
                                           [](PlateTableViewController& me, const std::string& text) {
                                               me.scanViewControllerDidFinished(text);
                                           }))});
    presentViewController(scanner, true);
}

void PlateTableViewController::scanViewControllerDidFinished(const std::string& text)
{
    // The scanned text is handed on as it came to the "scanResultDisplay" action, with this
    // controller as the host.
    Screens::perform("scanResultDisplay", {keys::text(text)}, shared());
}
