/*
 * Shows one topic in a two-section table: the topic in a header view, a likers row in section 0,
 * and its replies and sub-replies flattened into one list in section 1. The first topic request
 * also brings the first ten replies, and the pull-up footer asks for further pages from the last
 * group held. The reply order can be reversed, and liking, collecting, deleting, reporting,
 * sharing, picture taps and telephone links are handled here too. The counters listRestarts_,
 * praiseAsked_ and orderSwitches_, with the flags sortNow, pageOut_, pageAgain_ and
 * firstPageOwed_, decide whether an answer that arrives late still belongs to the list now shown
 * or is dropped. Every row carries a range of {group, k}, where k is 0 for a reply and 1, 2 and so
 * on for its sub-replies. Paging, the refetch after a comment and deletion all depend on that
 * numbering.
 */
#include "reading/PostViewController.h"

#include <cmath>
#include <utility>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/RefreshFooterView.h"
#include "core/QNCollection.h"
#include "core/QNPraise.h"
#include "core/ReportPost.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WebAddress.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/services/AnalyticsService.h"
#include "platform/text/Regex.h"
#include "platform/text/Utf16.h"
#include "platform/foundation/Http.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "reading/PostVisitorsCell.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"
#include "reading/QNRichTextView.h"
#include "reading/ReadingNotifications.h"
#include "web/CSHistory.h"
#include "writing/SubReplyDelegate.h"

namespace {

// Height of the like/reply bar at the bottom of the page, also used as the table's bottom inset so
// the last row can scroll clear of the bar.
constexpr double kBarHeight = 44;
// Seconds a failure toast stays up before the page pops itself.
constexpr double kPopDelay = 1.5;

// The width replies are measured for: the text column of the reply rows.
double replyContentWidth()
{
    // Follows the screen width, not the view's: on a 320-point-wide screen this gives 248.
    return pf::kScreenWidth - 62 - 10;
}

// True only when the key is present and equals 1. A missing key or any other value is treated as
// an ordinary failure, not as the end of the list.
bool hasNotHave(const pf::Json& reply)
{
    return pf::json::has(reply, "not_have") && pf::json::intValue(reply, "not_have") == 1;
}

}  // namespace

// The page is owned by a shared pointer from the start, because its callbacks capture it through
// strong and weak self handles.
std::shared_ptr<PostViewController> PostViewController::create()
{
    return std::shared_ptr<PostViewController>(new PostViewController());
}

// The order matters: the table and the bar come first, then initUI lays its mask over both,
// addFooter attaches to the table, and only then is the topic requested.
void PostViewController::viewDidLoad()
{
    // Pages pushed from here get a back button with an empty title.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The weak bind lets the bar button call the page without keeping it alive.
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithImage(
        pf::Image::named("更多操作_帖子_查看话题.png"), pf::BarButtonItemStyle::Bordered,
        pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.managerBtnClicked(); })));

    // The page starts below the navigation bar, so the table's top is the topic's top.
    edgesForExtendedLayout = pf::RectEdge::None;
    // Bounds are read once here; after that, autoresizing keeps the table and the bar in step with
    // the view.
    const pf::Rect bounds = view()->bounds();
    tableView_ = pf::TableView::create(bounds, pf::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(pf::Color::white());
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // The page serves both roles for the table: two sections, the likers row and the flat reply
    // list.
    tableView_->setDataSource(self<pf::TableViewDataSource>());
    tableView_->setDelegate(self<pf::TableViewDelegate>());
    view()->addSubview(tableView_);

    // The bar sits on the view's bottom edge, and its flexible top margin keeps it there when the
    // view is resized.
    zanView_ = PostZanAndReplyView::create({0, bounds.size.height - kBarHeight, pf::kScreenWidth, kBarHeight});
    zanView_->setAutoresizingMask(pf::Autoresizing::FlexibleTopMargin | pf::Autoresizing::FlexibleWidth);
    zanView_->delegate = self<PostZanAndReplyViewDelegate>();
    view()->addSubview(zanView_);
    // Without this inset the last reply would stay hidden under the bar.
    tableView_->setContentInset({0, 0, kBarHeight, 0});

    // Every topic page hears of every tapped picture; only the page that sent it opens the
    // viewer, so two pages on the stack never open two viewers.
    pf::NotificationCenter::defaultCenter().observe(self<PostViewController>(), reading::kClickedPostImage, nullptr,
                                                    [](PostViewController& page, const pf::Notification& n) {
                                                        // The handler drops notifications sent by other
                                                        // pages, so each page reacts only to its own taps.
                                                        page.clickedImage(n);
                                                    });

    // The mask is added after the table and the bar, so it covers both until loadedPostInfo
    // removes it.
    initUI();
    // The footer needs tableView_ to exist already.
    addFooter();
    // Asks for the topic and its first reply page; the mask and spinner stay until the answer is
    // handled.
    requestPostInfo();

    // A custom title view replaces the plain title so it can take the double tap.
    auto titleLabel = pf::Label::create({0, 0, 200, 44});
    titleLabel->setText(YTLocalizable::localized("查看话题"));
    titleLabel->setTextColor(pf::Color::white());
    titleLabel->setTextAlignment(pf::TextAlignment::Center);
    titleLabel->setFont(pf::Font::fontWithName("HelveticaNeue-Bold", 17));
    titleLabel->setUserInteractionEnabled(true);
    // A double tap on the title scrolls to the top and then reloads the topic; see backToTop.
    auto doubleTap = pf::TapGestureRecognizer::create(
        pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.backToTop(); }));
    doubleTap->numberOfTapsRequired = 2;
    titleLabel->addGestureRecognizer(doubleTap);
    navigationItem()->setTitleView(titleLabel);
}

// Covers the page with a white mask and a spinner. loadedPostInfo removes it on success; on
// failure it stays while popLater takes the page away.
void PostViewController::initUI()
{
    setTitle(YTLocalizable::localized("查看话题"));
    UITableViewSeparator::bottomSeparatorHidden(*tableView_);
    maskView_ = pf::View::create(view()->bounds());
    maskView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    maskView_->setBackgroundColor(pf::Color::white());
    activityInd_ = pf::ActivityIndicatorView::create(pf::ActivityIndicatorViewStyle::Gray);
    // The spinner is centred once, using the mask's size at creation.
    activityInd_->setCenter(maskView_->bounds().center());
    activityInd_->startAnimating();
    maskView_->addSubview(activityInd_);
    view()->addSubview(maskView_);
}

// footer_ exists only once addFooter has run, so a page whose view never loaded has nothing to
// release.
PostViewController::~PostViewController()
{
    if (footer_)
        footer_->free();
}

// The footer's refreshing block is the only caller that passes a refresh view to requestReplys,
// which lets a dropped or refused page end the footer's spinner.
void PostViewController::addFooter()
{
    // Pulling up past the last row asks for the next page.
    footer_ = RefreshFooterView::footer();
    footer_->setScrollView(tableView_);
    // The weak bind means the footer's block never keeps the page alive.
    footer_->setBeginRefreshingBlock(pf::weakBind(self<PostViewController>(), [](PostViewController& page, RefreshBaseView&) {
        page.requestReplys(page.footer_);
    }));
}

// Text-only toast attached to this page.
void PostViewController::showToast(const std::string& text)
{
    Praise::hudShowTextOnly(text, self<PostViewController>());
}

// Pops only when the page is still on top when the delay ends. If the user has already left, or
// pushed another page over it, nothing is popped, so some other page is never popped by mistake.
void PostViewController::popLater()
{
    pf::dispatchAfter(kPopDelay, pf::weakBind(self<PostViewController>(), [](PostViewController& page) {
                          if (auto nav = page.navigationController())
                              if (nav->topViewController().get() == &page)
                                  nav->popViewControllerAnimated(true);
                      }));
}

