/*
 * Builds the red count badge and ties its text, visibility and width to the count given to setNum,
 * keeping the badge's origin where it was.
 */
#include "core/TipLabel.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"

std::shared_ptr<TipLabel> TipLabel::create()
{
    return std::shared_ptr<TipLabel>(new TipLabel());
}

TipLabel::TipLabel() : pf::Label(pf::Rect{0, 0, kSide, kSide})
{
    setFrame({0, 0, kSide, kSide});
    setCornerRadius(kSide / 2);
    setClipsToBounds(true);
    setFont(pf::Font::systemFontOfSize(12));
    setTextAlignment(pf::TextAlignment::Center);
    setTextColor(pf::Color::white());
    setBackgroundColor(pf::Color::red());
    setHidden(true);
}

void TipLabel::setNum(int num)
{
    num_ = std::min(num, kMaximum);
    const pf::Point origin = frame().origin;
    // Zero or a negative count hides the badge and gives it back its round 14 by 14 size.
    if (num < 1) {
        setText("");
        setHidden(true);
        setFrame({origin.x, origin.y, kSide, kSide});
        return;
    }
    const std::string text = std::to_string(num_);
    setText(text);
    setHidden(false);
    // The width is the text's measured width plus 8 points of padding; a count of 150 is stored
    // and shown as "99".
    const double width = pf::plaintext::boundingSize(text, font(), {320, kSide * 10}).width;
    setFrame({origin.x, origin.y, width + 8, kSide});
}
