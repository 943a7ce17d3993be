#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Post.h"
#include "home/QNPostListButton.h"
#include "platform/ui/View.h"
#include "reading/QNCoreTextRelay.h"

namespace pf {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace pf
class QNPostView;

// Told of the taps on the topic header.
class QNPostViewDelegate {
public:
    virtual ~QNPostViewDelegate() = default;
    virtual void postViewShouldRefresh(QNPostView& view) {}
    virtual void postViewClickedImageView(QNPostView& view, const std::shared_ptr<pf::ImageView>& imageView,
                                          const std::string& imageID)
    {
    }
    virtual void postViewClickedHeadPortrait(QNPostView& view, const std::string& uid, std::int64_t imageID) {}
    virtual void postViewClickedPindaoName(QNPostView& view, const std::string& pindaoName, const std::string& pindaoID) {}
    virtual void postViewTextTouchBeginRun(QNPostView& view, const QNRichTextRunPtr& run) {}
    virtual void postViewTextTouchEndRun(QNPostView& view, const QNRichTextRunPtr& run) {}
    virtual void postViewTextTouchCanceledRun(QNPostView& view, const QNRichTextRunPtr& run) {}
};

// The head of the topic page: channel bar, author row, title, rich content and the place the
// topic was written at. It lays itself out from the topic and its measured content.
class QNPostView : public pf::View, public QNCoreTextRelay<QNPostView, QNPostViewDelegate> {
public:
    using Segments = QNCoreTextView::Segments;

    static std::shared_ptr<QNPostView> create(const pf::Rect& frame = {});

    std::shared_ptr<Post> post;
    Segments regularMatchArray;
    std::weak_ptr<QNPostViewDelegate> delegate;
    std::weak_ptr<pf::TableView> tableView;
    int contentTextViewY = 0;

    // Fills the subviews from `post` and hands the segments to the content view.
    void updateData();
    void layoutSubviews() override;

    static double heightFromRegularMatchArray(const Segments& segments, const Post& post);
    static double getPostTitleHeightByPost(const Post& post);
    // Whether the topic's place is shown (it is set and not "未知地址").
    static bool showsLocation(const Post& post);

    std::shared_ptr<pf::Button> txView() const { return txView_.lock(); }
    std::shared_ptr<pf::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<pf::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<pf::Label> subjectLabel() const { return subjectLabel_.lock(); }
    std::shared_ptr<QNPostListButton> browseBtn() const { return browseBtn_.lock(); }
    std::shared_ptr<pf::Button> fromPindaoName() const { return fromPindaoName_.lock(); }
    std::shared_ptr<pf::ImageView> signImage() const { return signImage_.lock(); }
    std::shared_ptr<QNCoreTextView> contentTextView() const { return contentTextView_.lock(); }
    std::shared_ptr<pf::ImageView> loctionIco() const { return loctionIco_.lock(); }
    std::shared_ptr<pf::Label> loctionAddr() const { return loctionAddr_.lock(); }

protected:
    explicit QNPostView(const pf::Rect& frame);

private:
    void build();
    void headTapped();
    void pindaoTapped();

    std::weak_ptr<pf::Button> txView_;
    std::weak_ptr<pf::Label> nameLabel_, timeLabel_, subjectLabel_;
    std::weak_ptr<QNPostListButton> browseBtn_;
    std::weak_ptr<pf::Button> fromPindaoName_;
    std::shared_ptr<pf::ImageView> PindaoImage;
    std::weak_ptr<pf::ImageView> signImage_;
    std::weak_ptr<QNCoreTextView> contentTextView_;
    std::weak_ptr<pf::ImageView> loctionIco_;
    std::weak_ptr<pf::Label> loctionAddr_;
    std::weak_ptr<pf::ImageView> bottomLine_;
    double heightGivenToTable_ = -1;
};
