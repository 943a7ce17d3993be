#pragma once

#include <memory>

#include "writing/QNKeyboardToolView.h"

namespace pf {
class Button;
}

class QNWaterfallNewPostBoxViewDelegate {
public:
    virtual ~QNWaterfallNewPostBoxViewDelegate() = default;
    virtual void waterfallNewPostBoxViewClickKeyboardBtn() {}
};

// The thin bar at the bottom of the photo-wall poster: it sits on the keyboard while the
// keyboard is up, drops to the bottom of the screen when it goes, and its one button asks the
// poster to put the keyboard away.
class QNWaterfallNewPostBoxView : public QNKeyboardToolView {
public:
    static std::shared_ptr<QNWaterfallNewPostBoxView> create(const pf::Rect& frame = {});

    std::shared_ptr<pf::Button> keyboardBtn;
    std::weak_ptr<QNWaterfallNewPostBoxViewDelegate> delegate;

    void keyboardWillShow(const pf::Notification& notification) override;
    void keyboardWillHide(const pf::Notification& notification) override;
    void keyboardBtnClick();

protected:
    friend class QNKeyboardToolView;
    explicit QNWaterfallNewPostBoxView(const pf::Rect& frame) : QNKeyboardToolView(frame) {}
    void initSubviews() override;
};
