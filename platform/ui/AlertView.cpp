/*
 * Builds a centered modal alert on ButtonOverlay. create puts cancel first and the other buttons
 * after it, and setAlertViewStyle makes zero, one or two text fields. buildPanel stacks title,
 * message, fields and buttons into a fixed-width panel and places it clear of where the keyboard
 * would be. didPresent registers the alert in a weak list read by visibleAlert, gives the first
 * field the keyboard, and then tells the delegate.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kPanelWidth = 270;
constexpr double kAlertButtonHeight = 44;

std::vector<std::weak_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::weak_ptr<AlertView>> list;
    return list;
}
}  // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             const std::weak_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles)
{
    std::shared_ptr<AlertView> alert(new AlertView());
    alert->title_ = title;
    alert->message_ = message;
    alert->delegate = delegate;
    if (!cancelButtonTitle.empty())
        alert->cancelIndex_ = alert->addButtonWithTitle(cancelButtonTitle);
    for (auto& t : otherButtonTitles)
        alert->addButtonWithTitle(t);
    return alert;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    style_ = style;
    fields_.clear();
    // Default makes no field, login and password makes two, and each other style makes one. Fields
    // from an earlier call are dropped, so pointers taken from textFieldAtIndex before the change
    // no longer belong to the alert.
    int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = TextField::create({0, 0, kPanelWidth - 30, 30});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setFont(Font::systemFontOfSize(13));
        // Marked secure for the secure style and for the second, password field of the login
        // style.
        field->setSecureTextEntry(style == AlertViewStyle::SecureTextInput || (count == 2 && i == 1));
        fields_.push_back(field);
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const
{
    // A negative or past-the-end index gives null.
    return index >= 0 && index < static_cast<int>(fields_.size()) ? fields_[index] : nullptr;
}

void AlertView::show()
{
    present(nullptr);
}

std::shared_ptr<AlertView> AlertView::visibleAlert()
{
    auto& list = shownAlerts();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto a = it->lock(); a && a->isVisible())
            return a;
    return nullptr;
}

void AlertView::buildPanel()
{
    Rect b = bounds();
    panel_ = View::create({0, 0, kPanelWidth, 0});
    panel_->setBackgroundColor(Color::white(0.97));
    panel_->setCornerRadius(7);
    panel_->setClipsToBounds(true);
    // Text and fields get a margin above and below; an alert of buttons alone has none, so that
    // no empty strip shows above its buttons.
    const bool hasContent = !title_.empty() || !message_.empty() || !fields_.empty();
    // Example with a 21-high title, a 32-high message, no fields and two buttons: y goes 20, 47,
    // 85, then 99 after the bottom margin, and the buttons end the panel at 143.
    double y = hasContent ? 20 : 0;
    auto addText = [&](const std::string& text, double size, bool bold) {
        if (text.empty())
            return;
        auto label = makeLabel(text, size, bold);
        Size s = label->sizeThatFits({kPanelWidth - 32, 0});
        label->setFrame({16, y, kPanelWidth - 32, s.height});
        panel_->addSubview(label);
        y += s.height + 6;
    };
    addText(title_, 17, true);
    addText(message_, 13, false);
    for (auto& f : fields_) {
        f->setFrame({15, y + 4, kPanelWidth - 30, 26});
        panel_->addSubview(f);
        y += 30;
    }
    if (hasContent)
        y += 14;
    int n = numberOfButtons();
    auto addButton = [&](int index, const Rect& frame) {
        auto button = makeButton(index, index == cancelIndex_, Color::rgb255(0, 122, 255));
        button->setFrame(frame);
        panel_->addSubview(button);
        buttons_[index] = button;
    };
    buttons_.assign(n, nullptr);
    // Index 0 takes the left half; create makes that the cancel button when one was given.
    if (n == 2) {
        // Side by side, cancel on the left.
        addButton(0, {0, y, kPanelWidth / 2, kAlertButtonHeight});
        addButton(1, {kPanelWidth / 2, y, kPanelWidth / 2, kAlertButtonHeight});
        y += kAlertButtonHeight;
    } else {
        // Stacked, the cancel button last.
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            if (i != cancelIndex_)
                order.push_back(i);
        if (cancelIndex_ >= 0)
            order.push_back(cancelIndex_);
        for (int i : order) {
            addButton(i, {0, y, kPanelWidth, kAlertButtonHeight});
            y += kAlertButtonHeight;
        }
    }
    // Only the width, height and x count here; the center set below decides the vertical position.
    panel_->setFrame({b.midX() - kPanelWidth / 2, 0, kPanelWidth, y});
    // Above the keyboard when a text field will bring it up.
    double room = fields_.empty() ? b.height() : b.height() - 216;
    // The max keeps the panel's top at least 20 from the top. For a 480-high alert, the 143-high
    // panel centers at 240, or at 132 when the 216 keyboard strip is taken off.
    panel_->setCenter({b.midX(), std::max(y / 2 + 20, room / 2)});
    addSubview(panel_);
}

void AlertView::willPresent()
{
    if (auto d = delegate.lock())
        d->willPresentAlertView(*this);
}

void AlertView::didPresent()
{
    auto& list = shownAlerts();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    list.push_back(std::static_pointer_cast<AlertView>(shared()));
    // The delegate hears didPresent only after the first field has taken the keyboard.
    if (!fields_.empty())
        fields_.front()->becomeFirstResponder();
    if (auto d = delegate.lock())
        d->didPresentAlertView(*this);
}

void AlertView::clicked(int index)
{
    if (auto d = delegate.lock())
        d->clickedButtonAtIndex(*this, index);
}

void AlertView::willDismiss(int index)
{
    if (auto d = delegate.lock())
        d->willDismissWithButtonIndex(*this, index);
}

void AlertView::didDismiss(int index)
{
    if (auto d = delegate.lock())
        d->didDismissWithButtonIndex(*this, index);
}

}  // namespace pf
