#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Locations are kept in window coordinates and converted on demand,
// so a touch stays meaningful while views move under it.
class Touch {
public:
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    double timestamp = 0;

    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Set by the window while it routes the touch.
    Point windowLocation;
    Point previousWindowLocation;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
};

// The touches of one event; screens nearly always look at any one of them.
class TouchSet : public std::vector<std::shared_ptr<Touch>> {
public:
    using std::vector<std::shared_ptr<Touch>>::vector;
    Touch* anyObject() const { return empty() ? nullptr : front().get(); }
};

// The base of everything that takes part in event handling: views, controllers, the window.
// Touches not handled go to the next responder; the first responder receives typed text and
// brings up the keyboard.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder();

    // This object as one of its own classes or protocols (a delegate protocol is a cross cast):
    // `tableView->setDelegate(self<pf::TableViewDelegate>())`. Null when it is not one.
    template <class T>
    std::shared_ptr<T> self()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf()
    {
        return self<T>();
    }

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The one responder, application-wide, that typed text goes to (none: null).
    static std::shared_ptr<Responder> currentFirstResponder();

    // The defaults hand the touches on along the responder chain.
    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);

    // Typed text and the delete key, sent to the first responder; views that edit text answer.
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    // The return key; answers whether the responder took it.
    virtual bool returnKeyPressed() { return false; }

    // Whether the keyboard comes up while this is the first responder, and the view shown in
    // its place (a face panel) and above it; null: the standard keyboard and nothing above.
    virtual bool needsKeyboard() const { return false; }
    virtual std::shared_ptr<View> inputView() const { return nullptr; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // Asks the keyboard to show this responder's input view again after it changed.
    void reloadInputViews();

protected:
    Responder() = default;
    // Hooks for subclasses that react to focus (text fields post keyboard notices).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace pf
