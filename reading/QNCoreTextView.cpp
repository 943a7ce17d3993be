/*
 * Lays out measured segments from top to bottom. Each segment's view is built once through a
 * lazily made builder and reused on later layouts by matching view tags to segment tags.
 * setRegularMatchArray drops all old views and asks for a layout. layoutSubviews writes each
 * segment's y into the segment itself, so the shared segment rects change in place. Events from
 * the built views come back through the builder and go on to the stack's own weak delegate.
 */
#include "reading/QNCoreTextView.h"

#include "platform/ui/ImageView.h"

std::shared_ptr<QNCoreTextView> QNCoreTextView::create(const pf::Rect& frame)
{
    return std::shared_ptr<QNCoreTextView>(new QNCoreTextView(frame));
}

QNCoreTextView::QNCoreTextView(const pf::Rect& frame)
    : pf::View(frame)
{
}

QNCoreTextGetView& QNCoreTextView::createView()
{
    // Made on first use and kept, with this stack as its delegate, so every view it builds reports
    // here.
    if (!createView_) {
        createView_ = QNCoreTextGetView::create();
        createView_->delegate = self<QNCoreTextGetViewDelegate>();
    }
    return *createView_;
}

void QNCoreTextView::setRegularMatchArray(const Segments& segments)
{
    regularMatchArray_ = segments;
    // Copy first: removing a view changes the list being walked.
    std::vector<std::shared_ptr<pf::View>> old = subviews();
    for (const auto& view : old) {
        // Each view's children are detached before the view itself.
        std::vector<std::shared_ptr<pf::View>> inner = view->subviews();
        for (const auto& child : inner)
            child->removeFromSuperview();
        view->removeFromSuperview();
    }
    setNeedsLayout();
}

double QNCoreTextView::heightFromRegularMatchArray(const Segments& segments)
{
    double height = 0;
    // Null segments add nothing; for segments 40, 200 and 60 high the sum is 300.
    for (const auto& segment : segments)
        if (segment)
            height += segment->rect.size.height;
    return height;
}

void QNCoreTextView::layoutSubviews()
{
    pf::View::layoutSubviews();
    // Reset on each pass; after the loop it holds the total height placed.
    indexHeight = 0;
    for (const auto& segment : regularMatchArray_) {
        if (!segment)
            continue;
        // This writes into the shared segment, so every holder of the same segments sees the new
        // y.
        segment->rect.origin.y = indexHeight;
        indexHeight += segment->rect.size.height;
        const std::int64_t tag = segment->tag;
        std::shared_ptr<pf::View> existing;
        for (const auto& view : subviews()) {
            // The first direct subview whose tag equals the segment's tag counts as that segment's
            // view.
            if (view->tag() == tag) {
                existing = view;
                break;
            }
        }
        if (existing) {
            // Only a changed frame is applied again and the view laid out again; an unchanged view
            // is left alone.
            if (!(existing->frame() == segment->rect)) {
                existing->setFrame(segment->rect);
                existing->layoutSubviews();
                addSubview(existing);
            }
            continue;
        }
        // A segment of unknown kind gets no view and is looked up again on every layout, but its
        // height still counts.
        if (auto view = createView().viewFromCoreText(segment)) {
            view->setTag(tag);
            addSubview(view);
        }
    }
}

void QNCoreTextView::coreTextGetViewShouldRefresh(QNCoreTextGetView&)
{
    if (auto d = delegate_.lock())
        d->coreTextViewShouldRefresh(*this);
}

void QNCoreTextView::coreTextGetViewClickedImageView(QNCoreTextGetView&, const std::shared_ptr<pf::ImageView>& imageView,
                                                     const std::string& imageID)
{
    if (auto d = delegate_.lock())
        d->coreTextViewClickedImageView(*this, imageView, imageID);
}

void QNCoreTextView::coreTextGetViewTextTouchBeginRun(QNCoreTextGetView&, const QNRichTextRunPtr& run)
{
    if (auto d = delegate_.lock())
        d->coreTextViewTextTouchBeginRun(*this, run);
}

void QNCoreTextView::coreTextGetViewTextTouchEndRun(QNCoreTextGetView&, const QNRichTextRunPtr& run)
{
    if (auto d = delegate_.lock())
        d->coreTextViewTextTouchEndRun(*this, run);
}

void QNCoreTextView::coreTextGetViewTextTouchCanceledRun(QNCoreTextGetView&, const QNRichTextRunPtr& run)
{
    if (auto d = delegate_.lock())
        d->coreTextViewTextTouchCanceledRun(*this, run);
}
