/*
 * Builds and runs the screenshot comment panel. create lays out the panel's pieces once. show
 * places the popup object, a dimming button and the panel on the app window in that order, so the
 * panel ends up on top. The caller must set image before show, because only show hands it to the
 * image view. A reply tap uploads the picture; with a usable tag, it posts the comment and tag to
 * the topic and removes everything from the window. Messages go to the opening screen, which is
 * held weakly in delegate.
 */
#include "web/QNVSuperCSReplyView.h"

#include "core/ApiUrl.h"
#include "core/AppDelegate.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/UploadImage.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

// The app delegate's window comes first, then the key window; with neither, show does nothing.
std::shared_ptr<pf::Window> popupWindow()
{
    if (auto app = AppDelegate::sharedDelegate(); app && app->window)
        return app->window;
    return pf::Application::sharedApplication().keyWindow();
}

}  // namespace

std::shared_ptr<QNVSuperCSReplyView> QNVSuperCSReplyView::create()
{
    // The buttons' actions bind self<>, so the pieces are built once a shared pointer owns the
    // object, not in the constructor.
    std::shared_ptr<QNVSuperCSReplyView> popup(new QNVSuperCSReplyView());
    popup->initSubviews();
    return popup;
}

QNVSuperCSReplyView::QNVSuperCSReplyView()
    : pf::View(pf::Rect{})
{
}

void QNVSuperCSReplyView::initSubviews()
{
    const double w = 200, h = 270;
    // A 200x270 panel, centred across and raised 20 points above the centre. On a 375x667 screen
    // it sits at x 87.5, y 178.5.
    view = pf::View::create({pf::kScreenWidth / 2 - w / 2, pf::kScreenHeight / 2 - 20 - h / 2, w, h});
    view->setBackgroundColor(pf::Color::white());
    view->setCornerRadius(5);
    view->setBorderColor(pf::Color::black());
    view->setBorderWidth(0.5);
    view->setClipsToBounds(true);

    tf = pf::TextField::create({10, 10, w - 20, 30});
    tf->setFont(pf::Font::systemFontOfSize(15));
    tf->setPlaceholder(YTLocalizable::localized("请输入评论内容..."));
    tf->delegate = self<pf::TextFieldDelegate>();
    view->addSubview(tf);

    // A grey band between the text field and the buttons: it starts at y 45 and is 270 - 45 - 55 =
    // 170 points tall.
    auto grey = pf::View::create({0, 45, w, h - 45 - 55});
    grey->setBackgroundColor(pf::Color::rgb255(239, 239, 239));
    view->addSubview(grey);

    // A 120x160 image view centred in the band, from y 50 to y 210.
    iv = pf::ImageView::create({w / 2 - 60, 50, 120, 160});
    view->addSubview(iv);

    // The theme colour, or a fixed default when the setting has none.
    const pf::Color theme = QNAppSetting::standardSetting().themeColor().value_or(pf::Color::rgb255(33, 193, 161));
    // Each button calls its member action through a weak bind, so a tap after the popup is freed
    // does nothing.
    auto makeButton = [&](const pf::Rect& frame, const char* title, void (QNVSuperCSReplyView::*action)()) {
        auto button = pf::Button::create(frame);
        button->setTitle(YTLocalizable::localized(title), pf::ControlState::Normal);
        button->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
        button->setBackgroundColor(theme);
        button->addTarget(pf::weakBind(self<QNVSuperCSReplyView>(), [action](QNVSuperCSReplyView& s, pf::Control&) {
                              (s.*action)();
                          }),
                          pf::ControlEvent::TouchUpInside);
        view->addSubview(button);
        return button;
    };
    // Both buttons sit 10 points above the bottom edge, cancel at the right and reply at the left.
    cancelBtn = makeButton({w - 80 - 10, h - 35 - 10, 80, 35}, "取消", &QNVSuperCSReplyView::clickedCancelBtn);
    replyBtn = makeButton({10, h - 35 - 10, 80, 35}, "回复", &QNVSuperCSReplyView::clickedReplyBtn);
}

