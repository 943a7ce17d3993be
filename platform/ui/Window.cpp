#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pf {

namespace {
std::weak_ptr<Window>& keyWindowSlot()
{
    static std::weak_ptr<Window> slot;
    return slot;
}
}  // namespace

std::shared_ptr<Window> Window::create(const Rect& frame)
{
    return std::shared_ptr<Window>(new Window(frame));
}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window() = default;

void Window::makeKeyWindow()
{
    keyWindowSlot() = std::static_pointer_cast<Window>(shared());
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    if (visible_)
        return;
    visible_ = true;
    if (rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
    windowContentChanged();
}

bool Window::isKeyWindow() const
{
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return keyWindowSlot().lock();
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller)
{
    if (controller == rootViewController_)
        return;
    auto old = rootViewController_;
    if (old) {
        old->dropPresentedScreens(visible_);
        if (visible_)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (visible_)
            old->endAppearanceTransition();
    }
    rootViewController_ = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(bounds());
        v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        if (visible_)
            controller->beginAppearanceTransition(true, false);
        insertSubview(v, 0);
        if (visible_)
            controller->endAppearanceTransition();
    }
}

void Window::windowContentChanged() const
{
    if (needsFrame_ || notifying_)
        return;
    needsFrame_ = true;
    if (onNeedsFrame) {
        notifying_ = true;
        onNeedsFrame();
        notifying_ = false;
    }
}

namespace {
bool treeIsAnimating(const View& view)
{
    if (view.isAnimating())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& sub) { return treeIsAnimating(*sub); });
}
}  // namespace

void Window::renderWindow(cairo_t* cr)
{
    runGuarded("laying out the window", [this] { layoutIfNeeded(); });
    // Whether this picture is a step of an animation is decided at the time it is drawn for. A
    // slow frame outlasts a short animation: asked once the drawing is done, the animation
    // would have ended and its half-way picture would stay on screen.
    const bool partWay = treeIsAnimating(*this);
    cairo_save(cr);
    runGuarded("drawing the window", [&] { renderInContext(cr); });
    cairo_restore(cr);
    needsFrame_ = partWay;
}

// ---- touches ----

bool Window::ignoresTouches()
{
    if (!Application::sharedApplication().isIgnoringInteractionEvents())
        return false;
    // A finger already down when the pause began loses its touch rather than finishing it on
    // a screen that has moved on.
    touchCancelled();
    return true;
}

namespace {
std::function<std::string()> touchStep(const char* step, Point point)
{
    // Whole points, which read the same in every locale.
    return [step, point] {
        return std::string("a touch ") + step + " at (" + std::to_string(std::lround(point.x)) + ", " +
               std::to_string(std::lround(point.y)) + ")";
    };
}
}  // namespace

// Screens' code runs under each step of a touch (actions, gestures, selections). A step that
// throws is logged and the finger is let go, so the next touch starts afresh.
void Window::touchBegan(Point point)
{
    if (!runGuarded(touchStep("beginning", point), [&] { beginTouch(point); }))
        dropTouch();
}

void Window::touchMoved(Point point)
{
    if (!runGuarded(touchStep("moving", point), [&] { moveTouch(point); }))
        dropTouch();
}

void Window::touchEnded(Point point)
{
    if (!runGuarded(touchStep("ending", point), [&] { endTouch(point); }))
        dropTouch();
}

void Window::touchCancelled()
{
    if (!runGuarded("cancelling a touch", [this] { cancelTouch(); }))
        dropTouch();
}

void Window::dropTouch()
{
    // The views and recognizers that had the finger hear it cancelled, so none of them goes on
    // believing it is still being dragged.
    if (touch_ && runGuarded("cancelling a failed touch", [this] { cancelTouch(); }))
        return;
    touch_.reset();
    runGuarded("settling gestures after a failed touch", [this] { settleGestures(); });
}

void Window::beginTouch(Point point)
{
    if (touch_)
        touchCancelled();
    if (ignoresTouches())
        return;
    auto self = std::static_pointer_cast<Window>(shared());
    auto hit = hitTest(convertPointFromWindow(point));
    touch_ = std::make_shared<Touch>();
    touch_->phase = TouchPhase::Began;
    touch_->timestamp = RunLoop::main().now();
    touch_->windowLocation = touch_->previousWindowLocation = point;
    touch_->view_ = hit;
    touch_->window_ = self;
    viewTouchesCancelled_ = false;

    // Recognizers along the touched view's chain. Taps over a control are the control's: a
    // tap recognizer above a button does not take the button's touches.
    std::vector<std::shared_ptr<GestureRecognizer>> gathered;
    bool aboveControl = false;
    for (auto v = hit; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            if (!g->isEnabled() || (aboveControl && g->isTap()))
                continue;
            if (auto d = g->delegate.lock(); d && !d->shouldReceiveTouch(*g, *touch_))
                continue;
            gathered.push_back(g);
        }
        if (dynamic_cast<Control*>(v.get()))
            aboveControl = true;
    }
    // Recognizers still waiting from the last touch (a double tap's first tap) carry on only
    // if this touch is theirs too.
    for (auto& g : recognizers_)
        if (std::find(gathered.begin(), gathered.end(), g) == gathered.end())
            g->forceFail();
    settleGestures();
    for (auto& g : gathered)
        if (std::find(recognizers_.begin(), recognizers_.end(), g) == recognizers_.end()) {
            g->reset();
            recognizers_.push_back(g);
        }
    routeToRecognizers(TouchPhase::Began);
    deliverToView(TouchPhase::Began);
}

