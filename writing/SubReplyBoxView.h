#pragma once

#include <memory>

#include "reading/QNVFaceScrollView.h"
#include "writing/QNKeyboardToolView.h"

namespace pf {
class Button;
class Control;
class TextView;
class ViewController;
}  // namespace pf

// The comment screen's bar on the keyboard: faces in place of the keyboard and a button that
// puts either away. It stays at the bottom of the screen while the keyboard is down.
class SubReplyBoxView : public QNKeyboardToolView, public QNVFaceScrollViewDelegate {
public:
    static std::shared_ptr<SubReplyBoxView> create(const pf::Rect& frame) { return make<SubReplyBoxView>(frame); }

    std::weak_ptr<pf::ViewController> delegate;
    std::shared_ptr<pf::Button> faceBtn;
    std::shared_ptr<pf::Button> keyboardBtn;
    std::shared_ptr<pf::TextView> contentTV;

    void initSubviews() override;
    void clickedFaceBtn(pf::Control& sender);
    void keyboardBtnClick(pf::Control& sender);
    void keyboardWillShow(const pf::Notification& notification) override;
    void keyboardWillHide(const pf::Notification& notification) override;
    void faceScrollViewSelectedFaceName(QNVFaceScrollView* view, const std::string& faceName) override;
    void faceScrollViewSelectedDeleteButton(QNVFaceScrollView* view, pf::Button& button) override;

protected:
    explicit SubReplyBoxView(const pf::Rect& frame)
        : QNKeyboardToolView(frame)
    {
    }
    friend class QNKeyboardToolView;
};
