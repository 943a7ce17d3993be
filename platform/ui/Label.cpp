#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <algorithm>
#include <limits>

namespace pf {

std::shared_ptr<Label> Label::create(const Rect& frame)
{
    return std::shared_ptr<Label>(new Label(frame));
}

Label::Label(const Rect& frame) : View(frame), font_(Font::systemFontOfSize(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    setNeedsDisplay();
}

void Label::setFont(const std::shared_ptr<Font>& font)
{
    font_ = font ? font : Font::systemFontOfSize(17);
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color)
{
    highlightedTextColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

TextStyle Label::textStyle() const
{
    TextStyle style;
    style.font = font_;
    style.alignment = alignment_;
    style.lineBreakMode = lineBreakMode_;
    style.numberOfLines = numberOfLines_;
    return style;
}

Size Label::sizeThatFits(Size size) const
{
    double width = std::numeric_limits<double>::infinity();
    if (numberOfLines_ != 1)
        width = size.width > 0 ? size.width : preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : bounds().width();
    if (!(width > 0))
        width = std::numeric_limits<double>::infinity();
    return plaintext::boundingSize(text_, textStyle(), {width, std::numeric_limits<double>::infinity()});
}

void Label::draw(cairo_t* cr, const Rect& rect)
{
    if (text_.empty())
        return;
    Rect b = bounds();
    TextStyle style = textStyle();
    Size used = plaintext::boundingSize(text_, style, b.size);
    if (used.height <= 0)
        used.height = std::min(b.height(), font_->lineHeight());
    Rect box{b.x(), b.y() + std::max(0.0, (b.height() - used.height) / 2), b.width(), used.height};
    Color color = textColor_;
    if (highlighted_ && !highlightedTextColor_.isClear())
        color = highlightedTextColor_;
    if (!enabled_)
        color = color.withAlpha(color.a * 0.45);
    plaintext::draw(cr, text_, box, style, color);
}

}  // namespace pf