// Requests the topic together with the first ten replies in normal order (begin 0, len 10). A
// missing postID is stored as "-1" and kept.
void PostViewController::requestPostInfo()
{
    if (!postID)
        postID = "-1";
    QNAppSetting& setting = QNAppSetting::standardSetting();
    pf::Json params = {{"post_id", *postID},
                       {"uid", VelmoUtil::getUdidStr()},
                       {"need_pm", "true"},
                       {"gps_lng", setting.longitudeStr()},
                       {"gps_lat", setting.latitudeStr()},
                       {"addr", setting.address()},
                       {"begin", "0"},
                       {"len", "10"},
                       {"need_flag", "true"},
                       {"need_imgs", "yes"}};
    // The reply keeps the page until it has been handled: a topic read and left before it came
    // still goes into the reading history and the usage events.
    NetRequest::urlStr(
        ApiUrl::seeTopicUrlStr(), params,
        [page = self<PostViewController>(), switches = orderSwitches_](const pf::HttpResult&, const pf::Json& reply) {
            // The order-switch count is captured when the request is sent. If the user toggles the
            // order before the answer comes back, the counts differ. The topic is then still
            // shown, but its normal-order list is ignored, because the toggle's own page will
            // supply the list.
            page->loadedPostInfo(reply, switches == page->orderSwitches_);
        },
        [page = self<PostViewController>()](const pf::HttpResult&, const NetError& error) {
            // A connection failure and any other failure get different messages; both end in
            // failedPostInfo.
            page->failedPostInfo(YTLocalizable::localized(error.code == pf::http::error::NotConnected ? "请检查网络！"
                                                                                                      : "请求超时！请重试。"));
        });
}

// Every topic-load failure shows its message and then leaves the page after kPopDelay.
void PostViewController::failedPostInfo(const std::string& message)
{
    showToast(message);
    popLater();
}

// startsList says whether the reply list in this answer may replace the rows held. It is false
// when the order was switched while the request was out.
void PostViewController::loadedPostInfo(const pf::Json& reply, bool startsList)
{
    // A reply that is not an object, or whose "ret" is 0, counts as a failed load.
    if (!reply.is_object() || pf::json::intValue(reply, "ret") == 0) {
        std::string msg = pf::json::describe(reply, "msg");
        pf::Log::warning("getTopic failed,msg:%s", msg.c_str());
        // The server's session-timeout code is replaced with a readable message.
        if (msg == "session_error")
            msg = YTLocalizable::localized("会话超时！请重试.");
        failedPostInfo(YTLocalizable::localized("原因") + ":" + msg);
        return;
    }
    if (startsList) {
        // The topic's own first page comes in the normal order, so a reload starts that order
        // again and the footer's next page continues it.
        pullOrder = false;
        replyList.clear();
        // Bumping the counter makes every page or sub-reply refetch still in flight compare
        // unequal when it arrives, so it is dropped.
        ++listRestarts_;
        // A reload also ends a switch of the order asked before it: that page is dropped, and
        // the mark must not make another page the start of a list.
        sortNow = false;
        pageAgain_ = false;
        firstPageOwed_ = false;
        // The rows are rebuilt from group 0, because replyList was just emptied.
        if (const pf::Json* list = pf::json::find(reply, "list"))
            addListToReplyList(*list);
    }
    // post is replaced on every load; the header, bar and menus read the new one.
    post = Post::getPostByJson(reply);
    pm = pf::json::int32Value(reply, "pm");
    praiseUsers = pf::json::text(reply, "praise_users");
    // The server may send the text "null"; it is treated as no likers' text at all.
    if (praiseUsers && *praiseUsers == "null")
        praiseUsers.reset();
    // The liker list is asked again after each topic load; requestPraise keeps only the newest
    // answer.
    requestPraise();
    tableView_->reloadData();

    // The id text is turned into a number through the JSON helpers before it goes into the reading
    // history.
    if (post->postId)
        CSHistory::addCSLog(CSHistory::getPostLog(pf::Json(pf::json::intValue(pf::Json(*post->postId))), post->title));

    // A content string that fails to parse gives an empty segment list, which yields an empty
    // header body rather than an error.
    auto segments = QNCoreTextRegularMatch::arrayFromString(post->content).value_or(QNCoreTextRegularMatch::Segments{});
    // Measures each segment, using image sizes taken from the server's width/height pairs, so the
    // header height below accounts for pictures.
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(post->imageWHs));
    const double height = QNPostView::heightFromRegularMatchArray(segments, *post);
    // The header is created once; later reloads reuse it and only update its frame and data.
    if (!postView_) {
        postView_ = QNPostView::create();
        postView_->delegate = self<QNPostViewDelegate>();
        postView_->tableView = tableView_;
        tableView_->setTableHeaderView(postView_);
    }
    // Width comes from the view, height from the measured segments.
    postView_->setFrame({0, 0, view()->bounds().size.width, height});
    postView_->regularMatchArray = segments;
    postView_->post = post;
    postView_->updateData();
    postView_->layoutSubviews();

    // The bar shows the server's counts until a like made on this page adds one.
    zanView_->replyNum = post->replyNum;
    zanView_->zanNum = post->zan;
    // This check can only select the like button, never clear it, so a like made meanwhile is not
    // undone.
    QNPraise::isPraiseWithKindId(post->postId.value_or(""), VelmoUtil::getUdidStr(), QNPraise::kTopic,
                                 [page = self<PostViewController>()](bool liked, const std::string&,
                                                                      const std::optional<TopicActionError>&) {
                                     if (liked)
                                         page->zanView_->zanBtn->setSelected(true);
                                 });

    // The usage event is sent only when the channel name, a non-zero channel id, the post id and
    // the title are all present.
    if (post->pindaoName && post->pindaoID != 0 && post->postId && post->title) {
        pf::AnalyticsService::usage().event("seePost", {{"pindao_name", *post->pindaoName},
                                                        {"pindao_id", std::to_string(post->pindaoID)},
                                                        {"post_name", *post->title},
                                                        {"post_id", *post->postId}});
    }
    // Removing the mask uncovers the table now that it has data.
    activityInd_->stopAnimating();
    maskView_->removeFromSuperview();
}

