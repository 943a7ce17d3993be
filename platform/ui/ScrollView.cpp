#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace pf {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Momentum keeps this share of its speed per millisecond (a normal deceleration rate).
constexpr double kDecelerationPerMs = 0.998;
// Below these speeds (points per second) momentum stops, or a release counts as a flick.
constexpr double kStopSpeed = 8;
constexpr double kFlickSpeed = 300;
// Springing back or settling on a page closes this share of the gap per second of time
// constant.
constexpr double kSettleTimeConstant = 0.07;
// A finger must move this far before the content follows it.
constexpr double kDragSlop = 10;
// A finger that rests this long before letting go gives no momentum.
constexpr double kVelocityTimeout = 0.1;

double easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

ScrollView::ContentTouchRule& contentTouchRule()
{
    static ScrollView::ContentTouchRule rule;
    return rule;
}

// The control between `touchedView` (included) and the scroll view, which tracks a finger
// handed to it; none when only plain views are under it.
View* scrollTrackingContentView(const ScrollView& scroll, View* touchedView)
{
    for (View* v = touchedView; v && v != &scroll; v = v->superview().get())
        if (dynamic_cast<Control*>(v))
            return v;
    return nullptr;
}

}  // namespace

// The scroll view's own pan: it watches every touch inside the scroll view (content views
// included), and once the finger has moved far enough and the scroll view agrees, it takes the
// touch over and drives the drag. Winning cancels the touches of the content view.
class ScrollPanRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<ScrollPanRecognizer> create() { return std::shared_ptr<ScrollPanRecognizer>(new ScrollPanRecognizer); }

    void touchesBegan(const TouchSet& touches) override
    {
        auto scroll = scrollView();
        Touch* touch = touches.anyObject();
        if (!scroll || !touch)
            return;
        touchedView_ = touch->view();
        downTime_ = RunLoop::main().now();
        downPoint_ = viewportPoint(*scroll, *touch);
        scroll->stopScrolling();
    }

    void touchesMoved(const TouchSet& touches) override
    {
        auto scroll = scrollView();
        Touch* touch = touches.anyObject();
        if (!scroll || !touch)
            return;
        Point p = viewportPoint(*scroll, *touch);
        double now = RunLoop::main().now();
        if (state() == GestureState::Possible) {
            Point translation{p.x - downPoint_.x, p.y - downPoint_.y};
            if (std::hypot(translation.x, translation.y) < kDragSlop)
                return;
            auto touched = touchedView_.lock();
            if (!scroll->shouldBeginDrag(touched.get(), downTime_, translation)) {
                setState(GestureState::Failed);
                return;
            }
            setState(GestureState::Began);
            if (state() != GestureState::Began)
                return;
            // The content follows the finger from where it touched down, so a drag of a given
            // distance moves the content by exactly that distance.
            scroll->dragBegan(downPoint_, downTime_);
            scroll->dragMoved(p, now);
            return;
        }
        if (state() == GestureState::Began || state() == GestureState::Changed) {
            setState(GestureState::Changed);
            scroll->dragMoved(p, now);
        }
    }

    void touchesEnded(const TouchSet& touches) override
    {
        auto scroll = scrollView();
        Touch* touch = touches.anyObject();
        bool dragging = state() == GestureState::Began || state() == GestureState::Changed;
        if (!dragging) {
            setState(GestureState::Failed);
            return;
        }
        setState(GestureState::Ended);
        if (scroll && touch)
            scroll->dragEnded(viewportPoint(*scroll, *touch), RunLoop::main().now());
    }

    void touchesCancelled(const TouchSet& touches) override
    {
        bool dragging = state() == GestureState::Began || state() == GestureState::Changed;
        setState(dragging ? GestureState::Cancelled : GestureState::Failed);
        if (auto scroll = scrollView(); scroll && dragging)
            scroll->dragCancelled();
    }

    void reset() override
    {
        GestureRecognizer::reset();
        touchedView_.reset();
    }

