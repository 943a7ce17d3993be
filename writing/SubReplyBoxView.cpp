/*
 * Builds the keyboard bar's two buttons and switches the comment text view between the keyboard
 * and a face panel. The face button flips its selected state, and that state decides whether a
 * fresh face panel becomes the text view's input view; the keyboard button clears the state and
 * puts the keyboard away. A picked face is typed in as its text, and the panel's delete button
 * removes one character backward. Each action needs `contentTV` (the comment screen hands it over)
 * and does nothing without it.
 */
#include "writing/SubReplyBoxView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

void SubReplyBoxView::initSubviews()
{
    QNKeyboardToolView::initSubviews();
    auto me = self<SubReplyBoxView>();
    faceBtn = pf::Button::create({0, 0, 40, 40});
    faceBtn->setImage(pf::Image::named("icons01.png"), pf::ControlState::Normal);
    faceBtn->setImage(pf::Image::named("icons06.png"), pf::ControlState::Selected);
    faceBtn->addTarget(pf::weakBind(me, &SubReplyBoxView::clickedFaceBtn), pf::ControlEvent::TouchUpInside);
    addSubview(faceBtn);
    // Pinned to the right edge: on a bar 320 wide it spans x 270 to 320.
    keyboardBtn = pf::Button::create({bounds().size.width - 50, 4, 50, 32});
    keyboardBtn->setTitle("", pf::ControlState::Normal);
    keyboardBtn->setImage(pf::Image::named("icons06_2.png"), pf::ControlState::Normal);
    keyboardBtn->addTarget(pf::weakBind(me, &SubReplyBoxView::keyboardBtnClick), pf::ControlEvent::TouchUpInside);
    addSubview(keyboardBtn);
}

void SubReplyBoxView::clickedFaceBtn(pf::Control&)
{
    if (!contentTV)
        return;
    // The state is flipped before the branch, so a selected button shows a new panel and a
    // deselected one passes none instead.
    faceBtn->setSelected(!faceBtn->isSelected());
    if (faceBtn->isSelected()) {
        // A new panel is made on each selection, as wide as the screen and 200 high; the bar is
        // its delegate, so picks come back to the two face callbacks below.
        auto panel = QNVFaceScrollView::create({0, 0, pf::kScreenWidth, 200});
        panel->setDelegate(self<QNVFaceScrollViewDelegate>());
        showInputView(*contentTV, panel);
    } else {
        showInputView(*contentTV, nullptr);
    }
}

void SubReplyBoxView::keyboardBtnClick(pf::Control&)
{
    if (!contentTV)
        return;
    // Deselected so that the next tap on faces shows the panel again instead of flipping it off.
    faceBtn->setSelected(false);
    putKeyboardAway(*contentTV);
}

void SubReplyBoxView::keyboardWillShow(const pf::Notification& notification)
{
    auto host = delegate.lock();
    // Once the owning controller is gone, none is passed in place of its view.
    riseAboveKeyboard(notification, host ? host->view() : nullptr);
}

void SubReplyBoxView::keyboardWillHide(const pf::Notification&)
{
    // Back to the bottom of the screen: with a screen 568 high and a bar 40 high, y becomes 528.
    moveTo(pf::kScreenHeight - frame().size.height);
}

void SubReplyBoxView::faceScrollViewSelectedFaceName(QNVFaceScrollView*, const std::string& faceName)
{
    // A face name with no text is ignored.
    const std::string text = faceTextForFaceName(faceName);
    if (!text.empty() && contentTV)
        inputToInputTV(*contentTV, text);
}

void SubReplyBoxView::faceScrollViewSelectedDeleteButton(QNVFaceScrollView*, pf::Button&)
{
    if (contentTV)
        contentTV->deleteBackward();
}