// Fetches the first ten likers. The counter lets only the answer to the latest request update the
// row.
void PostViewController::requestPraise()
{
    pf::Json params = {{"support_id", postID.value_or("-1")}, {"praise_kind", "1"}, {"index", "0"}, {"size", "10"}};
    // For example, a reload sends request 3 and a like sends request 4. If 3 answers after 4, it
    // finds praiseAsked_ at 4 and is ignored.
    const std::uint64_t asked = ++praiseAsked_;
    NetRequest().urlStr(ApiUrl::praiseUserListUrlStr(), params,
                        pf::keepBind(self<PostViewController>(), [asked](PostViewController& page, const pf::Json& reply) {
                            // A reload and a like each ask again: only the last answer is
                            // the likers now.
                            if (asked != page.praiseAsked_)
                                return;
                            // Only the presence of "ret" is checked here, not its value.
                            if (!pf::json::has(reply, "ret")) {
                                pf::Log::warning("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            const pf::Json* list = pf::json::find(reply, "list");
                            // A list that is missing or not an array becomes empty, which hides
                            // section 0.
                            page.praiseList = list && list->is_array() ? *list : pf::Json::array();
                            page.praiseNum = pf::json::intValue(reply, "size");
                            page.tableView_->reloadData();
                        }));
}

// Registers this page as the app's current topic page each time it shows. The table reloads only
// once the view has made it.
void PostViewController::viewWillAppear(bool)
{
    QNAppSetting::standardSetting().setPostController(self<PostViewController>());
    if (tableView_)
        tableView_->reloadData();
    pf::AnalyticsService::pageStats().pageViewBegin(YTLocalizable::localized("看帖页面出现"));
}

// Reports the topic's counts to the page that opened it, under the index that page gave.
void PostViewController::viewWillDisappear(bool)
{
    pf::AnalyticsService::pageStats().pageViewEnd(YTLocalizable::localized("看帖页面关闭"));
    // A deleted topic's row has left the list: its index is now the next topic's.
    if (topicDeleted_)
        return;
    // The counts are sent only when a delegate is still alive.
    if (auto d = delegate.lock()) {
        // The bar holds the topic's counts only once the topic has come; before that its zeros
        // are no counts at all.
        if (!post || !zanView_) {
            // Passing a null pointer means "no counts known", not zero counts.
            d->postViewControllerWithIndex(*this, index, nullptr);
            return;
        }
        Post counts;
        counts.readNum = post->readNum;
        // The like and reply counts come from the bar, so a like made here is included.
        counts.zan = zanView_->zanNum;
        counts.replyNum = zanView_->replyNum;
        d->postViewControllerWithIndex(*this, index, &counts);
    }
}

// Scrolls to the very top, including any top inset, and asks for the topic again once the
// half-second animation has had time to finish.
void PostViewController::backToTop()
{
    // The topic is asked again once the list has slid to its top.
    constexpr double kBackToTopSeconds = 0.5;
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, true, kBackToTopSeconds);
    pf::dispatchAfter(kBackToTopSeconds,
                      pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.requestPostInfo(); }));
}

// Selects a reply row with animation, without scrolling. Rows in other sections and indices
// outside the list are ignored; receivedReplysPage uses it to select the first row after a
// restart.
void PostViewController::gotoRow(std::int64_t row, int section)
{
    if (section != 1 || row < 0 || row >= static_cast<std::int64_t>(replyList.size()))
        return;
    tableView_->selectRowAtIndexPath(pf::IndexPath::forRow(static_cast<int>(row), section), true,
                                     pf::TableViewScrollPosition::None);
}

// ---- the flat reply list -----------------------------------------------------------------

void PostViewController::measureSubReply(QNSubReply& subReply)
{
    pf::Rect rect = QNRichTextView::boundingRectWithSize({replyContentWidth(), 999}, pf::Font::systemFontOfSize(14),
                                                         subReply.combinationContent, 4);
    subReply.rect = {0, 0, rect.size.width, std::floor(rect.size.height)};
}

// Appends one server page. Each reply gets the next group number and range length 0, and its
// sub-replies follow it directly as {group, 1}, {group, 2} and so on. For example, if the last row
// held is {9, 2}, the next reply becomes group 10. A reply with two sub-replies then gives the
// rows {10,0}, {10,1} and {10,2}.
void PostViewController::addListToReplyList(const pf::Json& list)
{
    if (!list.is_array())
        return;
    // Group numbers continue from the last row's group, which sendReplysPage also uses as the next
    // server offset.
    std::uint64_t group = replyList.empty() ? 0 : replyList.back()->range.location + 1;
    auto font = pf::Font::systemFontOfSize(17);
    for (const pf::Json& item : list) {
        // Entries that are not objects are skipped and take no group number.
        if (!item.is_object())
            continue;
        auto reply = QNReply::replyFromJson(item);
        reply->range = {group, 0};
        auto segments = QNCoreTextRegularMatch::arrayFromString(reply->content).value_or(QNCoreTextRegularMatch::Segments{});
        QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(reply->imageWHs), font, 6, replyContentWidth());
        reply->regularMatchArray = segments;
        // Only the height is kept; the reply cell's height is derived from the reply.
        reply->rect = {0, 0, 0, QNCoreTextView::heightFromRegularMatchArray(segments)};
        replyList.push_back(reply);
        if (reply->subReplys) {
            std::uint64_t k = 1;
            for (const auto& sub : *reply->subReplys) {
                sub->range = {group, k++};
                measureSubReply(*sub);
                replyList.push_back(sub);
            }
        }
        ++group;
    }
}

// Called with no refresh view from the reply flow and from the replay in receivedReplysPage, and
// with the footer when the user pulls up. Each refusal below ends the footer's spinner when there
// is one.
void PostViewController::requestReplys(const std::shared_ptr<RefreshBaseView>& refreshView)
{
    // While the first page of a list started again is on its way (the order switched, a reply
    // sent in reverse order), a page asked now would continue the old rows, or become the new
    // list's start. That first page brings the new reply with the rest.
    if (sortNow) {
        // The footer is stopped so it does not spin while its request is dropped.
        if (refreshView)
            refreshView->endRefreshing();
        return;
    }
    // One page at a time: a second one would ask the same offset and its rows would show twice.
    // A band that asks meanwhile gives way; the page's own ask (a reply was sent) waits for the
    // page out, then asks from the rows it brought.
    if (pageOut_ && *pageOut_ == listRestarts_) {
        if (refreshView)
            refreshView->endRefreshing();
        else
            pageAgain_ = true;
        return;
    }
    // After a failed first page that kept the old rows, the next ask fetches from offset 0 again
    // instead of continuing rows the new list would replace.
    sendReplysPage(refreshView, firstPageOwed_ ? Restart::KeepingRows : Restart::None);
}

// The offset is 0 for any restart or for an empty list; otherwise it is the last row's group plus
// one. For example, a last row of {9, 2} gives begin 10.
void PostViewController::sendReplysPage(const std::shared_ptr<RefreshBaseView>& refreshView, Restart restart)
{
    const std::uint64_t begin =
        restart != Restart::None || replyList.empty() ? 0 : replyList.back()->range.location + 1;
    pf::Json params = {{"post_id", postID.value_or("-1")},
                       {"begin", std::to_string(begin)},
                       {"len", "10"},
                       {"need_imgs", "yes"}};
    // Marks a page as out for the current list until receivedReplysPage clears it.
    pageOut_ = listRestarts_;
    // The order flag picks the endpoint: the reverse-order list or the normal one.
    NetRequest().urlStr(pullOrder ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(), params,
                        pf::keepBind(self<PostViewController>(),
                                     [view = std::weak_ptr<RefreshBaseView>(refreshView), restart,
                                      restarts = listRestarts_](PostViewController& page, const pf::Json& reply) {
                                         page.receivedReplysPage(reply, view, restart, restarts);
                                     }));
}

