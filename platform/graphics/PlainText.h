#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace pf {

class Font;

enum class TextAlignment { Left, Center, Right, Justified };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How one plain text is set: font, wrap width, line count, break mode and alignment.
struct TextStyle {
    std::shared_ptr<Font> font;
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // 0: as many as fit.
    int numberOfLines = 0;
};

// Measuring and drawing a plain text with Pango, in points. Measuring and drawing use the same
// layout, so what was measured is what is drawn.
namespace plaintext {

// The size the text takes when wrapped at `maxSize.width`, cut at `maxSize.height` (whole
// lines) and at `numberOfLines`; sizes are rounded up to whole points.
Size boundingSize(const std::string& text, const TextStyle& style, Size maxSize);
Size boundingSize(const std::string& text, const std::shared_ptr<Font>& font, Size maxSize);
// The width of the text on one line.
double lineWidth(const std::string& text, const std::shared_ptr<Font>& font);
// How many lines the text takes at that width.
int lineCount(const std::string& text, const std::shared_ptr<Font>& font, double width);

// Draws the text inside `rect` (top-aligned; callers centre vertically themselves).
void draw(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style, const Color& color);

}  // namespace plaintext

}  // namespace pf
