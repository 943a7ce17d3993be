/*
 * A view tree. Each view's geometry is kept as a center in its superview, bounds in its own
 * coordinates and a transform about the center; the frame is derived from these, and setting the
 * frame writes them back. Tree edits move views between superviews and windows with will/did hooks
 * around detaching and attaching, and every visible change reaches the root window through
 * markWindowDirty. Rendering walks the tree depth-first with cairo, mapping each subview the same
 * way toSuper/fromSuper do for point conversion and hit testing. While Animation reports progress
 * below 1 for a property, the presentation getters blend from the snapshot in animation_ to the
 * model value, and rendering uses them.
 */
#include "platform/ui/View.h"

#include "platform/ui/Animation.h"
#include "platform/graphics/Drawing.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewAnimationState.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

std::shared_ptr<View> View::create(const Rect& frame)
{
    return std::shared_ptr<View>(new View(frame));
}

View::View(const Rect& frame)
{
    // A frame of {10, 20, 100, 50} is stored as center (60, 45) and bounds {0, 0, 100, 50}.
    center_ = frame.center();
    bounds_ = {0, 0, frame.width(), frame.height()};
}

View::~View() = default;

// ---- geometry ----

namespace {
// The corners are taken around the origin, transformed, boxed and then shifted by the center. The
// ±1e300 start values are replaced by the first corner.
Rect boxAround(const AffineTransform& t, Point center, Size size)
{
    double hw = size.width / 2, hh = size.height / 2;
    Point corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto& c : corners) {
        Point p = t.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {center.x + x0, center.y + y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect View::frame() const
{
    // Without a transform, the frame is the bounds' size centered on the center; the bounds'
    // origin does not move the frame.
    if (transform_.isIdentity())
        return {center_.x - bounds_.width() / 2, center_.y - bounds_.height() / 2, bounds_.width(), bounds_.height()};
    return boxAround(transform_, center_, bounds_.size);
}

void View::setFrame(const Rect& frame)
{
    Size size = frame.size;
    // A rotated view's frame is the larger box around it, so moving it with setX would otherwise
    // copy that box's size into its bounds and grow it on each call. A frame size that differs is
    // taken as the new bounds size as it stands.
    if (!transform_.isIdentity()) {
        // With a transform the frame is the transformed box; keep the bounds size when the
        // caller only moves it.
        if (frame.size == this->frame().size)
            size = bounds_.size;
    }
    Point c = frame.center();
    // An unchanged frame returns early, so it takes no animation snapshot and causes no redraw.
    if (c == center_ && size == bounds_.size)
        return;
    // viewWillChange is called while the old value is still stored.
    if (c != center_)
        Animation::viewWillChange(*this, Animation::Property::Center);
    if (size != bounds_.size)
        Animation::viewWillChange(*this, Animation::Property::Bounds);
    center_ = c;
    if (size != bounds_.size) {
        Size old = bounds_.size;
        bounds_.size = size;
        // resizeSubviews takes the old size to work out the deltas.
        resizeSubviews(old);
        setNeedsLayout();
        setNeedsDisplay();
    }
    markWindowDirty();
}

// An origin-only change, such as scrolling, redraws but does not lay out again; a size change also
// resizes and re-lays out the subviews.
void View::setBounds(const Rect& bounds)
{
    if (bounds == bounds_)
        return;
    Animation::viewWillChange(*this, Animation::Property::Bounds);
    Size old = bounds_.size;
    bounds_ = bounds;
    if (old != bounds.size) {
        resizeSubviews(old);
        setNeedsLayout();
    }
    setNeedsDisplay();
}

void View::setCenter(Point center)
{
    if (center == center_)
        return;
    Animation::viewWillChange(*this, Animation::Property::Center);
    center_ = center;
    markWindowDirty();
}

void View::setTransform(const AffineTransform& transform)
{
    if (transform == transform_)
        return;
    Animation::viewWillChange(*this, Animation::Property::Transform);
    transform_ = transform;
    markWindowDirty();
}

// These setters go through setFrame, so the transform rule above applies to them too.
void View::setX(double x)
{
    Rect f = frame();
    f.origin.x = x;
    setFrame(f);
}

void View::setY(double y)
{
    Rect f = frame();
    f.origin.y = y;
    setFrame(f);
}

void View::setWidth(double width)
{
    Rect f = frame();
    f.size.width = width;
    setFrame(f);
}

void View::setHeight(double height)
{
    Rect f = frame();
    f.size.height = height;
    setFrame(f);
}

void View::setOrigin(Point origin)
{
    setFrame({origin, frame().size});
}

void View::setSize(Size size)
{
    setFrame({frame().origin, size});
}

// Gives each subview's flexible margins and size their share of the change in this view's size,
// according to its autoresizing mask.
void View::resizeSubviews(Size old)
{
    if (!autoresizesSubviews_)
        return;
    double dw = bounds_.width() - old.width, dh = bounds_.height() - old.height;
    if (dw == 0 && dh == 0)
        return;
    // The change is shared by the flexible parts in proportion to their current sizes.
    auto share = [](double delta, double total, bool fa, double a, bool fb, double b, bool fc, double c,
                     double& da, double& db, double& dc) {
        da = db = dc = 0;
        int n = fa + fb + fc;
        if (n == 0)
            return;
        double sum = (fa ? a : 0) + (fb ? b : 0) + (fc ? c : 0);
        if (sum <= 0) {
            da = fa ? delta / n : 0, db = fb ? delta / n : 0, dc = fc ? delta / n : 0;
            return;
        }
        da = fa ? delta * a / sum : 0, db = fb ? delta * b / sum : 0, dc = fc ? delta * c / sum : 0;
        (void)total;
    };
    for (auto& sub : subviews_) {
        unsigned m = sub->autoresizingMask_;
        if (m == Autoresizing::None)
            continue;
        Rect f = sub->frame();
        // The margins are measured against the old size because the subviews' frames have not
        // moved yet.
        double left = f.x(), right = old.width - f.maxX(), top = f.y(), bottom = old.height - f.maxY();
        double dl, dwid, dr, dt, dhei, db;
        share(dw, old.width, m & Autoresizing::FlexibleLeftMargin, left, m & Autoresizing::FlexibleWidth, f.width(),
              m & Autoresizing::FlexibleRightMargin, right, dl, dwid, dr);
        share(dh, old.height, m & Autoresizing::FlexibleTopMargin, top, m & Autoresizing::FlexibleHeight, f.height(),
              m & Autoresizing::FlexibleBottomMargin, bottom, dt, dhei, db);
        // dr and db are not applied on their own: the right margin becomes the new width minus the
        // new frame, that is right + dw − dl − dwid, which equals right + dr.
        sub->setFrame({f.x() + dl, f.y() + dt, f.width() + dwid, f.height() + dhei});
    }
}

// ---- tree ----

namespace {
// Follows superview links up to the view that has none.
const View* rootOf(const View* v)
{
    for (;;) {
        auto parent = v->superview();
        if (!parent)
            return v;
        v = parent.get();
    }
}
}  // namespace

std::shared_ptr<Window> View::window() const
{
    auto w = dynamic_cast<const Window*>(rootOf(this));
    if (!w)
        return nullptr;
    // rootOf works on const pointers, so the window's shared pointer is cast back to a non-const
    // Window.
    return std::static_pointer_cast<Window>(std::const_pointer_cast<View>(w->shared()));
}

// A view counts as a descendant of itself.
bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; ) {
        if (v == view)
            return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

// The hooks run on this view before its subviews, both before and after the move.
void View::notifyWindowChange(Window* oldWindow, Window* newWindow, bool after)
{
    if (after)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // Hooks may change the tree; walk a copy.
    auto subs = subviews_;
    for (auto& s : subs)
        s->notifyWindowChange(oldWindow, newWindow, after);
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index)
{
    // Rejects null, the view itself, and any ancestor of this view, since adding an ancestor would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    if (view->superview_.lock().get() == this) {
        // Re-adding moves it within our own list without leaving the window.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing shifts later positions down by one: moving A in [A, B, C] to index 3 gives [B,
        // C] and index 2, so A is appended.
        if (index > old)
            --index;
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
        markWindowDirty();
        return;
    }
    auto keep = view;  // the old superview may hold the last reference
    // Both windows are read before detaching, so the hooks can tell whether the view is changing
    // windows.
    auto oldWindow = view->window();
    auto newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->notifyWindowChange(oldWindow.get(), newWindow.get(), false);
    view->detachFromSuperview();
    // A view leaving a window is made to give up first responder for itself or any descendant.
    if (oldWindow && oldWindow != newWindow)
        view->endEditing(true);
    view->attachTo(this, index);
    view->didMoveToSuperview();
    if (oldWindow != newWindow)
        view->notifyWindowChange(oldWindow.get(), newWindow.get(), true);
    didAddSubview(view.get());
    view->setNeedsLayout();
    markWindowDirty();
}

// An out-of-range index is clamped, so it appends.
void View::attachTo(View* superview, std::size_t index)
{
    superview_ = superview->shared();
    index = std::min(index, superview->subviews_.size());
    superview->subviews_.insert(superview->subviews_.begin() + static_cast<std::ptrdiff_t>(index), shared());
}

// Removes this view from its superview's list without running the move hooks; the callers run
// those.
void View::detachFromSuperview()
{
    auto parent = superview_.lock();
    if (!parent)
        return;
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
    // The link is cleared before erasing, while the caller still holds a reference that keeps this
    // view alive.
    superview_.reset();
    if (it != list.end())
        list.erase(it);
    parent->markWindowDirty();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not found puts the view at the back. Later entries are drawn above earlier
    // ones and are hit-tested first.
    insertSubview(view, it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not found puts the view at the front.
    insertSubview(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

// Does nothing for a view without a superview, not even the hooks. The window hooks and endEditing
// run while the view is still in its window.
void View::removeFromSuperview()
{
    auto parent = superview_.lock();
    if (!parent)
        return;
    auto keep = shared();  // stays alive until the hooks have run
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(oldWindow.get(), nullptr, false);
    if (oldWindow)
        endEditing(true);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow)
        notifyWindowChange(oldWindow.get(), nullptr, true);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    subviews_.push_back(view);
    markWindowDirty();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    markWindowDirty();
}

// Searches depth-first, this view first, and returns the first match.
std::shared_ptr<View> View::viewWithTag(std::int64_t tag)
{
    if (tag_ == tag)
        return shared();
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag))
            return found;
    return nullptr;
}

// ---- appearance ----

void View::setBackgroundColor(const Color& color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setAlpha(double alpha)
{
    // Alpha is clamped before the comparison, so setting 1.5 on a view that already has alpha 1
    // changes nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_)
        return;
    Animation::viewWillChange(*this, Animation::Property::Alpha);
    alpha_ = alpha;
    markWindowDirty();
}

void View::setHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    markWindowDirty();
}

void View::setClipsToBounds(bool clips)
{
    clipsToBounds_ = clips;
    markWindowDirty();
}

void View::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius)
{
    // Negative values are stored as zero.
    cornerRadius_ = std::max(0.0, radius);
    setNeedsDisplay();
}

void View::setBorderWidth(double width)
{
    borderWidth_ = std::max(0.0, width);
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color)
{
    borderColor_ = color;
    setNeedsDisplay();
}

// ---- layout ----

void View::setNeedsLayout()
{
    needsLayout_ = true;
    markWindowDirty();
}

// The flag is cleared before layoutSubviews, so a setNeedsLayout called during it asks for another
// pass. Subviews are visited whether or not this view needed layout.
void View::layoutIfNeeded()
{
    if (needsLayout_) {
        needsLayout_ = false;
        ++layoutCount_;
        layoutSubviews();
    }
    // A layout pass may add or remove views; walk a copy.
    auto subs = subviews_;
    for (auto& s : subs)
        s->layoutIfNeeded();
}

// Keeps the frame's origin and passes the current bounds size as the suggestion.
void View::sizeToFit()
{
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.origin, s});
}

