#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class ImageView;
class ViewController;
}  // namespace pf

// The screenshot comment: a small panel over a dimmed window with the screenshot, a one-line
// comment and "回复", which uploads the screenshot and replies to the topic with the comment and
// the picture. The object itself has no size: it places its pieces on the window.
class QNVSuperCSReplyView : public pf::View, public pf::TextFieldDelegate {
public:
    static std::shared_ptr<QNVSuperCSReplyView> create();

    pf::ImagePtr image;
    std::string postId;
    std::weak_ptr<pf::ViewController> delegate;

    std::shared_ptr<pf::Button> bgButton;
    std::shared_ptr<pf::View> view;
    std::shared_ptr<pf::TextField> tf;
    std::shared_ptr<pf::ImageView> iv;
    std::shared_ptr<pf::Button> cancelBtn;
    std::shared_ptr<pf::Button> replyBtn;

    void show();
    void clickedCancelBtn();
    void clickedBgBtn();
    void clickedReplyBtn();
    void replyPost(const std::string& content, const std::string& postId);
    bool isShown() const { return view && view->superview() != nullptr; }

    // pf::TextFieldDelegate
    bool textFieldShouldReturn(pf::TextField& field) override;

protected:
    QNVSuperCSReplyView();

private:
    void initSubviews();
    void failed();
};
