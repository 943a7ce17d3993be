/*
 * Tracks up to two touches and turns the change in their distance into a scale, moving through the
 * recognizer states. touchesBegan records the fingers and the starting spread, touchesMoved turns
 * the spread ratio into scale_ once the change passes kMinimumSpread, and touchesEnded ends or
 * fails the gesture. The beginPinch, changePinch and endPinch path skips touch tracking: the host
 * supplies the scale directly, and endPinch resets afterwards.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace pf {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action)
{
    std::shared_ptr<PinchGestureRecognizer> r(new PinchGestureRecognizer());
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void PinchGestureRecognizer::setScale(double scale)
{
    baseScale_ = scale_ = scale;
    // The scale is baseScale_ * now / startSpread_, so after setScale(2) at a spread of 100, a
    // spread of 150 gives 3.
    startSpread_ = spread();
}

double PinchGestureRecognizer::spread() const
{
    if (fingers_.size() < 2)
        return 0;
    const Point a = fingers_[0]->windowLocation, b = fingers_[1]->windowLocation;
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point PinchGestureRecognizer::middle() const
{
    if (fingers_.size() < 2)
        return fingers_.empty() ? location_ : fingers_[0]->windowLocation;
    const Point a = fingers_[0]->windowLocation, b = fingers_[1]->windowLocation;
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches)
{
    // Only the first two distinct touches count; a third finger is ignored.
    for (const auto& t : touches)
        if (t && fingers_.size() < 2 && std::find(fingers_.begin(), fingers_.end(), t) == fingers_.end())
            fingers_.push_back(t);
    touchCount_ = static_cast<int>(fingers_.size());
    location_ = middle();
    // The second finger sets the spread the scale is measured against, but only while the gesture
    // is still Possible.
    if (fingers_.size() == 2 && state() == GestureState::Possible) {
        startSpread_ = spread();
        baseScale_ = scale_ = 1;
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&)
{
    location_ = middle();
    // A starting spread of zero would divide by zero, so movement is ignored then.
    if (fingers_.size() < 2 || startSpread_ <= 0)
        return;
    const double now = spread();
    if (state() == GestureState::Possible) {
        // With a starting spread of 100, moving to 103 stays Possible, while 106 begins with scale
        // 1.06.
        if (std::abs(now - startSpread_) < kMinimumSpread)
            return;
        scale_ = baseScale_ * now / startSpread_;
        setState(GestureState::Began);
    } else if (isRecognizing()) {
        scale_ = baseScale_ * now / startSpread_;
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches)
{
    location_ = middle();
    for (const auto& t : touches)
        fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), t), fingers_.end());
    touchCount_ = static_cast<int>(fingers_.size());
    // Lifting either finger ends a recognized pinch; lifting every finger before it began makes it
    // fail.
    if (isRecognizing())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible && fingers_.empty())
        setState(GestureState::Failed);
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet& touches)
{
    fingers_.clear();
    GestureRecognizer::touchesCancelled(touches);
}

void PinchGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    fingers_.clear();
    startSpread_ = 0;
    baseScale_ = scale_ = 1;
}

void PinchGestureRecognizer::beginPinch(Point point)
{
    // Ignored while a touch-driven or host pinch is already running.
    if (!isEnabled() || isRecognizing())
        return;
    // A recognizer left Ended or Failed by touches is reset before a host pinch reuses it.
    if (state() != GestureState::Possible)
        reset();
    location_ = point;
    touchCount_ = 2;
    baseScale_ = scale_ = 1;
    setState(GestureState::Began);
}

void PinchGestureRecognizer::changePinch(double scale)
{
    // The !(scale > 0) test also rejects NaN.
    if (!isRecognizing() || !(scale > 0))
        return;
    scale_ = scale;
    setState(GestureState::Changed);
}

void PinchGestureRecognizer::endPinch()
{
    if (isRecognizing())
        setState(GestureState::Ended);
    // No touch sequence follows a host's pinch to put the recognizer back.
    reset();
}

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::recognizerAt(Window& window, Point point)
{
    // Walks from the hit view up through its superviews and returns the first enabled pinch
    // recognizer, so the innermost view wins.
    for (auto v = window.hitTest(point); v; v = v->superview())
        for (const auto& g : v->gestureRecognizers())
            if (auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(g); pinch && pinch->isEnabled())
                return pinch;
    return nullptr;
}

}  // namespace pf