// ---- drawing ----

void View::setNeedsDisplay()
{
    needsDisplay_ = true;
    markWindowDirty();
}

// A view whose root is not a window marks nothing.
void View::markWindowDirty()
{
    if (auto w = dynamic_cast<const Window*>(rootOf(this)))
        w->windowContentChanged();
}

// The order is background, clip, draw, subviews and then border. The inner save isolates draw's
// state changes, and the outer restore ends the clip before the border is stroked. Presentation
// bounds are used, so an animated size is drawn as it is at that moment.
void View::renderInContext(cairo_t* cr)
{
    Rect b = presentationBounds();
    cairo_save(cr);
    if (!backgroundColor_.isClear()) {
        roundedRectPath(cr, b, cornerRadius_);
        cairo_set_source_rgba(cr, backgroundColor_.r, backgroundColor_.g, backgroundColor_.b, backgroundColor_.a);
        cairo_fill(cr);
    }
    if (clipsToBounds_) {
        roundedRectPath(cr, b, cornerRadius_);
        cairo_clip(cr);
    }
    cairo_save(cr);
    draw(cr, b);
    cairo_restore(cr);
    needsDisplay_ = false;
    for (auto& s : subviews_)
        renderSubview(cr, *s);
    cairo_restore(cr);
    if (borderWidth_ > 0 && !borderColor_.isClear()) {
        // The border lies inside the bounds, on top of the content.
        cairo_save(cr);
        // A stroke straddles its path, so the path is inset by half the width to keep the border
        // inside the bounds. For width 4 and radius 10, the path is inset 2 and its radius is 8.
        double inset = borderWidth_ / 2;
        roundedRectPath(cr, b.insetBy(inset, inset), std::max(0.0, cornerRadius_ - inset));
        cairo_set_line_width(cr, borderWidth_);
        cairo_set_source_rgba(cr, borderColor_.r, borderColor_.g, borderColor_.b, borderColor_.a);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Hidden and fully transparent subviews are skipped along with their subtrees.
void View::renderSubview(cairo_t* cr, View& sub)
{
    double alpha = sub.presentationAlpha();
    if (sub.hidden_ || alpha <= 0)
        return;
    Point c = sub.presentationCenter();
    Rect b = sub.presentationBounds();
    AffineTransform t = sub.presentationTransform();
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    if (!t.isIdentity()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    // Moves the origin so that the bounds' origin point lands at the top-left of the box centered
    // on the center. This is the drawing form of toSuper.
    cairo_translate(cr, -b.width() / 2 - b.x(), -b.height() / 2 - b.y());
    if (alpha < 1) {
        // A subview that is partly transparent is rendered into a group and painted with alpha
        // once, so overlapping content inside it fades as a whole.
        cairo_push_group(cr);
        sub.renderInContext(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        sub.renderInContext(cr);
    }
    cairo_restore(cr);
}

// ---- conversion ----

namespace {
// From a view's coordinates to its superview's, with the given geometry.
Point toSuper(Point p, Point center, const Rect& bounds, const AffineTransform& t)
{
    // With center (60, 45), bounds {0, 0, 100, 50} and no transform, the point (0, 0) becomes
    // local (−50, −25) and then (10, 20) in the superview.
    Point local{p.x - bounds.x() - bounds.width() / 2, p.y - bounds.y() - bounds.height() / 2};
    Point q = t.apply(local);
    return {q.x + center.x, q.y + center.y};
}
Point fromSuper(Point p, Point center, const Rect& bounds, const AffineTransform& t)
{
    // The exact inverse of toSuper: it removes the center, undoes the transform and adds back the
    // bounds' offset.
    Point q = t.inverted().apply({p.x - center.x, p.y - center.y});
    return {q.x + bounds.x() + bounds.width() / 2, q.y + bounds.y() + bounds.height() / 2};
}
}  // namespace

// Climbs to the root applying toSuper at each level. A root window only subtracts its bounds'
// origin, so its center and transform are ignored.
Point View::convertPointToWindow(Point p) const
{
    const View* v = this;
    for (;;) {
        auto parent = v->superview_.lock();
        if (!parent) {
            // The root: a window sits at the screen origin; any other root's frame counts.
            if (!dynamic_cast<const Window*>(v))
                p = toSuper(p, v->center_, v->bounds_, v->transform_);
            else
                p = {p.x - v->bounds_.x(), p.y - v->bounds_.y()};
            return p;
        }
        p = toSuper(p, v->center_, v->bounds_, v->transform_);
        v = parent.get();
    }
}

// Collects the chain from this view to the root, then applies fromSuper from the root down,
// mirroring convertPointToWindow's treatment of a root window.
Point View::convertPointFromWindow(Point p) const
{
    std::vector<const View*> chain;
    for (const View* v = this; v;) {
        chain.push_back(v);
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        if (it == chain.rbegin() && dynamic_cast<const Window*>(v))
            p = {p.x + v->bounds_.x(), p.y + v->bounds_.y()};
        else
            p = fromSuper(p, v->center_, v->bounds_, v->transform_);
    }
    return p;
}

// A null view means window coordinates.
Point View::convertPointToView(Point point, const View* view) const
{
    Point w = convertPointToWindow(point);
    return view ? view->convertPointFromWindow(w) : w;
}

Point View::convertPointFromView(Point point, const View* view) const
{
    Point w = view ? view->convertPointToWindow(point) : point;
    return convertPointFromWindow(w);
}

namespace {
// The box around a rectangle's four corners after `map`.
template <class Map>
Rect mapRect(const Rect& r, Map map)
{
    // The result is the box around the four mapped corners, so converting across a rotation gives
    // a larger rectangle.
    Point pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto& p : pts) {
        Point q = map(p);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect View::convertRectToView(const Rect& r, const View* view) const
{
    return mapRect(r, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& r, const View* view) const
{
    return mapRect(r, [&](Point p) { return convertPointFromView(p, view); });
}

// ---- hit testing and responder chain ----

bool View::pointInside(Point point) const
{
    return bounds_.contains(point);
}

// Works on model values, not presentation ones. Views that are hidden, have interaction disabled
// or have alpha of 0.01 or less are skipped with their subtrees. Because the point must lie inside
// this view's bounds first, subviews drawn outside the bounds cannot be hit.
std::shared_ptr<View> View::hitTest(Point point)
{
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    // Subviews are tried from front to back, so the topmost hit wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& sub = *it;
        Point p = fromSuper(point, sub->center_, sub->bounds_, sub->transform_);
        if (auto hit = sub->hitTest(p))
            return hit;
    }
    return shared();
}

// The view controller comes before the superview in the chain.
std::shared_ptr<Responder> View::nextResponder() const
{
    if (auto vc = viewController_.lock())
        return vc;
    return superview_.lock();
}

// Acts only when the current first responder is this view or a descendant of it; otherwise it
// reports success.
bool View::endEditing(bool force)
{
    auto current = currentFirstResponder();
    auto view = std::dynamic_pointer_cast<View>(current);
    if (!view || !view->isDescendantOfView(this))
        return true;
    if (force) {
        // Forced: the responder is leaving the window, it may not refuse.
        return view->resignFirstResponder() || true;
    }
    return view->resignFirstResponder();
}

// A recognizer is taken from any other view first, is never listed twice, and has its view set on
// every call.
void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer);
    if (std::find(gestures_.begin(), gestures_.end(), recognizer) == gestures_.end())
        gestures_.push_back(recognizer);
    recognizer->setView(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    // A recognizer that is not attached here is ignored.
    auto it = std::find(gestures_.begin(), gestures_.end(), recognizer);
    if (it == gestures_.end())
        return;
    (*it)->setView({});
    gestures_.erase(it);
}

// ---- animation ----

bool View::isAnimating() const
{
    using P = Animation::Property;
    // True while any of the four animated properties has progress below 1.
    return animation_ && (Animation::progress(*this, P::Center) < 1 || Animation::progress(*this, P::Bounds) < 1 ||
                          Animation::progress(*this, P::Alpha) < 1 || Animation::progress(*this, P::Transform) < 1);
}

Point View::presentationCenter() const
{
    // The presentation getters return the model value once progress reaches 1. Before that they
    // blend linearly from the snapshot: at t = 0.25, going from 0 to 100 gives 25.
    double t = Animation::progress(*this, Animation::Property::Center);
    if (t >= 1)
        return center_;
    const Point& a = animation_->center;
    return {a.x + (center_.x - a.x) * t, a.y + (center_.y - a.y) * t};
}

Rect View::presentationBounds() const
{
    double t = Animation::progress(*this, Animation::Property::Bounds);
    if (t >= 1)
        return bounds_;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    const Rect& a = animation_->bounds;
    return {mix(a.x(), bounds_.x()), mix(a.y(), bounds_.y()), mix(a.width(), bounds_.width()),
            mix(a.height(), bounds_.height())};
}

double View::presentationAlpha() const
{
    double t = Animation::progress(*this, Animation::Property::Alpha);
    if (t >= 1)
        return alpha_;
    return animation_->alpha + (alpha_ - animation_->alpha) * t;
}

AffineTransform View::presentationTransform() const
{
    double t = Animation::progress(*this, Animation::Property::Transform);
    if (t >= 1)
        return transform_;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    const AffineTransform& a = animation_->transform;
    const AffineTransform& b = transform_;
    // The matrix entries are blended one by one, so halfway from the identity to a half turn (a =
    // d = −1) gives a = d = 0.
    return {mix(a.a, b.a), mix(a.b, b.b), mix(a.c, b.c), mix(a.d, b.d), mix(a.tx, b.tx), mix(a.ty, b.ty)};
}

}  // namespace pf
