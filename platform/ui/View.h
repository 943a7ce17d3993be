#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace pf {

class GestureRecognizer;
class ViewController;
class Window;
struct ViewAnimationState;

// The screen every view is laid out for, in points, and how many pixels make one point.
constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 568;
constexpr double kScreenScale = 2;
inline Rect screenBounds() { return {0, 0, kScreenWidth, kScreenHeight}; }

// How a view follows its superview's size changes (bits may be combined).
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1 << 0;
constexpr unsigned FlexibleWidth = 1 << 1;
constexpr unsigned FlexibleRightMargin = 1 << 2;
constexpr unsigned FlexibleTopMargin = 1 << 3;
constexpr unsigned FlexibleHeight = 1 << 4;
constexpr unsigned FlexibleBottomMargin = 1 << 5;
}  // namespace Autoresizing

// A rectangle on screen: the node of the retained view tree. A view owns its subviews and
// knows its superview weakly; it lays out, draws itself into a Cairo context in its own
// coordinates, and takes part in hit testing and the responder chain.
//
// The frame is derived from centre, bounds and transform, as the layout code expects: with a
// transform set, the frame is the box around the transformed bounds.
class View : public Responder {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;

    std::shared_ptr<View> shared() { return std::static_pointer_cast<View>(shared_from_this()); }
    std::shared_ptr<const View> shared() const
    {
        return std::static_pointer_cast<const View>(shared_from_this());
    }

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    // Frame shortcuts, each keeping the other components.
    void setX(double x);
    void setY(double y);
    void setWidth(double width);
    void setHeight(double height);
    void setOrigin(Point origin);
    void setSize(Size size);

    // The tree.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // The window the view is in, if any.
    std::shared_ptr<Window> window() const;
    // Adding a view that already has a superview moves it; adding an existing subview again
    // brings it to the front.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;
    // Depth first, this view included; the first match.
    std::shared_ptr<View> viewWithTag(std::int64_t tag);

    // Appearance.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);

    // Layout. A view starts out needing layout; `layoutIfNeeded` lays out this subtree.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // How many times layoutSubviews has run (0: never laid out yet).
    int layoutCount() const { return layoutCount_; }
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    void sizeToFit();

    // Drawing. `draw` paints the view's own content in its bounds coordinates; the background,
    // corner radius, border and subviews are painted around it.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    virtual void draw(cairo_t* cr, const Rect& rect) {}
    // Paints this view and its subtree with the context already in this view's coordinates.
    void renderInContext(cairo_t* cr);

    // Coordinate conversion; a null view stands for the window (root) coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Point convertPointToWindow(Point point) const;
    Point convertPointFromWindow(Point point) const;

    // Hit testing in this view's coordinates. Hidden views, views with alpha ≤ 0.01 and views
    // that take no interaction are skipped with their subtrees.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Responder chain: the controller whose root view this is, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    // Set by a controller when this becomes its root view.
    void setViewController(const std::weak_ptr<ViewController>& controller) { viewController_ = controller; }
    // Resigns the first responder if it is this view or inside it.
    bool endEditing(bool force);

    // Gesture recognizers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Tree hooks for subclasses.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // Animation support: the values as they are on screen at this moment of an animation.
    Point presentationCenter() const;
    Rect presentationBounds() const;
    double presentationAlpha() const;
    AffineTransform presentationTransform() const;
    bool isAnimating() const;

protected:
    explicit View(const Rect& frame);

private:
    friend class Animation;
    void detachFromSuperview();
    void attachTo(View* superview, std::size_t index);
    void notifyWindowChange(Window* oldWindow, Window* newWindow, bool after);
    void resizeSubviews(Size oldSize);
    void renderSubview(cairo_t* cr, View& sub);
    void markWindowDirty();

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    std::unique_ptr<ViewAnimationState> animation_;

    Color backgroundColor_ = Color::clear();
    double alpha_ = 1;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    std::int64_t tag_ = 0;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    int layoutCount_ = 0;
};

}  // namespace pf
