#include "platform/ui/Label.h"

#include "platform/text/TextLayout.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"

#include <algorithm>
#include <cmath>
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
    if (text == text_ && !attributed_)
        return;
    text_ = text;
    attributed_.reset();
    dropLayouts();
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text)
{
    // The same text again (a cell laid out anew) keeps its shapings.
    if (attributed_ && *attributed_ == text)
        return;
    attributed_ = text;
    text_ = text.string();
    dropLayouts();
    setNeedsDisplay();
}

void Label::dropLayouts()
{
    sizingLayout_.reset();
    drawingLayout_.reset();
    filled_.reset();
    shaped_[0].reset();
    shaped_[1].reset();
    truncation_.reset();
}

PlainTextLayout& Label::plainLayout(std::unique_ptr<PlainTextLayout>& slot, double width) const
{
    TextStyle style = textStyle();
    if (!slot || !slot->matches(text_, style, width))
        slot = std::make_unique<PlainTextLayout>(text_, style, width);
    return *slot;
}

std::shared_ptr<const ShapedText> Label::attributedShaped(double width) const
{
    for (const auto& shaped : shaped_)
        if (shaped && shaped->width() == width)
            return shaped;
    // The older of the two gives way.
    shaped_[1] = shaped_[0];
    shaped_[0] = ShapedText::create(filledAttributedText(), width);
    return shaped_[0];
}

const AttributedString& Label::filledAttributedText() const
{
    if (filled_)
        return *filled_;
    AttributedString filled = *attributed_;
    for (std::size_t i = 0; i < filled.length();) {
        std::size_t end = filled.runEnd(i);
        if (end <= i)
            end = i + 1;
        const TextAttributes& a = filled.attributesAt(i);
        bool noFont = !a.font, noColor = !a.color;
        if (noFont)
            filled.setFont(font_, {i, end - i});
        if (noColor)
            filled.setColor(textColor_, {i, end - i});
        i = end;
    }
    filled_ = std::move(filled);
    return *filled_;
}

std::size_t Label::linesShown(const ShapedText& shaped, double height) const
{
    // A box without a height of its own shows every line.
    if (!(height > 0) || !std::isfinite(height))
        height = 1e6;
    std::size_t n = 0;
    for (const TextLine& line : shaped.lines()) {
        if (numberOfLines_ > 0 && n == static_cast<std::size_t>(numberOfLines_))
            break;
        // Whole lines only, but always the first: a label too short still shows its start.
        if (n > 0 && !lineFitsHeight(line.baseline + line.descent, height))
            break;
        ++n;
    }
    return n;
}

const std::optional<TailCut>& Label::tailCut(const std::shared_ptr<const ShapedText>& shaped, std::size_t lines) const
{
    if (!truncation_ || truncation_->from != shaped || truncation_->lines != lines)
        truncation_ = Truncation{shaped, lines, cutToLines(*shaped, lines), std::nullopt};
    return truncation_->cut;
}

std::optional<AttributedString> Label::shownAttributedText() const
{
    if (!attributed_ || lineBreakMode_ != LineBreakMode::TruncateTail)
        return attributed_;
    const auto shaped = attributedShaped(bounds().width());
    const std::optional<TailCut>& cut = tailCut(shaped, linesShown(*shaped, bounds().height()));
    return cut ? tailTruncated(*attributed_, cut->kept) : *attributed_;
}

Size Label::attributedSize(Size box) const
{
    if (!attributed_ || attributed_->length() == 0)
        return {};
    double width = box.width > 0 && std::isfinite(box.width) ? box.width : 1e6;
    const auto shaped = attributedShaped(width);
    const std::size_t n = linesShown(*shaped, box.height);
    double w = 0, h = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TextLine& line = shaped->lines()[i];
        w = std::max(w, line.x + line.width);
        h = line.baseline + line.descent;
    }
    return {std::ceil(w), std::ceil(h)};
}

void Label::setFont(const std::shared_ptr<Font>& font)
{
    font_ = font ? font : Font::systemFontOfSize(17);
    // The plain layouts see the font change themselves; the filled attributed text does not.
    filled_.reset();
    shaped_[0].reset();
    shaped_[1].reset();
    truncation_.reset();
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    textColor_ = color;
    // Colours do not shape: only the filled colours are made again.
    filled_.reset();
    if (truncation_)
        truncation_->colours.reset();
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
    if (attributed_) {
        double w = numberOfLines_ == 1 ? std::numeric_limits<double>::infinity()
                                       : (size.width > 0 ? size.width : bounds().width());
        return attributedSize({w, 0});
    }
    double width = std::numeric_limits<double>::infinity();
    if (numberOfLines_ != 1)
        width = size.width > 0 ? size.width : preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : bounds().width();
    if (!(width > 0))
        width = std::numeric_limits<double>::infinity();
    if (text_.empty())
        return {};
    return plainLayout(sizingLayout_, width).size(std::numeric_limits<double>::infinity());
}

void Label::draw(cairo_t* cr, const Rect& rect)
{
    if (text_.empty())
        return;
    Rect b = bounds();
    if (attributed_) {
        std::shared_ptr<const ShapedText> shaped = attributedShaped(b.width());
        const std::size_t lines = linesShown(*shaped, b.height());
        const AttributedString* colours = &filledAttributedText();
        if (lineBreakMode_ == LineBreakMode::TruncateTail) {
            if (const std::optional<TailCut>& cut = tailCut(shaped, lines)) {
                if (!truncation_->colours)
                    truncation_->colours = tailTruncated(*colours, cut->kept);
                shaped = cut->shaped;
                colours = &*truncation_->colours;
            }
        }
        const std::size_t n = std::min(lines, shaped->lines().size());
        const double height = n == 0 ? 0 : std::ceil(shaped->lines()[n - 1].baseline + shaped->lines()[n - 1].descent);
        TextLayout layout(shaped, height);
        layout.draw(cr, {b.x(), b.y() + (b.height() - height) / 2}, *colours);
        return;
    }
    PlainTextLayout& layout = plainLayout(drawingLayout_, b.width());
    Size used = layout.size(b.height());
    if (used.height <= 0)
        used.height = std::min(b.height(), font_->lineHeight());
    // Centred also when the line is taller than the label (a 17-point line in an 18-point row):
    // it reaches out above and below alike instead of hanging down from the top.
    double top = b.y() + (b.height() - used.height) / 2;
    // A single line that a fallback font makes taller than a Chinese line of the label's font
    // (Tibetan's font reaches far below its baseline for the letters stacked under others) is
    // set on the baseline the Chinese line would have: its letters then sit where Chinese
    // letters sit in the same label, not high up.
    // The font's own metrics rule out most lines before a Chinese line is laid out to compare.
    const double own = font_->ascender() - font_->descender();
    if (layout.lineCount() == 1 && used.height > std::ceil(own) + 0.5) {
        const double chinese = font_->chineseLineHeight();
        if (chinese > 0 && used.height > std::ceil(chinese) + 0.5)
            top = b.y() + (b.height() - chinese) / 2 + font_->chineseBaseline() - layout.firstBaseline();
    }
    Rect box{b.x(), top, b.width(), used.height};
    Color color = textColor_;
    if (highlighted_ && !highlightedTextColor_.isClear())
        color = highlightedTextColor_;
    if (!enabled_)
        color = color.withAlpha(color.a * 0.45);
    layout.draw(cr, box, color);
}

}  // namespace pf
