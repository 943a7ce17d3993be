#pragma once

#include <memory>
#include <string>

#include "writing/ReplyBoxView.h"

class MsgBoxViewDelegate {
public:
    virtual ~MsgBoxViewDelegate() = default;
    // The new message's id as the reply gave it, and the content sent.
    virtual void sendMsgSuccess(const std::string& msgId, const std::string& msg) {}
};

// The chat's input bar: the reply box's composing, sent as a private message to `toUid`; it
// stays at the bottom of the screen while the keyboard is down.
class MsgBoxView : public ReplyBoxView {
public:
    static std::shared_ptr<MsgBoxView> create(const pf::Rect& frame) { return make<MsgBoxView>(frame); }

    std::string toUid;
    std::weak_ptr<MsgBoxViewDelegate> msgDelegate;
    // A red dot on send, like the voice button's, while the box holds a message whose last send
    // failed; the content stays for the retry.
    std::shared_ptr<pf::View> failedDot;

    void initSubviews() override;
    void replyPost(const std::string& content) override;
    bool hasFailed() const;
    // Send stays off from the tap until the answer.
    bool isSending() const;
    void keyboardWillHide(const pf::Notification& notification) override;

protected:
    explicit MsgBoxView(const pf::Rect& frame)
        : ReplyBoxView(frame)
    {
    }
    friend class QNKeyboardToolView;
};
