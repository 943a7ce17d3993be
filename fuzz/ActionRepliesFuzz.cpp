// The replies that are read only for "ret", "msg" or an id: a new topic, a reply, a comment, a
// message, the topic actions (like, favourite, report), the log-in reply the account forms
// store, and the account forms themselves (registration, password recovery, the name, phone and
// password edits and the phone's code). The first byte picks the sender; every request it makes is answered by the rest of the
// input, and whatever that holds, the sender shows its success or its failure and goes on. The
// same byte picks whether the sender's screen stays until the reply comes or is popped or
// dismissed while it is on its way (pf::fuzz::Stage); then the reply finds the screen gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/Pindao.h"
#include "core/TopicAction.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "users/QNRetrievePassword.h"
#include "users/RegisterViewController.h"
#include "users/UpdateNameTableViewController.h"
#include "users/UpdatePhoneTableViewController.h"
#include "users/UpdatePwdTableViewController.h"
#include "users/UserSession.h"
#include "writing/MsgBoxView.h"
#include "writing/NewPostViewController.h"
#include "writing/ReplyBoxView.h"
#include "writing/SubReplyViewController.h"

namespace {

void signedIn()
{
    (void)UserSession::signIn({{"ret", 1}, {"uid", "10001"}, {"phone", "13900000001"}, {"session_id", "s-1"}});
}

// The chat the message box reports to: a sent message's id, as the reply gives it.
class Chat : public MsgBoxViewDelegate {
public:
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override
    {
        if (msg.empty())
            std::abort();
        (void)msgId;
    }
};

// Where the sender's screen is: on its own when it stays (as the sender is driven), in a window
// when it is to leave before the reply.
class Place {
public:
    explicit Place(pf::fuzz::Stage::Leave leave) : stage_(leave) {}

    template <class T>
    void show(const std::shared_ptr<T>& screen)
    {
        if (stage_.leaves())
            stage_.show(screen);
        else
            screen->view()->setFrame({0, 0, 320, 568});
    }
    // A view that sits on a screen: its host screen shows and leaves.
    template <class T>
    void host(const std::shared_ptr<T>& view)
    {
        if (!stage_.leaves())
            return;
        host_ = pf::ViewController::create();
        host_->view()->addSubview(view);
        stage_.show(host_);
    }
    // The screen goes while the reply is on its way: the target lets go of `screen` too.
    template <class T>
    void leave(std::shared_ptr<T>& screen)
    {
        if (!stage_.leaves())
            return;
        stage_.leave();
        host_.reset();
        screen.reset();
    }

private:
    pf::fuzz::Stage stage_;
    std::shared_ptr<pf::ViewController> host_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const std::string reply(input.rest());
    pf::fuzz::answerRequestsWith(reply);
    pf::fuzz::installScreens();
    constexpr std::size_t kSenders = 11;
    std::optional<Place> place(std::in_place, pf::fuzz::Stage::leaveFor(mode, kSenders));
    switch (mode % kSenders) {
    case 0: {
        // Like, favourite and report share this sender.
        int answers = 0;
        TopicAction::send("lbbs/post_zan", {{"post_id", "101"}}, "ret", "操作失败",
                          [&](bool, const std::string&, const std::optional<TopicActionError>&) { ++answers; });
        pf::fuzz::settleRequests();
        if (answers != 1)
            std::abort();
        break;
    }
    case 1: {
        signedIn();
        auto box = ReplyBoxView::create({0, 0, 320, 50});
        place->host(box);
        box->postId = "101";
        box->replyPost("湖边的回复");
        place->leave(box);
        pf::fuzz::settleRequests();
        break;
    }
    case 2: {
        signedIn();
        auto chat = std::make_shared<Chat>();
        auto box = MsgBoxView::create({0, 0, 320, 50});
        place->host(box);
        box->toUid = "20002";
        box->msgDelegate = chat;
        box->replyPost("你好");
        place->leave(box);
        pf::fuzz::settleRequests();
        break;
    }
    case 3: {
        signedIn();
        auto screen = SubReplyViewController::create();
        screen->replyId = 7;
        place->show(screen);
        if (screen->contentTV)
            screen->contentTV->setText("一条评论");
        screen->reply();
        place->leave(screen);
        pf::fuzz::settleRequests();
        break;
    }
    case 4: {
        signedIn();
        auto screen = NewPostViewController::create();
        place->show(screen);
        screen->titleText->setText("湖边的早晨");
        screen->contentTV->setText("雾散了");
        auto pindao = std::make_shared<Pindao>();
        pindao->pindaoId = "1";
        screen->setSelectedPindao(pindao);
        screen->sendPost();
        place->leave(screen);
        pf::fuzz::settleRequests();
        if (screen && !screen->sendBarBtn->isEnabled())
            std::abort();  // the reply, whatever it held, gives the button back
        break;
    }
    case 6: {
        auto form = RegisterViewController::create();
        place->show(form);
        form->phoneNumber->setText("13900000009");
        form->name->setText("湖边人");
        form->password->setText("qinghu2015");
        form->againPassword->setText("qinghu2015");
        form->registerAction(*form->registBtn);
        place->leave(form);
        pf::fuzz::settleRequests();
        if (form && form->isRegistering())
            std::abort();  // whatever the reply held, the form takes the next tap
        break;
    }
    case 7: {
        auto form = QNRetrievePassword::create();
        place->show(form);
        form->phoneNumber->setText("13900000001");
        form->smsPassword->setText("246810");
        form->password->setText("qinghu2016");
        form->sendAction(*form->sendBtn);
        place->leave(form);
        pf::fuzz::settleRequests();
        break;
    }
    case 8: {
        signedIn();
        auto screen = UpdateNameTableViewController::create();
        place->show(screen);
        screen->updateUserName("湖边人");
        place->leave(screen);
        pf::fuzz::settleRequests();
        break;
    }
    case 9: {
        signedIn();
        auto screen = UpdatePhoneTableViewController::create();
        place->show(screen);
        screen->requestAuthCode("13900000008");
        pf::fuzz::settleRequests();
        screen->updatePhone("13900000008", "246810");
        place->leave(screen);
        pf::fuzz::settleRequests();
        break;
    }
    case 10: {
        signedIn();
        auto screen = UpdatePwdTableViewController::create();
        place->show(screen);
        screen->updatePassWold("0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210");
        place->leave(screen);
        pf::fuzz::settleRequests();
        break;
    }
    default:
        // The log-in reply, stored as the account forms store it.
        if (auto parsed = pf::json::parse(reply))
            (void)UserSession::signIn(*parsed);
        break;
    }
    pf::fuzz::settleRequests();
    place.reset();  // the window goes before the process is reset
    pf::fuzz::settleRequests();
    pf::fuzz::resetProcess();
    return 0;
}
