#pragma once

#include <memory>
#include <string>

#include "core/QNSubReply.h"
#include "platform/ui/TableViewCell.h"
#include "reading/QNRichTextView.h"

namespace pf {
class ImageView;
}
class QNPostSubReplyCell;

// Told of touches on the runs of a sub-reply's line.
class QNPostSubReplyCellDelegate {
public:
    virtual ~QNPostSubReplyCellDelegate() = default;
    virtual void postSubReplyCellTouchBeginRun(QNPostSubReplyCell& cell, const QNRichTextRunPtr& run) {}
    virtual void postSubReplyCellTouchCanceledRun(QNPostSubReplyCell& cell, const QNRichTextRunPtr& run) {}
    virtual void postSubReplyCellTouchEndRun(QNPostSubReplyCell& cell, const QNRichTextRunPtr& run) {}
};

// One sub-reply under its reply: "name: content   time" as one piece of rich text, indented
// to the reply's text column, the name and the time coloured.
class QNPostSubReplyCell : public pf::TableViewCell, public QNRichTextViewDelegate {
public:
    static std::shared_ptr<QNPostSubReplyCell> create(const std::string& reuseIdentifier = "QNPostSubReplyCell");

    std::shared_ptr<QNSubReply> subReply;
    std::weak_ptr<QNPostSubReplyCellDelegate> delegate;

    void layoutSubviews() override;
    // The measured text height and 6.
    static double heightFromSubReply(const QNSubReply& subReply);

    std::shared_ptr<QNRichTextView> textView() const { return textView_.lock(); }
    std::shared_ptr<pf::ImageView> bottomLine() const { return bottomLine_.lock(); }

    // QNRichTextViewDelegate
    void richTextViewTouchBeginRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    void richTextViewTouchEndRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    void richTextViewTouchCanceledRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    void richTextViewModifyAttributedText(QNRichTextView* view, pf::AttributedString& text) override;

protected:
    explicit QNPostSubReplyCell(const std::string& reuseIdentifier);

private:
    void build();

    std::weak_ptr<QNRichTextView> textView_;
    std::weak_ptr<pf::ImageView> bottomLine_;
};
