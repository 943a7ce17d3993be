// The replies that screens read in their own handlers before anything is stored: the log-in
// screen's reply (stored and announced, or the failure alert), the number check before a code
// ("c/is_registed") and the code's send ("sms/send_c_sms", or the recovery's "sms/send_c_sms2")
// of the registration and recovery forms, the photo wall poster's new topic (its "post_id" opens
// the topic) and the message composer's sent message (its "msg_id" goes to the chat). The first
// byte picks the sender; every request is answered by the rest of the input, and whatever that
// holds, the sender shows its success or its failure and takes the next tap. The same byte picks
// whether the sender's screen stays until the reply comes or is popped or dismissed while it is
// on its way (pf::fuzz::Stage); then the reply finds the screen gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/Screens.h"
#include "fuzz/support/FuzzSupport.h"
#include "home/QNWaterfallNewPostVC.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "social/MsgSendViewController.h"
#include "users/LoginViewController.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/UserSession.h"

namespace {

void signedIn()
{
    (void)UserSession::signIn({{"ret", 1}, {"phone_uid", "10001"}, {"phone", "13900000001"}, {"session_id", "s-1"}});
}

// The chat the composer reports to: whatever "msg_id" held arrives with the text sent.
class Chat : public MsgSendViewControllerDelate {
public:
    void sendMsgSuccess(const pf::Json&, const std::string& msg) override
    {
        if (msg != "你好")
            std::abort();
    }
};

// A screen in a navigation controller in a key window, as the client shows it: alerts need the
// window, and a success pushes or dismisses from the stack.
template <class T>
std::shared_ptr<T> shown(const std::shared_ptr<T>& screen, pf::fuzz::Stage& stage)
{
    stage.show(screen);
    return screen;
}

// When the stage's screen leaves before the reply, the target lets go of it as well.
template <class T>
void leave(pf::fuzz::Stage& stage, std::shared_ptr<T>& screen)
{
    if (!stage.leaves())
        return;
    stage.leave();
    screen.reset();
}

// The code button's whole flow: the check, then the confirmation (when it shows, on the window)
// answered "确定", then the send.
template <class T>
void codeFlow(std::shared_ptr<T> form, pf::fuzz::Stage& stage)
{
    form->clickedAuthCodeBtn();
    leave(stage, form);
    pf::fuzz::settleRequests();
    if (auto confirm = pf::AlertView::visibleAlert(); confirm && confirm->numberOfButtons() == 2) {
        confirm->dismissWithClickedButtonIndex(0, false);
        pf::fuzz::settleRequests();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    pf::fuzz::answerRequestsWith(std::string(input.rest()));
    pf::fuzz::installScreens();
    constexpr std::size_t kSenders = 5;
    std::optional<pf::fuzz::Stage> stage(std::in_place, pf::fuzz::Stage::leaveFor(mode, kSenders));
    switch (mode % kSenders) {
    case 0: {
        auto login = shown(std::dynamic_pointer_cast<LoginViewController>(Screens::make("LoginViewController")), *stage);
        login->userName->setText("13900000001");
        login->password->setText("qinghu2015");
        login->loginAction(*login->loginBtn);
        leave(*stage, login);
        pf::fuzz::settleRequests();
        // Whatever came back, the button no longer says it is waiting.
        if (login && login->loginBtn->currentTitle() == "登录账号中...")
            std::abort();
        break;
    }
    case 1: {
        auto form = shown(QNSmsRegisterVC::create(), *stage);
        form->phoneNumber->setText("13900000009");
        codeFlow(std::move(form), *stage);
        break;
    }
    case 2: {
        auto form = shown(QNRetrievePassword::create(), *stage);
        form->phoneNumber->setText("13900000001");
        codeFlow(std::move(form), *stage);
        break;
    }
    case 3: {
        signedIn();
        auto poster = shown(QNWaterfallNewPostVC::create(), *stage);
        poster->setPindaoId("1");
        poster->titleTf->setText("湖边的早晨");
        if (poster->contentTv)
            poster->contentTv->setText("雾散了");
        poster->sendPost();
        leave(*stage, poster);
        pf::fuzz::settleRequests();
        // The reply, whatever it held, gives the button back.
        if (poster && !poster->sendBtn->isEnabled())
            std::abort();
        break;
    }
    default: {
        signedIn();
        auto chat = std::make_shared<Chat>();
        auto composer = shown(MsgSendViewController::create(), *stage);
        composer->uid = "20002";
        composer->delegate = chat;
        composer->fastTextView->setText("你好");
        composer->sendMsg();
        leave(*stage, composer);
        pf::fuzz::settleRequests();
        break;
    }
    }
    pf::fuzz::settleRequests();
    stage.reset();  // the window goes before the process is reset
    pf::fuzz::settleRequests();
    pf::fuzz::resetProcess();
    return 0;
}