private:
    ScrollPanRecognizer() = default;

    std::shared_ptr<ScrollView> scrollView() const { return std::dynamic_pointer_cast<ScrollView>(view()); }

    // The finger in the scroll view's own directions (a turned or scaled list included), measured
    // from the window's corner as the scroll view maps it: only the finger's movement counts, so
    // a scroll view that moves during the drag (a header sliding away as its list scrolls) does
    // not read its own movement, or its own scrolling, as the finger's.
    static Point viewportPoint(const ScrollView& scroll, const Touch& touch)
    {
        const Point p = touch.locationInView(&scroll);
        const Point corner = scroll.convertPointFromWindow({0, 0});
        return {p.x - corner.x, p.y - corner.y};
    }

    std::weak_ptr<View> touchedView_;
    double downTime_ = 0;
    Point downPoint_;
};

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame)
{
    return std::shared_ptr<ScrollView>(new ScrollView(frame));
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {}

ScrollView::~ScrollView()
{
    if (timer_)
        timer_->invalidate();
}

void ScrollView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // The recognizer needs a shared pointer to this view, which the constructor cannot have.
    attachPanRecognizer();
}

void ScrollView::attachPanRecognizer()
{
    if (pan_)
        return;
    pan_ = ScrollPanRecognizer::create();
    addGestureRecognizer(pan_);
}

// ---- content and offset ----

void ScrollView::setContentSize(Size size)
{
    if (size == contentSize_)
        return;
    contentSize_ = size;
    visibleRectDidChange();
    notifyObservers(false);
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    contentInset_ = inset;
}

void ScrollView::setContentInsetKeepingTop(const EdgeInsets& inset)
{
    const double oldTop = contentInset_.top;
    setContentInset(inset);
    if (tracking_ || motion_ != Motion::None)
        return;
    Point offset = contentOffset();
    const double y = offset.y <= std::max(0.0, -oldTop) + 0.5 ? -inset.top : std::max(offset.y, -inset.top);
    if (y != offset.y)
        setContentOffset({offset.x, y});
}

Point ScrollView::minimumContentOffset() const
{
    return {-contentInset_.left, -contentInset_.top};
}

Size ScrollView::contentSize() const
{
    // Building the content is no change a caller of a const query could see as one.
    const_cast<ScrollView*>(this)->contentWanted();
    return contentSize_;
}

Point ScrollView::maximumContentOffset() const
{
    const_cast<ScrollView*>(this)->contentWanted();
    Size view = bounds().size;
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - view.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - view.height)};
}

Point ScrollView::clampedContentOffset(Point offset) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setContentOffset(Point offset)
{
    if (motion_ == Motion::Animation)
        finishMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated, double duration)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopScrolling();
    animationFrom_ = contentOffset();
    target_ = offset;
    animationStart_ = RunLoop::main().now();
    animationDuration_ = duration;
    startMotion(Motion::Animation);
}

std::optional<ScrollView::ScrollAnimation> ScrollView::scrollAnimation() const
{
    if (motion_ != Motion::Animation)
        return std::nullopt;
    return ScrollAnimation{target_, animationDuration_};
}

void ScrollView::applyOffset(Point offset)
{
    Rect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setFrame(const Rect& frame)
{
    Rect old = bounds();
    View::setFrame(frame);
    if (bounds().size != old.size)
        visibleRectDidChange();
}

void ScrollView::setBounds(const Rect& b)
{
    Rect old = bounds();
    View::setBounds(b);
    Rect now = bounds();
    if (now == old)
        return;
    visibleRectDidChange();
    if (now.origin != old.origin) {
        notifyObservers(true);
        tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
    }
}

// ---- behaviour ----

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    if (!enabled && dragging_)
        dragCancelled();
}

bool ScrollView::touchesShouldCancelInContentView(View& view)
{
    if (auto& rule = contentTouchRule())
        return rule(*this, view);
    return true;
}

