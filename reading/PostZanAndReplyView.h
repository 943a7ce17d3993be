#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
class Button;
class Control;
}  // namespace pf
class PostZanAndReplyView;

class PostZanAndReplyViewDelegate {
public:
    virtual ~PostZanAndReplyViewDelegate() = default;
    // "zan" for the like button, "reply" for the reply button.
    virtual void postZanAndReplyViewSelectedTitle(PostZanAndReplyView& view, const std::string& title) {}
};

// The bar over the bottom of the topic page: a like button and "回复楼主". It keeps the
// topic's like and reply counts for the page without showing them.
class PostZanAndReplyView : public pf::View {
public:
    // Made in its final frame: the buttons are placed from the bounds at creation.
    static std::shared_ptr<PostZanAndReplyView> create(const pf::Rect& frame);

    std::shared_ptr<pf::Button> zanBtn;
    std::shared_ptr<pf::Button> replyBtn;
    std::int64_t zanNum = 0;
    std::int64_t replyNum = 0;
    std::weak_ptr<PostZanAndReplyViewDelegate> delegate;

    void clickedButton(pf::Control& sender);

protected:
    explicit PostZanAndReplyView(const pf::Rect& frame);

private:
    void build();
};
