/*
 * Implements what the home tab's topic lists share on top of the paged-list base. The rows in
 * dataList start empty and unset, are first filled from the reply cache when the table asks how
 * many there are, and are then replaced or extended by each page that requestPage delivers. The
 * cell class comes from cellKind() and, for plain lists, from the list style fixed in viewDidLoad,
 * so registration and dequeueing must use the same identifiers. The row menu and the topic page's
 * reports find their topic again by its id, because a pull-down may have replaced the rows since
 * the menu or page was opened.
 */
#include "home/HomeTopicListVC.h"

#include "core/PostLockedSQL.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/QNCollection.h"
#include "core/QNPraise.h"
#include "core/ReportPost.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "home/HotActivityPindaoTableCell3.h"
#include "home/HotPhotoPindaoTableCell.h"
#include "home/PindaoHomeNewsCell.h"
#include "home/QNSarvoPostCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "reading/QNPostJumpTool.h"

void HomeTopicListVC::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    // The rows keep the style they were registered with, whatever a later settings document says.
    sarvoStyle_ = QNAppSetting::standardSetting().naviCellStyle() == 1;
    addHeader();
    addFooter();
    auto table = tableView();
    // These identifiers are the ones cellForRowAtIndexPath dequeues and casts to a cell class, so
    // a change here must be matched there.
    switch (cellKind()) {
    case CellKind::ListStyle:
        if (sarvoStyle())
            table->registerClass<QNSarvoPostCell>("QNSarvoPostCell");
        else
            table->registerClass<PindaoHomeNewsCell>("PindaoHomeNewsCell");
        break;
    case CellKind::Activity:
        table->registerClass<HotActivityPindaoTableCell3>("HotActivityPindaoTableCell3");
        break;
    case CellKind::Photo:
        table->registerClass<HotPhotoPindaoTableCell>("HotPhotoPindaoTableCell");
        break;
    }
    // The picture rows keep the list base's lines between them; the topic rows draw their own.
    if (cellKind() != CellKind::Photo)
        table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // The pull-down band waits above the rows: the page shows none of it over the title bar.
    table->setClipsToBounds(true);
    table->setBackgroundColor(pf::Color::rgb255(239, 239, 239));
}

std::string HomeTopicListVC::appKind() { return pf::Bundle::main().string("app_kind").value_or(""); }


void HomeTopicListVC::requestPost(RefreshBaseView& view)
{
    // With replace set, the old rows are dropped before the page is added; otherwise the page is
    // appended. The list is also created if a page arrives before the table has ever asked for the
    // row count. pageArrived runs first, so rowsHeld() there still counts the rows from before the
    // page.
    requestPage(view, actionPath(), parameters(), rowsKey(), urlCacherStr(),
                [this](const pf::Json& rows, bool replace) {
                    pageArrived(replace);
                    if (replace || !dataList)
                        dataList.emplace();
                    appendItems(rows);
                });
}

std::shared_ptr<Post> HomeTopicListVC::topicFromItem(const pf::Json& item) const
{
    if (!item.is_object())
        return nullptr;
    // A positive width is passed on to getPostByJson; a width of 0 takes the form without one.
    auto post = pictureWidth() > 0 ? Post::getPostByJson(item, pictureWidth()) : Post::getPostByJson(item);
    // The locked mark comes from the local store by id, so a topic without an id is never marked
    // locked.
    if (post->postId && PostLockedSQL().isExistingByPostId(*post->postId))
        post->isLocked = true;
    return post;
}

void HomeTopicListVC::appendItems(const pf::Json& items)
{
    // A missing or non-array rows value adds nothing. Items that are not objects are skipped
    // because topicFromItem returns none for them.
    if (!items.is_array())
        return;
    for (const pf::Json& item : items)
        if (auto post = topicFromItem(item))
            dataList->push_back(std::move(post));
}

int HomeTopicListVC::numberOfRowsInSection(pf::TableView&, int)
{
    // The cache is read only at this first count. dataList is created before appendItems is
    // called, because appendItems pushes into it without checking that it exists.
    if (!dataList) {
        dataList.emplace();
        appendItems(cachedRows(urlCacherStr(), rowsKey()));
    }
    return static_cast<int>(dataList->size());
}

std::shared_ptr<Post> HomeTopicListVC::topicAt(std::int64_t row) const
{
    // Negative or past-the-end rows give none, for example a tag of -1 or a row removed since its
    // button was tagged.
    if (!dataList || row < 0 || row >= std::int64_t(dataList->size()))
        return nullptr;
    return (*dataList)[std::size_t(row)];
}

double HomeTopicListVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    auto post = topicAt(indexPath.row);
    // A row that has no topic anymore collapses to zero height.
    if (!post)
        return 0;
    switch (cellKind()) {
    case CellKind::Activity:
        return HotActivityPindaoTableCell3::getCellHeightByPost(*post);
    case CellKind::Photo:
        return HotPhotoPindaoTableCell::kRowHeight;
    case CellKind::ListStyle:
        break;
    }
    return sarvoStyle() ? QNSarvoPostCell::getCellHeightByPost(*post) : PindaoHomeNewsCell::getCellHeightByPost(*post);
}