// Handles one page answer. The restart kind and the list count it was sent under decide whether it
// is dropped, replaces the rows or is appended.
void PostViewController::receivedReplysPage(const pf::Json& reply, const std::weak_ptr<RefreshBaseView>& refreshView,
                                            Restart restart, std::uint64_t restarts)
{
    auto view = refreshView.lock();
    // A page asked before the list started again (the order switched, the topic reloaded, a
    // reply sent in reverse order) would add the other order's rows after the new ones, or rows
    // held twice: it is dropped.
    if (restarts != listRestarts_) {
        if (view)
            view->endRefreshing();
        return;
    }
    // Cleared only for answers to the current list, matching the mark set in sendReplysPage.
    pageOut_.reset();
    // Taken and cleared together: normal paging resumes whether or not this first page arrived.
    const bool sorted = std::exchange(sortNow, false);
    // A non-zero "ret" counts as arrived; anything else, including a missing key, is a failure.
    const bool arrived = pf::json::intValue(reply, "ret") != 0;
    // Only the first page asked by the restart starts the new list. The order toggle's rows go
    // whatever its answer, and the list starts again from 0; the rows of the same order stay
    // until a first page is here to take their place.
    if (restart == Restart::DroppingRows || (restart == Restart::KeepingRows && arrived)) {
        replyList.clear();
        firstPageOwed_ = false;
    }
    if (arrived) {
        if (view)
            view->endRefreshing();
        if (const pf::Json* list = pf::json::find(reply, "list"))
            addListToReplyList(*list);
        tableView_->reloadData();
        // After a restart, the first row of the new list is selected.
        if (sorted)
            gotoRow(0, 1);
    } else {
        pf::Log::warning("getReplys failed,msg:%s", pf::json::describe(reply, "msg").c_str());
        // A first page asked for the rows held fails on the footer, as any next page does,
        // even when the page itself asked it (a reply was sent).
        if (restart == Restart::KeepingRows) {
            // The next footer pull will ask for offset 0 again, with KeepingRows.
            firstPageOwed_ = true;
            if (!view)
                view = footer_;
        }
        if (view) {
            // A "not_have" answer marks the end of the list; any other failure lets the user pull
            // again.
            if (hasNotHave(reply))
                view->noHaveMoreData();
            else
                view->loadingDataFail();
        }
        // The toggle already emptied the list, so the table is reloaded to show that.
        if (restart == Restart::DroppingRows)
            tableView_->reloadData();
    }
    // Replays an ask that arrived while this page was out; it now continues from the rows just
    // added.
    if (pageAgain_) {
        pageAgain_ = false;
        requestReplys();
    }
}

// Tag 2 shares the topic, tag 1 reverses the reply order, and any other tag does nothing.
void PostViewController::toolBarBtnClicked(int tag)
{
    if (tag == 2) {
        shareTopic();
        return;
    }
    if (tag != 1)
        return;
    pullOrder = !pullOrder;
    // Lets a topic load already in flight see that the order changed, so its normal-order list is
    // not used.
    ++orderSwitches_;
    restartReplyList(Restart::DroppingRows);
}

// Starts the reply list again from offset 0 in the current order. Whatever else is in flight is
// dropped, and footer asks are refused until the first page lands.
void PostViewController::restartReplyList(Restart restart)
{
    // Pages and refetches asked before are dropped, and until the first page is here no other
    // page is asked.
    ++listRestarts_;
    sortNow = true;
    pageAgain_ = false;
    // The rows shown stay until the first page arrives.
    sendReplysPage(nullptr, restart);
}

// Finds the first reply row (range length 0) with this id; sub-reply rows never match.
std::optional<std::int64_t> PostViewController::indexOfReplyWithID(std::int64_t replyID) const
{
    for (std::size_t i = 0; i < replyList.size(); ++i) {
        auto reply = std::dynamic_pointer_cast<QNReply>(replyList[i]);
        if (reply && reply->range.length == 0 && reply->ID == replyID)
            return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

// Removes the whole group at this index, the reply and all its sub-replies. Rows of later groups
// move down one, so group numbers still match server offsets. For example, deleting group 3 drops
// every {3, k} row and renumbers {4, k} to {3, k}. Rows before the index are copied unchanged.
void PostViewController::removeReplyToReplyListWithIndex(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(replyList.size()))
        return;
    const std::uint64_t group = replyList[index]->range.location;
    ReplyList kept(replyList.begin(), replyList.begin() + index);
    for (auto it = replyList.begin() + index; it != replyList.end(); ++it) {
        if ((*it)->range.location == group)
            continue;
        if ((*it)->range.location > group)
            (*it)->range.location -= 1;
        kept.push_back(*it);
    }
    replyList = std::move(kept);
}

// Called by the sub-reply page after a comment was posted on the reply at this row. It refetches
// just that reply (len 1, begin at its group) to pick up the new sub-reply.
void PostViewController::subReplySuccessWithIndex(std::int64_t index, const std::string&)
{
    // The first page of a list started again, on its way, brings the comment with the rest; the
    // offset of a row held now may be another reply's in that list.
    if (sortNow)
        return;
    // The row must still be a top-level reply.
    if (index < 0 || index >= static_cast<std::int64_t>(replyList.size()))
        return;
    auto reply = std::dynamic_pointer_cast<QNReply>(replyList[index]);
    if (!reply || reply->range.length != 0)
        return;
    // The id is kept so the answer can find the reply again even if rows have moved.
    const std::int64_t replyID = reply->ID;
    pf::Json params = {{"post_id", postID.value_or("-1")},
                       {"begin", std::to_string(reply->range.location)},
                       {"len", "1"},
                       {"need_imgs", "yes"}};
    NetRequest().urlStr(pullOrder ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(), params,
                        pf::keepBind(self<PostViewController>(), [replyID, restarts = listRestarts_](
                                                                     PostViewController& page, const pf::Json& reply) {
                            // The list started again since (the topic reloaded, the order
                            // switched, a reply sent in reverse order): its first page was asked
                            // after the comment was in and holds it already.
                            if (restarts != page.listRestarts_)
                                return;
                            // When the server says nothing is there, nothing changes. Other
                            // failures still fall through to the reload.
                            if (pf::json::intValue(reply, "ret") == 0 && hasNotHave(reply))
                                return;
                            // The list may have changed while the request ran: the sub-reply
                            // goes under the reply it was written on, wherever it is now, and
                            // only when the server's reply at that offset is still that reply.
                            std::optional<std::int64_t> now = page.indexOfReplyWithID(replyID);
                            if (!now)
                                return;
                            const pf::Json* list = pf::json::find(reply, "list");
                            // The first entry must carry the same reply id, otherwise the offset
                            // now points at another reply and nothing is inserted.
                            if (list && list->is_array() && !list->empty() && (*list)[0].is_object() &&
                                pf::json::intValue((*list)[0], "reply_id") == replyID)
                                page.insertSubReplyToReplyList((*list)[0], *now);
                            page.tableView_->reloadData();
                        }));
}

// Adds only the last of the server's sub-replies for that reply, after the last row of its group.
// The rows of the group already held stay as they were.
void PostViewController::insertSubReplyToReplyList(const pf::Json& json, std::int64_t index)
{
    if (!json.is_object() || index < 0 || index >= static_cast<std::int64_t>(replyList.size()))
        return;
    // The index must be a reply row, not one of its sub-replies.
    if (replyList[index]->range.length != 0)
        return;
    auto reply = QNReply::replyFromJson(json);
    if (!reply->subReplys || reply->subReplys->empty())
        return;
    const std::uint64_t group = replyList[index]->range.location;
    std::uint64_t k = 1;
    for (const auto& sub : *reply->subReplys) {
        // The k values follow the server's order, so the inserted sub-reply's k is the server's
        // count of sub-replies.
        sub->range = {group, k++};
        measureSubReply(*sub);
    }
    std::size_t at = replyList.size();
    // For example, if group 4 fills rows 20 to 22 and row 23 starts group 5, the new sub-reply
    // goes in at 23. If no later group exists, it goes at the end.
    for (std::size_t i = static_cast<std::size_t>(index); i < replyList.size(); ++i) {
        if (replyList[i]->range.location != group) {
            at = i;
            break;
        }
    }
    replyList.insert(replyList.begin() + static_cast<std::ptrdiff_t>(at), reply->subReplys->back());
}

// ---- pictures ----------------------------------------------------------------------------

void PostViewController::clickedImageWithText(const std::string& text, const std::string& imageID, const Post& owner)
{
    pf::Size tapped = owner.getImageWidthAndHeightByImageId(imageID);
    // Taps on small pictures open nothing.
    if (tapped.width < 30 || tapped.height < 30)
        return;
    pf::Json urls = pf::Json::array();
    std::int32_t position = 0;
    bool found = false;
    // Only tags of 1 to 15 digits match; a failed compile means no viewer.
    auto regex = pf::Regex::compile("\\[img:[0-9]{1,15}\\]", pf::Regex::CaseInsensitive);
    if (!regex)
        return;
    // The matching runs on UTF-16 text because the match ranges count UTF-16 units.
    const std::u16string units = pf::utf16::fromUtf8(text);
    for (const auto& match : regex->matches(std::u16string_view(units))) {
        std::string tag = pf::utf16::toUtf8(pf::utf16::substring(units, match.range));
        // Strips the five-character "[img:" prefix and the closing bracket: "[img:123]" has size
        // 9, which gives substr(5, 3), that is "123".
        std::string id = tag.substr(5, tag.size() - 6);
        pf::Size size = owner.getImageWidthAndHeightByImageId(id);
        if (size.width < 30 || size.height < 30)
            continue;
        // Only the first occurrence counts. If the tapped id was skipped or is absent, the viewer
        // opens at position 0.
        if (!found && id == imageID) {
            position = static_cast<std::int32_t>(urls.size());
            found = true;
        }
        urls.push_back(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), 2000, 2000));
    }
    // Every topic page hears this; clickedImage keeps only the page that sent it.
    pf::NotificationCenter::defaultCenter().post(reading::kClickedPostImage, this,
                                                 {{reading::kImgUrlStrs, urls}, {reading::kIndex, position}});
}

