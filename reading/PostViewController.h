#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Post.h"
#include "core/QNPost.h"
#include "core/QNReply.h"
#include "core/QNSubReply.h"
#include "core/TopicAction.h"
#include "platform/foundation/Json.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "reading/PostManagerView.h"
#include "reading/PostZanAndReplyView.h"
#include "reading/ReplyManagerView.h"
#include "reading/QNPostReplyCell.h"
#include "reading/QNPostSubReplyCell.h"
#include "writing/ReplyBoxView.h"
#include "writing/SubReplyDelegate.h"
#include "reading/QNPostView.h"

namespace pf {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace pf
class PostViewController;
class RefreshBaseView;
class RefreshFooterView;
class ReportPost;
namespace pf {
struct Notification;
}

// The list that opened a topic page hears back from it.
class PostViewControllerDelegate {
public:
    virtual ~PostViewControllerDelegate() = default;
    // Every time the page goes away: a record holding only the read, like and reply counts, or
    // none when the page never received its topic (left while loading, or refused), so that the
    // row keeps its own counts.
    virtual void postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post* counts) {}
    // After the topic was deleted.
    virtual void postViewControllerDeleteWithIndex(PostViewController& page, std::int64_t index) {}
};

// The topic page: the topic as the table's header, its likers, then every reply followed by
// its sub-replies as rows of one flat list, with the like-and-reply bar over the bottom.
class PostViewController : public pf::ViewController,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public QNPostViewDelegate,
                           public QNPostReplyCellDelegate,
                           public QNPostSubReplyCellDelegate,
                           public PostZanAndReplyViewDelegate,
                           public PostManagerViewDelegate,
                           public ReplyManagerViewDelegate,
                           public pf::AlertViewDelegate,
                           public SubReplyDelegate,
                           public ReplyBoxViewDelegate {
public:
    using ReplyList = std::vector<std::shared_ptr<QNPost>>;

    static std::shared_ptr<PostViewController> create();
    ~PostViewController() override;

    std::optional<std::string> postID;
    std::int64_t index = 0;
    std::weak_ptr<PostViewControllerDelegate> delegate;
    std::shared_ptr<Post> post;
    ReplyList replyList;
    pf::Json praiseList = pf::Json::array();
    std::int64_t praiseNum = 0;
    std::optional<std::string> praiseUsers;
    std::int32_t pm = 0;
    bool pullOrder = false;
    // Set while the first page of a list started again is on its way (the order toggle's, or
    // the reverse order's after a reply was sent); only that page clears it, as do a reload
    // asked after it and the next restart.
    bool sortNow = false;
    std::int64_t currentRow = 0;
    // The reply whose menu was opened last: deleting and commenting act on it (found again by
    // its id), not on whatever row it had when the menu opened.
    std::int64_t currentReplyID = 0;
    std::optional<std::string> shareUrl;
    std::string telephoneNumberStr;
    // The running report dialog, kept alive while its alert is open.
    std::shared_ptr<ReportPost> report;

    // Alert tags.
    static constexpr int kDeletePostTag = 1;
    static constexpr int kDeleteReplyTag = 2;
    static constexpr int kCallTag = 120;

    std::shared_ptr<pf::TableView> tableView() const { return tableView_; }
    std::shared_ptr<QNPostView> postView() const { return postView_; }
    std::shared_ptr<PostZanAndReplyView> zanView() const { return zanView_; }
    std::shared_ptr<pf::View> maskView() const { return maskView_; }
    std::shared_ptr<RefreshFooterView> footer() const { return footer_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestPostInfo();
    // What the page does with the topic request's reply (a failure for ret 0 or absent).
    // `startsList` false: the order was switched after the topic was asked for, so the switch's
    // own page starts the reply list and the topic's first page is not used.
    void loadedPostInfo(const pf::Json& reply, bool startsList = true);
    void requestPraise();
    // Scrolls to the top, then loads the topic again.
    void backToTop();
    void gotoRow(std::int64_t row, int section);

    // The flat reply list.
    void addListToReplyList(const pf::Json& list);
    // The next page in the current order; `refreshView` is the view that asked (the footer), which
    // the answer ends; none when the page asks by itself.
    void requestReplys(const std::shared_ptr<RefreshBaseView>& refreshView = nullptr);
    void removeReplyToReplyListWithIndex(std::int64_t index);
    void subReplySuccessWithIndex(std::int64_t index, const std::string& content) override;
    void insertSubReplyToReplyList(const pf::Json& reply, std::int64_t index);
    // Tag 1: the order toggle.
    void toolBarBtnClicked(int tag);
    // The flat-list index of the reply with this id now, so that an action chosen on a reply
    // acts on that reply even after the list was rebuilt; none when it is gone.
    std::optional<std::int64_t> indexOfReplyWithID(std::int64_t replyID) const;
    // ---- actions -----------------------------------------------------------------------
    // The topic menu's entries for this user (delete only for the author or a manager).
    std::vector<ManagerMenuEntry> postManagerEntries() const;
    // The reply menu's entries for the element at `row`.
    std::vector<std::string> replyManagerEntries(std::int64_t row) const;
    void managerBtnClicked();
    void likePost();
    // Logs in first; the reply box itself belongs to the writing side.
    void showReplyBoxView();
    // What the reply box reports: the server took the reply (the page loads the next page, or in
    // reverse order its first page again), or refused it with a message.
    void finishedReply();
    // ReplyBoxViewDelegate: the server took the reply, or refused it with `msg`.
    void finishedReplyWithReplyBoxView(ReplyBoxView&) override { finishedReply(); }
    void failedReplyWithReplyBoxView(ReplyBoxView&, const std::string& msg) override { failedReply(msg); }
    void failedReply(const std::string& message);
    void praiseBtnClicked(const std::shared_ptr<pf::Button>& button, std::int64_t row);
    void layerClicked(const std::shared_ptr<pf::Button>& button, std::int64_t row);
    void toPostReplyViewControllerByReplyId(std::int64_t replyID, std::int64_t index);
    void delPost();
    void delReply();
    // Sharing: the address once, then the kit's sheet.
    void shareTopic();
    void shareBtnClicked();
    // The portal's own address of this topic.
    std::string portalTopicUrl() const;
    // The plain-text segments of the topic, joined.
    std::string desc() const;
    void clickedheadPortraitWithUid(const std::string& uid);
    void clickedPindaoNameWithPindaoID(const std::string& pindaoID);
    // The end of a touch on a text run: a link opens outside, a phone number asks first.
    void textTouchEndRun(const QNRichTextRunPtr& run);

    // Builds the picture viewer's list for a tapped picture of `text` and announces it.
    void clickedImageWithText(const std::string& text, const std::string& imageID, const Post& owner);

    // pf::TableViewDataSource
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    // pf::TableViewDelegate
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // QNPostViewDelegate
    void postViewShouldRefresh(QNPostView& view) override;
    void postViewClickedImageView(QNPostView& view, const std::shared_ptr<pf::ImageView>& imageView,
                                  const std::string& imageID) override;
    // QNPostReplyCellDelegate
    void postReplyCellShouldRefresh(QNPostReplyCell& cell) override;
    void postReplyCellClickedImageView(QNPostReplyCell& cell, const std::shared_ptr<pf::ImageView>& imageView,
                                       const std::string& imageID) override;
    void postReplyCellClickedReplyManagerButton(QNPostReplyCell& cell, const std::shared_ptr<pf::Button>& button,
                                                std::int64_t row) override;
    void postReplyCellClickedPraiseButton(QNPostReplyCell& cell, const std::shared_ptr<pf::Button>& button,
                                          std::int64_t row) override;
    void postReplyCellClickedHeadPortrait(QNPostReplyCell& cell, std::int64_t uid, std::int64_t imageID) override;
    void postReplyCellTextTouchEndRun(QNPostReplyCell& cell, const QNRichTextRunPtr& run) override;
    void postViewClickedHeadPortrait(QNPostView& view, const std::string& uid, std::int64_t imageID) override;
    void postViewClickedPindaoName(QNPostView& view, const std::string& pindaoName, const std::string& pindaoID) override;
    void postViewTextTouchEndRun(QNPostView& view, const QNRichTextRunPtr& run) override;
    // QNPostSubReplyCellDelegate
    void postSubReplyCellTouchEndRun(QNPostSubReplyCell& cell, const QNRichTextRunPtr& run) override;
    // PostZanAndReplyViewDelegate
    void postZanAndReplyViewSelectedTitle(PostZanAndReplyView& view, const std::string& title) override;
    // PostManagerViewDelegate, ReplyManagerViewDelegate
    void postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle) override;
    void replyManagerView(ReplyManagerView& menu, const std::string& selectedButtonTitle) override;
    // pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;
    // pf::ScrollViewDelegate: a drag of the table puts the reply box's keyboard away.
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;

protected:
    PostViewController() = default;

private:
    void initUI();
    void addFooter();
    void clickedImage(const pf::Notification& notification);
    void showToast(const std::string& text);
    // The user may delete: a manager of the channel (pm 0 or more, also while the topic loads)
    // or the author.
    bool mayDelete(const std::optional<std::string>& authorUid) const;
    std::shared_ptr<QNReply> replyAt(std::int64_t row) const;
    // The answer of a like or favourite while the page lives: `onSuccess` when it went
    // through, else (and always without one) the message as a toast.
    TopicActionCompleted answerOnPage(std::function<void(PostViewController& page)> onSuccess);
    void popLater();
    void failedPostInfo(const std::string& message);
    // Measures a sub-reply's line for the width of the rows.
    static void measureSubReply(QNSubReply& subReply);

    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<QNPostView> postView_;
    std::shared_ptr<PostZanAndReplyView> zanView_;
    std::shared_ptr<pf::View> maskView_;
    std::shared_ptr<pf::ActivityIndicatorView> activityInd_;
    std::shared_ptr<RefreshFooterView> footer_;
    // The next page on its way: one at a time, or two would ask the same offset and show its
    // rows twice. Holds the list's restart count when it was asked.
    std::optional<std::uint64_t> pageOut_;
    // The page itself asked for the next page (a reply was sent) while another was out: it asks
    // again once that one has been added.
    bool pageAgain_ = false;
    // Counts the times the reply list started again (order switched, topic reloaded, a reply
    // sent in reverse order): a page or a comment's refetch asked before then belongs to a list
    // that is gone.
    std::uint64_t listRestarts_ = 0;
    // Counts the order switches: a topic reply asked before the last one leaves the list and the
    // order to that switch, the user's newer choice.
    std::uint64_t orderSwitches_ = 0;
    // The likers asked last: an older answer arriving after it would show fewer likers.
    std::uint64_t praiseAsked_ = 0;
    // The topic was deleted from this page: it reports no counts to its list, whose row at
    // `index` has gone.
    bool topicDeleted_ = false;
    // A reply sent in reverse order took offset 0, and the first page that was to start the list
    // again did not come: every row held sits one offset lower on the server than its group
    // says, so the next page asks the first page again instead of going on from the rows held.
    bool firstPageOwed_ = false;
    // How a page asked from offset 0 starts the list again.
    enum class Restart {
        None,          // the next page, added after the rows held
        KeepingRows,   // the rows held stay until the page arrives, and stay when it fails
        DroppingRows,  // the order switched: the rows held go whatever the answer
    };
    // The list starts again from the first page in the current order; the rows shown stay
    // until that page is here.
    void restartReplyList(Restart restart);
    // Sends the next page, or with a restart the first page, which starts the list again.
    void sendReplysPage(const std::shared_ptr<RefreshBaseView>& refreshView, Restart restart);
    void receivedReplysPage(const pf::Json& reply, const std::weak_ptr<RefreshBaseView>& refreshView, Restart restart,
                            std::uint64_t restarts);
    bool fetchingShareUrl_ = false;
};
