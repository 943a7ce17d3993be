/*
 * Builds the contacts page as one flat list in dataArray: the request row, then a header for each
 * section, each followed by its people once they are fetched. showFlag decides whether a row
 * shows, and hidden rows get zero height, so opening or closing a section only flips flags and
 * reloads. Opening a section calls request, whose reply is counted into gfCnt, nfCnt or ufCnt and
 * inserted under the header by processResult. News notifications raise marks and set the tab
 * badge, and a log-in change rebuilds the rows and bumps generation_ so that older replies drop
 * themselves.
 */
#include "social/FriendViewController.h"

#include "core/ApiUrl.h"
#include "core/CoreNotifications.h"
#include "core/NetRequest.h"
#include "core/RowAt.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "social/FriendCells.h"
#include "social/NewMark.h"
#include "social/ProgressStrip.h"
#include "social/SocialNavigation.h"

namespace {

constexpr const char* kFuncItem = "funcitem";
constexpr const char* kTabItem = "friendTabItem";
constexpr const char* kPersonItem = "friendItemCell";
// These are the titles stored in the headers and matched by processUserNews, processResult and
// getFriendUrlKind; they are localized only when drawn. Their order gives the section index: 0, 1,
// 2.
constexpr const char* kSectionTitles[] = {"朋友", "网友", "陌生人"};

// A row is marked when its `news` count is anything but zero.
bool marked(const pf::Json& data)
{
    return pf::json::intValue(data, "news") != 0;
}

}  // namespace

FriendViewController::FriendViewController() : pf::TableViewController(pf::TableViewStyle::Plain) {}

std::shared_ptr<FriendViewController> FriendViewController::create()
{
    return std::shared_ptr<FriendViewController>(new FriendViewController());
}

FriendViewController::~FriendViewController()
{
    // Removes the two observers added in viewDidLoad.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void FriendViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    auto table = tableView();
    table->registerClass<FriendFuncItemCell>(kFuncItem);
    table->registerClass<FriendTabCell>(kTabItem);
    table->registerClass<FriendItemCell>(kPersonItem);
    // The rows are built before the first reload, with every section closed.
    initData();

    strip_ = ProgressStrip::install(*table);
    strip_->start();
    strip_->end();

    table->reloadData();
    UITableViewSeparator::bottomSeparatorHidden(*table);
    auto& center = pf::NotificationCenter::defaultCenter();
    center.observe(self<FriendViewController>(), notify::kUserNews, nullptr,
                   [](FriendViewController& page, const pf::Notification& n) { page.processUserNews(n.userInfo); });
    center.observe(self<FriendViewController>(), notify::kUserLoginStatus, nullptr,
                   [](FriendViewController& page, const pf::Notification&) { page.processUserLoginStatus(); });
    // Runs once with no counts, so the badge and the table start from the current rows.
    processUserNews(nullptr);
}

void FriendViewController::initData()
{
    dataArray.clear();
    // The request row keeps a localized title and is built shown. The headers keep the raw title
    // and start closed, with showFlag false.
    dataArray.push_back({{{"title", YTLocalizable::localized("好友请求")},
                          {"img", "nps_friend_req.png"},
                          {"desc", YTLocalizable::localized("处理好友请求")},
                          {"news", 0}},
                         FriendDataItem::kRequestRow,
                         true});
    for (const char* title : kSectionTitles)
        dataArray.push_back({{{"title", title}, {"news", 0}}, FriendDataItem::kHeader, false});
}

int* FriendViewController::countFor(int index)
{
    // Any index other than 0 or 1 maps to the strangers' count.
    switch (index) {
    case 0:
        return &gfCnt;
    case 1:
        return &nfCnt;
    default:
        return &ufCnt;
    }
}

int FriendViewController::getFriendUrlKind(const std::string& title)
{
    // Any title other than the first two is treated as strangers, 2.
    if (title == "朋友")
        return 0;
    if (title == "网友")
        return 1;
    return 2;
}