void ScrollView::setContentTouchRule(ContentTouchRule rule)
{
    contentTouchRule() = std::move(rule);
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool ScrollView::shouldBeginDrag(View* touchedView, double touchDownTime, Point translation)
{
    if (!scrollEnabled_ || isHidden())
        return false;
    bool h = canScrollHorizontally(), v = canScrollVertically();
    // A list that scrolls one way leaves a stroke the other way to whoever is around it (a
    // horizontal pager inside a vertical list).
    bool across = std::abs(translation.x) > std::abs(translation.y);
    if (!(h && v) && !(across ? h : v))
        return false;
    if (touchedView && touchedView != this) {
        bool handedToContent =
            !delaysContentTouches_ || RunLoop::main().now() - touchDownTime >= kContentTouchDelay;
        // Only a control under the finger has begun tracking it once it was handed the touch;
        // a row, a picture or a text tracks nothing, so a finger that rested on it before
        // moving scrolls as one that moved at once (a mouse in the desktop window nearly
        // always rests a moment after its press).
        if (handedToContent)
            if (View* tracking = scrollTrackingContentView(*this, touchedView))
                return canCancelContentTouches_ && touchesShouldCancelInContentView(*tracking);
    }
    return true;
}

// ---- dragging ----

void ScrollView::dragBegan(Point p, double time)
{
    stopScrolling();
    tracking_ = true;
    dragging_ = true;
    dragStartPoint_ = p;
    dragStartOffset_ = contentOffset();
    lastDragPoint_ = p;
    lastDragTime_ = time;
    velocity_ = {};
    tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
}

void ScrollView::dragMoved(Point p, double time)
{
    if (!dragging_)
        return;
    Point offset = contentOffset();
    if (canScrollHorizontally())
        offset.x = dragStartOffset_.x - (p.x - dragStartPoint_.x);
    if (canScrollVertically())
        offset.y = dragStartOffset_.y - (p.y - dragStartPoint_.y);
    if (!bounces_)
        offset = clampedContentOffset(offset);
    double dt = time - lastDragTime_;
    if (dt > 0) {
        velocity_ = {-(p.x - lastDragPoint_.x) / dt, -(p.y - lastDragPoint_.y) / dt};
        lastDragTime_ = time;
    }
    lastDragPoint_ = p;
    applyOffset(offset);
}

void ScrollView::dragEnded(Point p, double time)
{
    if (!dragging_)
        return;
    if (p != lastDragPoint_)
        dragMoved(p, time);
    if (time - lastDragTime_ > kVelocityTimeout)
        velocity_ = {};
    if (!canScrollHorizontally())
        velocity_.x = 0;
    if (!canScrollVertically())
        velocity_.y = 0;
    tracking_ = false;
    dragging_ = false;

    Point offset = contentOffset();
    Motion next = Motion::None;
    hasPageTarget_ = false;
    if (pagingEnabled_) {
        target_ = pageOffset(offset, velocity_);
        hasPageTarget_ = true;
        velocity_ = {};
        if (target_ != offset)
            next = Motion::Settle;
    } else if (clampedContentOffset(offset) != offset) {
        next = Motion::Settle;
    } else if (std::hypot(velocity_.x, velocity_.y) > kStopSpeed) {
        next = Motion::Momentum;
    }
    bool decelerate = next != Motion::None;
    tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
    if (!decelerate || dragging_)
        return;
    decelerating_ = true;
    tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    if (decelerating_)
        startMotion(next);
}

void ScrollView::dragCancelled()
{
    if (!dragging_)
        return;
    tracking_ = false;
    dragging_ = false;
    velocity_ = {};
    tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, false); });
    // Content left beyond an edge goes back.
    if (clampedContentOffset(contentOffset()) != contentOffset()) {
        decelerating_ = true;
        hasPageTarget_ = false;
        startMotion(Motion::Settle);
    }
}

