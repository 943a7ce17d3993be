#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class TextField;
class ViewController;
}  // namespace pf

// The chat's own send bar until the composer's message box takes its place: a text line and
// "发送", sending "sns/send_msg" to `toUid`.
//
// A message is never lost: when a send fails the bar keeps its text, shows the alert
// "发送私信失败" with the reason and a red dot on "发送", and one tap sends the same text again;
// "发送" is disabled only while a send is on its way, so a retry never doubles a message.
// A failed text is also kept for the conversation in this process, so a chat with the same
// user opened after this one went (even while the send was on its way) gets it back.
class ChatSendBar : public pf::View {
public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<ChatSendBar> create(const pf::Rect& frame, const std::string& toUid);

    std::string toUid;
    // The screen the log-in opens over when nobody is signed in.
    std::weak_ptr<pf::ViewController> host;
    // After the server took a message: its "msg_id" and the content sent.
    std::function<void(const pf::Json& msgId, const std::string& content)> onSent;

    std::shared_ptr<pf::TextField> inputTV;
    std::shared_ptr<pf::Button> sendBtn;
    // The red dot on "发送" while the bar holds a message whose last send failed.
    std::shared_ptr<pf::View> failedDot;

    void send();
    bool isSending() const { return sending_; }
    bool hasFailed() const { return !failedDot->isHidden(); }
    // The unsent text kept for a conversation ("" when none).
    static std::string keptFor(const std::string& toUid);

protected:
    ChatSendBar(const pf::Rect& frame);

private:
    void build();
    bool sending_ = false;
};
