#include "platform/text/TextLayout.h"

namespace pf {

TextLayout::TextLayout(const AttributedString& text, Size box) : TextLayout(ShapedText::create(text, box.width), box.height)
{
}

TextLayout::TextLayout(std::shared_ptr<const ShapedText> shaped, double height)
    : shaped_(std::move(shaped)), height_(height), visibleLines_(shaped_->linesFitting(height))
{
}

void TextLayout::draw(cairo_t* cr, Point origin) const
{
    shaped_->draw(cr, origin, visibleLines_, shaped_->text());
}

void TextLayout::draw(cairo_t* cr, Point origin, const AttributedString& colours) const
{
    shaped_->draw(cr, origin, visibleLines_, colours);
}

}  // namespace pf
