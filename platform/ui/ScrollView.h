#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pf {

class ScrollView;
class Timer;
class ScrollPanRecognizer;

// What a scroll view tells whoever follows its movement. Every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed, by a drag, a deceleration step, an animation or a program.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // The finger left; `decelerate` tells whether the content moves on by itself (momentum,
    // settling on a page, or springing back from beyond an edge).
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // An animated setContentOffset (or scroll to a row) arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    // The view that zooms; none means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
};

// A view whose content is larger than itself and is moved under it by dragging. The content
// offset is the origin of the bounds, so subviews are placed in content coordinates and the
// visible part is the bounds. Insets widen the scrollable range without changing the content.
//
// Dragging is real: a pan recognizer on the scroll view follows the finger one to one (also
// past the edges while bouncing is on, so that a pull of an exact distance gives that offset),
// and on release the content decelerates, settles on a page or springs back on the run loop's
// clock. With the manual clock of the tests, advancing the clock finishes the movement.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    ~ScrollView() override;

    // Content.
    // A list with a reload waiting builds it first, so the size is that of the rows it shows.
    Size contentSize() const;
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // The time an animated scroll takes unless its caller names another.
    static constexpr double kDefaultScrollAnimationDuration = 0.3;
    // Animated: the offset moves over `duration` seconds on the clock, telling didScroll at each
    // step and didEndScrollingAnimation at the end.
    void setContentOffset(Point offset, bool animated, double duration = kDefaultScrollAnimationDuration);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The same, for insets that move the top (a bar over it came or went): content that rested
    // at its top, or was never moved, moves to the new top, and an offset above the new top
    // comes down to it. A finger or a movement under way keeps its offset.
    void setContentInsetKeepingTop(const EdgeInsets& inset);
    // The range of resting offsets: from (-left, -top) to the end of the content plus the
    // bottom and right insets (never below the minimum).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // The nearest offset inside that range.
    Point clampedContentOffset(Point offset) const;

    // Behaviour.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
    // The indicators are never drawn; the flags are kept for the screens that switch them off.
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool value) { showsVerticalScrollIndicator_ = value; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool value) { showsHorizontalScrollIndicator_ = value; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool value) { scrollsToTop_ = value; }

    // Content touches. A finger that moves quickly after touching down scrolls at once. One
    // that rests on a content view for `kContentTouchDelay` first has handed the touch to that
    // view; when a control under the finger tracks it, a drag then scrolls only when
    // `canCancelContentTouches` holds and `touchesShouldCancelInContentView` answers yes for
    // the control. Plain views track nothing, so a drag from them always scrolls.
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool value) { canCancelContentTouches_ = value; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool value) { delaysContentTouches_ = value; }
    static constexpr double kContentTouchDelay = 0.15;
    // Subclasses give their own answer; the base asks the application-wide rule when one is
    // set, and otherwise lets the scroll view take the touch over.
    virtual bool touchesShouldCancelInContentView(View& view);
    using ContentTouchRule = std::function<bool(ScrollView& scrollView, View& view)>;
    static void setContentTouchRule(ContentTouchRule rule);

    // Delegate.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

    // Movement state.
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // The animated scroll under way: where it goes and how long it takes in all; none when the
    // offset is not moving by an animation.
    struct ScrollAnimation {
        Point target;
        double duration = 0;
    };
    std::optional<ScrollAnimation> scrollAnimation() const;

    // Zoom: the delegate's view for zooming is scaled, and the content size follows it.
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    bool isZooming() const { return zooming_; }
    // Zooms so that `rect` (in the zoomed view's own coordinates) fills the scroll view.
    void zoomToRect(const Rect& rect, bool animated);

    // Observers of the content offset and the content size, told after every change (the
    // pull-to-refresh bands watch them). The id removes an observer; removing one inside a
    // notification is safe.
    using ObserverId = int;
    ObserverId addContentOffsetObserver(std::function<void(ScrollView&)> observer);
    ObserverId addContentSizeObserver(std::function<void(ScrollView&)> observer);
    void removeObserver(ObserverId id);

    // Stops any movement where it is (a finger touching down does this).
    void stopScrolling();

    // The drag, in the scroll view's viewport coordinates (its own coordinates less the
    // offset, so that they stay put while the content moves). The pan recognizer calls these;
    // times are the run loop's clock.
    void dragBegan(Point viewportPoint, double time);
    void dragMoved(Point viewportPoint, double time);
    void dragEnded(Point viewportPoint, double time);
    void dragCancelled();
    // Whether a drag that starts now, after the finger touched down on `touchedView` at
    // `touchDownTime` and moved by `translation`, may scroll the content.
    bool shouldBeginDrag(View* touchedView, double touchDownTime, Point translation);

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void didMoveToSuperview() override;

protected:
    explicit ScrollView(const Rect& frame);
    // Called after the visible rectangle moved or changed size; lists build what came into
    // view here.
    virtual void visibleRectDidChange() {}
    // Someone asks about the content's size: content built lazily is built now.
    virtual void contentWanted() {}

private:
    enum class Motion { None, Momentum, Settle, Animation, Zoom };
    struct Observer {
        ObserverId id;
        bool offset;
        std::function<void(ScrollView&)> call;
    };

    void applyOffset(Point offset);
    void notifyObservers(bool offset);
    void startMotion(Motion motion);
    void tick();
    void finishMotion();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point pageOffset(Point offset, Point velocity) const;
    void applyZoom(double scale);
    void zoomToScaleAndCentre(double scale, Point centre, bool animated);
    void attachPanRecognizer();
    template <typename F>
    void tellDelegate(F&& call);

    Size contentSize_;
    EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool scrollsToTop_ = true;
    bool canCancelContentTouches_ = true;
    bool delaysContentTouches_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    Point dragStartPoint_;
    Point dragStartOffset_;
    Point lastDragPoint_;
    double lastDragTime_ = 0;
    Point velocity_;

    Motion motion_ = Motion::None;
    std::shared_ptr<Timer> timer_;
    double lastTick_ = 0;
    Point target_;
    bool hasPageTarget_ = false;
    Point animationFrom_;
    double animationStart_ = 0;
    double animationDuration_ = kDefaultScrollAnimationDuration;
    double zoomFrom_ = 1;
    double zoomTo_ = 1;
    Point zoomOffsetTo_;

    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;

    std::vector<Observer> observers_;
    ObserverId nextObserverId_ = 1;
    std::shared_ptr<ScrollPanRecognizer> pan_;
};

}  // namespace pf
