#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>

namespace pf {
class PinchGestureRecognizer;
class Timer;
class View;
class Window;
}  // namespace pf

// The mouse as a finger on the phone screen shown in the desktop window.
//
// Positions arrive in the drawing area's coordinates. The screen is drawn as large as fits in
// the area, keeping its proportions and centred, so the same fit turns a position back into
// screen points. The primary button is the finger: press, drag and release become one touch
// through the window's own touch dispatch, so taps, long presses (timed by the recognizers
// on the run loop's clock), drags and scroll views being dragged behave as on the phone. The
// wheel moves the scroll view under the pointer; with Ctrl held, and a touchpad pinch, it is the
// two-finger pinch the desktop cannot make with one pointer.
class PointerInput {
public:
    enum class WheelUnit {
        Notches,  // a mouse wheel: one step per click
        Pixels,   // a touchpad: distances in the area's pixels
    };
    // How far one wheel click moves the content, in points.
    static constexpr double kPointsPerNotch = 40;
    // A wheel movement counts as one drag of the content until it has been quiet this long.
    static constexpr double kWheelQuietSeconds = 0.25;
    // How far a burst of the wheel pushing against the edge a list rests at pulls it past that
    // edge: more than a refresh band's 64 points, so two clicks load the next page.
    static constexpr double kWheelPullPoints = 80;

    // The window that takes the touches; none: the key window at each event.
    explicit PointerInput(std::weak_ptr<pf::Window> window = {});
    ~PointerInput();

    // The drawing area's size; the screen is fitted into it.
    void setAreaSize(double width, double height);
    // Area pixels per screen point, and where the screen's top-left corner lies in the area.
    double scale() const { return scale_; }
    pf::Point origin() const { return origin_; }
    // Between area and screen coordinates.
    pf::Point toScreen(pf::Point area) const;
    pf::Point toArea(pf::Point screen) const;
    pf::Rect toArea(const pf::Rect& screen) const;

    // Buttons are numbered as on the desktop: 1 primary, 2 middle, 3 secondary.
    void buttonPressed(int button, pf::Point area);
    void pointerMoved(pf::Point area);
    void buttonReleased(int button, pf::Point area);
    // The desktop took the pointer away (a grab, the window losing focus or closing).
    void cancel();
    bool isTouching() const { return touching_; }

    // Positive dy scrolls the content up (shows what is further down), positive dx to the left.
    // True when a scroll view moved. A burst is one drag; a list that is pulled even when
    // short (one with a refresh band) is pulled past an edge it rested at when the burst began.
    bool wheel(pf::Point area, double dx, double dy, WheelUnit unit);

    // A pinch at the pointer that multiplies its scale so far by `factor`; a burst of wheel
    // clicks or of touchpad steps is one pinch, ended when quiet as long as a wheel drag.
    // True when a view under the pointer pinches.
    bool pinch(pf::Point area, double factor);
    // The scale one wheel click with Ctrl held gives (out, or in by the reciprocal).
    static constexpr double kZoomPerNotch = 1.25;

private:
    std::shared_ptr<pf::Window> window() const;
    bool moveByWheel(pf::Point area, double dx, double dy, WheelUnit unit);
    bool pinchBy(pf::Point area, double factor);
    void endPinch();
    pf::Point clampToScreen(pf::Point screen) const;
    void endWheelDrag();

    std::weak_ptr<pf::Window> fixedWindow_;
    double scale_ = 2;
    pf::Point origin_;
    bool touching_ = false;
    pf::Point last_;
    // The touch's window, kept so the touch ends where it began even if the key window changes.
    std::weak_ptr<pf::Window> touchWindow_;
    std::weak_ptr<pf::View> wheelView_;
    // The wheel's drag: how far past each edge it may pull, the offset it began at and the
    // imagined finger's place in the scroll view's viewport.
    pf::EdgeInsets wheelPull_;
    pf::Point wheelStart_;
    pf::Point wheelFinger_;
    std::shared_ptr<pf::Timer> wheelQuiet_;
    std::weak_ptr<pf::PinchGestureRecognizer> pinch_;
    double pinchScale_ = 1;
    std::shared_ptr<pf::Timer> pinchQuiet_;
};
