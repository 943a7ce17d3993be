#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/LongRunBreaks.h"
#include "platform/graphics/PlainText.h"

#include <optional>
#include <string>

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace pf {

// One plain text shaped for one style and wrap width, kept so that measuring and drawing it
// again cost no new shaping. A view keeps one for as long as its text, font, width and line
// settings stay the same (`matches`).
class PlainTextLayout {
public:
    // A width that is not a positive finite figure means no wrapping. `previous`, a layout of
    // the text before an edit, spares measuring again what the edit left alone.
    PlainTextLayout(const std::string& text, const TextStyle& style, double width,
                    const PlainTextLayout* previous = nullptr);
    ~PlainTextLayout();
    PlainTextLayout(const PlainTextLayout&) = delete;
    PlainTextLayout& operator=(const PlainTextLayout&) = delete;

    bool matches(const std::string& text, const TextStyle& style, double width) const;

    // The size of the lines shown within `maxHeight` (whole lines) and the line count of the
    // style, rounded up to whole points.
    Size size(double maxHeight) const;
    // The width of all the text's lines, unrounded, and how many lines it takes.
    double naturalWidth() const;
    int lineCount() const { return totalLines_; }
    // Where the first line's baseline lies below the top of the lines.
    double firstBaseline() const;
    // The caret before the byte `index` of the text (its end when beyond): x and the top of its
    // line from the layout's corner, the line's height, no width. A caret after a closing line
    // break stands at the start of the empty line below.
    Rect caretRect(std::size_t index) const;
    // Draws inside `rect` (top-aligned), truncating as the style says when lines are cut.
    void draw(cairo_t* cr, const Rect& rect, const Color& color);

private:
    struct Fit {
        int lines = 0;
        double width = 0;
        double height = 0;
    };
    Fit fitLines(double maxHeight) const;

    PangoLayout* layout_;
    std::string text_;
    TextStyle style_;
    double width_;
    LongRunBreaks breaks_;  // added to the layout's text, not to `text_`
    int totalLines_ = 0;  // before any truncation
    // The box height the layout is truncated for, when it is.
    std::optional<double> truncatedFor_;
};

}  // namespace pf
