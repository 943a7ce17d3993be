/*
 * Turns raw touches into control events and dispatches them to registered actions, keeping the
 * enabled, selected, highlighted and tracking flags in step. A touch sequence runs touchesBegan,
 * then touchesMoved any number of times, then touchesEnded or touchesCancelled. Each of these
 * forwards to View when the control is disabled, brackets the subclass tracking hooks, updates the
 * highlight and sends the matching events. The state flags combine into the ControlState bitmask
 * returned by state().
 */
#include "platform/ui/Control.h"

namespace pf {

std::shared_ptr<Control> Control::create(const Rect& frame)
{
    return std::shared_ptr<Control>(new Control(frame));
}

Control::Control(const Rect& frame) : View(frame) {}

void Control::addTarget(Action action, unsigned events)
{
    // An empty action or a zero event mask could never fire, so it is not stored.
    if (action && events)
        targets_.push_back({std::move(action), events});
}

void Control::removeAllTargets()
{
    targets_.clear();
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may close the screen holding this control; stay alive until all ran.
    auto keep = shared();
    // Iterates over a copy so that an action which adds or removes targets does not change the
    // list being walked.
    auto targets = targets_;
    for (auto& t : targets)
        if (t.events & events)
            t.action(*this);
}

void Control::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // A disabled control cannot stay highlighted, because it will receive no touch end to clear
    // the highlight.
    if (!enabled)
        highlighted_ = false;
    setNeedsDisplay();
    setNeedsLayout();
}

void Control::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    setNeedsDisplay();
    setNeedsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    setNeedsLayout();
}

unsigned Control::state() const
{
    // Normal is 0, so the result is a plain OR of the set flags. For example, highlighted and
    // selected gives 1 | 4 = 5.
    unsigned s = ControlState::Normal;
    if (highlighted_)
        s |= ControlState::Highlighted;
    if (!enabled_)
        s |= ControlState::Disabled;
    if (selected_)
        s |= ControlState::Selected;
    return s;
}

void Control::touchesBegan(const TouchSet& touches)
{
    auto touch = touches.anyObject();
    // Touches on a disabled control, or events without a touch, go up the responder chain
    // unchanged.
    if (!enabled_ || !touch) {
        View::touchesBegan(touches);
        return;
    }
    tracking_ = beginTracking(*touch);
    touchInside_ = true;
    setHighlighted(true);
    // A tap count above 1 sends both TouchDown and TouchDownRepeat in one dispatch, so actions
    // registered for either one fire.
    sendActionsForControlEvents(touch->tapCount > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                                    : ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches)
{
    auto touch = touches.anyObject();
    if (!enabled_) {
        View::touchesMoved(touches);
        return;
    }
    if (!touch)
        return;
    Point p = touch->locationInView(this);
    // Negative insets grow the bounds by the slop on every side. For example, a 100×40 control
    // accepts x from -70 to 170 and y from -70 to 110.
    bool inside = bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(p);
    bool wasInside = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_)
        tracking_ = continueTracking(*touch);
    unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Enter and Exit fire only on the move that crosses the edge. Every move also sends DragInside
    // or DragOutside.
    if (inside != wasInside)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches)
{
    auto touch = touches.anyObject();
    // An enabled control receiving an end without a touch returns here without resetting its
    // tracking or highlight.
    if (!enabled_ || !touch) {
        if (!enabled_)
            View::touchesEnded(touches);
        return;
    }
    Point p = touch->locationInView(this);
    bool inside = bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(p);
    // endTracking runs only if no earlier hook returned false.
    if (tracking_)
        endTracking(*touch);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // The up event uses the same slop test as the drag events, so a finger lifted 50 points
    // outside the edge still counts as TouchUpInside.
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches)
{
    if (!enabled_) {
        View::touchesCancelled(touches);
        return;
    }
    // cancelTracking is skipped if tracking was already stopped by a hook returning false.
    if (tracking_)
        cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace pf
