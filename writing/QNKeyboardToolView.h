#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
struct Notification;
class TextView;
}  // namespace pf

// The base of tool bars that ride on the keyboard: for its whole life it hears the keyboard's
// will-show and will-hide notices and turns them into two hooks, and counts as the keyboard for
// touches while it slides away; a subclass adds its controls and its own placing. It also carries what every such bar does with a text view.
class QNKeyboardToolView : public pf::View {
public:
    static std::shared_ptr<QNKeyboardToolView> create(const pf::Rect& frame) { return make<QNKeyboardToolView>(frame); }

    // Starts hearing the keyboard; subclasses call this first, then add their controls.
    virtual void initSubviews();
    virtual void keyboardWillShow(const pf::Notification& notification) {}
    virtual void keyboardWillHide(const pf::Notification& notification) {}

    // Moves the bar, over the notice's duration, until its bottom meets the top of the keyboard
    // (or panel) the notice announces; `host` (when given) brings it to the front first.
    void riseAboveKeyboard(const pf::Notification& notification, const std::shared_ptr<pf::View>& host = nullptr);
    // At once, to y = `y`.
    void moveTo(double y);
    // At once onto the keyboard already up: a text view that takes over from another editing
    // view keeps the keyboard without a new notice.
    void sitOnVisibleKeyboard();

    // `text` at the start of the selection, which is kept after it; the cursor after `text`.
    static void inputToInputTV(pf::TextView& textView, const std::string& text);
    // The face text of a face picture name ("f012.png" gives the text of "[f012]"); "" when none.
    static std::string faceTextForFaceName(const std::string& faceName);
    // Shows `panel` in place of the keyboard (none: the keyboard itself) and keeps `textView` editing.
    static void showInputView(pf::TextView& textView, const std::shared_ptr<pf::View>& panel);
    // Keyboard and panel down, the system keyboard next time.
    static void putKeyboardAway(pf::TextView& textView);

protected:
    explicit QNKeyboardToolView(const pf::Rect& frame)
        : pf::View(frame)
    {
    }
    template <class T>
    static std::shared_ptr<T> make(const pf::Rect& frame)
    {
        auto view = std::shared_ptr<T>(new T(frame));
        view->initSubviews();
        return view;
    }
};
