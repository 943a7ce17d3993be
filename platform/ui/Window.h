#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace pf {

class GestureRecognizer;
class ViewController;

// The root of a view tree: the phone's screen. It holds the root view controller, routes
// touches (recognizers first, then the touched view), and tells the host (the GTK window, or
// nobody when headless) that it needs a new frame.
class Window : public View {
public:
    static std::shared_ptr<Window> create(const Rect& frame = screenBounds());
    ~Window() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();
    bool isVisible() const { return visible_; }

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    // The old root's view leaves the window together with every screen it presents, and the
    // old root is released (unless someone else holds it).
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // Touch input in window coordinates (one finger; the host and the test helpers use it).
    // While the application ignores interaction events, a new touch is dropped and one already
    // down is cancelled.
    void touchBegan(Point point);
    void touchMoved(Point point);
    void touchEnded(Point point);
    void touchCancelled();
    bool isTouchDown() const { return touch_ != nullptr; }
    // Where the finger is while it is down (window coordinates).
    Point touchLocation() const { return touch_ ? touch_->windowLocation : Point{}; }

    // Settles gesture recognizers after a timer moved one of them (a double tap timing out).
    void settleGestures();

    // Lays out and paints the whole window into `cr` (in points; the caller scales for pixels).
    // A picture that catches an animation part way leaves needsFrame() set: the host draws the
    // next one.
    void renderWindow(cairo_t* cr);

    // Something on screen changed; the host is told once until the next frame.
    void windowContentChanged() const;
    bool needsFrame() const { return needsFrame_; }
    std::function<void()> onNeedsFrame;

    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

protected:
    explicit Window(const Rect& frame);

private:
    // Whether touches are dropped now (cancelling the one that is down, if any).
    bool ignoresTouches();
    void beginTouch(Point point);
    void moveTouch(Point point);
    void endTouch(Point point);
    void cancelTouch();
    // After a step of a touch failed: the touch is cancelled and no finger is down any more.
    void dropTouch();
    void routeToRecognizers(TouchPhase phase);
    void deliverToView(TouchPhase phase);

    std::shared_ptr<ViewController> rootViewController_;
    bool visible_ = false;
    mutable bool needsFrame_ = true;
    mutable bool notifying_ = false;

    std::shared_ptr<Touch> touch_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool viewTouchesCancelled_ = false;
};

}  // namespace pf