void FriendViewController::processUserNews(const pf::Json& userInfo)
{
    const std::int64_t requests = pf::json::intValue(userInfo, "freq_cnt");
    const std::int64_t friends = pf::json::intValue(userInfo, "gf_new");
    const std::int64_t netFriends = pf::json::intValue(userInfo, "nf_new");
    // A zero count keeps a mark already raised: only a tap or a rebuild clears it.
    for (auto& item : dataArray) {
        // Example: freq_cnt 3 with gf_new 0 sets the request row's news to 3 and leaves the 朋友
        // header's mark as it was. The headers are compared by the raw stored title, which is why
        // initData keeps it unlocalized.
        if (item.flag == FriendDataItem::kRequestRow && requests != 0)
            item.data["news"] = requests;
        else if (item.flag == FriendDataItem::kHeader && item.data["title"] == "朋友" && friends != 0)
            item.data["news"] = friends;
        else if (item.flag == FriendDataItem::kHeader && item.data["title"] == "网友" && netFriends != 0)
            item.data["news"] = netFriends;
    }
    // The badge adds feed_cnt and umsg_new to the three counts above. freq_cnt 2 and gf_new 1 give
    // "3", and a sum below 1 clears the badge with an empty string.
    const std::int64_t sum = pf::json::intValue(userInfo, "feed_cnt") + requests +
                             pf::json::intValue(userInfo, "umsg_new") + friends + netFriends;
    // The badge is set only when the page sits in a navigation controller.
    if (auto holder = navigationController())
        holder->tabBarItem()->setBadgeValue(sum < 1 ? std::string() : std::to_string(sum));
    if (auto table = tableView())
        table->reloadData();
}

void FriendViewController::processUserLoginStatus()
{
    // generation_ is bumped first, so every reply already in flight drops itself. The counts are
    // zeroed so each section fetches again the next time it opens.
    ++generation_;
    initData();
    gfCnt = nfCnt = ufCnt = 0;
    tableView()->reloadData();
}

void FriendViewController::request(int index, int begin)
{
    // A section still being fetched is asked again when it is opened again.
    if (*countFor(index) > begin)
        return;
    // Example: opening 朋友 calls request(0, 0). With gfCnt at 0 the request goes out, and a reply
    // of 12 people sets gfCnt to 12. Reopening then finds 12 > 0 and asks nothing, while a section
    // that came back empty stays at 0 and is asked again each time.
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()}, {"begin", begin}, {"len", kListLength},
                                 {"plen", kListLength}};
    NetRequest().urlStr(ApiUrl::friendListUrlStr(index), parameters,
                        [self = self<FriendViewController>(), index, begin, generation = generation_](const pf::Json& reply) {
                            // A reply for the rows before a log-in change belongs to nobody now.
                            if (generation != self->generation_)
                                return;
                            // Here a `ret` of 0 is the failure. Nothing is counted, so the next
                            // opening asks again.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("friend list %d failed, msg:%s", index,
                                              pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The count is rechecked after parsing and raised before processResult
                            // inserts, so of two replies for the same section and begin, only the
                            // first that brings rows is inserted.
                            const pf::Json* list = pf::json::find(reply, "list");
                            // A reply without an array `list` counts as zero rows.
                            const pf::Json rows = list && list->is_array() ? *list : pf::Json::array();
                            // The same people from a second fetch of the section would show twice.
                            if (*self->countFor(index) > begin)
                                return;
                            *self->countFor(index) += static_cast<int>(rows.size());
                            self->processResult(index, rows);
                        });
}

void FriendViewController::processResult(int index, const pf::Json& list)
{
    // The clamp keeps the index inside kSectionTitles, and the header is found by its stored
    // title.
    const std::string title = kSectionTitles[std::clamp(index, 0, 2)];
    for (std::size_t at = 0; at < dataArray.size(); ++at) {
        const FriendDataItem& header = dataArray[at];
        if (header.flag != FriendDataItem::kHeader || pf::json::describe(header.data, "title") != title)
            continue;
        // New people take their header's showFlag, so a section closed before its reply arrives
        // keeps them hidden until it is reopened.
        const bool shown = header.showFlag;
        std::size_t j = 0;
        for (const auto& person : list) {
            if (!person.is_object())
                continue;
            // j counts only the objects inserted, so the people land right after the header in
            // reply order, with non-object entries skipped.
            dataArray.insert(dataArray.begin() + static_cast<std::ptrdiff_t>(at + 1 + j),
                             FriendDataItem{person, FriendDataItem::kPerson, shown});
            ++j;
        }
        // Only the first matching header receives the rows.
        break;
    }
    tableView()->reloadData();
}

int FriendViewController::numberOfRowsInSection(pf::TableView&, int)
{
    // A single section: every entry of dataArray is a table row, hidden ones included.
    return static_cast<int>(dataArray.size());
}

double FriendViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // Heights: a header is 45, the request row 53 and a person 70, while a hidden row or an index
    // outside the list gets 0.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArray.size()))
        return 0;
    const FriendDataItem& item = dataArray[indexPath.row];
    switch (item.flag) {
    case FriendDataItem::kHeader:
        return 45;
    case FriendDataItem::kRequestRow:
        return item.showFlag ? 53 : 0;
    default:
        return item.showFlag ? 70 : 0;
    }
}

