#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace pf {

std::shared_ptr<TextView> TextView::create(const Rect& frame)
{
    return std::shared_ptr<TextView>(new TextView(frame));
}

TextView::TextView(const Rect& frame) : View(frame), font_(Font::systemFontOfSize(12))
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

void TextView::setText(const std::string& text)
{
    buffer_.setText(text);
    setNeedsDisplay();
}

void TextView::setFont(const std::shared_ptr<Font>& font)
{
    font_ = font ? font : Font::systemFontOfSize(12);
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
    buffer_.selection = buffer_.clamp(range);
    if (auto d = delegate.lock())
        d->textViewDidChangeSelection(*this);
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    inset_ = inset;
    setNeedsDisplay();
}

TextStyle TextView::style() const
{
    TextStyle s;
    s.font = font_;
    s.alignment = alignment_;
    s.lineBreakMode = LineBreakMode::WordWrap;
    return s;
}

Size TextView::sizeThatFits(Size size) const
{
    double width = size.width > 0 ? size.width : bounds().width();
    double inner = std::max(1.0, width - inset_.left - inset_.right);
    Size text = plaintext::boundingSize(buffer_.text.empty() ? std::string(" ") : buffer_.text, style(),
                                        {inner, std::numeric_limits<double>::infinity()});
    // A trailing line break starts a new, still empty line.
    if (!buffer_.text.empty() && buffer_.text.back() == '\n')
        text.height += font_->lineHeight();
    return {width, std::ceil(text.height + inset_.top + inset_.bottom)};
}

Size TextView::contentSize() const
{
    return sizeThatFits({bounds().width(), 0});
}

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

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate.lock(); d && !d->textViewShouldEndEditing(*this))
        return false;
    return View::resignFirstResponder();
}

void TextView::didBecomeFirstResponder()
{
    auto keep = shared();
    if (auto d = delegate.lock())
        d->textViewDidBeginEditing(*this);
    setNeedsDisplay();
}

void TextView::didResignFirstResponder()
{
    auto keep = shared();
    if (auto d = delegate.lock())
        d->textViewDidEndEditing(*this);
    setNeedsDisplay();
}

void TextView::change(TextRange range, const std::string& replacement)
{
    auto keep = shared();
    range = buffer_.clamp(range);
    if (auto d = delegate.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement))
        return;
    buffer_.replace(range, replacement);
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
    if (r.length > 0)
        change(r, "");
}

void TextView::touchesEnded(const TouchSet& touches)
{
    auto t = touches.anyObject();
    if (t && bounds().contains(t->locationInView(this)) && editable_)
        becomeFirstResponder();
}

void TextView::draw(cairo_t* cr, const Rect& rect)
{
    Rect inner = bounds().inset(inset_);
    inner.size.height = std::numeric_limits<double>::infinity();
    plaintext::draw(cr, buffer_.text, {inner.x(), inner.y(), inner.width(), 1e6}, style(), textColor_);
    if (isFirstResponder()) {
        // The caret after the text before the cursor (its last line).
        std::string before = utf16::substring(buffer_.text, {0, buffer_.selection.location});
        Size upTo = plaintext::boundingSize(before.empty() ? std::string(" ") : before, style(), {inner.width(), 1e6});
        double lh = font_->lineHeight();
        std::string lastLine = before.substr(before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1);
        double x = inner.x() + std::fmod(plaintext::lineWidth(lastLine, font_), std::max(1.0, inner.width()));
        double y = inner.y() + (before.empty() ? 0 : upTo.height - lh);
        if (!before.empty() && before.back() == '\n')
            x = inner.x(), y += lh;
        cairo_rectangle(cr, x, y, 2, lh);
        cairo_set_source_rgb(cr, 0, 122 / 255.0, 1);
        cairo_fill(cr);
    }
}

}  // namespace pf
