/*
 * Implements the userforms helpers as free functions that keep no state of their own beyond what
 * they set on the views they make or receive. The builders localize their text and apply the theme
 * colour. The layout helpers set frames and add views to a parent; stack and agreementRow return
 * the y below what they placed, so a form can chain them. The show-password state lives in the
 * button's tag, which displayPasswordButton starts at 0 and toggleSecure flips. The reply readers
 * differ only in how they render a missing, null or "(null)" msg.
 */
#include "users/UserForms.h"

#include <algorithm>
#include <cmath>

#include "core/QNAppSetting.h"
#include "core/QNVUserAgreementVC.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Font.h"
#include "platform/text/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace userforms {

pf::Color themeColor()
{
    // Falls back to RGB 33, 193, 161 when the setting has no colour.
    return QNAppSetting::standardSetting().themeColor().value_or(pf::Color::rgb255(33, 193, 161));
}

std::shared_ptr<pf::TextField> field(const std::string& placeholder, bool secure)
{
    auto f = pf::TextField::create();
    f->setPlaceholder(YTLocalizable::localized(placeholder));
    f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    f->setFont(pf::Font::systemFontOfSize(15));
    f->setSecureTextEntry(secure);
    return f;
}

std::shared_ptr<pf::Button> themeButton(const std::string& title, bool blackWhilePressed)
{
    auto b = pf::Button::create();
    b->setBackgroundColor(themeColor());
    b->setTitle(YTLocalizable::localized(title), pf::ControlState::Normal);
    b->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    if (blackWhilePressed)
        b->setTitleColor(pf::Color::black(), pf::ControlState::Highlighted);
    b->setCornerRadius(2);
    b->setClipsToBounds(true);
    return b;
}

std::shared_ptr<pf::Button> displayPasswordButton()
{
    auto b = pf::Button::create();
    b->setBackgroundImage(pf::Image::named("secure_ico.png"), pf::ControlState::Normal);
    // Tag 0 means the text is hidden; toggleSecure reads and flips this value.
    b->setTag(0);
    return b;
}

double stack(pf::View& parent, const std::vector<std::shared_ptr<pf::View>>& rows, double y)
{
    const double width = parent.bounds().size.width - 2 * kMargin;
    for (const auto& row : rows) {
        pf::Rect frame = row->frame();
        // A row with no width gets the full inner width at the margin; y and height are set for
        // every row regardless.
        if (frame.size.width <= 0) {
            frame.origin.x = kMargin;
            frame.size.width = width;
        }
        frame.origin.y = y;
        frame.size.height = kRowHeight;
        row->setFrame(frame);
        parent.addSubview(row);
        // Rows are 59 points apart: from y 100, two rows land at 100 and 159, and the function
        // returns 218.
        y += kRowHeight + kMargin;
    }
    return y;
}

void attachAtRightEnd(pf::TextField& field, const std::shared_ptr<pf::Button>& button)
{
    const double side = 24;
    const pf::Rect bounds = field.bounds();
    // On a 300×44 field the 24-point button sits at (266, 10). The flexible left margin keeps it
    // at the right end when the field resizes.
    button->setFrame({{bounds.size.width - side - 10, (bounds.size.height - side) / 2}, {side, side}});
    button->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    field.addSubview(button);
}

void toggleSecure(pf::Button& sender, const std::vector<pf::TextField*>& fields)
{
    const auto tag = sender.tag();
    // An unexpected tag leaves the image and the fields as they are.
    if (tag != 0 && tag != 1)
        return;
    const bool show = tag == 0;
    sender.setBackgroundImage(pf::Image::named(show ? "noSecure_ico.png" : "secure_ico.png"), pf::ControlState::Normal);
    for (pf::TextField* f : fields)
        if (f)
            f->setSecureTextEntry(!show);
    // The tag flips only after the fields are updated, so the next tap does the opposite.
    sender.setTag(show ? 1 : 0);
}

void alert(const std::string& title, const std::string& message)
{
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("确定"))->show();
}

std::string reasonText(const pf::Json& reply)
{
    // Only a message that is missing, a JSON null or the text "(null)" stands for no reason;
    // "null" and "<null>" are what the server wrote.
    const pf::Json* msg = pf::json::find(reply, "msg");
    // A missing msg and a JSON null both give the localized network hint.
    if (!msg || msg->is_null())
        return YTLocalizable::localized("请检查网络连接");
    const std::string text = pf::json::describe(*msg);
    // Any other value, including "null" or "<null>" text, is returned as described.
    return text == "(null)" ? YTLocalizable::localized("请检查网络连接") : text;
}

