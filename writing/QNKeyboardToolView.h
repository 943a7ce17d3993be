#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace pf {
struct Notification;
}

// The base of bars that ride on the keyboard: for the bar's whole life it hears the keyboard's
// will-show and will-hide notices, whoever raised the keyboard, and hands them to two hooks.
// A subclass adds its controls after the base's `initSubviews` and moves itself in the hooks.
class QNKeyboardToolView : public pf::View {
public:
    static std::shared_ptr<QNKeyboardToolView> create(const pf::Rect& frame = {});
    ~QNKeyboardToolView() override;

    virtual void keyboardWillShow(const pf::Notification& notification) {}
    virtual void keyboardWillHide(const pf::Notification& notification) {}

protected:
    explicit QNKeyboardToolView(const pf::Rect& frame);
    // Starts hearing the keyboard; create() of every subclass calls it once.
    virtual void initSubviews();
    template <class T>
    static std::shared_ptr<T> made(std::shared_ptr<T> view)
    {
        static_cast<QNKeyboardToolView&>(*view).initSubviews();
        return view;
    }
};
