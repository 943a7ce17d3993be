/*
 * Base for modal overlays: a dimmed view covering a host, holding a panel of buttons that a
 * subclass builds. present rebuilds the panel each time and attaches the overlay. A button tap or
 * dismissWithClickedButtonIndex reports the chosen index through clicked and onClick, then
 * detaches the overlay. The virtual hooks run in a fixed order around both steps, and visible_
 * stops either step from repeating.
 */
#include "platform/ui/ButtonOverlay.h"

#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace pf {

ButtonOverlay::ButtonOverlay() : View(screenBounds())
{
    setBackgroundColor(Color::black().withAlpha(0.4));
    // The overlay follows the size of the host it is placed on.
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

std::string ButtonOverlay::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? titles_[index] : std::string();
}

int ButtonOverlay::addButtonWithTitle(const std::string& title)
{
    titles_.push_back(title);
    return numberOfButtons() - 1;
}

std::shared_ptr<Button> ButtonOverlay::buttonAtIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

std::shared_ptr<Button> ButtonOverlay::makeButton(int index, bool bold, const Color& color)
{
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle(buttonTitleAtIndex(index), ControlState::Normal);
    button->tintColor = color;
    button->titleLabel()->setFont(bold ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    button->setBackgroundColorForState(Color::white(0.85), ControlState::Highlighted);
    // The button captures the overlay weakly, so the overlay's own buttons do not keep it alive,
    // and it captures its index by value.
    std::weak_ptr<ButtonOverlay> weak = std::static_pointer_cast<ButtonOverlay>(shared());
    button->addTarget(
        [weak, index](Control&) {
            if (auto self = weak.lock())
                self->dismissWithClickedButtonIndex(index, true);
        },
        ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<Label> ButtonOverlay::makeLabel(const std::string& text, double size, bool bold)
{
    auto label = Label::create();
    label->setText(text);
    label->setFont(bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size));
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

void ButtonOverlay::present(const std::shared_ptr<View>& host)
{
    auto target = host;
    if (!target)
        target = Window::keyWindow();
    // Presenting while already shown, or with no host and no key window, does nothing.
    if (!target || visible_)
        return;
    auto keep = shared();
    // The loop walks a copy, since removing a subview changes the live list. buttons_ is also
    // emptied so that buildPanel starts from nothing.
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews()))
        s->removeFromSuperview();
    buttons_.clear();
    setFrame(target->bounds());
    buildPanel();
    willPresent();
    target->addSubview(shared());
    visible_ = true;
    didPresent();
}

void ButtonOverlay::dismissWithClickedButtonIndex(int index, bool)
{
    if (!visible_)
        return;
    // The window holds the last reference while shown; keep it through the callbacks.
    auto keep = shared();
    // visible_ is cleared before the callbacks, so a dismissal started from inside one of them
    // stops at the guard above.
    visible_ = false;
    // An out-of-range index such as -1 skips clicked and onClick, but the dismiss hooks still
    // receive that index.
    bool chosen = index >= 0 && index < numberOfButtons();
    if (chosen) {
        clicked(index);
        if (onClick)
            onClick(index);
    }
    willDismiss(index);
    endEditing(true);
    removeFromSuperview();
    didDismiss(index);
}

}  // namespace pf