std::string messageText(const pf::Json& reply)
{
    const pf::Json* msg = pf::json::find(reply, "msg");
    // Unlike reasonText, no fallback: a missing or null msg gives "", and "(null)" text is
    // returned unchanged.
    return !msg || msg->is_null() ? std::string() : pf::json::describe(*msg);
}

std::string formattedMessage(const pf::Json& reply)
{
    const pf::Json* msg = pf::json::find(reply, "msg");
    // Only a missing msg gives ""; a JSON null is described like any other value.
    return msg ? pf::json::describe(*msg) : std::string();
}

std::string reasonMessage(const std::string& reason)
{
    return YTLocalizable::localized("原因") + ":" + reason;
}

double agreementRow(pf::View& parent, double y, std::shared_ptr<pf::Label>& label, std::shared_ptr<pf::Button>& button,
                    const std::weak_ptr<pf::ViewController>& screen)
{
    constexpr double kLine = 30, kWords = 110;
    const double width = parent.bounds().size.width - 2 * kMargin;
    label = pf::Label::create();
    label->setFont(pf::Font::systemFontOfSize(13));
    label->setText(YTLocalizable::localized("我已阅读并同意"));
    label->setTextColor(pf::Color::rgb255(102, 102, 102));
    button = pf::Button::create();
    button->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(13));
    // Without an app_name string, the title is just the brackets around the localized "用户协议".
    button->setTitle("《" + pf::Bundle::main().string("app_name").value_or("") + YTLocalizable::localized("用户协议") + "》",
                     pf::ControlState::Normal);
    button->setTitleColor(themeColor(), pf::ControlState::Normal);
    // The words keep the 110 points the Chinese row gives them, or as much as a language needs
    // to show them whole, wrapping within the row when even that is too little; the title
    // follows them on their line, or starts the next line when it does not fit beside them.
    const double words = std::ceil(label->sizeThatFits({}).width);
    // On a 375-point parent the width is 345. Words measuring 90 take 110; words of 400 exceed
    // 345, so the label wraps to the full 345 and grows as tall as its lines need, with 30 points
    // at least.
    const double labelWidth = std::min(width, std::max(kWords, words));
    double labelHeight = kLine;
    if (words > width) {
        label->setNumberOfLines(0);
        labelHeight = std::max(kLine, label->sizeThatFits({width, 0}).height);
    }
    label->setFrame({{kMargin, y}, {labelWidth, labelHeight}});
    const double title = std::ceil(button->sizeThatFits({}).width);
    // With one label line, a 150-point title fits beside 110 points of words (260 ≤ 345) and
    // starts at x 125; otherwise the title takes a full line below the label.
    if (labelHeight == kLine && labelWidth + title <= width)
        button->setFrame({{kMargin + labelWidth, y}, {width - labelWidth, kLine}});
    else
        button->setFrame({{kMargin, y + labelHeight}, {width, kLine}});
    button->addTarget(
        [screen](pf::Control&) {
            auto s = screen.lock();
            // With the screen gone or not in a navigation controller, the tap does nothing.
            if (auto nav = s ? s->navigationController() : nullptr)
                nav->pushViewController(QNVUserAgreementVC::create(), true);
        },
        pf::ControlEvent::TouchUpInside);
    // Hidden views are still added, so callers holding `label` and `button` always get live views.
    const bool shown = pf::hasPrefix(pf::Bundle::main().string("userPrivacy_url").value_or(""), "http");
    label->setHidden(!shown);
    button->setHidden(!shown);
    parent.addSubview(label);
    parent.addSubview(button);
    // Hidden, the row still reserves one 30-point line; shown, it ends at the button's foot, which
    // is y + 60 when the title drops under a one-line label.
    return shown ? button->frame().maxY() : y + kLine;
}

void confirmCodeSending(const std::string& phone, std::function<void()> send)
{
    auto confirm = pf::AlertView::create("", YTLocalizable::localized("我们将发送 验证码 短信到这个号码") + "：+86 " + phone,
                                         {}, YTLocalizable::localized("确定"), {YTLocalizable::localized("取消")});
    confirm->onClick = [send = std::move(send)](int index) {
        // Index 0 is "确定". "取消" and an empty `send` do nothing.
        if (index == 0 && send)
            send();
    };
    confirm->show();
}

bool longerThan(const std::string& text, std::size_t count)
{
    // Counts UTF-16 units, not bytes: each Chinese character counts 1, where UTF-8 would count 3.
    return pf::utf16::length(text) > count;
}

}  // namespace userforms
