/*
 * One feed list ("me", "friend" or "all") paged by feed ids, plus the slide-tab container that
 * holds all three. The kind picks the endpoint by index, feedParameters turns the held items into
 * paging marks, and requestItems from the base appends or replaces the rows. feedsContainer builds
 * each list through the screen registry and falls back to create() when the registry gives no list
 * of this type.
 */
#include "users/QNVMyFeedTableVC.h"
#include "users/UserJson.h"

#include <limits>

#include "core/ApiUrl.h"
#include "core/CoreNotifications.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SlideSegmentController.h"
#include "users/MyFeedsCell.h"
#include "web/CSPortalParser.h"

namespace {

// The endpoint index for a feed kind; any other kind gives -1, for which requestFeeds sends
// nothing.
long feedIndex(const std::string& kind)
{
    if (kind == "me")
        return 0;
    if (kind == "friend")
        return 1;
    if (kind == "all")
        return 2;
    return -1;
}

}  // namespace

std::shared_ptr<QNVMyFeedTableVC> QNVMyFeedTableVC::create()
{
    return std::shared_ptr<QNVMyFeedTableVC>(new QNVMyFeedTableVC());
}

QNVMyFeedTableVC::~QNVMyFeedTableVC()
{
    pf::Log::info("MyFeedsTableVC dealloc");
}

void QNVMyFeedTableVC::viewDidLoad()
{
    UncachedPagedList::viewDidLoad();
    tableView()->registerClass<MyFeedsCell>("myFeedsCell");
    addHeader();
    // Comes after addHeader, because logHeaderStates returns at once while there is no header.
    logHeaderStates();
    addFooter();
}

void QNVMyFeedTableVC::beginRefreshing(RefreshBaseView& view)
{
    requestFeeds(true, view);
}

pf::Json QNVMyFeedTableVC::feedParameters(bool last) const
{
    // Pull-down asks from the top: begin 0 and "news" is the newest held id. Pull-up asks after
    // the held items: begin is their count and "last" is the oldest held id. Example: 20 items
    // held, the last with feed_id 512, pull-up: begin "20", last "512", news "0".
    const std::size_t held = itemCount();
    const std::int64_t begin = isPullDownRefreshing ? 0 : static_cast<std::int64_t>(held);
    // With nothing held, or on a pull-down, "last" stays the largest int64, so no id is cut off.
    std::int64_t lastId = std::numeric_limits<std::int64_t>::max();
    if (held > 0 && !isPullDownRefreshing)
        lastId = pf::json::intValue(itemAt(held - 1), "feed_id");
    std::int64_t news = 0;
    if (held > 0 && isPullDownRefreshing)
        news = pf::json::intValue(itemAt(0), "feed_id");
    return pf::Json{{"uid", VelmoUtil::getUdidStr()},
                    {"begin", std::to_string(begin)},
                    {"plen", "20"},
                    {"logined", VelmoUtil::isLogined() ? "yes" : "no"},
                    {"k", anyFeedStr},
                    {"kind", last ? "last" : ""},
                    {"last", std::to_string(lastId)},
                    {"news", std::to_string(news)}};
}

void QNVMyFeedTableVC::requestFeeds(bool last, RefreshBaseView& view)
{
    const long index = feedIndex(anyFeedStr);
    if (index < 0)
        return;
    requestItems(view, ApiUrl::myFeedsUrlStr(index), feedParameters(last));
}

std::shared_ptr<pf::TableViewCell> QNVMyFeedTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                          const pf::IndexPath& indexPath)
{
    // The cast relies on "myFeedsCell" being registered with MyFeedsCell in viewDidLoad.
    auto cell = std::dynamic_pointer_cast<MyFeedsCell>(tableView.dequeueReusableCellWithIdentifier("myFeedsCell", indexPath));
    const pf::Json& item = itemAt(indexPath.row);
    cell->fill(userjson::shown(item, "user_name"), userjson::shown(item, "title"),
               userjson::valueOf(item, "save_time"),
               pf::json::intValue(item, "tx_id"));
    return cell;
}

void QNVMyFeedTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    // An item that names no topic opens nothing: there is no page to show.
    if (auto postId = CSPortalParser::getPostIdFromCSStr(userjson::shown(itemAt(indexPath.row), "cs")))
        Screens::push("PostViewController", {keys::postId(*postId)}, self<QNVMyFeedTableVC>());
    // The table reloads after every tap, whether or not a topic page was opened.
    tableView.reloadData();
}

std::shared_ptr<pf::SlideSegmentController> QNVMyFeedTableVC::slideContainer(
    std::vector<std::shared_ptr<pf::ViewController>> pages, const std::string& title)
{
    auto container = pf::SlideSegmentController::create(std::move(pages));
    container->setTitle(title);
    // Indicator inset by 8 points on the left and right, in the theme colour.
    container->setIndicatorInsets({0, 8, 0, 8});
    container->setIndicatorColor(QNAppSetting::standardSetting().themeColorOrDefault());
    return container;
}

std::shared_ptr<pf::SlideSegmentController> QNVMyFeedTableVC::feedsContainer()
{
    // Clearing the stored count is what restarts the new-feed count from 0.
    pf::UserDefaults::standard().remove(notify::kFeedCount);
    struct Page {
        std::string title;
        const char* kind;
    };
    const Page pages[] = {{YTLocalizable::localized("@我的动态"), "me"},
                          {YTLocalizable::localized("朋友动态"), "friend"},
                          {QNAppSetting::standardSetting().unfocusName() + YTLocalizable::localized("动态"), "all"}};
    std::vector<std::shared_ptr<pf::ViewController>> lists;
    for (const auto& page : pages) {
        auto list = std::dynamic_pointer_cast<QNVMyFeedTableVC>(
            Screens::make("QNVMyFeedTableVC", {keys::anyFeedStr(page.kind)}));
        // No list of this type from the registry: a plain one is made and given its kind directly.
        if (!list) {
            list = create();
            list->anyFeedStr = page.kind;
        }
        list->setTitle(page.title);
        lists.push_back(list);
    }
    return slideContainer(std::move(lists), YTLocalizable::alone("动态"));
}
