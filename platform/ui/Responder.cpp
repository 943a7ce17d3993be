/*
 * Keeps the one application-wide first responder in a weak slot, moves focus between responders,
 * and hands unhandled touches up the responder chain. Touch locations stay in window coordinates
 * and are converted to a view's coordinates on each call. Moving focus first asks the current
 * responder to resign; the focusMoves counter stops that inner resignation from telling the
 * keyboard, so the keyboard hears once, at the end of the move.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

namespace pf {

namespace {
std::weak_ptr<Responder>& firstResponderSlot()
{
    // Weak, so a destroyed responder loses focus without resigning, and lock() then gives null.
    static std::weak_ptr<Responder> slot;
    return slot;
}
// Inside becomeFirstResponder, the old responder's resignation is part of a focus move: the
// keyboard must not go down and come up again.
int focusMoves = 0;
}  // namespace

Point Touch::locationInView(const View* view) const
{
    if (!view)
        return windowLocation;
    return view->convertPointFromWindow(windowLocation);
}

Point Touch::previousLocationInView(const View* view) const
{
    if (!view)
        return previousWindowLocation;
    return view->convertPointFromWindow(previousWindowLocation);
}

Responder::~Responder() = default;

std::shared_ptr<Responder> Responder::currentFirstResponder()
{
    return firstResponderSlot().lock();
}

bool Responder::isFirstResponder() const
{
    return firstResponderSlot().lock().get() == this;
}

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto current = currentFirstResponder()) {
        // Raised only around this call, so resignFirstResponder skips its keyboard notice.
        ++focusMoves;
        bool resigned = current->resignFirstResponder();
        --focusMoves;
        // The old responder refused and keeps focus; this one does not become first responder.
        if (!resigned) {
            Keyboard::shared().firstResponderChanged();
            return false;
        }
    }
    // Set before the hook runs, so didBecomeFirstResponder already sees isFirstResponder() as
    // true.
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    Keyboard::shared().firstResponderChanged();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    // Cleared before the hook, so didResignFirstResponder sees the slot empty.
    firstResponderSlot().reset();
    didResignFirstResponder();
    if (focusMoves == 0)
        Keyboard::shared().firstResponderChanged();
    return true;
}

void Responder::reloadInputViews()
{
    if (isFirstResponder())
        Keyboard::shared().firstResponderChanged();
}

void Responder::touchesBegan(const TouchSet& touches)
{
    // The chain ends where nextResponder() is null, and the touches are then dropped.
    if (auto next = nextResponder())
        next->touchesBegan(touches);
}

void Responder::touchesMoved(const TouchSet& touches)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches);
}

void Responder::touchesEnded(const TouchSet& touches)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches);
}

void Responder::touchesCancelled(const TouchSet& touches)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches);
}

}  // namespace pf