namespace {

// The picture addresses a tapped picture's notification carries.
std::vector<std::string> tappedPictureAddresses(const pf::Json& userInfo)
{
    std::vector<std::string> addresses;
    if (const pf::Json* list = pf::json::find(userInfo, reading::kImgUrlStrs); list && list->is_array())
        for (const pf::Json& item : *list)
            if (item.is_string())
                addresses.push_back(item.get<std::string>());
    return addresses;
}

}  // namespace

// Opens the picture viewer modally, at the index carried by the notification.
void PostViewController::clickedImage(const pf::Notification& notification)
{
    if (notification.sender != this)
        return;
    auto viewer = Screens::make("LookPictureVC", {keys::imgUrlStrs(tappedPictureAddresses(notification.userInfo)),
                                                  keys::index(pf::json::intValue(notification.userInfo, reading::kIndex))});
    viewer->hidesBottomBarWhenPushed = true;
    presentViewController(viewer, true);
}

// The topic's own content and image sizes are used to build the picture list.
void PostViewController::postViewClickedImageView(QNPostView& view, const std::shared_ptr<pf::ImageView>&,
                                                  const std::string& imageID)
{
    if (view.post)
        clickedImageWithText(view.post->content.value_or(""), imageID, *view.post);
}

void PostViewController::postReplyCellClickedImageView(QNPostReplyCell& cell, const std::shared_ptr<pf::ImageView>&,
                                                       const std::string& imageID)
{
    // A reply is not a Post, so an empty Post carrying only the reply's image sizes serves for the
    // size lookups.
    if (!cell.reply)
        return;
    Post owner;
    owner.imageWHs = cell.reply->imageWHs;
    clickedImageWithText(cell.reply->content.value_or(""), imageID, owner);
}

// Resizes the header to the height of its current segments and lays it out again.
void PostViewController::postViewShouldRefresh(QNPostView& view)
{
    if (!view.post)
        return;
    const double height = QNPostView::heightFromRegularMatchArray(view.regularMatchArray, *view.post);
    view.setFrame({0, 0, this->view()->bounds().size.width, height});
    view.layoutSubviews();
}

void PostViewController::postReplyCellShouldRefresh(QNPostReplyCell&)
{
    tableView_->reloadData();
}

// ---- the table ---------------------------------------------------------------------------

int PostViewController::numberOfSectionsInTableView(pf::TableView&)
{
    // Section 0 holds the likers row, section 1 the flat reply list.
    return 2;
}

int PostViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    // The likers row exists only while the liker list is a non-empty array.
    if (section == 0)
        return praiseList.is_array() && !praiseList.empty() ? 1 : 0;
    return static_cast<int>(replyList.size());
}

double PostViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // The likers row has a fixed height.
    if (indexPath.section == 0)
        return 50;
    // Rows outside the list get zero height.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(replyList.size()))
        return 0;
    const auto& item = replyList[indexPath.row];
    // Rows are stored as the common QNPost type; the dynamic type picks the height formula.
    // Unknown kinds get zero.
    if (auto reply = std::dynamic_pointer_cast<QNReply>(item))
        return QNPostReplyCell::heightFromReply(*reply);
    if (auto sub = std::dynamic_pointer_cast<QNSubReply>(item))
        return QNPostSubReplyCell::heightFromSubReply(*sub);
    return 0;
}

std::shared_ptr<pf::TableViewCell> PostViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                            const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        // Cells are reused by identifier; a new one is made when none is free.
        auto cell = std::dynamic_pointer_cast<PostVisitorsCell>(tableView.dequeueReusableCellWithIdentifier("PostVisitorsCell"));
        if (!cell)
            cell = PostVisitorsCell::create();
        cell->dataList = praiseList;
        cell->praiseNum = praiseNum;
        cell->setNeedsLayout();
        return cell;
    }
    const int count = static_cast<int>(replyList.size());
    const int row = indexPath.row;
    // An index outside the list gives a null item, which falls through to the sub-reply cell with
    // no data.
    std::shared_ptr<QNPost> item = row >= 0 && row < count ? replyList[row] : nullptr;
    if (auto reply = std::dynamic_pointer_cast<QNReply>(item)) {
        auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(tableView.dequeueReusableCellWithIdentifier("QNPostReplyCell"));
        if (!cell)
            cell = QNPostReplyCell::create();
        cell->reply = reply;
        cell->indexPath = indexPath;
        cell->delegate = self<QNPostReplyCellDelegate>();
        // Separator rules: a single reply shows only its bottom line. The first of several shows
        // neither line. Later replies show the top line, and the bottom line only on the very last
        // row of the list. With three rows, row 1 shows only its top line and row 2 shows both.
        if (count == 1) {
            cell->topLine()->setHidden(true);
            cell->bottomLine()->setHidden(false);
        } else if (row == 0) {
            cell->topLine()->setHidden(true);
            cell->bottomLine()->setHidden(true);
        } else {
            cell->topLine()->setHidden(false);
            cell->bottomLine()->setHidden(row != count - 1);
        }
        cell->updateUI();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<QNPostSubReplyCell>(tableView.dequeueReusableCellWithIdentifier("QNPostSubReplyCell"));
    if (!cell)
        cell = QNPostSubReplyCell::create();
    cell->subReply = std::dynamic_pointer_cast<QNSubReply>(item);
    cell->delegate = self<QNPostSubReplyCellDelegate>();
    // A sub-reply row draws its bottom line only as the list's last row.
    cell->bottomLine()->setHidden(row != count - 1);
    cell->layoutSubviews();
    return cell;
}

// Only the likers row reacts to a tap; it opens the full liker list.
void PostViewController::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return;
    auto likers = Screens::make("PraisePersonTableVC", {keys::postId(postID.value_or(""))});
    likers->setTitle(YTLocalizable::localized("点赞的用户"));
    if (auto nav = navigationController())
        nav->pushViewController(likers, true);
}

