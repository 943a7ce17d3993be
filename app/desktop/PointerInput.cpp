#include "app/desktop/PointerInput.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

PointerInput::PointerInput(std::weak_ptr<pf::Window> window) : fixedWindow_(std::move(window))
{
    setAreaSize(pf::kScreenWidth * pf::kScreenScale, pf::kScreenHeight * pf::kScreenScale);
}

PointerInput::~PointerInput() = default;

void PointerInput::setAreaSize(double width, double height)
{
    double fit = std::min(width / pf::kScreenWidth, height / pf::kScreenHeight);
    scale_ = fit > 0 && std::isfinite(fit) ? fit : 1;
    origin_ = {(width - pf::kScreenWidth * scale_) / 2, (height - pf::kScreenHeight * scale_) / 2};
}

pf::Point PointerInput::toScreen(pf::Point area) const
{
    return {(area.x - origin_.x) / scale_, (area.y - origin_.y) / scale_};
}

pf::Point PointerInput::toArea(pf::Point screen) const
{
    return {origin_.x + screen.x * scale_, origin_.y + screen.y * scale_};
}

pf::Rect PointerInput::toArea(const pf::Rect& screen) const
{
    return {toArea(screen.origin), {screen.width() * scale_, screen.height() * scale_}};
}

std::shared_ptr<pf::Window> PointerInput::window() const
{
    if (auto fixed = fixedWindow_.lock())
        return fixed;
    return pf::Window::keyWindow();
}

pf::Point PointerInput::clampToScreen(pf::Point p) const
{
    // A finger cannot leave the glass: a drag past the edge stays on the edge.
    return {std::clamp(p.x, 0.0, pf::kScreenWidth), std::clamp(p.y, 0.0, pf::kScreenHeight)};
}

void PointerInput::buttonPressed(int button, pf::Point area)
{
    if (button != 1 || touching_)
        return;
    pf::Point p = toScreen(area);
    auto win = window();
    // A press on the margin around the screen touches nothing.
    if (!win || !pf::screenBounds().contains(p))
        return;
    // A finger put down ends the wheel's drag first, so the two never drag at once.
    pf::runGuarded("ending a scroll of the wheel", [this] { endWheelDrag(); });
    touching_ = true;
    touchWindow_ = win;
    last_ = p;
    win->touchBegan(p);
}

void PointerInput::pointerMoved(pf::Point area)
{
    if (!touching_)
        return;
    pf::Point p = clampToScreen(toScreen(area));
    if (p == last_)
        return;
    last_ = p;
    if (auto win = touchWindow_.lock())
        win->touchMoved(p);
}

void PointerInput::buttonReleased(int button, pf::Point area)
{
    if (button != 1 || !touching_)
        return;
    touching_ = false;
    pf::Point p = clampToScreen(toScreen(area));
    if (auto win = touchWindow_.lock())
        win->touchEnded(p);
    touchWindow_.reset();
}

void PointerInput::cancel()
{
    if (!touching_)
        return;
    touching_ = false;
    if (auto win = touchWindow_.lock())
        win->touchCancelled();
    touchWindow_.reset();
}

// The wheel and the pinch drive scroll views and recognizers directly, outside the window's
// touches: screens' code under them is guarded here, as it is under a touch.
bool PointerInput::wheel(pf::Point area, double dx, double dy, WheelUnit unit)
{
    bool taken = false;
    pf::runGuarded("a scroll of the wheel", [&] { taken = moveByWheel(area, dx, dy, unit); });
    return taken;
}

bool PointerInput::pinch(pf::Point area, double factor)
{
    bool taken = false;
    pf::runGuarded("a pinch", [&] { taken = pinchBy(area, factor); });
    return taken;
}

