#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <vector>

namespace pf {

class Window;

// Two fingers moving apart or together. Began once their distance has changed by
// `kMinimumSpread` points, Changed while it changes, Ended when a finger lifts; `scale()` is the
// distance now over the distance when the second finger came down, and the location is the
// point between the fingers.
//
// A host without two fingers (a desktop's Ctrl+wheel, a touchpad pinch) drives the same gesture
// with `beginPinch`, `changePinch` and `endPinch`; `recognizerAt` finds the one a pinch at a
// point of the window would reach.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumSpread = 5;

    static std::shared_ptr<PinchGestureRecognizer> create(Action action = nullptr);

    double scale() const { return scale_; }
    // Rebases the gesture, so the next change is measured from `scale` (1: from now).
    void setScale(double scale);

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    void reset() override;

    // A pinch around `point` (window coordinates) whose scale the host reports as it goes.
    void beginPinch(Point point);
    void changePinch(double scale);
    void endPinch();

    // The enabled pinch recognizer on the innermost view under `point` (window coordinates) or
    // on one of the views that hold it; none when no view there pinches.
    static std::shared_ptr<PinchGestureRecognizer> recognizerAt(Window& window, Point point);

protected:
    PinchGestureRecognizer() = default;

private:
    double spread() const;
    Point middle() const;

    std::vector<std::shared_ptr<Touch>> fingers_;
    double startSpread_ = 0;
    double scale_ = 1;
    // What `scale_` was when the fingers' spread was `startSpread_` (after `setScale`).
    double baseScale_ = 1;
};

}  // namespace pf