Point ScrollView::pageOffset(Point offset, Point velocity) const
{
    auto axis = [](double offset, double start, double page, double content, double v) {
        if (page <= 0)
            return offset;
        double pages = std::max(1.0, std::ceil(content / page - 1e-9));
        double startPage = std::round(start / page);
        double f = offset / page;
        double index = std::round(f);
        // A flick turns one page in its direction, but never more than one.
        if (v > kFlickSpeed)
            index = std::min(std::floor(f) + 1, startPage + 1);
        else if (v < -kFlickSpeed)
            index = std::max(std::ceil(f) - 1, startPage - 1);
        return std::clamp(index, 0.0, pages - 1) * page;
    };
    Size size = bounds().size;
    Point p = offset;
    if (canScrollHorizontally())
        p.x = axis(offset.x, dragStartOffset_.x, size.width, contentSize_.width, velocity.x);
    if (canScrollVertically())
        p.y = axis(offset.y, dragStartOffset_.y, size.height, contentSize_.height, velocity.y);
    return p;
}

// ---- movement on the clock ----

void ScrollView::stopScrolling()
{
    if (motion_ == Motion::None)
        return;
    motion_ = Motion::None;
    decelerating_ = false;
    zooming_ = false;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ScrollView::startMotion(Motion motion)
{
    motion_ = motion;
    lastTick_ = RunLoop::main().now();
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<View> weak = shared();
    timer_ = Timer::scheduled(kFrameInterval, true, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self)
            return;
        // A step that fails (a data source asked for the rows now in view) stops the motion
        // rather than failing again at every frame.
        if (!runGuarded("a step of scrolling", [&] { self->tick(); }))
            self->stopScrolling();
    });
}

void ScrollView::tick()
{
    double now = RunLoop::main().now();
    double dt = std::max(0.0, now - lastTick_);
    lastTick_ = now;
    switch (motion_) {
    case Motion::None:
        return;
    case Motion::Momentum: {
        double keep = std::pow(kDecelerationPerMs, dt * 1000);
        velocity_ = {velocity_.x * keep, velocity_.y * keep};
        Point o = contentOffset();
        Point next{o.x + velocity_.x * dt, o.y + velocity_.y * dt};
        Point clamped = clampedContentOffset(next);
        if (clamped != next) {
            if (bounces_) {
                applyOffset(next);
                hasPageTarget_ = false;
                motion_ = Motion::Settle;
            } else {
                applyOffset(clamped);
                finishMotion();
            }
            return;
        }
        applyOffset(next);
        if (motion_ == Motion::Momentum && std::hypot(velocity_.x, velocity_.y) < kStopSpeed)
            finishMotion();
        return;
    }
    case Motion::Settle: {
        // The target is recomputed at each step: an inset that changes while the content
        // springs back (a refresh band opening) moves where it comes to rest.
        Point o = contentOffset();
        Point target = hasPageTarget_ ? target_ : clampedContentOffset(o);
        double k = 1 - std::exp(-dt / kSettleTimeConstant);
        Point next{o.x + (target.x - o.x) * k, o.y + (target.y - o.y) * k};
        if (std::abs(target.x - next.x) < 0.5 && std::abs(target.y - next.y) < 0.5)
            next = target;
        applyOffset(next);
        if (motion_ == Motion::Settle && next == target)
            finishMotion();
        return;
    }
    case Motion::Animation: {
        double t = animationDuration_ > 0 ? (now - animationStart_) / animationDuration_ : 1;
        double e = easeInOut(t);
        applyOffset({animationFrom_.x + (target_.x - animationFrom_.x) * e,
                     animationFrom_.y + (target_.y - animationFrom_.y) * e});
        if (motion_ == Motion::Animation && t >= 1)
            finishMotion();
        return;
    }
    case Motion::Zoom: {
        double t = (now - animationStart_) / kDefaultScrollAnimationDuration;
        double e = easeInOut(t);
        applyZoom(zoomFrom_ + (zoomTo_ - zoomFrom_) * e);
        applyOffset({animationFrom_.x + (zoomOffsetTo_.x - animationFrom_.x) * e,
                     animationFrom_.y + (zoomOffsetTo_.y - animationFrom_.y) * e});
        if (motion_ == Motion::Zoom && t >= 1)
            finishMotion();
        return;
    }
    }
}

