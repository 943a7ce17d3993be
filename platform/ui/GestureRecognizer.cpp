/*
 * Recognizers follow the touches handed to them and move through states. They start at Possible,
 * then go through Began and Changed to Ended for continuous gestures, or straight to Ended for
 * discrete ones, or end in Failed or Cancelled. The base class records the last window location
 * and the touch count. Its setState guards each transition, consults the delegate, and defers a
 * start while a recognizer it must wait on is still Possible; resolvePending retries that start
 * once the other has decided. The tap, long-press, pan and swipe subclasses drive setState from
 * their touch handlers and timers, and call settleInWindow after a timer changes state. reset
 * returns a recognizer to Possible for the next touch sequence.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace pf {

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Disabling mid-gesture sets Cancelled directly, bypassing setState's guards, and notifies
    // targets once.
    if (!enabled && isRecognizing()) {
        state_ = GestureState::Cancelled;
        sendActions();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // An empty pointer or a self-dependency is ignored. Duplicates are kept.
    if (other && other.get() != this)
        requiredToFail_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const
{
    // Passing a null view returns the raw window coordinates.
    return view ? view->convertPointFromWindow(location_) : location_;
}

bool GestureRecognizer::isFinished() const
{
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
}

bool GestureRecognizer::isRecognizing() const
{
    return state_ == GestureState::Began || state_ == GestureState::Changed;
}

void GestureRecognizer::touchesBegan(const TouchSet& touches)
{
    // Counts every touch in the set, but only one of them sets the location.
    touchCount_ = static_cast<int>(touches.size());
    if (auto t = touches.anyObject())
        location_ = t->windowLocation;
}

void GestureRecognizer::touchesMoved(const TouchSet& touches)
{
    if (auto t = touches.anyObject())
        location_ = t->windowLocation;
}

void GestureRecognizer::touchesEnded(const TouchSet& touches)
{
    if (auto t = touches.anyObject())
        location_ = t->windowLocation;
    // A zero count marks the finger as lifted, which the long-press timer checks before it begins.
    touchCount_ = 0;
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches)
{
    touchCount_ = 0;
    // An active gesture becomes Cancelled and notifies its targets. One not yet started fails
    // silently.
    if (isRecognizing())
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::reset()
{
    state_ = GestureState::Possible;
    pending_ = GestureState::Possible;
    touchCount_ = 0;
}

void GestureRecognizer::sendActions()
{
    // Targets may drop the last reference to us (a screen closing on a tap).
    auto keep = shared_from_this();
    // Copied so that targets which add or remove actions during dispatch do not disturb the loop.
    auto actions = actions_;
    for (auto& a : actions)
        if (a)
            a(*this);
}

void GestureRecognizer::settleInWindow()
{
    // Only a recognizer attached to a view that is in a window can trigger settling.
    if (auto v = view())
        if (auto w = v->window())
            w->settleGestures();
}

void GestureRecognizer::forceFail()
{
    // Drops any deferred start. A recognizer already past Possible keeps its state.
    pending_ = GestureState::Possible;
    if (state_ == GestureState::Possible)
        state_ = GestureState::Failed;
}

void GestureRecognizer::setState(GestureState state)
{
    // Failed and Cancelled are final until reset. Ended accepts only a move back to Possible.
    if (state_ == GestureState::Failed || state_ == GestureState::Cancelled ||
        (state_ == GestureState::Ended && state != GestureState::Possible))
        return;
    // Only the first transition out of Possible needs permission. Later Changed or Ended updates
    // skip these checks.
    bool starting = state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (starting) {
        // A delegate veto fails the gesture without sending actions.
        if (auto d = delegate.lock(); d && !d->gestureRecognizerShouldBegin(*this)) {
            state_ = GestureState::Failed;
            return;
        }
        // The loop decides on the first live recognizer that has not failed. If that one is still
        // Possible, the requested state waits in pending_. If it has already begun or ended, it
        // has won and this one fails.
        for (auto& w : requiredToFail_) {
            auto other = w.lock();
            if (!other)
                continue;
            if (other->state_ == GestureState::Failed)
                continue;
            if (other->state_ == GestureState::Possible) {
                pending_ = state;
                return;
            }
            // The other one won.
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = state;
    // Failed and Possible are silent. Every other state reaches the targets.
    if (state == GestureState::Failed || state == GestureState::Possible)
        return;
    sendActions();
}

void GestureRecognizer::resolvePending()
{
    // Nothing is deferred, so there is nothing to resolve.
    if (pending_ == GestureState::Possible)
        return;
    // This loop uses the same rule as setState, except that a still-undecided recognizer keeps the
    // pending state for a later call.
    for (auto& w : requiredToFail_) {
        auto other = w.lock();
        if (!other || other->state_ == GestureState::Failed)
            continue;
        if (other->state_ == GestureState::Possible)
            return;
        pending_ = GestureState::Possible;
        state_ = GestureState::Failed;
        return;
    }
    // pending_ is cleared before setState, so setState's own dependency check sees no stale value.
    GestureState s = pending_;
    pending_ = GestureState::Possible;
    setState(s);
}

namespace {
double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

// ---- tap ----

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action)
{
    std::shared_ptr<TapGestureRecognizer> r(new TapGestureRecognizer());
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches)
{
    GestureRecognizer::touchesBegan(touches);
    timeout_.reset();
    if (state() != GestureState::Possible)
        return;
    // Each later tap must land within three times the allowed movement of the first tap's start,
    // or the multi-tap fails.
    if (taps_ > 0 && distance(start_, location_) > 3 * kAllowableMovement) {
        setState(GestureState::Failed);
        return;
    }
    // Only the first tap fixes the start point, because taps_ counts completed taps and start_ is
    // reset only while it is 0.
    start_ = location_;
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() == GestureState::Possible && distance(start_, location_) > kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches)
{
    GestureRecognizer::touchesEnded(touches);
    // A tap that already succeeded but is waiting on another recognizer must not count a second
    // time.
    if (state() != GestureState::Possible || isWaiting())
        return;
    // With numberOfTapsRequired at 2, the first lift makes taps_ 1 and starts the interval timer,
    // and the second lift makes it 2 and ends the gesture.
    if (++taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    // Wait for the next tap; without one in time the gesture fails.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The timer holds the recognizer weakly, so a pending interval does not keep it alive. A new
    // touch cancels the timer through timeout_.reset.
    timeout_ = Timer::scheduled(kMaximumTapInterval, false, [weak] {
        if (auto self = weak.lock())
            if (self->state() == GestureState::Possible) {
                self->forceFail();
                self->settleInWindow();
            }
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    taps_ = 0;
    timeout_.reset();
}

// ---- long press ----

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action)
{
    std::shared_ptr<LongPressGestureRecognizer> r(new LongPressGestureRecognizer());
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches)
{
    GestureRecognizer::touchesBegan(touches);
    // A new press restarts both the reference point and the timer.
    start_ = location_;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The gesture begins only when the timer fires while the finger is still down and the
    // recognizer is still Possible.
    timer_ = Timer::scheduled(minimumPressDuration, false, [weak] {
        if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock()))
            if (self->state() == GestureState::Possible && self->touchCount_ > 0) {
                self->setState(GestureState::Began);
                self->settleInWindow();
            }
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() == GestureState::Possible) {
        // Moving past allowableMovement before the timer fires stops the timer and fails the
        // gesture. Once it has begun, any movement reports Changed.
        if (distance(start_, location_) > allowableMovement) {
            timer_.reset();
            setState(GestureState::Failed);
        }
    } else if (isRecognizing()) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches)
{
    GestureRecognizer::touchesEnded(touches);
    // Lifting early cancels the pending timer, so a short press fails instead of beginning later.
    timer_.reset();
    if (isRecognizing())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    timer_.reset();
}

// ---- pan ----

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action)
{
    std::shared_ptr<PanGestureRecognizer> r(new PanGestureRecognizer());
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches)
{
    GestureRecognizer::touchesBegan(touches);
    start_ = last_ = location_;
    // Time is taken from the main run loop's clock, and velocity is measured in points per unit of
    // that clock.
    lastTime_ = RunLoop::main().now();
    velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches)
{
    GestureRecognizer::touchesMoved(touches);
    double now = RunLoop::main().now();
    double dt = now - lastTime_;
    // The velocity comes from the last step only. For example, 20 points in 0.05 gives 400, and a
    // step with no elapsed time keeps the previous value.
    if (dt > 0)
        velocity_ = {(location_.x - last_.x) / dt, (location_.y - last_.y) / dt};
    last_ = location_;
    lastTime_ = now;
    if (state() == GestureState::Possible) {
        // A pan begins once the finger is 10 points from where it started.
        if (distance(start_, location_) >= 10)
            setState(GestureState::Began);
    } else if (isRecognizing()) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches)
{
    GestureRecognizer::touchesEnded(touches);
    if (isRecognizing())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    velocity_ = {};
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    // Translations are differences, so only the view's rotation and scale matter.
    if (!view)
        return {location_.x - start_.x, location_.y - start_.y};
    // Both endpoints are converted, so the difference reflects the view's transform.
    Point a = view->convertPointFromWindow(start_), b = view->convertPointFromWindow(location_);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    // start_ is moved so that the translation reported now equals the argument. For example, a
    // location of (100,100) with a translation of (0,0) puts start_ at (100,100).
    Point now = locationInView(view);
    Point origin{now.x - translation.x, now.y - translation.y};
    start_ = view ? view->convertPointToWindow(origin) : origin;
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    return velocity_;
}

// ---- swipe ----

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(Action action)
{
    std::shared_ptr<SwipeGestureRecognizer> r(new SwipeGestureRecognizer());
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches)
{
    GestureRecognizer::touchesBegan(touches);
    start_ = location_;
    startTime_ = RunLoop::main().now();
}

bool SwipeGestureRecognizer::check(Point p)
{
    double dx = p.x - start_.x, dy = p.y - start_.y;
    // Diagonal movement with |dx| equal to |dy| counts as horizontal.
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    unsigned dir = horizontal ? static_cast<unsigned>(dx > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                              : static_cast<unsigned>(dy > 0 ? SwipeDirection::Down : SwipeDirection::Up);
    double along = horizontal ? std::fabs(dx) : std::fabs(dy);
    double across = horizontal ? std::fabs(dy) : std::fabs(dx);
    // The swipe needs at least 50 points along its axis and at most half that across. For example,
    // dx=60 and dy=20 gives Right with 20 ≤ 30, so it passes if direction includes Right.
    return (direction & dir) && along >= 50 && across <= along / 2;
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() != GestureState::Possible)
        return;
    // A swipe still undecided after 0.5 of the clock fails on its next move.
    if (RunLoop::main().now() - startTime_ > 0.5) {
        setState(GestureState::Failed);
        return;
    }
    if (check(location_))
        setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches)
{
    GestureRecognizer::touchesEnded(touches);
    if (state() != GestureState::Possible || isWaiting())
        return;
    // On lift, the gesture is judged once more by the same distance and time limits.
    setState(check(location_) && RunLoop::main().now() - startTime_ <= 0.5 ? GestureState::Ended
                                                                            : GestureState::Failed);
}

}  // namespace pf