void QNVSuperCSReplyView::show()
{
    auto window = popupWindow();
    if (!window)
        return;
    // A full-screen button that dims everything below. Its touch-down only hides the keyboard; it
    // does not close the popup.
    bgButton = pf::Button::create({0, 0, pf::kScreenWidth, pf::kScreenHeight});
    bgButton->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    bgButton->addTarget(pf::weakBind(self<QNVSuperCSReplyView>(), [](QNVSuperCSReplyView& s, pf::Control&) { s.clickedBgBtn(); }),
                        pf::ControlEvent::TouchDown);
    // The window's hold keeps the popup alive after the caller drops it. The order puts the panel
    // above the dimming button.
    window->addSubview(shared());
    window->addSubview(bgButton);
    // The picture is read here, so image must be set before show.
    iv->setImage(image);
    window->addSubview(view);
}

void QNVSuperCSReplyView::clickedBgBtn()
{
    tf->resignFirstResponder();
}

bool QNVSuperCSReplyView::textFieldShouldReturn(pf::TextField& field)
{
    // Return only closes the keyboard; it never sends the reply.
    field.resignFirstResponder();
    return true;
}

void QNVSuperCSReplyView::clickedCancelBtn()
{
    // The window holds the popup: keep it until everything is gone.
    auto keep = shared();
    tf->resignFirstResponder();
    // bgButton exists only after show has run.
    if (bgButton)
        bgButton->removeFromSuperview();
    view->removeFromSuperview();
    // Removing itself ends the window's hold, which is why keep holds the popup until this
    // returns.
    removeFromSuperview();
}

void QNVSuperCSReplyView::failed()
{
    // Restores the title that was changed while replying, so the user can tap again.
    replyBtn->setTitle(YTLocalizable::localized("回复"), pf::ControlState::Normal);
    Praise::hudShowTextOnly(YTLocalizable::localized("评论失败"), delegate.lock());
}

void QNVSuperCSReplyView::clickedReplyBtn()
{
    // The button stays live: every tap uploads the picture and, once it is up, replies.
    replyBtn->setTitle(YTLocalizable::localized("回复中..."), pf::ControlState::Normal);
    // The pending upload holds the popup, so its outcome still reaches the opening screen.
    auto self = this->self<QNVSuperCSReplyView>();
    UploadImage::uploadWithImage(image, [self](const std::optional<std::string>& tag, const std::optional<NetError>&) {
        // A refused upload brings the tag of picture 0: a reply with it would show no picture,
        // so the popup stays for another try, as after a failed upload.
        if (!tag || *tag == "[img:0]") {
            self->failed();
            return;
        }
        // The comment text and the tag, separated by one space. The popup closes right away,
        // without waiting for the post's answer.
        self->replyPost(self->tf->text() + " " + *tag, self->postId);
        self->clickedCancelBtn();
    });
}

void QNVSuperCSReplyView::replyPost(const std::string& content, const std::string& topicId)
{
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    pf::Json params = pf::Json::object();
    // The topic id goes as post_id; the three x fields are sent empty.
    params["post_id"] = topicId;
    params["content"] = content;
    params["uid"] = VelmoUtil::getUdidStr();
    params["xid"] = "";
    params["xkind"] = "";
    params["xlen"] = "";
    params["gps_lng"] = setting.longitudeStr();
    params["gps_lat"] = setting.latitudeStr();
    params["addr"] = setting.address();
    auto self = this->self<QNVSuperCSReplyView>();
    // The request holds the popup until the answer arrives, which may be after the popup has left
    // the window. The message goes to the opening screen if it still exists.
    NetRequest().urlStr(ApiUrl::replyPlusUrlStr(), params, [self](const pf::Json& reply) {
        if (pf::json::intValue(reply, "ret") != 0) {
            Praise::hudShowTextOnly(YTLocalizable::localized("评论成功"), self->delegate.lock());
        } else {
            pf::Log::info("reply failed!  %s", reply.dump().c_str());
            Praise::hudShowTextOnly(YTLocalizable::localized("评论失败"), self->delegate.lock());
        }
    });
}
