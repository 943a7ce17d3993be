/*
 * Shows a text area for a private message to `uid`, prefilled with `msg`, with 取消 and 发送 buttons
 * below it. 取消 dismisses the screen. 发送 checks log-in and posts the text; on success it gives the
 * delegate the returned message id and the text sent, then dismisses. A failed send keeps the
 * screen and shows the reason. Being logged out at load or at send opens the log-in flow.
 */
#include "social/MsgSendViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "social/SocialAlert.h"
#include "writing/ReplyBoxView.h"

namespace {
constexpr double kMargin = 10;
constexpr double kEditHeight = 150;
constexpr double kButtonHeight = 36;

// A white 16-point title on a rounded background; the two buttons differ only in frame, title and
// colour.
std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, const std::string& title, const pf::Color& background)
{
    auto button = pf::Button::create(frame);
    button->setTitle(title, pf::ControlState::Normal);
    button->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
    button->setBackgroundColor(background);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    return button;
}
}  // namespace

std::shared_ptr<MsgSendViewController> MsgSendViewController::create()
{
    auto screen = std::shared_ptr<MsgSendViewController>(new MsgSendViewController());
    // The text area starts below the navigation bar, not under it.
    screen->edgesForExtendedLayout = pf::RectEdge::None;
    return screen;
}

void MsgSendViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The title is 私信 followed by the recipient's name, so `name` has to be set before load.
    setTitle(YTLocalizable::localized("私信") + name);
    view()->setBackgroundColor(pf::Color::groupTableViewBackground());

    const double width = view()->bounds().width();
    // The text area spans the width less a 10-point margin on each side, is 150 tall and widens
    // with the view.
    editView = pf::View::create({kMargin, kMargin, width - 2 * kMargin, kEditHeight});
    editView->setBackgroundColor(pf::Color::white());
    editView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    view()->addSubview(editView);
    fastTextView = pf::TextView::create({0, 0, editView->bounds().width(), editView->bounds().height()});
    fastTextView->setFont(pf::Font::systemFontOfSize(15));
    fastTextView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    editView->addSubview(fastTextView);
    editView->setCornerRadius(5);
    editView->setClipsToBounds(true);
    editView->setBorderColor(pf::Color::lightGray());
    editView->setBorderWidth(0.5);
    fastTextView->setText(msg);

    const double buttonY = kMargin + kEditHeight + kMargin;
    // The two buttons share the row below with 10-point margins. On a 320-point view each is (320
    // − 30) / 2 = 145 wide, with 取消 at x 10 and 发送 at x 165.
    const double buttonWidth = (width - 3 * kMargin) / 2;
    cancelBtn = makeButton({kMargin, buttonY, buttonWidth, kButtonHeight}, YTLocalizable::localized("取消"),
                           pf::Color::rgb255(170, 170, 170));
    cancelBtn->addTarget(pf::weakBind(self<MsgSendViewController>(), [](MsgSendViewController& screen) { screen.cancelBtnClicked(); }),
                         pf::ControlEvent::TouchUpInside);
    view()->addSubview(cancelBtn);
    sendBtn = makeButton({2 * kMargin + buttonWidth, buttonY, buttonWidth, kButtonHeight}, YTLocalizable::localized("发送"),
                         QNAppSetting::standardSetting().themeColorOrDefault());
    sendBtn->addTarget(pf::weakBind(self<MsgSendViewController>(), [](MsgSendViewController& screen) { screen.sendBtnClicked(); }),
                       pf::ControlEvent::TouchUpInside);
    view()->addSubview(sendBtn);

    // The check at load only opens the log-in flow; the form stays, and sendMsg checks again.
    if (!VelmoUtil::isLogined())
        Screens::perform("tologinWithVC", {}, self<MsgSendViewController>());
}

void MsgSendViewController::sendBtnClicked()
{
    sendMsg();
}

void MsgSendViewController::cancelBtnClicked()
{
    dismissViewControllerAnimated(true);
}

void MsgSendViewController::sendMsg()
{
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, self<MsgSendViewController>());
        return;
    }
    // The text is read once and captured, so the delegate gets what was sent even if the field
    // changes before the reply.
    const std::string text = fastTextView->text();
    const pf::Json parameters =
        ReplyBoxView::placeParameters({{"uid", VelmoUtil::getUdidStr()}, {"to_uid", uid}, {"msg", text}});
    // Answered also after 取消: a refusal is still shown on the window; the dismissal then finds
    // the screen gone and does nothing.
    NetRequest().urlStr(ApiUrl::sendMsgUrlStr(), parameters,
                        pf::keepBind(self<MsgSendViewController>(), [text](MsgSendViewController& screen, const pf::Json& reply) {
                            // A nonzero `ret` is success, and a reply with no msg_id passes a null
                            // id. The delegate is told only if it still exists.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                if (auto d = screen.delegate.lock()) {
                                    const pf::Json* id = pf::json::find(reply, "msg_id");
                                    d->sendMsgSuccess(id ? *id : pf::Json(), text);
                                }
                                screen.dismissViewControllerAnimated(true);
                                return;
                            }
                            // On refusal the screen stays open with its text, and
                            // SocialAlert::reason is given 网络连接失败 as its default text.
                            pf::Log::info("message refused: %s", pf::json::describe(reply, "msg").c_str());
                            VelmoUtil::showMsg(SocialAlert::reason(reply, YTLocalizable::localized("网络连接失败")),
                                               YTLocalizable::localized("发送私信失败"));
                        }));
}
