#include "platform/graphics/PlainText.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>

namespace pf::plaintext {

namespace {
struct LayoutRef {
    PangoLayout* layout;
    LayoutRef() : layout(newPangoLayout()) {}
    ~LayoutRef() { g_object_unref(layout); }
    LayoutRef(const LayoutRef&) = delete;
    LayoutRef& operator=(const LayoutRef&) = delete;
};

std::shared_ptr<Font> fontOr(const std::shared_ptr<Font>& font)
{
    return font ? font : Font::systemFontOfSize(17);
}

bool usable(double v)
{
    return std::isfinite(v) && v > 0 && v < 1e7;
}

// Sets up `layout` for `text` in `style` wrapped at `width` (not usable: no wrapping).
void prepare(PangoLayout* layout, const std::string& text, const TextStyle& style, double width)
{
    auto font = fontOr(style.font);
    // Pango wants valid UTF-8; damaged input is shown with replacement marks, never rejected.
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, fixed, -1);
        g_free(fixed);
    }
    pango_layout_set_font_description(layout, font->description());
    bool oneLine = style.numberOfLines == 1 && style.lineBreakMode != LineBreakMode::WordWrap &&
                   style.lineBreakMode != LineBreakMode::CharWrap;
    if (usable(width) && !oneLine) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                     : PANGO_WRAP_WORD_CHAR);
    } else if (usable(width)) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    } else {
        pango_layout_set_width(layout, -1);
    }
    switch (style.alignment) {
    case TextAlignment::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
    }
}

// How many lines of the layout are shown within `maxHeight` and `maxLines`, and their extent.
struct Fit {
    int lines = 0;
    double width = 0;
    double height = 0;
};

Fit fitLines(PangoLayout* layout, double maxHeight, int maxLines)
{
    Fit fit;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double bottom = (logical.y + logical.height) / double(PANGO_SCALE);
        if (fit.lines > 0 && usable(maxHeight) && bottom > maxHeight + 0.01)
            break;
        if (maxLines > 0 && fit.lines >= maxLines)
            break;
        ++fit.lines;
        fit.height = bottom;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineLogical;
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        fit.width = std::max(fit.width, lineLogical.width / double(PANGO_SCALE));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return fit;
}
}  // namespace

Size boundingSize(const std::string& text, const TextStyle& style, Size maxSize)
{
    if (text.empty())
        return {0, 0};
    LayoutRef ref;
    prepare(ref.layout, text, style, maxSize.width);
    Fit fit = fitLines(ref.layout, maxSize.height, style.numberOfLines);
    double width = fit.width;
    if (usable(maxSize.width))
        width = std::min(width, maxSize.width);
    return {std::ceil(width), std::ceil(fit.height)};
}

Size boundingSize(const std::string& text, const std::shared_ptr<Font>& font, Size maxSize)
{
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
    LayoutRef ref;
    prepare(ref.layout, text, style, 0);
    PangoRectangle logical;
    pango_layout_get_extents(ref.layout, nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
}

int lineCount(const std::string& text, const std::shared_ptr<Font>& font, double width)
{
    if (text.empty())
        return 0;
    TextStyle style;
    style.font = font;
    LayoutRef ref;
    prepare(ref.layout, text, style, width);
    return pango_layout_get_line_count(ref.layout);
}

void draw(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style, const Color& color)
{
    if (text.empty() || color.isClear())
        return;
    LayoutRef ref;
    prepare(ref.layout, text, style, rect.width());
    Fit fit = fitLines(ref.layout, rect.height(), style.numberOfLines);
    int total = pango_layout_get_line_count(ref.layout);
    bool cut = fit.lines < total;
    PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreakMode) {
    case LineBreakMode::TruncateTail: ellipsis = PANGO_ELLIPSIZE_END; break;
    case LineBreakMode::TruncateHead: ellipsis = PANGO_ELLIPSIZE_START; break;
    case LineBreakMode::TruncateMiddle: ellipsis = PANGO_ELLIPSIZE_MIDDLE; break;
    default: break;
    }
    bool oneLine = style.numberOfLines == 1;
    if (ellipsis != PANGO_ELLIPSIZE_NONE && (cut || oneLine) && usable(rect.width())) {
        // Pango ellipsizes the last line that fits when told the number of lines.
        pango_layout_set_ellipsize(ref.layout, ellipsis);
        pango_layout_set_height(ref.layout, -std::max(1, fit.lines));
    }
    cairo_save(cr);
    if (cut && ellipsis == PANGO_ELLIPSIZE_NONE) {
        // Lines that do not fit are left out, not cut through.
        cairo_rectangle(cr, rect.x() - 2, rect.y(), rect.width() + 4, fit.height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_move_to(cr, rect.x(), rect.y());
    pango_cairo_show_layout(cr, ref.layout);
    cairo_restore(cr);
}

}  // namespace pf::plaintext
