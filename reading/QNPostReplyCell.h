/*
 * Declares the row of the topic page that shows one reply, and the delegate interface it reports
 * taps and text touches to. A caller sets reply and indexPath, then calls updateUI. layoutSubviews
 * places the subviews, and heightFromReply gives the row height from a reply alone, without
 * needing a cell. Subviews are kept as weak pointers behind accessors that lock them, and the cell
 * also derives from QNCoreTextRelay, parameterised on itself and its delegate type.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/QNReply.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "reading/QNCoreTextRelay.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf
class QNPostReplyCell;

// Told of the taps in a reply row; the row numbers are those of the cell's index path.
class QNPostReplyCellDelegate {
public:
    virtual ~QNPostReplyCellDelegate() = default;
    // Every method has an empty body, so a delegate overrides only the events it handles and the
    // rest are dropped.
    virtual void postReplyCellShouldRefresh(QNPostReplyCell& cell) {}
    virtual void postReplyCellClickedImageView(QNPostReplyCell& cell, const std::shared_ptr<pf::ImageView>& imageView,
                                               const std::string& imageID)
    {
    }
    virtual void postReplyCellClickedReplyManagerButton(QNPostReplyCell& cell, const std::shared_ptr<pf::Button>& button,
                                                        std::int64_t row)
    {
    }
    virtual void postReplyCellClickedPraiseButton(QNPostReplyCell& cell, const std::shared_ptr<pf::Button>& button,
                                                  std::int64_t row)
    {
    }
    // Unlike the button taps this carries no row, only a uid and an image ID, both as 64-bit
    // integers.
    virtual void postReplyCellClickedHeadPortrait(QNPostReplyCell& cell, std::int64_t uid, std::int64_t imageID) {}
    virtual void postReplyCellTextTouchBeginRun(QNPostReplyCell& cell, const QNRichTextRunPtr& run) {}
    virtual void postReplyCellTextTouchEndRun(QNPostReplyCell& cell, const QNRichTextRunPtr& run) {}
    virtual void postReplyCellTextTouchCanceledRun(QNPostReplyCell& cell, const QNRichTextRunPtr& run) {}
};

// One reply (floor) of the topic page: avatar, name, floor and time, like and "more" buttons
// and the reply's rich content.
class QNPostReplyCell : public pf::TableViewCell, public QNCoreTextRelay<QNPostReplyCell, QNPostReplyCellDelegate> {
public:
    // The constructor is protected, so cells are made only through create or by a subclass.
    static std::shared_ptr<QNPostReplyCell> create(const std::string& reuseIdentifier = "QNPostReplyCell");

    std::shared_ptr<QNReply> reply;
    pf::IndexPath indexPath;
    // Weak, so the cell does not own its delegate, and the reference goes empty once the
    // delegate's last owner releases it.
    std::weak_ptr<QNPostReplyCellDelegate> delegate;

    // Fills the cell from `reply`.
    void updateUI();
    void layoutSubviews() override;
    // The content height and 60 points of head and 10 below.
    static double heightFromReply(const QNReply& reply);

    // Each accessor locks a weak member and returns an empty pointer once that subview no longer
    // exists, so callers must check before use.
    std::shared_ptr<pf::Button> praiseBtn() const { return praiseBtn_.lock(); }
    std::shared_ptr<pf::Button> repleyManager() const { return repleyManager_.lock(); }
    std::shared_ptr<pf::Button> txView() const { return txView_.lock(); }
    std::shared_ptr<pf::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<pf::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<QNCoreTextView> contentTextView() const { return contentTextView_.lock(); }
    std::shared_ptr<pf::ImageView> topLine() const { return topLine_.lock(); }
    std::shared_ptr<pf::ImageView> bottomLine() const { return bottomLine_.lock(); }

protected:
    explicit QNPostReplyCell(const std::string& reuseIdentifier);

private:
    void build();
    void praiseTapped();
    void managerTapped();
    void headTapped();

    // Held weakly, so the cell itself never keeps these subviews alive.
    std::weak_ptr<pf::Button> praiseBtn_;
    std::weak_ptr<pf::ImageView> praiseLine_;
    std::weak_ptr<pf::Button> repleyManager_;
    std::weak_ptr<pf::ImageView> txViewBg_;
    std::weak_ptr<pf::Button> txView_;
    std::weak_ptr<pf::Label> nameLabel_, timeLabel_;
    std::weak_ptr<QNCoreTextView> contentTextView_;
    std::weak_ptr<pf::ImageView> topLine_, bottomLine_;
};