// ---- actions -----------------------------------------------------------------------------

bool PostViewController::mayDelete(const std::optional<std::string>& authorUid) const
{
    return pm >= 0 || authorUid == VelmoUtil::getUdidStr();
}

// Null for rows outside the list and for sub-reply rows, so reply actions apply only to top-level
// replies.
std::shared_ptr<QNReply> PostViewController::replyAt(std::int64_t row) const
{
    if (row < 0 || row >= static_cast<std::int64_t>(replyList.size()))
        return nullptr;
    auto reply = std::dynamic_pointer_cast<QNReply>(replyList[static_cast<std::size_t>(row)]);
    return reply && reply->range.length == 0 ? reply : nullptr;
}

// The delete entry comes first and only when deletion is allowed; the other five are always
// offered. Each entry pairs a localized title with its key plus a fixed suffix.
std::vector<ManagerMenuEntry> PostViewController::postManagerEntries() const
{
    std::vector<ManagerMenuEntry> entries;
    // While the topic is still loading its author is unknown, but a manager may already delete it.
    if (mayDelete(post ? post->uid : std::nullopt))
        entries.push_back({YTLocalizable::localized("删除话题"), "删除话题_查看话题"});
    for (const char* title : {"收藏话题", "举报话题", "最近访客", "分享话题", "倒序查看"})
        entries.push_back({YTLocalizable::localized(title), std::string(title) + "_查看话题"});
    return entries;
}

// Delete is offered when pm is non-negative, when the reply's author is this device's id, or when
// the topic's author is. Collect and comment are always offered.
std::vector<std::string> PostViewController::replyManagerEntries(std::int64_t row) const
{
    std::vector<std::string> entries;
    auto reply = replyAt(row);
    const std::string topicUid = post ? post->uid.value_or("") : "";
    if (pm >= 0 || (reply && std::to_string(reply->uid) == VelmoUtil::getUdidStr()) ||
        (post && topicUid == VelmoUtil::getUdidStr()))
        entries.push_back(YTLocalizable::localized("删除"));
    entries.push_back(YTLocalizable::localized("收藏"));
    // This title is built with alone instead of localized, and replyManagerView compares it the
    // same way.
    entries.push_back(YTLocalizable::alone("评论"));
    return entries;
}

void PostViewController::managerBtnClicked()
{
    PostManagerView::initWithButtonTitles(postManagerEntries(), self<PostManagerViewDelegate>())->show();
}

// The bar reports its taps by these fixed titles; anything else is ignored.
void PostViewController::postZanAndReplyViewSelectedTitle(PostZanAndReplyView&, const std::string& title)
{
    if (title == "zan")
        likePost();
    else if (title == "reply")
        showReplyBoxView();
}

// Builds the completion for topic actions. It holds the page strongly until it runs, and it calls
// onSuccess only when the action succeeded and a callback was given. In every other case it shows
// the server's message: with a null callback, even a success shows that message.
TopicActionCompleted PostViewController::answerOnPage(std::function<void(PostViewController& page)> onSuccess)
{
    // The answer keeps the page until it has been handled, like every reply of the page.
    return [page = self<PostViewController>(), onSuccess = std::move(onSuccess)](
               bool success, const std::string& message, const std::optional<TopicActionError>&) {
        if (success && onSuccess)
            onSuccess(*page);
        else
            page->showToast(message);
    };
}

// Does nothing before the topic has come or once the like button is already selected.
void PostViewController::likePost()
{
    if (!post || zanView_->zanBtn->isSelected())
        return;
    QNPraise::praiseWithKindId(post->postId.value_or(""), post->uid.value_or(""), VelmoUtil::getUdidStr(), QNPraise::kTopic,
                               answerOnPage([](PostViewController& page) {
                                   page.zanView_->zanNum += 1;
                                   page.zanView_->zanBtn->setSelected(true);
                                   page.requestPraise();
                               }));
}

// A user who is not logged in is sent to log in instead of getting the reply box.
void PostViewController::showReplyBoxView()
{
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, self<PostViewController>());
        return;
    }
    // The box is the writing side's; it tells the page through these when the server has the
    // reply.
    Screens::perform("showReplyBoxView", {keys::postId(postID.value_or("-1"))},
                     self<PostViewController>());
}

// In normal order, requestReplys may defer the new page through pageAgain_ while another page is
// out.
void PostViewController::finishedReply()
{
    // The new reply is the newest. In the normal order it follows every reply held, so the next
    // page brings it. In reverse order it took offset 0 and moved every held reply down one, so
    // the next offset would fetch a held reply again: the list starts again from its first page,
    // as after the order toggle.
    if (pullOrder)
        restartReplyList(Restart::KeepingRows);
    else
        requestReplys();
    showToast(YTLocalizable::localized("回复成功"));
}

void PostViewController::failedReply(const std::string& message)
{
    showToast(YTLocalizable::localized("回复失败") + ":" + message);
}

void PostViewController::postReplyCellClickedPraiseButton(QNPostReplyCell&, const std::shared_ptr<pf::Button>& button,
                                                          std::int64_t row)
{
    praiseBtnClicked(button, row);
}

// A like on a sub-reply row, or on a button already selected, is ignored.
void PostViewController::praiseBtnClicked(const std::shared_ptr<pf::Button>& button, std::int64_t row)
{
    auto reply = replyAt(row);
    if (!button || !reply || button->isSelected())
        return;
    std::weak_ptr<pf::Button> weakButton = button;
    QNPraise::praiseWithKindId(std::to_string(reply->ID), std::to_string(reply->uid), VelmoUtil::getUdidStr(),
                               QNPraise::kReply, answerOnPage([weakButton, reply](PostViewController& page) {
                                   // The record changes too, so the row shows the like after the
                                   // table is rebuilt.
                                   reply->isPraised = true;
                                   reply->praiseNumber += 1;
                                   // The button may have been reused for another row by now: it is
                                   // updated only if it still exists and is not already selected.
                                   if (auto b = weakButton.lock(); b && !b->isSelected()) {
                                       b->setSelected(true);
                                       b->setTitle(std::to_string(reply->praiseNumber), pf::ControlState::Normal);
                                   }
                                   page.tableView_->reloadData();
                               }));
}

void PostViewController::postReplyCellClickedReplyManagerButton(QNPostReplyCell&, const std::shared_ptr<pf::Button>& button,
                                                                std::int64_t row)
{
    layerClicked(button, row);
}

// Stores the row and, more importantly, the reply's id; replyManagerView and delReply look the
// reply up again by that id.
void PostViewController::layerClicked(const std::shared_ptr<pf::Button>& button, std::int64_t row)
{
    auto reply = replyAt(row);
    if (!reply)
        return;
    currentRow = row;
    currentReplyID = reply->ID;
    pf::Point origin{pf::kScreenWidth, 30};
    if (button) {
        // The menu stands in the window, and the page starts under the navigation bar: the
        // button's place is taken on the screen, not on the page.
        const pf::Point p = button->convertPointFromWindow(button->center());
        // The menu's x is the distance from the screen's right edge plus 10. For example, a button
        // centre at (280, 400) on a 320-point screen gives the origin (50, -370). Without a
        // button, the origin is (screen width, 30).
        origin = {pf::kScreenWidth - p.x + 10, 30 - p.y};
    }
    ReplyManagerView::initWithButtonTitles(replyManagerEntries(row), self<ReplyManagerViewDelegate>(), origin)->show();
}

