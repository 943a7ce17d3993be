#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ViewController.h"
#include "writing/SubReplyBoxView.h"
#include "writing/SubReplyDelegate.h"

namespace pf {
class Button;
class TextView;
}  // namespace pf

// The comment on one reply: text and faces, sent with "发表"; the opener hears which reply was
// commented on and with what, and the screen pops itself.
class SubReplyViewController : public pf::ViewController {
public:
    static std::shared_ptr<SubReplyViewController> create();

    std::int64_t replyId = 0;
    std::int64_t index = 0;
    std::weak_ptr<SubReplyDelegate> delegate;
    std::shared_ptr<SubReplyBoxView> boxView;
    std::shared_ptr<pf::TextView> contentTV;
    std::shared_ptr<pf::Button> sendButton;

    void viewDidLoad() override;
    void showSubReplyBoxView();
    void reply();
    static void showMsg(const std::string& message, const std::string& title);

protected:
    SubReplyViewController() = default;
};
