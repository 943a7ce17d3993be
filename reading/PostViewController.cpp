#include "reading/PostViewController.h"

#include <cmath>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/services/AnalyticsService.h"
#include "platform/text/Regex.h"
#include "platform/text/Utf16.h"
#include "platform/ui/ActivityIndicatorView.h"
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
#include "reading/QNRichTextView.h"
#include "reading/ReadingNotifications.h"
#include "web/CSHistory.h"

namespace {

constexpr double kBarHeight = 44;
constexpr double kPopDelay = 1.5;

// The width replies are measured for: the text column of the reply rows.
double replyContentWidth()
{
    return pf::kScreenWidth - 62 - 10;
}

bool hasNotHave(const pf::Json& reply)
{
    return pf::json::has(reply, "not_have") && pf::json::intValue(reply, "not_have") == 1;
}

}  // namespace

std::shared_ptr<PostViewController> PostViewController::create()
{
    return std::shared_ptr<PostViewController>(new PostViewController());
}

void PostViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The topic menu belongs to the page's actions; the button is here from the start.
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithImage(
        pf::Image::named("更多操作_帖子_查看话题.png"), pf::BarButtonItemStyle::Bordered, nullptr));

    // The page starts below the navigation bar, so the table's top is the topic's top.
    edgesForExtendedLayout = pf::RectEdge::None;
    const pf::Rect bounds = view()->bounds();
    tableView_ = pf::TableView::create(bounds, pf::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(pf::Color::white());
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self<pf::TableViewDataSource>());
    tableView_->setDelegate(self<pf::TableViewDelegate>());
    view()->addSubview(tableView_);

    zanView_ = PostZanAndReplyView::create({0, bounds.size.height - kBarHeight, pf::kScreenWidth, kBarHeight});
    zanView_->setAutoresizingMask(pf::Autoresizing::FlexibleTopMargin | pf::Autoresizing::FlexibleWidth);
    zanView_->delegate = self<PostZanAndReplyViewDelegate>();
    view()->addSubview(zanView_);
    tableView_->setContentInset({0, 0, kBarHeight, 0});

    // Every topic page hears of every tapped picture; only the page that sent it opens the
    // viewer, so two pages on the stack never open two viewers.
    pf::NotificationCenter::defaultCenter().observe(self<PostViewController>(), reading::kClickedPostImage, nullptr,
                                                    [](PostViewController& page, const pf::Notification& n) {
                                                        page.clickedImage(n);
                                                    });

    initUI();
    addFooter();
    requestPostInfo();

    auto titleLabel = pf::Label::create({0, 0, 200, 44});
    titleLabel->setText(YTLocalizable::localized("查看话题"));
    titleLabel->setTextColor(pf::Color::white());
    titleLabel->setTextAlignment(pf::TextAlignment::Center);
    titleLabel->setFont(pf::Font::fontWithName("HelveticaNeue-Bold", 17));
    titleLabel->setUserInteractionEnabled(true);
    auto doubleTap = pf::TapGestureRecognizer::create(
        pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.backToTop(); }));
    doubleTap->numberOfTapsRequired = 2;
    titleLabel->addGestureRecognizer(doubleTap);
    navigationItem()->setTitleView(titleLabel);
}

void PostViewController::initUI()
{
    setTitle(YTLocalizable::localized("查看话题"));
    UITableViewSeparator::bottomSeparatorHidden(*tableView_);
    maskView_ = pf::View::create(view()->bounds());
    maskView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    maskView_->setBackgroundColor(pf::Color::white());
    activityInd_ = pf::ActivityIndicatorView::create(pf::ActivityIndicatorViewStyle::Gray);
    activityInd_->setCenter(maskView_->bounds().center());
    activityInd_->startAnimating();
    maskView_->addSubview(activityInd_);
    view()->addSubview(maskView_);
}

void PostViewController::addFooter()
{
    // Pulling up past the last row, or a tap here, asks for the next page.
    footerView_ = pf::Button::create({0, 0, pf::kScreenWidth, 44});
    footerView_->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    footerView_->setTitleColor(pf::Color::rgb255(152, 153, 154), pf::ControlState::Normal);
    footerView_->addTarget(pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.requestReplys(true); }),
                           pf::ControlEvent::TouchUpInside);
    tableView_->setTableFooterView(footerView_);
    updateFooter();
}

void PostViewController::updateFooter()
{
    if (!footerView_)
        return;
    const char* text = "上拉加载更多";
    switch (footerState_) {
    case FooterState::Idle:
        break;
    case FooterState::Refreshing:
        text = "正在加载...";
        break;
    case FooterState::NoMoreData:
        text = "没有更多了";
        break;
    case FooterState::LoadFailed:
        text = "加载失败，点击重试";
        break;
    }
    footerView_->setTitle(YTLocalizable::localized(text), pf::ControlState::Normal);
}

