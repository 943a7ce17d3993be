/*
 * Runs the comment-on-a-reply screen. viewDidLoad sets the title and a send button in the
 * navigation bar, then shows the text view with the keyboard bar. reply cleans the text and posts
 * it with the reply's id. A user who is not logged in is sent to the login screen instead and gets
 * no text view, so `contentTV` stays empty and reply does nothing. The send button stays disabled
 * while a request is out, which keeps one comment from going twice. An accepted comment reaches
 * `delegate` with `index` and the sent text; a refusal is logged and shown in an alert.
 */
#include "writing/SubReplyViewController.h"

#include "writing/ReplyBoxView.h"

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
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "reading/QNVFaceImage.h"

// Plain new because the constructor is protected, out of reach of std::make_shared.
std::shared_ptr<SubReplyViewController> SubReplyViewController::create()
{
    return std::shared_ptr<SubReplyViewController>(new SubReplyViewController());
}

void SubReplyViewController::viewDidLoad()
{
    setTitle(YTLocalizable::localized("回复评论"));
    view()->setBackgroundColor(pf::Color::white());
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    automaticallyAdjustsScrollViewInsets = false;

    sendButton = pf::Button::create({0, 0, 54, 32});
    sendButton->setTitle(YTLocalizable::localized("发表"), pf::ControlState::Normal);
    sendButton->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    sendButton->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
    sendButton->setBackgroundColor(pf::Color::white(1, 0.2));
    sendButton->setCornerRadius(2);
    // Bound weakly, so the button does not keep the screen alive.
    sendButton->addTarget(pf::weakBind(self<SubReplyViewController>(), [](SubReplyViewController& vc) { vc.reply(); }),
                          pf::ControlEvent::TouchUpInside);
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithCustomView(sendButton));
    showSubReplyBoxView();
}

void SubReplyViewController::showSubReplyBoxView()
{
    // Not logged in: the login screen is performed with this screen as host, and nothing else is
    // built.
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    const double W = view()->bounds().size.width;
    // The text view and the bar are built once; a later call reuses them and only sets the
    // delegate, re-adds the bar and focuses again.
    if (!boxView) {
        // A bar 40 high along the bottom: in a view 568 high it starts at y 528.
        boxView = SubReplyBoxView::create({0, view()->bounds().size.height - 40, W, 40});
        contentTV = pf::TextView::create({10, 69, W - 20, 200});
        contentTV->setFont(pf::Font::systemFontOfSize(15));
        contentTV->setCornerRadius(5);
        contentTV->setClipsToBounds(true);
        contentTV->setBorderWidth(0.5);
        contentTV->setBorderColor(pf::Color::lightGray());
        view()->addSubview(contentTV);
        // The bar shares the text view, so faces and deletes act on the text that will be sent.
        boxView->contentTV = contentTV;
    }
    boxView->delegate = self<pf::ViewController>();
    boxView->setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    view()->addSubview(boxView);
    contentTV->becomeFirstResponder();
}

void SubReplyViewController::reply()
{
    // A disabled button means a request is still out, so a second tap is ignored.
    if (!contentTV || !sendButton->isEnabled())
        return;
    // Faces become their keys first; the system's emoji are then left out.
    const std::string content = QNVFaceImage::stringContainsEmoji(QNVFaceImage::wordToFace(contentTV->text()).value_or(""));
    // A text with nothing but system emoji, or no text at all, ends up empty here and only raises
    // the alert.
    if (content.empty()) {
        pf::AlertView::create("", YTLocalizable::localized("输入内容为空!"), {}, YTLocalizable::localized("确定"))->show();
        return;
    }
    // Disabled before the request goes out; only the answer enables it again.
    sendButton->setEnabled(false);
    // The reply id goes as decimal text, with the cleaned content and the device id;
    // ReplyBoxView::placeParameters builds the sent set from them.
    const pf::Json params = ReplyBoxView::placeParameters(
        {{"reply_id", std::to_string(replyId)}, {"content", content}, {"uid", VelmoUtil::getUdidStr()}});
    // The answer is handled also when the user has gone back meanwhile: the topic page still
    // hears of an accepted comment and a refusal is still shown; only the pop finds no stack.
    NetRequest().urlStr(ApiUrl::subReplyPlusUrlStr(), params,
                        pf::keepBind(self<SubReplyViewController>(), [content](SubReplyViewController& vc, const pf::Json& reply) {
                            // Enabled again first, for an accepted and a refused comment alike.
                            vc.sendButton->setEnabled(true);
                            // A nonzero ret is taken as acceptance; any other reply falls through
                            // to the refusal below.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                // The delegate is held weakly; an opener that is gone hears
                                // nothing. `index` is the value the screen was opened with.
                                if (auto d = vc.delegate.lock())
                                    d->subReplySuccessWithIndex(vc.index, content);
                                // Once left, the screen has no navigation controller and pops nothing.
                                if (auto nav = vc.navigationController())
                                    nav->popViewControllerAnimated(true);
                                return;
                            }
                            pf::Log::warning("comment refused: %s", pf::json::describe(reply).c_str());
                            const std::string failed = YTLocalizable::localized("回复评论失败");
                            // The message reads "failure:reason" under the failure title.
                            showMsg(failed + ":" + ReplyBoxView::refusalReason(reply), failed);
                        }));
}

void SubReplyViewController::showMsg(const std::string& message, const std::string& title)
{
    // Static, so the answer's callback can use it without the screen.
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("取消"), {YTLocalizable::localized("确定")})->show();
}