std::shared_ptr<pf::TableViewCell> FriendViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                              const pf::IndexPath& indexPath)
{
    // A row gone from the list reads as a hidden person row of no height.
    const FriendDataItem& item = rowAt(dataArray, indexPath.row);
    std::shared_ptr<pf::TableViewCell> cell;
    if (item.flag == FriendDataItem::kRequestRow) {
        auto funcCell = std::static_pointer_cast<FriendFuncItemCell>(tableView.dequeueReusableCellWithIdentifier(kFuncItem, indexPath));
        funcCell->tipsLabel->setText(pf::json::describe(item.data, "title"));
        funcCell->descText->setText(pf::json::describe(item.data, "desc"));
        funcCell->imgView->setImage(pf::Image::named(pf::json::describe(item.data, "img")));
        funcCell->newsTips->setHidden(!marked(item.data));
        cell = funcCell;
    } else if (item.flag == FriendDataItem::kHeader) {
        auto tabCell = std::static_pointer_cast<FriendTabCell>(tableView.dequeueReusableCellWithIdentifier(kTabItem, indexPath));
        tabCell->label->setText(YTLocalizable::localized(pf::json::describe(item.data, "title")));
        if (item.showFlag) {
            // The open and closed arrows differ in frame as well as image: 9×11 at (12, 17) when
            // open, 11×9 at (11, 19) when closed.
            tabCell->arrowImg->setFrame({12, 17, 9, 11});
            tabCell->arrowImg->setImage(pf::Image::named("展开_通讯录.png"));
        } else {
            tabCell->arrowImg->setFrame({11, 19, 11, 9});
            tabCell->arrowImg->setImage(pf::Image::named("收缩_通讯录.png"));
        }
        tabCell->newsTips->setHidden(!marked(item.data));
        cell = tabCell;
    } else {
        auto person = std::static_pointer_cast<FriendItemCell>(tableView.dequeueReusableCellWithIdentifier(kPersonItem, indexPath));
        // Only a record whose two marks are both null is plain; a missing mark counts as news. A
        // plain name shows as it came, a missing or null one as nothing.
        const bool isNew = !(pf::json::isNull(item.data, "nf_new") && pf::json::isNull(item.data, "gf_new"));
        if (isNew)
            person->titleLabel->setAttributedText(NewMark::markedName(pf::json::describe(item.data, "name"),
                                                                      person->titleLabel->font(), pf::Color::black()));
        else if (const pf::Json* name = pf::json::find(item.data, "name"))
            person->titleLabel->setText(pf::json::scalarText(*name).value_or(""));
        else
            person->titleLabel->setText("");
        // The whole id: a number past 32 bits would otherwise show as some other user's.
        person->descLabel->setText(YTLocalizable::localized("用户") + "UID:" +
                                   std::to_string(pf::json::intValue(item.data, "uid")));
        person->imgView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(item.data, "tx_id"), 100),
                                         pf::Image::named("nm"));
        cell = person;
    }
    // The cell takes the row's own height and is hidden at 0, so the people of a closed section
    // draw nothing.
    const double height = heightForRowAtIndexPath(tableView, indexPath);
    cell->setFrame({0, 0, cell->frame().width(), height});
    cell->setHidden(height == 0);
    return cell;
}

void FriendViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArray.size()))
        return;
    FriendDataItem& item = dataArray[indexPath.row];
    if (item.flag == FriendDataItem::kRequestRow) {
        intoFriendReq();
        // The request row's mark clears on tap, and the reload at the end shows it cleared.
        item.data["news"] = 0;
    } else if (item.flag == FriendDataItem::kHeader) {
        item.showFlag = !item.showFlag;
        const bool open = item.showFlag;
        // Sets every row after the header up to the next header, or to the end for 陌生人. The
        // request row comes before all headers and is never touched.
        for (std::size_t at = indexPath.row + 1; at < dataArray.size() && dataArray[at].flag != FriendDataItem::kHeader; ++at)
            dataArray[at].showFlag = open;
        // Only opening clears the header's mark and asks for the section from row 0; request
        // itself skips a section already fetched.
        if (open) {
            dataArray[indexPath.row].data["news"] = 0;
            request(getFriendUrlKind(pf::json::describe(item.data, "title")), 0);
        }
    } else {
        // The uid is passed to the user page as text.
        intoUserPage(pf::json::describe(item.data, "uid"));
    }
    tableView.reloadData();
}

void FriendViewController::intoFriendReq()
{
    Screens::push("FriendReqsViewController", {keys::title(YTLocalizable::localized("好友请求"))},
                  self<FriendViewController>());
}

void FriendViewController::intoUserPage(const std::string& userId)
{
    SocialNavigation::intoUserPage(self<FriendViewController>(), userId);
}
