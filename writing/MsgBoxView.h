#pragma once

#include <memory>
#include <optional>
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

    // The recipient; an empty id is an id and goes to the server, only none stops a send.
    std::optional<std::string> toUid;
    std::weak_ptr<MsgBoxViewDelegate> msgDelegate;

    // Sends at every tap, an empty content too, with the send button left on.
    void replyPost(const std::string& content) override;
    void keyboardWillHide(const pf::Notification& notification) override;

protected:
    explicit MsgBoxView(const pf::Rect& frame)
        : ReplyBoxView(frame)
    {
    }
    friend class QNKeyboardToolView;
};