// The menu answer can come after the list changed, so the row is found again from the stored id.
void PostViewController::replyManagerView(ReplyManagerView&, const std::string& title)
{
    // The reply the menu was opened on, wherever the list has it now.
    std::optional<std::int64_t> row = indexOfReplyWithID(currentReplyID);
    if (!row)
        return;
    currentRow = *row;
    // Never null here, since the lookup returns only top-level reply rows.
    auto reply = replyAt(*row);
    if (title == YTLocalizable::localized("删除")) {
        auto alert = pf::AlertView::create(YTLocalizable::localized("确定删除该评论?"), "", self<pf::AlertViewDelegate>(),
                                           YTLocalizable::localized("取消"), {YTLocalizable::localized("确定")});
        // The tag routes the confirm button to delReply in clickedButtonAtIndex.
        alert->setTag(kDeleteReplyTag);
        alert->show();
    } else if (title == YTLocalizable::localized("收藏")) {
        // Collects the reply with kind 2; the topic uses kind 1.
        QNCollection::collectionWithKindId(std::to_string(reply->ID), std::to_string(reply->uid), VelmoUtil::getUdidStr(), 2,
                                           answerOnPage(nullptr));
    } else if (title == YTLocalizable::alone("评论")) {
        toPostReplyViewControllerByReplyId(reply->ID, *row);
    }
}

// Opens the sub-reply page for one reply. It passes the row and this page as weak delegate, so a
// posted comment returns through subReplySuccessWithIndex.
void PostViewController::toPostReplyViewControllerByReplyId(std::int64_t replyID, std::int64_t row)
{
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, self<PostViewController>());
        return;
    }
    // A zero reply id opens nothing.
    if (replyID == 0)
        return;
    Screens::push("SubReplyViewController",
                  {keys::replyId(replyID), keys::index(row),
                   keys::subReplyDelegate(std::weak_ptr<SubReplyDelegate>(self<SubReplyDelegate>()))},
                  self<PostViewController>());
}

// Menu titles are matched against their localized text; an unmatched title does nothing.
void PostViewController::postManagerView(PostManagerView&, const std::string& title)
{
    auto is = [&title](const char* text) { return title == YTLocalizable::localized(text); };
    if (is("删除话题")) {
        auto alert = pf::AlertView::create(YTLocalizable::localized("确定删除该话题?"), YTLocalizable::localized("删除后将无法看到该话题"),
                                           self<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                           {YTLocalizable::localized("确定")});
        alert->setTag(kDeletePostTag);
        alert->show();
    } else if (is("收藏话题")) {
        if (!post)
            return;
        QNCollection::collectionWithKindId(post->postId.value_or(""), post->uid.value_or(""), VelmoUtil::getUdidStr(), 1,
                                           answerOnPage(nullptr));
    } else if (is("最近访客")) {
        auto visitors = Screens::make("RecentlyVisitTableVC", {keys::postId(postID.value_or(""))});
        visitors->setTitle(YTLocalizable::localized("最近访客"));
        if (auto nav = navigationController())
            nav->pushViewController(visitors, true);
    } else if (is("分享话题")) {
        // Reuses the toolbar's tags, so sharing and the order toggle follow the same path from
        // both places.
        toolBarBtnClicked(2);
    } else if (is("倒序查看")) {
        toolBarBtnClicked(1);
    } else if (is("举报话题")) {
        // The reporter is stored on the page so it stays alive while the report runs. An unknown
        // author is sent as "0".
        report = ReportPost::initWithWithPostId(postID.value_or(""), post && post->uid ? *post->uid : "0", "1",
                                                self<PostViewController>());
        report->startReport();
    }
}

// Starting a drag dismisses the keyboard of any reply box that is a direct subview of the page.
void PostViewController::scrollViewWillBeginDragging(pf::ScrollView&)
{
    for (const auto& sub : view()->subviews())
        if (auto box = std::dynamic_pointer_cast<ReplyBoxView>(sub))
            box->inputTV->resignFirstResponder();
}

// Index 0 is the cancel button, so only the confirm button at index 1 acts. The alert's tag picks
// the action.
void PostViewController::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    if (index != 1)
        return;
    switch (alert.tag()) {
    case kDeletePostTag:
        delPost();
        break;
    case kDeleteReplyTag:
        delReply();
        break;
    case kCallTag:
        // Dials the number that textTouchEndRun stored when it raised this alert.
        pf::Application::sharedApplication().openURL("tel:" + telephoneNumberStr);
        break;
    default:
        break;
    }
}

// Nothing is sent before the topic has come, since the id and author come from it.
void PostViewController::delPost()
{
    if (!post)
        return;
    pf::Json params = {{"post_id", post->postId.value_or("")}, {"uid", post->uid.value_or("")}};
    // The list that opened the page is told even when the page was left while the server
    // deleted the topic; the pop then finds the page off its stack and does nothing.
    NetRequest().urlStr(ApiUrl::delPostUrlStr(), params,
                        pf::keepBind(self<PostViewController>(), [](PostViewController& page, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                const std::string msg = pf::json::describe(reply, "msg");
                                pf::Log::warning("delete post failed!msg:%s", msg.c_str());
                                VelmoUtil::showMsg(YTLocalizable::localized("删除话题失败"),
                                                   YTLocalizable::localized("原因") + ":" + msg);
                                return;
                            }
                            // Set before the pop, so viewWillDisappear does not report counts
                            // under an index that now names another topic.
                            page.topicDeleted_ = true;
                            if (auto d = page.delegate.lock())
                                d->postViewControllerDeleteWithIndex(page, page.index);
                            if (auto nav = page.navigationController())
                                nav->popViewControllerAnimated(true);
                        }));
}

// The reply id is fixed when the request is sent; the answer finds its row again by that id.
void PostViewController::delReply()
{
    // Acts on the reply whose menu was opened; when it has left the list, nothing is sent.
    std::optional<std::int64_t> row = indexOfReplyWithID(currentReplyID);
    if (!row)
        return;
    const std::int64_t replyID = currentReplyID;
    pf::Json params = {{"reply_id", std::to_string(replyID)}, {"uid", VelmoUtil::getUdidStr()}};
    NetRequest().urlStr(ApiUrl::deleReply1UrlStr(), params,
                        pf::keepBind(self<PostViewController>(), [replyID](PostViewController& page, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                const std::string msg = pf::json::describe(reply, "msg");
                                pf::Log::warning("delete reply failed!msg:%s", msg.c_str());
                                VelmoUtil::showMsg(YTLocalizable::localized("删除评论失败"),
                                                   YTLocalizable::localized("原因") + ":" + msg);
                                return;
                            }
                            // The reply may have moved or gone since the request; only a reply
                            // still held is removed, with its group.
                            if (std::optional<std::int64_t> now = page.indexOfReplyWithID(replyID))
                                page.removeReplyToReplyListWithIndex(*now);
                            page.tableView_->reloadData();
                            page.showToast(YTLocalizable::localized("删除评论成功"));
                        }));
}

// Builds the fallback share address. The app kind text loses its first seven UTF-16 units:
// "abcdefgxyz" gives "xyz", and a shorter text gives an empty part.
std::string PostViewController::portalTopicUrl() const
{
    const std::string kind = pf::Bundle::main().string("app_kind").value_or("");
    const std::u16string units = pf::utf16::fromUtf8(kind);
    const std::string tail = units.size() > 7 ? pf::utf16::toUtf8(units.substr(7)) : "";
    return "http://" + QNCoreTextRegularMatch::portalHost() + "/app/" + tail + "/post/" + postID.value_or("");
}

