/*
 * Makes the bar that rides on the keyboard beneath the photo-wall poster. It builds on the
 * keyboard tool view: the base does its own work first in each hook, then this class adds a button
 * at the right end that forwards taps to a weak delegate. When the keyboard is about to show, the
 * bar moves above the keyboard with the keyboard's own timing and curve. When the keyboard hides,
 * the bar drops to the bottom of the screen at once, without animation.
 */
#include "home/QNWaterfallNewPostBoxView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"

std::shared_ptr<QNWaterfallNewPostBoxView> QNWaterfallNewPostBoxView::create(const pf::Rect& frame)
{
    // Built through the base's `make`, which the friend declaration lets reach the protected
    // constructor.
    return make<QNWaterfallNewPostBoxView>(frame);
}

void QNWaterfallNewPostBoxView::initSubviews()
{
    QNKeyboardToolView::initSubviews();
    // The button is placed from the frame the bar has now: a width of 375 puts it at x 325.
    keyboardBtn = pf::Button::create({frame().width() - 50, 4, 50, 32});
    keyboardBtn->setTitle("", pf::ControlState::Normal);
    keyboardBtn->setImage(pf::Image::named("icons06_2.png"), pf::ControlState::Normal);
    keyboardBtn->addTarget(pf::weakBind(self<QNWaterfallNewPostBoxView>(), &QNWaterfallNewPostBoxView::keyboardBtnClick),
                           pf::ControlEvent::TouchUpInside);
    addSubview(keyboardBtn);
}

void QNWaterfallNewPostBoxView::keyboardBtnClick()
{
    // Nothing happens once the delegate is gone.
    if (auto d = delegate.lock())
        d->waterfallNewPostBoxViewClickKeyboardBtn();
}

void QNWaterfallNewPostBoxView::keyboardWillShow(const pf::Notification& notification)
{
    QNKeyboardToolView::keyboardWillShow(notification);
    const double keyboardHeight = pf::Keyboard::frameEnd(notification).height();
    const double duration = pf::Keyboard::animationDuration(notification);
    pf::AnimationOptions options;
    options.curve = static_cast<pf::AnimationCurve>(pf::Keyboard::animationCurve(notification));
    auto parent = superview();
    // Outside any superview the bar is not moved.
    if (!parent)
        return;
    parent->bringSubviewToFront(self<pf::View>());
    pf::Rect target = frame();
    // Example: 667 - 216 - 40 = 411.
    target.origin.y = parent->bounds().height() - keyboardHeight - target.height();
    pf::Animation::animateWithDuration(duration, 0, options,
                                       pf::weakBind(self<QNWaterfallNewPostBoxView>(), [target](QNWaterfallNewPostBoxView& bar) {
                                           bar.setFrame(target);
                                       }));
}

void QNWaterfallNewPostBoxView::keyboardWillHide(const pf::Notification& notification)
{
    QNKeyboardToolView::keyboardWillHide(notification);
    pf::Rect target = frame();
    // Measured from the screen height, not the superview's.
    target.origin.y = pf::kScreenHeight - target.height();
    pf::Animation::performWithoutAnimation([&] { setFrame(target); });
}