void PostViewController::scrollViewDidScroll(pf::ScrollView& scrollView)
{
    if (!scrollView.isDragging() || loadingPage_ || footerState_ == FooterState::NoMoreData || !post)
        return;
    const double bottom = scrollView.contentOffset().y + scrollView.bounds().size.height - kBarHeight;
    if (bottom > scrollView.contentSize().height + 30)
        requestReplys(true);
}

void PostViewController::showToast(const std::string& text)
{
    auto hud = pf::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1.5);
}

void PostViewController::popLater()
{
    pf::dispatchAfter(kPopDelay, pf::weakBind(self<PostViewController>(), [](PostViewController& page) {
                          if (auto nav = page.navigationController())
                              if (nav->topViewController().get() == &page)
                                  nav->popViewControllerAnimated(true);
                      }));
}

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
    std::weak_ptr<PostViewController> weak = self<PostViewController>();
    NetRequest::urlStr(
        ApiUrl::seeTopicUrlStr(), params,
        [weak](const pf::HttpResult&, const pf::Json& reply) {
            if (auto page = weak.lock())
                page->loadedPostInfo(reply);
        },
        [weak](const pf::HttpResult&, const NetError& error) {
            auto page = weak.lock();
            if (!page)
                return;
            page->failedPostInfo(YTLocalizable::localized(error.code == pf::http::error::NotConnected ? "请检查网络！"
                                                                                                      : "请求超时！请重试。"));
        });
}

void PostViewController::failedPostInfo(const std::string& message)
{
    showToast(message);
    popLater();
}

void PostViewController::loadedPostInfo(const pf::Json& reply)
{
    if (!reply.is_object() || pf::json::intValue(reply, "ret") == 0) {
        std::string msg = pf::json::describe(reply, "msg");
        pf::Log::warning("getTopic failed,msg:%s", msg.c_str());
        if (msg == "session_error")
            msg = YTLocalizable::localized("会话超时！请重试.");
        failedPostInfo(YTLocalizable::localized("原因") + ":" + msg);
        return;
    }
    // The topic's own first page comes in the normal order, so a reload starts that order
    // again and the footer's next page continues it.
    pullOrder = false;
    replyList.clear();
    footerState_ = FooterState::Idle;
    updateFooter();
    const pf::Json* list = pf::json::find(reply, "list");
    if (list)
        addListToReplyList(*list);
    post = Post::getPostByJson(reply);
    pm = pf::json::int32Value(reply, "pm");
    praiseUsers = pf::json::text(reply, "praise_users");
    if (praiseUsers && *praiseUsers == "null")
        praiseUsers.reset();
    requestPraise();
    tableView_->reloadData();

    if (post->postId)
        CSHistory::addCSLog(CSHistory::getPostLog(pf::Json(pf::json::intValue(pf::Json(*post->postId))), post->title));

    auto segments = QNCoreTextRegularMatch::arrayFromString(post->content).value_or(QNCoreTextRegularMatch::Segments{});
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(post->imageWHs));
    const double height = QNPostView::heightFromRegularMatchArray(segments, *post);
    if (!postView_) {
        postView_ = QNPostView::create();
        postView_->delegate = self<QNPostViewDelegate>();
        postView_->tableView = tableView_;
        tableView_->setTableHeaderView(postView_);
    }
    postView_->setFrame({0, 0, view()->bounds().size.width, height});
    postView_->regularMatchArray = segments;
    postView_->post = post;
    postView_->updateData();
    postView_->layoutSubviews();

    zanView_->replyNum = post->replyNum;
    zanView_->zanNum = post->zan;

    if (post->pindaoName && post->pindaoID != 0 && post->postId && post->title) {
        pf::AnalyticsService::usage().event("seePost", {{"pindao_name", *post->pindaoName},
                                                        {"pindao_id", std::to_string(post->pindaoID)},
                                                        {"post_name", *post->title},
                                                        {"post_id", *post->postId}});
    }
    activityInd_->stopAnimating();
    maskView_->removeFromSuperview();
}