// Joins only the text segments of the header; pictures and other kinds are left out. Without a
// header the text is empty.
std::string PostViewController::desc() const
{
    std::string out;
    if (!postView_)
        return out;
    for (const auto& segment : postView_->regularMatchArray)
        if (segment && segment->kind == QNCoreText::Text)
            out += segment->string;
    return out;
}

// A share address already fetched is reused. While a fetch is out, further taps do nothing.
void PostViewController::shareTopic()
{
    if (shareUrl) {
        shareBtnClicked();
        return;
    }
    if (fetchingShareUrl_)
        return;
    fetchingShareUrl_ = true;
    pf::Json params = {{"app_kind", pf::Bundle::main().string("app_kind").value_or("")}, {"post_id", postID.value_or("-1")}};
    NetRequest::urlStr(
        ApiUrl::getShareUrl(), params,
        [page = self<PostViewController>()](const pf::HttpResult&, const pf::Json& reply) {
            page->fetchingShareUrl_ = false;
            const std::string url = pf::json::has(reply, "url") ? pf::json::describe(reply, "url") : "";
            // An empty or missing address from the server falls back to portalTopicUrl, as any
            // failure does.
            page->shareUrl = url.empty() ? page->portalTopicUrl() : url;
            page->shareBtnClicked();
        },
        [page = self<PostViewController>()](const pf::HttpResult&, const NetError&) {
            page->fetchingShareUrl_ = false;
            page->shareUrl = page->portalTopicUrl();
            page->shareBtnClicked();
        });
}

// Uses the topic's first picture when it has one, otherwise the app logo, for the share image.
void PostViewController::shareBtnClicked()
{
    std::string pictureId = pf::Bundle::main().string("app_logo").value_or("");
    if (post && post->imageList && !post->imageList->empty())
        pictureId = post->imageList->front();
    // The picture id text is turned into a number through the JSON helpers before the address is
    // built.
    const std::string pictureUrl = ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pictureId)), 2000, 2000);
    // The picture goes to the kit whole: the sheet opens once it is here (or could not be had).
    pf::HttpOptions options;
    options.timeout = pf::http::kDefaultTimeout;
    pf::HttpClient::shared().getData(
        pictureUrl, options, nullptr,
        pf::keepBind(self<PostViewController>(), [](PostViewController& page, const pf::HttpResult& result) {
            pf::SharingKit::ShareContent content;
            content.content = YTLocalizable::localized("描述") + "//" + page.desc();
            // A failed download leaves the image empty; the sheet still opens.
            content.imageData = result.ok() ? result.body : std::string();
            content.imageFileName = "test22.jpg";
            content.imageMimeType = "jpg";
            content.title = page.post ? page.post->title.value_or("") : "";
            content.url = page.shareUrl.value_or("");
            content.mediaType = pf::SharingKit::MediaType::News;
            using P = pf::SharingKit::Platform;
            pf::SharingKit::ShareOptions options;
            options.viewTitle = YTLocalizable::localized("分享话题");
            const std::string appName = pf::Bundle::main().string("app_name").value_or("");
            // Both weibo targets get the app's name as the account to follow.
            options.followAccounts = {{P::SinaWeibo, appName}, {P::TencentWeibo, appName}};
            // These three are hidden in the edit view, though they are still listed as share
            // targets below.
            options.hiddenButtons = {P::QQ, P::WeChatSession, P::WeChatTimeline};
            options.autoShowKeyboard = false;
            options.cancelTitle = YTLocalizable::localized("取消");
            for (P p : {P::WeChatSession, P::WeChatTimeline, P::QQ, P::QZone, P::SinaWeibo})
                options.targetTitles[p] = YTLocalizable::localized(pf::SharingKit::targetTitle(p));
            pf::SharingKit::shared().showShareActionSheet(
                content, {P::WeChatSession, P::WeChatTimeline, P::QQ, P::QZone, P::SinaWeibo}, options,
                // The kit holds this until the user has chosen: it must not keep the page for
                // good. The log needs no page; the toasts go on the page's navigation.
                [weak = page.weakSelf<PostViewController>()](const pf::SharingKit::ShareResult& r) {
                    if (r.state == pf::SharingKit::ShareState::Fail)
                        pf::Log::warning("分享失败,错误码:%ld,错误描述:%s", r.errorCode, r.errorDescription.c_str());
                    auto p = weak.lock();
                    if (!p)
                        return;
                    if (r.state == pf::SharingKit::ShareState::Success)
                        p->showToast(YTLocalizable::localized("分享成功"));
                    else if (r.state == pf::SharingKit::ShareState::Fail)
                        p->showToast(YTLocalizable::localized("分享失败") + ":" + r.errorDescription);
                },
                [](pf::SharingKit::EditView& editView, P) {
                    // The share edit view's bar takes the app's theme colour.
                    editView.navigationBarTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
                });
        }));
}

void PostViewController::postReplyCellClickedHeadPortrait(QNPostReplyCell&, std::int64_t uid, std::int64_t)
{
    // The numeric user id is passed on as text.
    clickedheadPortraitWithUid(std::to_string(uid));
}

void PostViewController::postViewClickedHeadPortrait(QNPostView&, const std::string& uid, std::int64_t)
{
    clickedheadPortraitWithUid(uid);
}

// Pushes the user's profile page when the page is in a navigation stack; otherwise nothing opens.
void PostViewController::clickedheadPortraitWithUid(const std::string& uid)
{
    auto person = Screens::make("PersonageSlideVC", {keys::userId(uid)});
    person->setTitle(YTLocalizable::localized("个人主页"));
    person->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(person, true);
}

void PostViewController::postViewClickedPindaoName(QNPostView&, const std::string&, const std::string& pindaoID)
{
    clickedPindaoNameWithPindaoID(pindaoID);
}

// Pushes the channel page, which hides the bottom bar.
void PostViewController::clickedPindaoNameWithPindaoID(const std::string& pindaoID)
{
    auto channel = Screens::make("PindaoIndexViewController", {keys::pindaoId(pindaoID)});
    channel->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(channel, true);
}

// The header, the reply cells and the sub-reply cells all route text taps to textTouchEndRun.
void PostViewController::postViewTextTouchEndRun(QNPostView&, const QNRichTextRunPtr& run)
{
    textTouchEndRun(run);
}

void PostViewController::postReplyCellTextTouchEndRun(QNPostReplyCell&, const QNRichTextRunPtr& run)
{
    textTouchEndRun(run);
}

void PostViewController::postSubReplyCellTouchEndRun(QNPostSubReplyCell&, const QNRichTextRunPtr& run)
{
    textTouchEndRun(run);
}

// Web-address runs open outside the app when outsideWebAddress yields an address. Telephone runs
// ask for confirmation before dialling. Any other kind of run is ignored.
void PostViewController::textTouchEndRun(const QNRichTextRunPtr& run)
{
    if (std::dynamic_pointer_cast<QNRichTextRunURL>(run)) {
        // Only web addresses leave the client, as one encoded address.
        if (auto address = pf::outsideWebAddress(run->text))
            pf::Application::sharedApplication().openURL(*address);
    } else if (std::dynamic_pointer_cast<QNRichTextRunTelephone>(run)) {
        // Stored because the number is needed again only when the alert's answer arrives in
        // clickedButtonAtIndex.
        telephoneNumberStr = run->text;
        auto alert = pf::AlertView::create(YTLocalizable::localized("拨打电话") + ":" + telephoneNumberStr,
                                           YTLocalizable::localized("确定是否拨打该电话?"), self<pf::AlertViewDelegate>(),
                                           YTLocalizable::localized("取消"), {YTLocalizable::localized("拨打")});
        alert->setTag(kCallTag);
        alert->show();
    }
}
