/*
 * Implements the chat send bar and a process-wide store of unsent texts keyed by recipient. build
 * lays out the field, the send button and the red dot, then restores any kept text for `toUid`.
 * send guards against double sends, posts the message and, in the reply, clears or refills the
 * store and the bar. The reply captures the recipient and content by value, so it settles the
 * store even after the bar is gone.
 */
#include "social/ChatSendBar.h"

#include <map>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/ProcessState.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "social/SocialAlert.h"

namespace {

// Unsent texts by conversation, for this process only.
std::map<std::string, std::string>& kept()
{
    // The store is made once on first use and cleared, not freed, when the process state is reset
    // through the hook registered here.
    static std::map<std::string, std::string>* texts = [] {
        auto* made = new std::map<std::string, std::string>();
        pf::ProcessState::onReset("ChatSendBar.kept", [made] { made->clear(); });
        return made;
    }();
    return *texts;
}

}  // namespace

ChatSendBar::ChatSendBar(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ChatSendBar> ChatSendBar::create(const pf::Rect& frame, const std::string& toUid)
{
    std::shared_ptr<ChatSendBar> bar(new ChatSendBar(frame));
    bar->toUid = toUid;
    bar->build();
    return bar;
}

std::string ChatSendBar::keptFor(const std::string& toUid)
{
    auto found = kept().find(toUid);
    return found == kept().end() ? std::string() : found->second;
}

void ChatSendBar::build()
{
    setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    const double width = bounds().width();
    // Field and button share one row: on a 320-wide bar the field spans 8 to 256 and the button
    // 260 to 312. Flexible width and left margin keep that split when the bar resizes.
    inputTV = pf::TextField::create({8, 7, width - 8 - 64, 30});
    inputTV->setBackgroundColor(pf::Color::white());
    inputTV->setCornerRadius(4);
    inputTV->setBorderWidth(0.5);
    inputTV->setBorderColor(pf::Color::rgb255(211, 211, 213));
    inputTV->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    addSubview(inputTV);

    sendBtn = pf::Button::create({width - 60, 7, 52, 30});
    sendBtn->setTitle(YTLocalizable::localized("发送"), pf::ControlState::Normal);
    sendBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    sendBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
    sendBtn->setBackgroundColor(QNAppSetting::standardSetting().themeColorOrDefault());
    sendBtn->setCornerRadius(4);
    sendBtn->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    sendBtn->addTarget([weak = weakSelf<ChatSendBar>()](pf::Control&) {
        if (auto self = weak.lock())
            self->send();
    }, pf::ControlEvent::TouchUpInside);
    addSubview(sendBtn);

    // The same red dot the voice button wears, at the top right of "发送".
    failedDot = pf::View::create({width - 14, 4, 8, 8});
    failedDot->setBackgroundColor(pf::Color::rgb255(255, 0, 0));
    failedDot->setCornerRadius(4);
    // The dot ignores touches, so a tap on it still reaches "发送" underneath.
    failedDot->setUserInteractionEnabled(false);
    failedDot->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    addSubview(failedDot);

    // A kept text brings its red dot back with it, since the store is written only after a failed
    // send.
    const std::string unsent = keptFor(toUid);
    inputTV->setText(unsent);
    failedDot->setHidden(unsent.empty());
}

void ChatSendBar::send()
{
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, host.lock());
        return;
    }
    // A tap while a send is on its way is dropped here. sending_ is set and the button disabled
    // before the request goes out.
    if (toUid.empty() || sending_)
        return;
    const std::string content = inputTV->text();
    sending_ = true;
    sendBtn->setEnabled(false);
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()},
                                 {"to_uid", toUid},
                                 {"msg", content},
                                 {"xid", ""},
                                 {"xkind", ""},
                                 {"xlen", ""},
                                 {"gps_lng", setting.longitudeStr()},
                                 {"gps_lat", setting.latitudeStr()},
                                 {"addr", setting.address()}};
    // The outcome is settled for the conversation even when the bar has gone meanwhile.
    NetRequest().urlStr(ApiUrl::sendMsgUrlStr(), parameters,
                        [weak = weakSelf<ChatSendBar>(), toUid = toUid, content](const pf::Json& reply) {
                            // The bar may be gone; its flag and button are reset only when it
                            // still exists.
                            auto self = weak.lock();
                            if (self) {
                                self->sending_ = false;
                                self->sendBtn->setEnabled(true);
                            }
                            // A non-zero "ret" is success: the conversation's kept text is dropped
                            // whether or not the bar still lives.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                kept().erase(toUid);
                                if (self) {
                                    self->failedDot->setHidden(true);
                                    // Text typed while the message was on its way stays.
                                    if (self->inputTV->text() == content)
                                        self->inputTV->setText("");
                                    if (self->onSent) {
                                        const pf::Json* id = pf::json::find(reply, "msg_id");
                                        // A reply without "msg_id" reports 0 as the id.
                                        self->onSent(id ? *id : pf::Json(0), content);
                                    }
                                }
                                return;
                            }
                            // On failure the bar's current text is kept, not just the sent one.
                            // Send "hi", type on to "hi there", and "hi there" is what a later
                            // chat gets back.
                            kept()[toUid] = self ? self->inputTV->text() : content;
                            if (self)
                                self->failedDot->setHidden(false);
                            SocialAlert::showFailure(YTLocalizable::localized("发送私信失败"), reply);
                        });
}
