/*
 * Shows a user's topics in a refreshable table. Pulls go through requestPage with the
 * lbbs/user_posts action, fifteen per page, and feed append, which turns each JSON row into a Post
 * and marks topics that PostLockedSQL already records as locked. The first row count fills
 * dataList from the cache under cacheKey, so cached topics show before any request answers. Each
 * row's menu button records the row's topic id, and replyManagerView later finds that topic again
 * by id to like, collect or report it.
 */
#include "users/PersonageTopicTableVC.h"

#include "core/Post.h"
#include "core/PostLockedSQL.h"
#include "core/Praise.h"
#include "core/QNCollection.h"
#include "core/QNPraise.h"
#include "core/ReportPost.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "home/PindaoHomeNewsCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "reading/QNPostJumpTool.h"

namespace {

constexpr const char* kTopicsAction = "lbbs/user_posts";

}  // namespace

std::shared_ptr<PersonageTopicTableVC> PersonageTopicTableVC::create()
{
    return std::shared_ptr<PersonageTopicTableVC>(new PersonageTopicTableVC());
}

std::string PersonageTopicTableVC::cacheKey() const
{
    // The key holds the user id, so each person's cached topics stay apart; user 42 gives
    // lbbs/user_posts#uid:42.
    return std::string(kTopicsAction) + "#uid:" + userId;
}

void PersonageTopicTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    table->registerClass<PindaoHomeNewsCell>("PindaoHomeNewsCell");
    // The relation bar (friend and chat buttons): of no height until the relation is known, then
    // it installs itself again as the header.
    relationBar = AddFriendView::create({0, 0, table->bounds().width(), 0}, userId);
    relationBar->delegate = self<PersonageTopicTableVC>();
    table->setTableHeaderView(relationBar);
    addHeader();
    addFooter();
}

void PersonageTopicTableVC::beginRefreshing(RefreshBaseView& view)
{
    requestPost(view);
}

void PersonageTopicTableVC::requestPost(RefreshBaseView& view)
{
    // held is 0 while no list exists yet, so a first load asks from whatever offset pageBegin
    // gives for 0.
    const std::size_t held = dataList ? dataList->size() : 0;
    requestPage(view, kTopicsAction,
                pf::Json{{"uid", userId},
                         {"begin", pageBegin(held)},
                         {"plen", "15"},
                         {"need_flag", "true"},
                         {"need_img", "true"},
                         {"need_imgs", "yes"},
                         {"need_whs", "yes"}},
                "list", cacheKey(), [this](const pf::Json& rows, bool replace) {
                    // A replacing reply or a list never made starts a fresh vector; otherwise the
                    // page goes after what is already held.
                    if (replace || !dataList)
                        dataList.emplace();
                    append(rows);
                });
}

void PersonageTopicTableVC::append(const pf::Json& rows)
{
    PostLockedSQL marks;
    for (const auto& item : rows) {
        if (!item.is_object())
            continue;
        // Rows that are not objects or do not parse into a Post are skipped, so the list can be
        // shorter than the reply.
        auto post = Post::getPostByJson(item, 60);
        if (!post)
            continue;
        // Posts without an id are never marked locked.
        if (post->postId && marks.isExistingByPostId(*post->postId))
            post->isLocked = true;
        dataList->push_back(post);
    }
}

int PersonageTopicTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    // On the first call the list is built from the cached rows; later calls only count. An empty
    // cache still leaves a present, empty list, so the cache is read just once.
    if (!dataList) {
        dataList.emplace();
        append(cachedRows(cacheKey(), "list"));
    }
    return static_cast<int>(dataList->size());
}

double PersonageTopicTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // Rows outside the list get height 0 instead of indexing past its end.
    if (!dataList || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList->size()))
        return 0;
    return PindaoHomeNewsCell::getCellHeightByPost(*(*dataList)[indexPath.row]);
}

std::shared_ptr<pf::TableViewCell> PersonageTopicTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                               const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(
        tableView.dequeueReusableCellWithIdentifier("PindaoHomeNewsCell", indexPath));
    // Without data for the row, the dequeued cell is returned unfilled.
    if (!dataList || indexPath.row >= static_cast<int>(dataList->size()))
        return cell;
    cell->setDataSource((*dataList)[indexPath.row]);
    // The row is kept in the button's tag and read back in clickedManagerBtn.
    cell->managerBtn->setTag(indexPath.row);
    // A reused cell keeps the targets from its earlier fills; clearing them first means a tap runs
    // the handler once.
    cell->managerBtn->removeAllTargets();
    cell->managerBtn->addTarget(pf::weakBind(self<PersonageTopicTableVC>(),
                                             [](PersonageTopicTableVC& tab, pf::Control& sender) {
                                                 tab.clickedManagerBtn(static_cast<pf::Button&>(sender));
                                             }),
                                pf::ControlEvent::TouchUpInside);
    return cell;
}

void PersonageTopicTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (!dataList || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList->size()))
        return;
    const Post& post = *(*dataList)[indexPath.row];
    // Opens the topic by its id and row, passing the post URL or an empty string when it has none.
    QNPostJumpTool::intoPage(post.postId, indexPath.row, {}, self<PersonageTopicTableVC>(),
                             post.postUrl.value_or(""));
}

void PersonageTopicTableVC::clickedManagerBtn(pf::Button& button)
{
    // The tag is checked against the list's bounds; a row out of range leaves selectedPostId
    // empty.
    selectedRow = button.tag();
    selectedPostId.clear();
    if (dataList && selectedRow >= 0 && selectedRow < static_cast<long>(dataList->size()))
        selectedPostId = (*dataList)[selectedRow]->postId.value_or("");
    // A button no longer inside a view opens no menu.
    if (!button.superview())
        return;
    // The bar opens beside its button as on the home lists, for a row anywhere in the window.
    auto menu = ReplyManagerView::initWithButtonTitles(
        {YTLocalizable::alone("赞"), YTLocalizable::alone("收藏"), YTLocalizable::alone("举报")},
        self<ReplyManagerViewDelegate>(), ReplyManagerView::originBesideRowButton(button));
    menu->show();
}

void PersonageTopicTableVC::replyManagerView(ReplyManagerView&, const std::string& title)
{
    pf::Log::info("title:%s", title.c_str());
    // The menu acts on the topic it was opened on, wherever the rebuilt list holds it now.
    const auto row = dataList ? rowOfTopic(*dataList, selectedPostId) : std::nullopt;
    if (!row)
        return;
    const auto post = (*dataList)[*row];
    const std::string postId = post->postId.value_or("");
    const std::string author = post->uid.value_or("");
    // Likes and collects report back through this toast, which shows the server's message over
    // this tab whatever the outcome.
    auto toast = [tab = self<PersonageTopicTableVC>()](bool, const std::string& message,
                                                       const std::optional<TopicActionError>&) {
        Praise::hudShowTextOnly(message, tab);
    };
    if (title == YTLocalizable::alone("赞"))
        QNPraise::praiseWithKindId(postId, author, VelmoUtil::getUdidStr(), 1, toast);
    else if (title == YTLocalizable::alone("收藏"))
        QNCollection::collectionWithKindId(postId, author, VelmoUtil::getUdidStr(), 1, toast);
    else if (title == YTLocalizable::alone("举报")) {
        // The report is kept in a member, so it stays alive after this call while the report runs.
        report = ReportPost::initWithWithPostId(postId, author, "1", self<PersonageTopicTableVC>());
        report->startReport();
    }
}