void PostViewController::requestPraise()
{
    pf::Json params = {{"support_id", postID.value_or("-1")}, {"praise_kind", "1"}, {"index", "0"}, {"size", "10"}};
    NetRequest().urlStr(ApiUrl::praiseUserListUrlStr(), params,
                        pf::weakBind(self<PostViewController>(), [](PostViewController& page, const pf::Json& reply) {
                            if (!pf::json::has(reply, "ret")) {
                                pf::Log::warning("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            const pf::Json* list = pf::json::find(reply, "list");
                            page.praiseList = list && list->is_array() ? *list : pf::Json::array();
                            page.praiseNum = pf::json::intValue(reply, "size");
                            page.tableView_->reloadData();
                        }));
}

void PostViewController::viewWillAppear(bool)
{
    QNAppSetting::standardSetting().setPostController(self<PostViewController>());
    if (tableView_)
        tableView_->reloadData();
    pf::AnalyticsService::pageStats().pageViewBegin(YTLocalizable::localized("看帖页面出现"));
}

void PostViewController::viewWillDisappear(bool)
{
    pf::AnalyticsService::pageStats().pageViewEnd(YTLocalizable::localized("看帖页面关闭"));
    if (auto d = delegate.lock()) {
        Post counts;
        counts.readNum = post ? post->readNum : 0;
        counts.zan = zanView_ ? zanView_->zanNum : 0;
        counts.replyNum = zanView_ ? zanView_->replyNum : 0;
        d->postViewControllerWithIndex(*this, index, counts);
    }
}

void PostViewController::backToTop()
{
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, true);
    pf::dispatchAfter(0.5, pf::weakBind(self<PostViewController>(), [](PostViewController& page) { page.requestPostInfo(); }));
}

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

void PostViewController::addListToReplyList(const pf::Json& list)
{
    if (!list.is_array())
        return;
    std::uint64_t group = replyList.empty() ? 0 : replyList.back()->range.location + 1;
    auto font = pf::Font::systemFontOfSize(17);
    for (const pf::Json& item : list) {
        if (!item.is_object())
            continue;
        auto reply = QNReply::replyFromJson(item);
        reply->range = {group, 0};
        auto segments = QNCoreTextRegularMatch::arrayFromString(reply->content).value_or(QNCoreTextRegularMatch::Segments{});
        QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(reply->imageWHs), font, 6, replyContentWidth());
        reply->regularMatchArray = segments;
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

void PostViewController::requestReplys(bool fromFooter)
{
    if (fromFooter) {
        if (loadingPage_)
            return;
        loadingPage_ = true;
        footerState_ = FooterState::Refreshing;
        updateFooter();
    }
    const std::uint64_t begin = replyList.empty() ? 0 : replyList.back()->range.location + 1;
    pf::Json params = {{"post_id", postID.value_or("-1")},
                       {"begin", std::to_string(begin)},
                       {"len", "10"},
                       {"need_imgs", "yes"}};
    NetRequest().urlStr(pullOrder ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(), params,
                        pf::weakBind(self<PostViewController>(), [fromFooter](PostViewController& page, const pf::Json& reply) {
                            const bool sorted = page.sortNow;
                            page.sortNow = false;
                            if (fromFooter)
                                page.loadingPage_ = false;
                            // The order was switched: whatever the answer, the old order's
                            // rows are gone and the list starts again from 0.
                            if (sorted)
                                page.replyList.clear();
                            if (pf::json::intValue(reply, "ret") != 0) {
                                if (fromFooter)
                                    page.footerState_ = FooterState::Idle;
                                if (const pf::Json* list = pf::json::find(reply, "list"))
                                    page.addListToReplyList(*list);
                                page.tableView_->reloadData();
                                if (sorted)
                                    page.gotoRow(0, 1);
                            } else {
                                pf::Log::warning("getReplys failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                if (fromFooter)
                                    page.footerState_ = hasNotHave(reply) ? FooterState::NoMoreData : FooterState::LoadFailed;
                            }
                            page.updateFooter();
                        }));
}

void PostViewController::toolBarBtnClicked(int tag)
{
    if (tag != 1)
        return;
    pullOrder = !pullOrder;
    // The rows shown stay until the first page in the new order arrives; the request starts
    // from 0 whatever is held.
    const ReplyList held = std::move(replyList);
    replyList.clear();
    sortNow = true;
    requestReplys(false);
    replyList = held;
}

std::optional<std::int64_t> PostViewController::indexOfReplyWithID(std::int64_t replyID) const
{
    for (std::size_t i = 0; i < replyList.size(); ++i) {
        auto reply = std::dynamic_pointer_cast<QNReply>(replyList[i]);
        if (reply && reply->range.length == 0 && reply->ID == replyID)
            return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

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

void PostViewController::subReplySuccessWithIndex(std::int64_t index, const std::string&)
{
    if (index < 0 || index >= static_cast<std::int64_t>(replyList.size()))
        return;
    auto reply = std::dynamic_pointer_cast<QNReply>(replyList[index]);
    if (!reply || reply->range.length != 0)
        return;
    const std::int64_t replyID = reply->ID;
    pf::Json params = {{"post_id", postID.value_or("-1")},
                       {"begin", std::to_string(reply->range.location)},
                       {"len", "1"},
                       {"need_imgs", "yes"}};
    NetRequest().urlStr(pullOrder ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(), params,
                        pf::weakBind(self<PostViewController>(), [replyID](PostViewController& page, const pf::Json& reply) {
                            const bool sorted = page.sortNow;
                            page.sortNow = false;
                            if (pf::json::intValue(reply, "ret") == 0 && hasNotHave(reply))
                                return;
                            // The list may have changed while the request ran: the sub-reply
                            // goes under the reply it was written on, wherever it is now.
                            std::optional<std::int64_t> now = page.indexOfReplyWithID(replyID);
                            if (!now)
                                return;
                            const pf::Json* list = pf::json::find(reply, "list");
                            if (list && list->is_array() && !list->empty())
                                page.insertSubReplyToReplyList((*list)[0], *now);
                            page.tableView_->reloadData();
                            if (sorted)
                                page.gotoRow(*now, 1);
                        }));
}

void PostViewController::insertSubReplyToReplyList(const pf::Json& json, std::int64_t index)
{
    if (!json.is_object() || index < 0 || index >= static_cast<std::int64_t>(replyList.size()))
        return;
    if (replyList[index]->range.length != 0)
        return;
    auto reply = QNReply::replyFromJson(json);
    if (!reply->subReplys || reply->subReplys->empty())
        return;
    const std::uint64_t group = replyList[index]->range.location;
    std::uint64_t k = 1;
    for (const auto& sub : *reply->subReplys) {
        sub->range = {group, k++};
        measureSubReply(*sub);
    }
    std::size_t at = replyList.size();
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
    if (tapped.width < 30 || tapped.height < 30)
        return;
    pf::Json urls = pf::Json::array();
    std::int32_t position = 0;
    bool found = false;
    auto regex = pf::Regex::compile("\\[img:[0-9]{1,15}\\]", pf::Regex::CaseInsensitive);
    if (!regex)
        return;
    const std::u16string units = pf::utf16::fromUtf8(text);
    for (const auto& match : regex->matches(std::u16string_view(units))) {
        std::string tag = pf::utf16::toUtf8(pf::utf16::substring(units, match.range));
        std::string id = tag.substr(5, tag.size() - 6);
        pf::Size size = owner.getImageWidthAndHeightByImageId(id);
        if (size.width < 30 || size.height < 30)
            continue;
        if (!found && id == imageID) {
            position = static_cast<std::int32_t>(urls.size());
            found = true;
        }
        urls.push_back(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), 2000, 2000));
    }
    pf::NotificationCenter::defaultCenter().post(reading::kClickedPostImage, this,
                                                 {{reading::kImgUrlStrs, urls}, {reading::kIndex, position}});
}

void PostViewController::clickedImage(const pf::Notification& notification)
{
    if (notification.sender != this)
        return;
    auto viewer = Screens::make("LookPictureVC", ScreenArgs(notification.userInfo));
    viewer->hidesBottomBarWhenPushed = true;
    presentViewController(viewer, true);
}

void PostViewController::postViewClickedImageView(QNPostView& view, const std::shared_ptr<pf::ImageView>&,
                                                  const std::string& imageID)
{
    if (view.post)
        clickedImageWithText(view.post->content.value_or(""), imageID, *view.post);
}

void PostViewController::postReplyCellClickedImageView(QNPostReplyCell& cell, const std::shared_ptr<pf::ImageView>&,
                                                       const std::string& imageID)
{
    if (!cell.reply)
        return;
    Post owner;
    owner.imageWHs = cell.reply->imageWHs;
    clickedImageWithText(cell.reply->content.value_or(""), imageID, owner);
}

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
    return 2;
}

int PostViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    if (section == 0)
        return praiseList.is_array() && !praiseList.empty() ? 1 : 0;
    return static_cast<int>(replyList.size());
}

double PostViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return 50;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(replyList.size()))
        return 0;
    const auto& item = replyList[indexPath.row];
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
    std::shared_ptr<QNPost> item = row >= 0 && row < count ? replyList[row] : nullptr;
    if (auto reply = std::dynamic_pointer_cast<QNReply>(item)) {
        auto cell = std::dynamic_pointer_cast<QNPostReplyCell>(tableView.dequeueReusableCellWithIdentifier("QNPostReplyCell"));
        if (!cell)
            cell = QNPostReplyCell::create();
        cell->reply = reply;
        cell->indexPath = indexPath;
        cell->delegate = self<QNPostReplyCellDelegate>();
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
    cell->bottomLine()->setHidden(row != count - 1);
    cell->layoutSubviews();
    return cell;
}

void PostViewController::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return;
    auto likers = Screens::make("PraisePersonTableVC", ScreenArgs(pf::Json{{"postId", postID.value_or("")}}));
    likers->setTitle(YTLocalizable::localized("点赞的用户"));
    if (auto nav = navigationController())
        nav->pushViewController(likers, true);
}
