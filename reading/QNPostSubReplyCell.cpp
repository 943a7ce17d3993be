/*
 * Builds and lays out a table row for one sub-reply. create makes the cell with its text view and
 * bottom line, and layoutSubviews puts subReply's combined content into the text view. The text
 * view then calls back into the cell to colour the name and the time, and to report run touches,
 * which go on to the weak delegate.
 */
#include "reading/QNPostSubReplyCell.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/text/Utf16.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<QNPostSubReplyCell> QNPostSubReplyCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<QNPostSubReplyCell>(new QNPostSubReplyCell(reuseIdentifier));
    // build runs only once the shared_ptr owns the cell, since it hands
    // self<QNRichTextViewDelegate>() to the text view.
    cell->build();
    return cell;
}

QNPostSubReplyCell::QNPostSubReplyCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void QNPostSubReplyCell::build()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto text = QNRichTextView::create();
    text->setBackgroundColor(pf::Color::white());
    text->setTextColor(pf::Color::rgb255(50, 55, 62));
    text->setFont(pf::Font::systemFontOfSize(14));
    text->setLineSpace(4);
    text->setDelegage(self<QNRichTextViewDelegate>());
    addSubview(text);
    textView_ = text;
    auto line = pf::ImageView::create();
    line->setBackgroundColor(pf::Color::lightGray());
    addSubview(line);
    bottomLine_ = line;
}

double QNPostSubReplyCell::heightFromSubReply(const QNSubReply& subReply)
{
    // The text sits 3 points from the top, so adding 6 leaves 3 above and 3 below: a text 40 high
    // gives a 46-point row.
    return subReply.rect.size.height + 6;
}

void QNPostSubReplyCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    // The line is placed before the subReply check, so a cell with no sub-reply still shows it at
    // the bottom.
    bottomLine()->setFrame({0, H - 0.5, W, 0.5});
    auto text = textView();
    if (!subReply)
        return;
    // The texts are compared first, so a layout pass with unchanged content does not set the text
    // again.
    if (text->text() != subReply->combinationContent)
        text->setText(subReply->combinationContent);
    // The size comes from the measured rect, not from the cell's bounds.
    text->setFrame({62, 3, subReply->rect.size.width, subReply->rect.size.height});
}

void QNPostSubReplyCell::richTextViewModifyAttributedText(QNRichTextView*, pf::AttributedString& text)
{
    if (!subReply)
        return;
    const std::size_t length = text.length();
    // Both lengths are clamped to the text's length, so a name or time longer than the text
    // colours the whole text instead of running past it; a missing name counts as empty and
    // colours nothing.
    const std::size_t nameLength = std::min(length, pf::utf16::length(subReply->userName.value_or("")));
    if (nameLength > 0)
        text.setColor(pf::Color::rgb255(54, 104, 178), {0, nameLength});
    const std::size_t timeLength = std::min(length, pf::utf16::length(subReply->combinationCreateTime));
    if (timeLength > 0)
        text.setColor(pf::Color::rgb255(152, 153, 154), {length - timeLength, timeLength});
}

void QNPostSubReplyCell::richTextViewTouchBeginRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    // If the delegate is gone, the touch is dropped.
    if (auto d = delegate.lock())
        d->postSubReplyCellTouchBeginRun(*this, run);
}

void QNPostSubReplyCell::richTextViewTouchEndRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    if (auto d = delegate.lock())
        d->postSubReplyCellTouchEndRun(*this, run);
}

void QNPostSubReplyCell::richTextViewTouchCanceledRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    if (auto d = delegate.lock())
        d->postSubReplyCellTouchCanceledRun(*this, run);
}
