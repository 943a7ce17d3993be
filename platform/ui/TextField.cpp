/*
 * Draws and edits a single-line field. Typing, deleting and clearing all go through the delegate's
 * yes/no questions before the buffer changes. The field then redraws, sends EditingChanged and
 * posts the change notification. Becoming or resigning first responder asks the delegate first,
 * then the did-begin/did-end hooks send the editing events. textRect and clearButtonRect split the
 * bounds between side views, the clear button and the text. Both layoutSubviews and draw depend on
 * them and on the editing state.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Font.h"

#include <cairo.h>

#include <algorithm>

namespace pf {

namespace {
// The clear button is a square of this many points, placed 6 points inside the right edge or the
// right view.
constexpr double kClearButtonSize = 19;
constexpr double kSecureDotScale = 0.55;
}  // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame)
{
    return std::shared_ptr<TextField>(new TextField(frame));
}

TextField::TextField(const Rect& frame) : Control(frame), font_(Font::systemFontOfSize(17)) {}

void TextField::setText(const std::string& text)
{
    buffer_.setText(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const std::shared_ptr<Font>& font)
{
    // A null font falls back to the 17-point system font, so font_ is never null for draw.
    font_ = font ? font : Font::systemFontOfSize(17);
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTintColor(const Color& color)
{
    tint_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setLeftView(const std::shared_ptr<View>& view)
{
    // The old view is detached here. The new one is only added by layoutSubviews, and only if its
    // mode shows it.
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = view;
    setNeedsLayout();
}

void TextField::setRightView(const std::shared_ptr<View>& view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = view;
    setNeedsLayout();
}

bool TextField::showsView(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return isEditing();
    case TextFieldViewMode::UnlessEditing: return !isEditing();
    // Never, and any other value, hides the view.
    default: return false;
    }
}

bool TextField::becomeFirstResponder()
{
    // Already editing counts as success without asking the delegate again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate.lock(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder()
{
    // A field that is not editing has nothing to end, so the delegate is not asked.
    if (!isFirstResponder())
        return true;
    if (auto d = delegate.lock(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    // Holds a reference so the field outlives delegate and action callbacks that might release its
    // last owner.
    auto keep = shared();
    if (clearsOnBeginEditing)
        buffer_.setText("");
    // Editing always starts with the cursor at the end of the text, with nothing selected.
    buffer_.selection = {buffer_.length(), 0};
    if (auto d = delegate.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::didResignFirstResponder()
{
    auto keep = shared();
    if (auto d = delegate.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::change(TextRange range, const std::string& replacement)
{
    auto keep = shared();
    // Clamped before the delegate sees it, so the delegate only ever receives a range inside the
    // current text.
    range = buffer_.clamp(range);
    if (auto d = delegate.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement))
        return;
    buffer_.replace(range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text)
{
    // One line only: a typed line break is the return key.
    if (text == "\n") {
        // Only a lone newline counts as Return. Newlines inside longer inserted text become spaces
        // below, which keeps the field to one line.
        returnKeyPressed();
        return;
    }
    std::string clean = text;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    change(buffer_.insertionRange(), clean);
}

void TextField::deleteBackward()
{
    TextRange r = buffer_.deletionRange();
    // An empty range, at the start of the text, changes nothing and sends no events.
    if (r.length > 0)
        change(r, "");
}

bool TextField::returnKeyPressed()
{
    auto keep = shared();
    // The delegate is told before the EditingDidEndOnExit action is sent.
    if (auto d = delegate.lock())
        d->textFieldShouldReturn(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    return true;
}

void TextField::clearText()
{
    // The delegate is asked even when the text is already empty. No event is sent for empty text.
    if (auto d = delegate.lock(); d && !d->textFieldShouldClear(*this))
        return;
    if (buffer_.text.empty())
        return;
    buffer_.setText("");
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::touchesEnded(const TouchSet& touches)
{
    auto keep = shared();
    Control::touchesEnded(touches);
    auto t = touches.anyObject();
    // The base handling runs first. The field reacts only if it is enabled and the touch ended
    // inside its bounds.
    if (!isEnabled() || !t || !bounds().contains(t->locationInView(this)))
        return;
    Point p = t->locationInView(this);
    // A tap on a visible clear button clears the text instead of starting editing. This is only
    // possible while editing with non-empty text.
    if (isEditing() && !buffer_.text.empty() && showsView(clearButtonMode) && clearButtonRect().contains(p)) {
        clearText();
        return;
    }
    becomeFirstResponder();
}

Rect TextField::clearButtonRect() const
{
    Rect b = bounds();
    // With width 200 and no right view shown, right is 200, so the button's x is 200 - 19 - 6 =
    // 175, vertically centred.
    double right = b.maxX() - (rightView_ && showsView(rightViewMode) ? rightView_->frame().width() : 0);
    return {right - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

Rect TextField::textRect() const
{
    Rect b = bounds();
    // Bordered styles get 7 points of padding on each side. A shown side view replaces that
    // padding rather than adding to it.
    double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = b.x() + pad, right = b.maxX() - pad;
    if (leftView_ && showsView(leftViewMode))
        left = b.x() + leftView_->frame().width();
    if (rightView_ && showsView(rightViewMode))
        right = b.maxX() - rightView_->frame().width();
    if (isEditing() && !buffer_.text.empty() && showsView(clearButtonMode))
        right = clearButtonRect().x() - 2;
    // Clamped at zero so a narrow field with wide side views never yields a negative width.
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    // Side views keep their own size and are vertically centred. Hidden ones are detached so they
    // stop drawing and taking touches.
    auto place = [&](const std::shared_ptr<View>& v, TextFieldViewMode mode, bool leftSide) {
        if (!v)
            return;
        if (!showsView(mode)) {
            v->removeFromSuperview();
            return;
        }
        Rect f = v->frame();
        v->setFrame({leftSide ? b.x() : b.maxX() - f.width(), b.midY() - f.height() / 2, f.width(), f.height()});
        // Adds a view only if it is not already a subview, so repeated layouts don't add it again.
        if (v->superview().get() != this)
            addSubview(v);
    };
    place(leftView_, leftViewMode, true);
    place(rightView_, rightViewMode, false);
}

void TextField::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    // The border is drawn first, under the text, caret and clear button.
    switch (borderStyle_) {
    case TextBorderStyle::RoundedRect:
        roundedRectPath(cr, b.insetBy(0.5, 0.5), 5);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        cairo_rectangle(cr, b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1);
        cairo_set_source_rgb(cr, borderStyle_ == TextBorderStyle::Line ? 0 : 0.5, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    default: break;
    }
    Rect tr = textRect();
    std::string shown = buffer_.text;
    auto shownFont = font_;
    if (secure_ && !shown.empty()) {
        // Counts composed characters rather than UTF-16 units, so an emoji or combined letter
        // gives one dot.
        std::size_t n = utf16::composedCharacterRanges(utf16::fromUtf8(shown)).size();
        shown.clear();
        for (std::size_t i = 0; i < n; ++i)
            shown += "\xE2\x97\x8F";  // a black circle per character
        // The circle is as large as a Chinese character of its font: a smaller font keeps the
        // dots about as high as the small letters of the text they stand for.
        shownFont = font_->fontWithSize(font_->pointSize() * kSecureDotScale);
    }
    TextStyle style;
    // The placeholder is always drawn in the field's own font, never the reduced dot font.
    style.font = shown.empty() ? font_ : shownFont;
    style.alignment = alignment_;
    style.numberOfLines = 1;
    // Truncating at the head keeps the end of the text, where typing happens, visible while
    // editing.
    style.lineBreakMode = LineBreakMode::TruncateHead;
    auto lineOf = [&](const Font& font) {
        const double h = font.lineHeight();
        return Rect{tr.x(), tr.midY() - h / 2, tr.width(), h};
    };
    if (shown.empty()) {
        plaintext::draw(cr, placeholder_, lineOf(*font_), style, placeholderColor);
    } else if (!isEditing() && plaintext::lineWidth(shown, shownFont) > tr.width()) {
        // A field not being edited shows a text too long for it from its start, cut where the
        // field's text ends; the end of the text is shown while it is edited.
        style.alignment = TextAlignment::Left;
        style.lineBreakMode = LineBreakMode::Clip;
        Rect unwrapped = lineOf(*shownFont);
        unwrapped.size.width = 0;
        // The clip limits the overlong text to the text rect's width. save/restore drop the clip
        // before the caret and clear button are drawn.
        cairo_save(cr);
        cairo_rectangle(cr, tr.x(), b.y(), tr.width(), b.height());
        cairo_clip(cr);
        plaintext::draw(cr, shown, unwrapped, style, textColor_);
        cairo_restore(cr);
    } else {
        plaintext::draw(cr, shown, lineOf(*shownFont), style, textColor_);
    }
    // The caret is sized and placed from the full font's line, even when smaller dots are drawn.
    const double lh = font_->lineHeight();
    const Rect line = lineOf(*font_);
    if (isEditing()) {
        // The caret goes after the end of the drawn text, not at the buffer's selection. Centred,
        // with the text rect at x 7 and width 166 (midX 90) and text 40 wide, x is 110 and the
        // 2-point caret is drawn at 111.
        double w = std::min(tr.width(), plaintext::lineWidth(shown, shownFont));
        double x = alignment_ == TextAlignment::Center ? tr.midX() + w / 2
                   : alignment_ == TextAlignment::Right ? tr.maxX()
                                                        : tr.x() + w;
        cairo_rectangle(cr, x + 1, line.y(), 2, lh);
        cairo_set_source_rgba(cr, tint_.r, tint_.g, tint_.b, tint_.a);
        cairo_fill(cr);
        // The clear button is a grey 19-point circle with a white cross reaching 4 points from its
        // centre in each diagonal.
        if (!buffer_.text.empty() && showsView(clearButtonMode)) {
            Rect c = clearButtonRect();
            cairo_arc(cr, c.midX(), c.midY(), c.width() / 2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
            cairo_fill(cr);
            cairo_move_to(cr, c.midX() - 4, c.midY() - 4);
            cairo_line_to(cr, c.midX() + 4, c.midY() + 4);
            cairo_move_to(cr, c.midX() + 4, c.midY() - 4);
            cairo_line_to(cr, c.midX() - 4, c.midY() + 4);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
}

}  // namespace pf
