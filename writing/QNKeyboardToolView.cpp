#include "writing/QNKeyboardToolView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

std::shared_ptr<QNKeyboardToolView> QNKeyboardToolView::create(const pf::Rect& frame)
{
    return made(std::shared_ptr<QNKeyboardToolView>(new QNKeyboardToolView(frame)));
}

QNKeyboardToolView::QNKeyboardToolView(const pf::Rect& frame) : pf::View(frame) {}

QNKeyboardToolView::~QNKeyboardToolView()
{
    pf::NotificationCenter::defaultCenter().removeObserver(this, pf::kKeyboardWillShowNotification);
    pf::NotificationCenter::defaultCenter().removeObserver(this, pf::kKeyboardWillHideNotification);
}

void QNKeyboardToolView::initSubviews()
{
    auto& center = pf::NotificationCenter::defaultCenter();
    auto me = self<QNKeyboardToolView>();
    center.observe<QNKeyboardToolView>(me, pf::kKeyboardWillShowNotification, nullptr,
                                       [](QNKeyboardToolView& bar, const pf::Notification& n) { bar.keyboardWillShow(n); });
    center.observe<QNKeyboardToolView>(me, pf::kKeyboardWillHideNotification, nullptr,
                                       [](QNKeyboardToolView& bar, const pf::Notification& n) { bar.keyboardWillHide(n); });
}