std::shared_ptr<pf::TableViewCell> HomeTopicListVC::cellForRowAtIndexPath(pf::TableView& table,
                                                                          const pf::IndexPath& indexPath)
{
    auto post = topicAt(indexPath.row);
    switch (cellKind()) {
    case CellKind::Photo: {
        auto cell = std::dynamic_pointer_cast<HotPhotoPindaoTableCell>(
            table.dequeueReusableCellWithIdentifier("HotPhotoPindaoTableCell", indexPath));
        cell->setDataSource(post);
        return cell;
    }
    case CellKind::Activity: {
        auto cell = std::dynamic_pointer_cast<QNPostListCell>(
            table.dequeueReusableCellWithIdentifier("HotActivityPindaoTableCell3", indexPath));
        cell->setPost(post);
        cell->setNeedsLayout();
        return cell;
    }
    case CellKind::ListStyle:
        break;
    }
    if (sarvoStyle()) {
        auto cell = std::dynamic_pointer_cast<QNPostListCell>(table.dequeueReusableCellWithIdentifier("QNSarvoPostCell", indexPath));
        cell->setPost(post);
        cell->setNeedsLayout();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(
        table.dequeueReusableCellWithIdentifier("PindaoHomeNewsCell", indexPath));
    // prepareTopic edits the shared Post, so its change also stays with the topic in dataList.
    if (post)
        prepareTopic(*post);
    cell->setPost(post);
    cell->setNeedsLayout();
    // Cells are reused, so the button's visibility, tag and target are reset on every row.
    // Otherwise a recycled cell would keep an earlier row's tag and target. The tag carries the
    // row to clickedManagerBtn.
    cell->managerBtn->setHidden(!topicActions());
    cell->managerBtn->setTag(indexPath.row);
    cell->managerBtn->removeAllTargets();
    if (topicActions())
        cell->managerBtn->addTarget(pf::weakBind(self<HomeTopicListVC>(), &HomeTopicListVC::clickedManagerBtn),
                                    pf::ControlEvent::TouchUpInside);
    return cell;
}

void HomeTopicListVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    auto post = topicAt(indexPath.row);
    if (!post)
        return;
    std::any delegate;
    // Only plain topic lists with actions pass themselves in, so only they receive counts and
    // deletions back from the topic page.
    if (topicActions() && cellKind() == CellKind::ListStyle)
        delegate = weakSelf<PostViewControllerDelegate>();
    QNPostJumpTool::intoPage(post->postId, indexPath.row, delegate, self<pf::ViewController>(),
                             post->postUrl.value_or(""));
}

void HomeTopicListVC::clickedManagerBtn(pf::View& button)
{
    auto post = topicAt(button.tag());
    if (!post)
        return;
    // The id is what replyManagerView uses later; the row number may be stale by the time a menu
    // button is chosen.
    selectedRow = button.tag();
    selectedPostId = post->postId.value_or("");
    const std::vector<std::string> titles = {YTLocalizable::alone("赞"), YTLocalizable::alone("收藏"),
                                             YTLocalizable::alone("举报")};
    ReplyManagerView::initWithButtonTitles(titles, weakSelf<ReplyManagerViewDelegate>(),
                                           ReplyManagerView::originBesideRowButton(button))
        ->show();
}

void HomeTopicListVC::replyManagerView(ReplyManagerView&, const std::string& title)
{
    // The menu acts on the topic it was opened for, wherever that row is now; a topic that
    // left the list (a pull-down replaced the rows) gets nothing.
    auto row = rowOfPostId(selectedPostId);
    if (!row)
        return;
    // rowOfPostId only returns rows inside dataList, so this index is in range.
    const Post& post = *(*dataList)[*row];
    const std::string postId = post.postId.value_or("");
    const std::string uid = post.uid.value_or("");
    // Each action's completion shows its message as a text-only notice over this list, whether it
    // succeeded or failed. The success flag and the error are ignored.
    auto toast = pf::keepBind(self<HomeTopicListVC>(), [](HomeTopicListVC& list, bool, const std::string& message,
                                                           const std::optional<TopicActionError>&) {
        Praise::hudShowTextOnly(message, list.self<pf::ViewController>());
    });
    // The choice is matched against the same localized titles the menu was built with in
    // clickedManagerBtn, so the two lists of titles must stay identical.
    if (title == YTLocalizable::alone("赞")) {
        QNPraise::praiseWithKindId(postId, uid, VelmoUtil::getUdidStr(), QNPraise::kTopic, toast);
    } else if (title == YTLocalizable::alone("收藏")) {
        QNCollection::collectionWithKindId(postId, uid, VelmoUtil::getUdidStr(), 1, toast);
    } else if (title == YTLocalizable::alone("举报")) {
        report = ReportPost::initWithWithPostId(postId, uid, "1", self<pf::ViewController>());
        report->startReport();
    }
}

std::optional<std::size_t> HomeTopicListVC::rowOfPostId(const std::string& postId) const
{
    return dataList ? rowOfTopic(*dataList, postId) : std::nullopt;
}

std::optional<std::size_t> HomeTopicListVC::reportedRow(const PostViewController& page, std::int64_t index) const
{
    const std::string postId = page.postID.value_or("");
    // For example, a topic page is opened from row 3, and a pull-down then puts another topic on
    // row 3 and this one on row 7. The result is 7; if the topic is gone entirely, the result is
    // none.
    if (auto post = topicAt(index); post && post->postId.value_or("") == postId)
        return std::size_t(index);
    return rowOfPostId(postId);
}

void HomeTopicListVC::postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post* counts)
{
    auto row = reportedRow(page, index);
    if (!row)
        return;
    // Without counts, the table is only reloaded.
    if (counts)
        (*dataList)[*row]->takeCounts(*counts);
    tableView()->reloadData();
}

void HomeTopicListVC::postViewControllerDeleteWithIndex(PostViewController& page, std::int64_t index)
{
    auto row = reportedRow(page, index);
    if (!row)
        return;
    // The row is the one reportedRow found by id, not necessarily the index the topic page
    // reported.
    dataList->erase(dataList->begin() + std::ptrdiff_t(*row));
    tableView()->reloadData();
}