void ScrollView::finishMotion()
{
    Motion ended = motion_;
    motion_ = Motion::None;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    switch (ended) {
    case Motion::Momentum:
    case Motion::Settle:
        decelerating_ = false;
        tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
        break;
    case Motion::Animation:
        tellDelegate([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); });
        break;
    case Motion::Zoom:
        zooming_ = false;
        break;
    case Motion::None:
        break;
    }
}

// ---- zoom ----

void ScrollView::setMinimumZoomScale(double scale)
{
    minimumZoomScale_ = std::max(scale, 0.01);
    maximumZoomScale_ = std::max(maximumZoomScale_, minimumZoomScale_);
}

void ScrollView::setMaximumZoomScale(double scale)
{
    maximumZoomScale_ = std::max(scale, minimumZoomScale_);
}

void ScrollView::applyZoom(double scale)
{
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    zoomScale_ = scale;
    view->setTransform(AffineTransform::scale(scale, scale));
    Size size{view->bounds().width() * scale, view->bounds().height() * scale};
    view->setCenter({size.width / 2, size.height / 2});
    setContentSize(size);
    tellDelegate([&](ScrollViewDelegate& del) { del.scrollViewDidZoom(*this); });
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    // Keep the point in the middle of the view where it is.
    Size viewSize = bounds().size;
    Point o = contentOffset();
    double ratio = scale / zoomScale_;
    Point centre{(o.x + viewSize.width / 2) * ratio, (o.y + viewSize.height / 2) * ratio};
    zoomToScaleAndCentre(scale, centre, animated);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated)
{
    Size viewSize = bounds().size;
    if (rect.isEmpty() || viewSize.width <= 0 || viewSize.height <= 0)
        return;
    double scale = std::min(viewSize.width / rect.width(), viewSize.height / rect.height());
    scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
    zoomToScaleAndCentre(scale, {rect.midX() * scale, rect.midY() * scale}, animated);
}

void ScrollView::zoomToScaleAndCentre(double scale, Point centre, bool animated)
{
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    Size viewSize = bounds().size;
    Size content{view->bounds().width() * scale, view->bounds().height() * scale};
    Point offset{centre.x - viewSize.width / 2, centre.y - viewSize.height / 2};
    Point min = minimumContentOffset();
    Point max{std::max(min.x, content.width + contentInset_.right - viewSize.width),
              std::max(min.y, content.height + contentInset_.bottom - viewSize.height)};
    offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
    stopScrolling();
    if (!animated) {
        applyZoom(scale);
        applyOffset(offset);
        return;
    }
    zooming_ = true;
    zoomFrom_ = zoomScale_;
    zoomTo_ = scale;
    animationFrom_ = contentOffset();
    zoomOffsetTo_ = offset;
    animationStart_ = RunLoop::main().now();
    startMotion(Motion::Zoom);
}

// ---- observers and delegate ----

ScrollView::ObserverId ScrollView::addContentOffsetObserver(std::function<void(ScrollView&)> observer)
{
    observers_.push_back({nextObserverId_, true, std::move(observer)});
    return nextObserverId_++;
}

ScrollView::ObserverId ScrollView::addContentSizeObserver(std::function<void(ScrollView&)> observer)
{
    observers_.push_back({nextObserverId_, false, std::move(observer)});
    return nextObserverId_++;
}

void ScrollView::removeObserver(ObserverId id)
{
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void ScrollView::notifyObservers(bool offset)
{
    if (observers_.empty())
        return;
    auto keep = shared();
    std::vector<ObserverId> ids;
    for (auto& o : observers_)
        if (o.offset == offset)
            ids.push_back(o.id);
    for (ObserverId id : ids) {
        // Looked up again each time: an observer may remove another one.
        auto it = std::find_if(observers_.begin(), observers_.end(), [id](const Observer& o) { return o.id == id; });
        if (it == observers_.end() || !it->call)
            continue;
        auto call = it->call;
        call(*this);
    }
}

template <typename F>
void ScrollView::tellDelegate(F&& call)
{
    if (auto d = delegate_.lock())
        call(*d);
}

}  // namespace pf
