#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

namespace pf {
class Button;
class TextView;
class View;
}  // namespace pf

class MsgSendViewControllerDelate {
public:
    virtual ~MsgSendViewControllerDelate() = default;
    // The new message's id as the reply gave it, and the text sent.
    virtual void sendMsgSuccess(const pf::Json& msgId, const std::string& msg) {}
};

// Writes one private message to `uid` in a plain text area, outside any chat: "发送" sends the
// whole text as it stands, empty or not, and closes the screen once the server took it; "取消"
// closes it. A refused or lost send keeps the text and says why. Every tap on "发送" sends.
class MsgSendViewController : public pf::ViewController {
public:
    static std::shared_ptr<MsgSendViewController> create();

    std::string uid;
    std::string name;
    std::string msg;
    std::weak_ptr<MsgSendViewControllerDelate> delegate;
    std::shared_ptr<pf::TextView> fastTextView;
    std::shared_ptr<pf::View> editView;
    std::shared_ptr<pf::Button> cancelBtn;
    std::shared_ptr<pf::Button> sendBtn;

    void viewDidLoad() override;
    void sendBtnClicked();
    void cancelBtnClicked();
    void sendMsg();

protected:
    MsgSendViewController() = default;
};
