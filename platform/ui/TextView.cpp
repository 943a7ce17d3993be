/*
 * A scrolling, multi-line text view. Typed insertions and deletions go through change(), which
 * clamps the range, lets the delegate veto, edits the buffer, remeasures the content, scrolls the
 * caret into view and then notifies the delegate and the default notification center. One cached
 * PlainTextLayout, rebuilt by layout() only when the text, style or text-box width differ, is used
 * for measuring, caret placement and drawing. Frame and bounds changes lead to resized() only when
 * the size really changes. Becoming or resigning first responder asks the delegate first and
 * informs it afterwards.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainTextLayout.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace pf {

std::shared_ptr<TextView> TextView::create(const Rect& frame)
{
    return std::shared_ptr<TextView>(new TextView(frame));
}

// The constructor's updateContentSize runs with the frame's width; a zero-width frame leaves an
// empty content size until the view gets a width.
TextView::TextView(const Rect& frame) : ScrollView(frame), font_(Font::systemFontOfSize(12))
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    updateContentSize();
}

void TextView::setText(const std::string& text)
{
    buffer_.setText(text);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const std::shared_ptr<Font>& font)
{
    // A null font falls back to the same 12-point system font the constructor uses.
    font_ = font ? font : Font::systemFontOfSize(12);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range)
{
    // Holds a strong reference so the view outlives the delegate callback, even if that callback
    // drops every other reference.
    auto keep = shared();
    // The selection is clamped to the buffer before being stored, so an out-of-range request never
    // reaches caretRect.
    buffer_.selection = buffer_.clamp(range);
    if (isFirstResponder())
        scrollCaretToVisible();
    if (auto d = delegate.lock())
        d->textViewDidChangeSelection(*this);
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    inset_ = inset;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFrame(const Rect& frame)
{
    // The sizes are compared before and after so that a pure move, which leaves the size alone,
    // skips remeasuring and scrolling.
    const Size before = bounds().size;
    ScrollView::setFrame(frame);
    if (bounds().size != before)
        resized();
}

void TextView::setBounds(const Rect& b)
{
    const Size before = bounds().size;
    ScrollView::setBounds(b);
    if (bounds().size != before)
        resized();
}

void TextView::resized()
{
    updateContentSize();
    // A view that grows or shrinks while its text is being edited keeps the caret in sight.
    if (isFirstResponder())
        scrollCaretToVisible();
}

void TextView::updateContentSize()
{
    // A view not laid out yet has nothing to measure the text against.
    setContentSize(bounds().width() > 0 ? sizeThatFits({bounds().width(), 0}) : Size{});
    // A shorter text or a taller view leaves no offset past the end, unless a finger holds
    // or the content is springing back by itself.
    if (!isTracking() && !isDragging() && !isDecelerating())
        setContentOffset(clampedContentOffset(contentOffset()));
}

Rect TextView::textBox() const
{
    // The width never drops below 1 so the layout always has a positive width: 100 points less
    // left and right insets of 5 gives 90, while 8 points gives 1. The height of 1e6 leaves the
    // box open downward.
    return {inset_.left, inset_.top, std::max(1.0, bounds().width() - inset_.left - inset_.right), 1e6};
}

Rect TextView::caretRect() const
{
    const Rect box = textBox();
    // Turns the selection's location into an index into the stored string, namely the size of the
    // text before the caret as returned by utf16::substring.
    const std::size_t index = utf16::substring(buffer_.text, {0, buffer_.selection.location}).size();
    const Rect caret = layout().caretRect(index);
    // The caret's x is held at most 2 points short of the box's right edge, so a caret after a
    // full line still lies inside the text box.
    return {box.x() + std::min(caret.x(), box.width() - 2), box.y() + caret.y(), 2, caret.height()};
}

void TextView::scrollCaretToVisible()
{
    const Rect caret = caretRect();
    const Rect visible = bounds();
    Point offset = contentOffset();
    // Bounds start at the scroll offset. With a visible height of 100, a caret bottom of 180 and a
    // bottom inset of 8, the offset becomes 88, which puts the inset's lower edge at the bottom of
    // the view.
    if (caret.maxY() + inset_.bottom > visible.maxY())
        offset.y = caret.maxY() + inset_.bottom - visible.height();
    // This check runs second, so when the caret's line is taller than the view, the line's top
    // wins.
    if (caret.y() - inset_.top < offset.y)
        offset.y = caret.y() - inset_.top;
    setContentOffset(clampedContentOffset(offset));
}

TextStyle TextView::style() const
{
    TextStyle s;
    s.font = font_;
    s.alignment = alignment_;
    s.lineBreakMode = LineBreakMode::WordWrap;
    return s;
}

PlainTextLayout& TextView::layout() const
{
    const double width = textBox().width();
    // make_unique finishes before layout_ is reassigned, so the old layout is still alive when it
    // is handed to the new one's constructor.
    if (!layout_ || !layout_->matches(buffer_.text, style(), width))
        layout_ = std::make_unique<PlainTextLayout>(buffer_.text, style(), width, layout_.get());
    return *layout_;
}

Size TextView::sizeThatFits(Size size) const
{
    // A width of zero or less means the view's own width.
    double width = size.width > 0 ? size.width : bounds().width();
    double inner = std::max(1.0, width - inset_.left - inset_.right);
    // The text as laid out in the view serves when the width is the view's own.
    const double unbounded = std::numeric_limits<double>::infinity();
    // Empty text is measured as a single space, so an empty view is still one line tall plus its
    // insets. Other widths are measured separately and leave the cache untouched.
    Size text = !buffer_.text.empty() && inner == textBox().width()
                    ? layout().size(unbounded)
                    : plaintext::boundingSize(buffer_.text.empty() ? std::string(" ") : buffer_.text, style(),
                                              {inner, unbounded});
    // A trailing line break starts a new, still empty line: the layout counts it already.
    return {width, std::ceil(text.height + inset_.top + inset_.bottom)};
}

// A view that is already first responder succeeds without asking the delegate. A non-editable view
// is refused before the delegate is asked.
bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate.lock(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    return View::becomeFirstResponder();
}

// A view that is not first responder reports success. Otherwise the delegate may keep editing
// going by refusing.
bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate.lock(); d && !d->textViewShouldEndEditing(*this))
        return false;
    return View::resignFirstResponder();
}

// Scrolls first so the delegate sees the caret in place, then redraws to show the caret.
void TextView::didBecomeFirstResponder()
{
    auto keep = shared();
    scrollCaretToVisible();
    if (auto d = delegate.lock())
        d->textViewDidBeginEditing(*this);
    setNeedsDisplay();
}

// Redrawing removes the caret, which draw paints only while the view is first responder.
void TextView::didResignFirstResponder()
{
    auto keep = shared();
    if (auto d = delegate.lock())
        d->textViewDidEndEditing(*this);
    setNeedsDisplay();
}

// The delegate is looked up again after the edit because its callbacks may have replaced or
// released it. The notification goes out last, with this view as its object.
void TextView::change(TextRange range, const std::string& replacement)
{
    auto keep = shared();
    range = buffer_.clamp(range);
    if (auto d = delegate.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement))
        return;
    buffer_.replace(range, replacement);
    updateContentSize();
    if (isFirstResponder())
        scrollCaretToVisible();
    setNeedsDisplay();
    if (auto d = delegate.lock())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text)
{
    if (!editable_)
        return;
    change(buffer_.insertionRange(), text);
}

void TextView::deleteBackward()
{
    if (!editable_)
        return;
    TextRange r = buffer_.deletionRange();
    // An empty deletion range (nothing before the caret) makes no change and asks no delegate.
    if (r.length > 0)
        change(r, "");
}

void TextView::touchesEnded(const TouchSet& touches)
{
    auto t = touches.anyObject();
    // The location is in bounds coordinates, which include the scroll offset, so contains tests
    // against the visible area.
    if (t && bounds().contains(t->locationInView(this)) && editable_)
        becomeFirstResponder();
}

void TextView::draw(cairo_t* cr, const Rect& rect)
{
    // Drawn in content coordinates: the bounds' origin is the scroll offset.
    const Rect box = textBox();
    // The caret is a solid rectangle painted over the text, and only while the view is first
    // responder.
    layout().draw(cr, box, textColor_);
    if (isFirstResponder()) {
        const Rect caret = caretRect();
        cairo_rectangle(cr, caret.x(), caret.y(), caret.width(), caret.height());
        cairo_set_source_rgb(cr, 0, 122 / 255.0, 1);
        cairo_fill(cr);
    }
}

}  // namespace pf
