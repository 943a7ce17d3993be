#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Post.h"
#include "core/QNPost.h"
#include "core/QNReply.h"
#include "core/QNSubReply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "reading/PostZanAndReplyView.h"
#include "reading/QNPostReplyCell.h"
#include "reading/QNPostSubReplyCell.h"
#include "writing/SubReplyDelegate.h"
#include "reading/QNPostView.h"

namespace pf {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace pf
class PostViewController;
namespace pf {
struct Notification;
}

// The list that opened a topic page hears back from it.
class PostViewControllerDelegate {
public:
    virtual ~PostViewControllerDelegate() = default;
    // Every time the page goes away: a record holding only the read, like and reply counts.
    virtual void postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post& post) {}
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
                           public SubReplyDelegate {
public:
    using ReplyList = std::vector<std::shared_ptr<QNPost>>;
    // What became of the last next-page request, for the footer that shows it.
    enum class FooterState { Idle, Refreshing, NoMoreData, LoadFailed };

    static std::shared_ptr<PostViewController> create();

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
    bool sortNow = false;
    std::int64_t currentRow = 0;

    std::shared_ptr<pf::TableView> tableView() const { return tableView_; }
    std::shared_ptr<QNPostView> postView() const { return postView_; }
    std::shared_ptr<PostZanAndReplyView> zanView() const { return zanView_; }
    std::shared_ptr<pf::View> maskView() const { return maskView_; }
    FooterState footerState() const { return footerState_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestPostInfo();
    // What the page does with the topic request's reply (a failure for ret 0 or absent).
    void loadedPostInfo(const pf::Json& reply);
    void requestPraise();
    // Scrolls to the top, then loads the topic again.
    void backToTop();
    void gotoRow(std::int64_t row, int section);

    // The flat reply list.
    void addListToReplyList(const pf::Json& list);
    // The next page in the current order; `fromFooter` when the footer asked.
    void requestReplys(bool fromFooter = false);
    void removeReplyToReplyListWithIndex(std::int64_t index);
    void subReplySuccessWithIndex(std::int64_t index, const std::string& content) override;
    void insertSubReplyToReplyList(const pf::Json& reply, std::int64_t index);
    // Tag 1: the order toggle.
    void toolBarBtnClicked(int tag);
    // The flat-list index of the reply with this id now, so that an action chosen on a reply
    // acts on that reply even after the list was rebuilt; none when it is gone.
    std::optional<std::int64_t> indexOfReplyWithID(std::int64_t replyID) const;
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
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

    // QNPostViewDelegate
    void postViewShouldRefresh(QNPostView& view) override;
    void postViewClickedImageView(QNPostView& view, const std::shared_ptr<pf::ImageView>& imageView,
                                  const std::string& imageID) override;
    // QNPostReplyCellDelegate
    void postReplyCellShouldRefresh(QNPostReplyCell& cell) override;
    void postReplyCellClickedImageView(QNPostReplyCell& cell, const std::shared_ptr<pf::ImageView>& imageView,
                                       const std::string& imageID) override;

protected:
    PostViewController() = default;

private:
    void initUI();
    void addFooter();
    void updateFooter();
    void clickedImage(const pf::Notification& notification);
    void showToast(const std::string& text);
    void popLater();
    void failedPostInfo(const std::string& message);
    // Measures a sub-reply's line for the width of the rows.
    static void measureSubReply(QNSubReply& subReply);

    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<QNPostView> postView_;
    std::shared_ptr<PostZanAndReplyView> zanView_;
    std::shared_ptr<pf::View> maskView_;
    std::shared_ptr<pf::ActivityIndicatorView> activityInd_;
    std::shared_ptr<pf::Button> footerView_;
    FooterState footerState_ = FooterState::Idle;
    bool loadingPage_ = false;
};
