#include "writing/MsgBoxView.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

void MsgBoxView::replyPost(const std::string& text)
{
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, host());
        return;
    }
    if (!toUid)
        return;
    content = text;
    const pf::Json params = placeParameters({{"uid", VelmoUtil::getUdidStr()}, {"to_uid", *toUid}, {"msg", text}});
    // The box waits for its answer also when its chat has closed meanwhile, so that a refusal is
    // still shown; a success then reaches no chat.
    NetRequest().urlStr(ApiUrl::sendMsgUrlStr(), params, [box = self<MsgBoxView>(), text, sent = sending()](const pf::Json& reply) {
        if (pf::json::intValue(reply, "ret") != 0) {
            if (auto d = box->msgDelegate.lock()) {
                const pf::Json* id = pf::json::find(reply, "msg_id");
                d->sendMsgSuccess(id ? pf::json::scalarText(*id).value_or("") : "", text);
            }
            box->updateView(sent);
        } else {
            pf::Log::warning("message refused: %s", pf::json::describe(reply, "msg").c_str());
            VelmoUtil::showMsg(YTLocalizable::localized("原因") + ":" + refusalReason(reply),
                               YTLocalizable::localized("发送私信失败"));
        }
    });
}

void MsgBoxView::keyboardWillHide(const pf::Notification&)
{
    // The screen's bottom edge, wherever the host's view begins: a chat whose view starts below
    // the navigation bar would otherwise put the bar out of sight below the screen.
    double screenBottom = pf::kScreenHeight;
    if (auto parent = superview())
        screenBottom = parent->convertPointFromWindow({0, pf::kScreenHeight}).y;
    moveTo(screenBottom - frame().size.height);
}
