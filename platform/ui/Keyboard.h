#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class View;

// Keyboard notices, posted by the keyboard stand-in to every observer (sender: none).
// userInfo: "frameBegin" and "frameEnd" ({x, y, width, height} in screen points),
// "animationDuration" (seconds) and "animationCurve" (an AnimationCurve as a number).
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";

// The on-screen keyboard of the phone, stood in for: a 216-point panel of keys (or the first
// responder's input view, at its own height) at the bottom of the key window; tapping a key
// types as the desktop's keyboard does. It comes up when
// a responder that takes text becomes first responder, changes with a reloaded input view, and
// goes down when no such responder is left; every step is announced with its frames first.
class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Where it is now (or would be shown) in screen points.
    Rect frame() const { return frame_; }
    // The view on the key window that holds the keys or the input view.
    std::shared_ptr<View> hostView() const;
    // Where a key is drawn now, in screen points: a letter ("q"), "shift", "delete", "123",
    // "space" or "return"; empty for another name.
    Rect keyFrame(const std::string& name) const;

    // Typing as a person would, into the first responder.
    void type(const std::string& text);
    void deleteBackward();
    void pressReturn();

    // `view` rides on the keyboard (a bar over its top edge, say) and may leave at once when the
    // keyboard goes down: while the keyboard slides away, the place the view had counts as the
    // keyboard's for touches, as the keyboard's own place does. Held weakly.
    void addRider(const std::shared_ptr<View>& view);

    // Called when the first responder changes or reloads its input views.
    void firstResponderChanged();
    // Drops the keyboard without notices (a test starting afresh).
    void reset();

    // Readers of a notice's userInfo.
    static Rect frameBegin(const Notification& notification);
    static Rect frameEnd(const Notification& notification);
    static double animationDuration(const Notification& notification);
    static int animationCurve(const Notification& notification);

private:
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);

    bool visible_ = false;
    Rect frame_;
    std::shared_ptr<View> host_;
    std::shared_ptr<View> shownInputView_;
    std::vector<std::weak_ptr<View>> riders_;
    std::shared_ptr<Timer> didTimer_;
};

}  // namespace pf
