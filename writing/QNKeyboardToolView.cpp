/*
 * Implements the bar that rides on the keyboard. initSubviews routes the keyboard's will-show and
 * will-hide notices to the two virtual hooks and enrolls the bar as a keyboard rider.
 * riseAboveKeyboard places the bar against the keyboard with the notice's animation, and
 * sitOnVisibleKeyboard places it at once against the keyboard already on screen. The static
 * helpers act on a text view: they insert text at the cursor, turn a face picture name into its
 * face text, and swap the input view between a panel and the system keyboard.
 */
#include "writing/QNKeyboardToolView.h"

#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TextView.h"
#include "reading/QNVFaceImage.h"

void QNKeyboardToolView::initSubviews()
{
    auto& center = pf::NotificationCenter::defaultCenter();
    auto me = self<QNKeyboardToolView>();
    // Each notice goes to a virtual hook, so a subclass's override decides how the bar moves.
    center.observe<QNKeyboardToolView>(me, pf::kKeyboardWillShowNotification, nullptr,
                                       [](QNKeyboardToolView& bar, const pf::Notification& n) { bar.keyboardWillShow(n); });
    center.observe<QNKeyboardToolView>(me, pf::kKeyboardWillHideNotification, nullptr,
                                       [](QNKeyboardToolView& bar, const pf::Notification& n) { bar.keyboardWillHide(n); });
    // A bar that leaves at once when the keyboard goes down still takes the touches where it
    // was until the keyboard is down: a second click on its send reaches nothing under it.
    pf::Keyboard::shared().addRider(me);
}

void QNKeyboardToolView::riseAboveKeyboard(const pf::Notification& notification, const std::shared_ptr<pf::View>& host)
{
    auto parent = superview();
    if (host && parent == host)
        host->bringSubviewToFront(shared());
    // The bar's bottom meets the keyboard's top. With a parent height of 600, a keyboard of 260
    // and a bar of 44, y = 600 - 260 - 44 = 296. Without a superview, the screen height stands in
    // for the parent's height.
    const double keyboard = pf::Keyboard::frameEnd(notification).size.height;
    const double parentHeight = parent ? parent->bounds().size.height : pf::kScreenHeight;
    pf::Rect target = frame();
    target.origin.y = parentHeight - keyboard - target.size.height;
    // The animation holds the bar weakly, so a bar released before the animation runs is not kept
    // alive.
    auto me = weakSelf<QNKeyboardToolView>();
    pf::Animation::animateWithDuration(pf::Keyboard::animationDuration(notification), [me, target] {
        if (auto bar = me.lock())
            bar->setFrame(target);
    });
}

void QNKeyboardToolView::moveTo(double y)
{
    pf::Rect f = frame();
    f.origin.y = y;
    setFrame(f);
}

void QNKeyboardToolView::inputToInputTV(pf::TextView& textView, const std::string& text)
{
    const std::string old = textView.text();
    const std::size_t total = pf::utf16::length(old);
    // Positions count UTF-16 units, as selectedRange does. The cursor is clamped to the text
    // length so the substrings stay in range. The selection's length is ignored and nothing is
    // replaced: with "abc", the cursor at 2 and text "xy", the result is "abxyc" with the cursor
    // at 4.
    const std::size_t cursor = std::min(textView.selectedRange().location, total);
    const std::string before = pf::utf16::substring(old, {0, cursor});
    const std::string after = pf::utf16::substring(old, {cursor, total - cursor});
    textView.setText(before + text + after);
    textView.setSelectedRange({cursor + pf::utf16::length(text), 0});
}

std::string QNKeyboardToolView::faceTextForFaceName(const std::string& faceName)
{
    // Everything before the first dot becomes the id. A name without a dot is used whole.
    const std::string id = faceName.substr(0, faceName.find('.'));
    return QNVFaceImage::faceTextByFaceId("[" + id + "]").value_or("");
}

void QNKeyboardToolView::showInputView(pf::TextView& textView, const std::shared_ptr<pf::View>& panel)
{
    textView.setInputView(panel);
    textView.reloadInputViews();
    textView.becomeFirstResponder();
}

void QNKeyboardToolView::putKeyboardAway(pf::TextView& textView)
{
    textView.setInputView(nullptr);
    textView.reloadInputViews();
    textView.resignFirstResponder();
}

void QNKeyboardToolView::sitOnVisibleKeyboard()
{
    auto parent = superview();
    if (!parent || !pf::Keyboard::shared().isVisible())
        return;
    // The keyboard's top is converted from window to parent coordinates, then the bar's height is
    // taken off so the bar sits just above it.
    moveTo(parent->convertPointFromWindow(pf::Point{0, pf::Keyboard::shared().frame().origin.y}).y - frame().size.height);
}