void Window::moveTouch(Point point)
{
    if (!touch_ || ignoresTouches())
        return;
    auto keep = touch_;
    touch_->previousWindowLocation = touch_->windowLocation;
    touch_->windowLocation = point;
    touch_->phase = TouchPhase::Moved;
    touch_->timestamp = RunLoop::main().now();
    routeToRecognizers(TouchPhase::Moved);
    deliverToView(TouchPhase::Moved);
}

void Window::endTouch(Point point)
{
    if (!touch_ || ignoresTouches())
        return;
    auto keep = touch_;
    touch_->previousWindowLocation = touch_->windowLocation;
    touch_->windowLocation = point;
    touch_->phase = TouchPhase::Ended;
    touch_->timestamp = RunLoop::main().now();
    routeToRecognizers(TouchPhase::Ended);
    deliverToView(TouchPhase::Ended);
    touch_.reset();
    settleGestures();
}

void Window::cancelTouch()
{
    if (!touch_)
        return;
    auto keep = touch_;
    touch_->phase = TouchPhase::Cancelled;
    routeToRecognizers(TouchPhase::Cancelled);
    deliverToView(TouchPhase::Cancelled);
    touch_.reset();
    settleGestures();
}

void Window::routeToRecognizers(TouchPhase phase)
{
    TouchSet set{touch_};
    auto list = recognizers_;
    for (auto& g : list) {
        if (g->isFinished())
            continue;
        switch (phase) {
        case TouchPhase::Began: g->touchesBegan(set); break;
        case TouchPhase::Moved: g->touchesMoved(set); break;
        case TouchPhase::Ended: g->touchesEnded(set); break;
        default: g->touchesCancelled(set); break;
        }
        settleGestures();
    }
}

void Window::deliverToView(TouchPhase phase)
{
    if (viewTouchesCancelled_)
        return;
    auto view = touch_->view();
    if (!view)
        return;
    TouchSet set{touch_};
    switch (phase) {
    case TouchPhase::Began: view->touchesBegan(set); break;
    case TouchPhase::Moved: view->touchesMoved(set); break;
    case TouchPhase::Ended: view->touchesEnded(set); break;
    default: view->touchesCancelled(set); break;
    }
}

void Window::settleGestures()
{
    auto keepSelf = shared();
    for (bool changed = true; changed;) {
        changed = false;
        auto list = recognizers_;
        // Waiting recognitions settle once what they wait on is done.
        for (auto& g : list)
            if (g->isWaiting()) {
                auto before = g->state();
                g->resolvePending();
                changed = changed || g->state() != before;
            }
        // A recognized gesture excludes the others, unless they agree to share.
        for (auto& winner : list) {
            if (!(winner->isRecognizing() || winner->state() == GestureState::Ended))
                continue;
            for (auto& other : list) {
                if (other == winner || other->state() != GestureState::Possible)
                    continue;
                auto d1 = winner->delegate.lock();
                auto d2 = other->delegate.lock();
                bool share = (d1 && d1->shouldRecognizeSimultaneouslyWithGestureRecognizer(*winner, *other)) ||
                             (d2 && d2->shouldRecognizeSimultaneouslyWithGestureRecognizer(*other, *winner));
                if (!share) {
                    other->forceFail();
                    changed = true;
                }
            }
            if (winner->cancelsTouchesInView && touch_ && !viewTouchesCancelled_) {
                viewTouchesCancelled_ = true;
                if (auto view = touch_->view()) {
                    auto keep = touch_;
                    keep->phase = TouchPhase::Cancelled;
                    view->touchesCancelled(TouchSet{keep});
                }
            }
        }
    }
    // When every recognizer is done and no finger is down, the next touch starts afresh.
    if (!touch_) {
        bool allDone = std::all_of(recognizers_.begin(), recognizers_.end(), [](auto& g) { return g->isFinished(); });
        if (allDone) {
            for (auto& g : recognizers_)
                g->reset();
            recognizers_.clear();
        }
    }
}

}  // namespace pf
