#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace pf {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Optional questions a recognizer asks; the defaults let everything through.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& recognizer,
                                                                    GestureRecognizer& other)
    {
        return false;
    }
};

// Turns touches on its view (and the views inside it) into a gesture. The window routes every
// touch to the recognizers along the touched view's chain before the view sees it; a
// recognizer that wins cancels the view's touches unless `cancelsTouchesInView` is off.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    virtual ~GestureRecognizer();

    // Called on recognition (discrete gestures) or on every state change (continuous ones).
    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;
    // This recognizer waits until `other` fails, and fails itself if `other` is recognized.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // Where the gesture is, in `view`'s coordinates (null: window).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return touchCount_; }

    // Routing, driven by the window.
    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);
    virtual void reset();
    bool isFinished() const;
    bool isRecognizing() const;
    // A pending recognition waiting for another recognizer to fail.
    bool isWaiting() const { return pending_ != GestureState::Possible; }
    const std::vector<std::weak_ptr<GestureRecognizer>>& failureRequirements() const { return requiredToFail_; }
    // Settles a pending recognition once the recognizers it waits on are done.
    void resolvePending();
    void forceFail();
    // After a timer moved the state, the window settles the other recognizers.
    void settleInWindow();
    void setView(const std::weak_ptr<View>& view) { view_ = view; }
    // Whether this one is a tap recognizer (taps over a control's area leave it to the control).
    virtual bool isTap() const { return false; }

protected:
    GestureRecognizer() = default;
    // Subclasses move the state; recognition may be held back by failure requirements.
    void setState(GestureState state);
    void sendActions();
    Point location_;
    int touchCount_ = 0;

private:
    std::vector<Action> actions_;
    std::weak_ptr<View> view_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    GestureState state_ = GestureState::Possible;
    GestureState pending_ = GestureState::Possible;
    bool enabled_ = true;
};

// One or more taps in quick succession.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = nullptr);
    int numberOfTapsRequired = 1;
    // How far a finger may wander and how long the next tap may wait.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;
    bool isTap() const override { return true; }

protected:
    TapGestureRecognizer() = default;

private:
    int taps_ = 0;
    Point start_;
    std::shared_ptr<Timer> timeout_;
};

// A finger held still for `minimumPressDuration`; then Began, Changed as it moves, Ended.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = nullptr);
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

protected:
    LongPressGestureRecognizer() = default;

private:
    Point start_;
    std::shared_ptr<Timer> timer_;
};

// A drag: Began once the finger has moved 10 points, Changed while it moves, Ended on release.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = nullptr);
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

protected:
    PanGestureRecognizer() = default;

private:
    Point start_;
    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

enum class SwipeDirection : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };

// A quick stroke of at least 50 points in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = nullptr);
    unsigned direction = static_cast<unsigned>(SwipeDirection::Right);

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;

protected:
    SwipeGestureRecognizer() = default;

private:
    bool check(Point p);
    Point start_;
    double startTime_ = 0;
};

}  // namespace pf
