/*
 * Thin entry points that build a throwaway PlainTextLayout for each call and ask it one question,
 * so every call shapes the text afresh. An empty text returns zero, or draws nothing, without
 * building a layout.
 */
#include "platform/graphics/PlainText.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/PlainTextLayout.h"

namespace pf::plaintext {

Size boundingSize(const std::string& text, const TextStyle& style, Size maxSize)
{
    if (text.empty())
        return {0, 0};
    return PlainTextLayout(text, style, maxSize.width).size(maxSize.height);
}

Size boundingSize(const std::string& text, const std::shared_ptr<Font>& font, Size maxSize)
{
    // The style has only the font set, so it is left aligned, word-wrapped and has no line limit.
    TextStyle style;
    style.font = font;
    return boundingSize(text, style, maxSize);
}

double lineWidth(const std::string& text, const std::shared_ptr<Font>& font)
{
    if (text.empty())
        return 0;
    TextStyle style;
    style.font = font;
    // A width of 0 is not usable, so the layout gets no wrap width and breaks lines only where the
    // text itself has line breaks.
    return PlainTextLayout(text, style, 0).naturalWidth();
}

int lineCount(const std::string& text, const std::shared_ptr<Font>& font, double width)
{
    if (text.empty())
        return 0;
    TextStyle style;
    style.font = font;
    return PlainTextLayout(text, style, width).lineCount();
}

void draw(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style, const Color& color)
{
    if (text.empty() || color.isClear())
        return;
    PlainTextLayout(text, style, rect.width()).draw(cr, rect, color);
}

}  // namespace pf::plaintext
