/*
 * Builds a tab-title button whose own title is drawn in a clear colour and whose inner label
 * carries the visible text, refitted to the insets and retitled at each layout. The label starts
 * with a clear background and clear text, so nothing shows until a caller colours it.
 */
#include "home/NaviButton.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

NaviButton::NaviButton(const pf::Rect& frame) : pf::Button(frame, pf::ButtonType::Custom) {}

std::shared_ptr<NaviButton> NaviButton::create(const pf::Rect& frame)
{
    auto button = std::shared_ptr<NaviButton>(new NaviButton(frame));
    for (unsigned state : {pf::ControlState::Normal, pf::ControlState::Highlighted, pf::ControlState::Selected})
        button->setTitleColor(pf::Color::clear(), state);
    button->setBackgroundColor(pf::Color::clear());
    button->lab = pf::Label::create();
    button->lab->setCornerRadius(2);
    button->lab->setBackgroundColor(pf::Color::clear());
    button->lab->setTextColor(pf::Color::clear());
    button->lab->setFont(pf::Font::systemFontOfSize(15));
    button->lab->setTextAlignment(pf::TextAlignment::Center);
    button->lab->setClipsToBounds(true);
    button->addSubview(button->lab);
    return button;
}

void NaviButton::layoutSubviews()
{
    pf::Button::layoutSubviews();
    const pf::Rect b = bounds();
    // With bounds of 80×40 and an inset of 5 on each side, the label is 70×30 at (5, 5).
    lab->setFrame({gapEdgeInsets.left, gapEdgeInsets.top, b.size.width - gapEdgeInsets.left - gapEdgeInsets.right,
                   b.size.height - gapEdgeInsets.top - gapEdgeInsets.bottom});
    lab->setText(currentTitle());
}