bool PointerInput::moveByWheel(pf::Point area, double dx, double dy, WheelUnit unit)
{
    auto win = window();
    pf::Point p = toScreen(area);
    // While the finger is down the content follows the finger, not the wheel.
    if (!win || touching_ || !pf::screenBounds().contains(p))
        return false;
    const double points = unit == WheelUnit::Notches ? kPointsPerNotch : 1 / scale_;
    const pf::Point delta{dx * points, dy * points};
    for (auto v = win->hitTest(win->convertPointFromWindow(p)); v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(v);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        // The innermost scroll view that can move along the wheel's direction takes it, so a
        // vertical wheel over a horizontal strip inside a list moves the list. A list that is
        // pulled even when short (one with a refresh band) can always be pulled.
        const pf::Point least = scroll->minimumContentOffset();
        const pf::Point most = scroll->maximumContentOffset();
        const bool pullsX = scroll->bounces() && scroll->alwaysBounceHorizontal();
        const bool pullsY = scroll->bounces() && scroll->alwaysBounceVertical();
        const bool alongX = delta.x != 0 && (most.x > least.x || pullsX);
        const bool alongY = delta.y != 0 && (most.y > least.y || pullsY);
        if (!alongX && !alongY)
            continue;
        const pf::Point from = scroll->contentOffset();
        const bool ongoing = wheelView_.lock() == scroll;
        pf::EdgeInsets pull = ongoing ? wheelPull_ : pf::EdgeInsets{};
        if (!ongoing) {
            // A burst that pushes against an edge the list already rests at pulls it past the
            // edge as a finger would, so that a list's band loads its next page (or reloads)
            // when the wheel goes quiet; a burst that only reaches the edge stops there.
            if (pullsY && delta.y < 0 && from.y <= least.y)
                pull.top = kWheelPullPoints;
            if (pullsY && delta.y > 0 && from.y >= most.y)
                pull.bottom = kWheelPullPoints;
            if (pullsX && delta.x < 0 && from.x <= least.x)
                pull.left = kWheelPullPoints;
            if (pullsX && delta.x > 0 && from.x >= most.x)
                pull.right = kWheelPullPoints;
        }
        const pf::Point to{
            alongX ? std::clamp(from.x + delta.x, least.x - pull.left, most.x + pull.right) : from.x,
            alongY ? std::clamp(from.y + delta.y, least.y - pull.top, most.y + pull.bottom) : from.y};
        if (to == from) {
            // Clicks against the edge keep the burst going, so that wheeling on after the
            // list reached its end is not taken for a new push that pulls.
            if (ongoing)
                wheelQuiet_ = pf::Timer::scheduled(kWheelQuietSeconds, false, [this] { endWheelDrag(); });
            return false;
        }
        const double now = pf::RunLoop::main().now();
        if (!ongoing) {
            endWheelDrag();
            wheelView_ = scroll;
            wheelPull_ = pull;
            // One burst is one drag of the scroll view, with a finger that moves against the
            // content: screens that load more or mark what was seen at the end of a drag, and
            // the refresh bands, see what a finger would give them.
            wheelFinger_ = {};
            scroll->dragBegan(wheelFinger_, now);
            wheelStart_ = scroll->contentOffset();
        }
        wheelFinger_ = {wheelStart_.x - to.x, wheelStart_.y - to.y};
        scroll->dragMoved(wheelFinger_, now);
        wheelQuiet_ = pf::Timer::scheduled(kWheelQuietSeconds, false, [this] { endWheelDrag(); });
        return true;
    }
    return false;
}

void PointerInput::endWheelDrag()
{
    wheelQuiet_.reset();
    auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(wheelView_.lock());
    wheelView_.reset();
    // Let go: a paged strip settles on the nearest page and content pulled past an edge
    // springs back, as after a slow drag (the wheel has been quiet, so nothing flies on).
    if (scroll && scroll->isDragging())
        scroll->dragEnded(wheelFinger_, pf::RunLoop::main().now());
}

bool PointerInput::pinchBy(pf::Point area, double factor)
{
    auto win = window();
    const pf::Point p = toScreen(area);
    if (!win || touching_ || !pf::screenBounds().contains(p) || !(factor > 0) || !std::isfinite(factor))
        return false;
    auto recognizer = pinch_.lock();
    if (!recognizer) {
        recognizer = pf::PinchGestureRecognizer::recognizerAt(*win, win->convertPointFromWindow(p));
        if (!recognizer)
            return false;
        pinch_ = recognizer;
        pinchScale_ = 1;
        recognizer->beginPinch(p);
    }
    pinchScale_ *= factor;
    recognizer->changePinch(pinchScale_);
    pinchQuiet_ = pf::Timer::scheduled(kWheelQuietSeconds, false, [this] { endPinch(); });
    return true;
}

void PointerInput::endPinch()
{
    pinchQuiet_.reset();
    if (auto recognizer = pinch_.lock())
        recognizer->endPinch();
    pinch_.reset();
}
