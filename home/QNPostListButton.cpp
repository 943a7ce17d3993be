/*
 * Makes the right-aligned count buttons of a topic row. A zero count is hidden by turning it into
 * an empty title, and the title is measured to size the row's layout.
 */
#include "home/QNPostListButton.h"

#include <algorithm>

#include "platform/graphics/PlainText.h"
#include "platform/ui/Label.h"

QNPostListButton::QNPostListButton(const pf::Rect& frame) : pf::Button(frame, pf::ButtonType::Custom) {}

std::shared_ptr<QNPostListButton> QNPostListButton::create(const pf::Rect& frame)
{
    auto button = std::shared_ptr<QNPostListButton>(new QNPostListButton(frame));
    button->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Right);
    button->setImageEdgeInsets({0, -5, 0, 5});
    return button;
}

void QNPostListButton::setTitle(const std::string& title, unsigned state)
{
    pf::Button::setTitle(title == "0" ? std::string() : title, state);
}

double QNPostListButton::buttonTitleWidth()
{
    const std::string title = currentTitle();
    if (title.empty())
        return 0;
    pf::TextStyle style;
    style.font = titleLabel()->font();
    style.numberOfLines = 1;
    style.lineBreakMode = pf::LineBreakMode::TruncateTail;
    // Measured on one truncated line inside 100×1000, so a long title reports at most 100; an
    // empty one returns 0 before measuring.
    return std::min(100.0, pf::plaintext::boundingSize(title, style, {100, 1000}).width);
}
