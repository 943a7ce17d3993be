/*
 * Wraps one Pango layout for a given text, style and width. The constructor sets the text,
 * attributes, font, width, wrap and alignment, adds LongRunBreaks to long unbroken runs, and
 * reuses a previous layout's breaks when the width and style match. fitLines walks the lines to
 * count how many fit a height and the line limit; size and draw both rely on it. draw switches the
 * layout in place to an ellipsized form for one box height, remembers that height in
 * truncatedFor_, and undoes the switch when drawn at another height. Each build or change of
 * ellipsizing calls countShaping.
 */
#include "platform/graphics/PlainTextLayout.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/LongRunBreaks.h"
#include "platform/graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {

std::shared_ptr<Font> fontOr(const std::shared_ptr<Font>& font)
{
    // A style without a font is set in the size-17 system font.
    return font ? font : Font::systemFontOfSize(17);
}

bool usable(double v)
{
    // NaN, infinities, zero, negative values and values of 1e7 or more all count as no limit: the
    // constructor stores such a width as 0, and fitLines ignores such a height.
    return std::isfinite(v) && v > 0 && v < 1e7;
}

bool sameStyle(const TextStyle& a, const TextStyle& b)
{
    // Fonts match when both pointers are the same (both null included) or both are set and compare
    // equal; a null font never matches a set one.
    const bool sameFont = a.font == b.font || (a.font && b.font && *a.font == *b.font);
    return sameFont && a.alignment == b.alignment && a.lineBreakMode == b.lineBreakMode &&
           a.numberOfLines == b.numberOfLines;
}

}  // namespace

PlainTextLayout::PlainTextLayout(const std::string& text, const TextStyle& style, double width,
                                 const PlainTextLayout* previous)
    : layout_(newPangoLayout()), text_(text), style_(style), width_(usable(width) ? width : 0)
{
    countShaping();
    auto font = fontOr(style.font);
    // Pango wants valid UTF-8; damaged input is shown with replacement marks, never rejected.
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) {
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout_, fixed, -1);
        g_free(fixed);
    }
    // A word broken at the line end is broken as it stands: an added hyphen would take the
    // place of a letter the box measured.
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout_, list);
    pango_attr_list_unref(list);
    pango_layout_set_font_description(layout_, font->description());
    // A single line in a clip or truncate mode still gets a width, so ellipsizing has a width to
    // work to. It keeps Pango's default wrap mode and gets no long-run breaks.
    bool oneLine = style.numberOfLines == 1 && style.lineBreakMode != LineBreakMode::WordWrap &&
                   style.lineBreakMode != LineBreakMode::CharWrap;
    if (usable(width) && !oneLine) {
        // Points are turned into Pango units: a width of 120.5 becomes 120.5 × 1024 = 123392.
        pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout_, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                      : PANGO_WRAP_WORD_CHAR);
        // The incremental apply needs the same font, width and wrap. The wrap follows from
        // lineBreakMode, so matching width_ and sameStyle covers all three.
        breaks_ = previous && previous->width_ == width_ && sameStyle(previous->style_, style)
                      ? LongRunBreaks::apply(layout_, previous->breaks_)
                      : LongRunBreaks::apply(layout_);
    } else if (usable(width)) {
        pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
    } else {
        pango_layout_set_width(layout_, -1);
    }
    switch (style.alignment) {
    case TextAlignment::Left: pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT); break;
    case TextAlignment::Center: pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified:
        pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout_, TRUE);
        break;
    }
    // An empty text is given 0 lines here instead of asking Pango for a count.
    totalLines_ = text.empty() ? 0 : pango_layout_get_line_count(layout_);
}

PlainTextLayout::~PlainTextLayout()
{
    g_object_unref(layout_);
}

bool PlainTextLayout::matches(const std::string& text, const TextStyle& style, double width) const
{
    // The width is normalised the same way the constructor does it, so two unusable widths match.
    // The text, the costliest part to compare, is compared last.
    return (usable(width) ? width : 0) == width_ && sameStyle(style, style_) && text == text_;
}

PlainTextLayout::Fit PlainTextLayout::fitLines(double maxHeight) const
{
    Fit fit;
    if (text_.empty())
        return fit;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double bottom = (logical.y + logical.height) / double(PANGO_SCALE);
        // The first line always counts, even when it overflows. For example, with maxHeight 30, a
        // line ending at 30.5 fits (30.5 < 31) but a line ending at 40 stops the walk.
        if (fit.lines > 0 && usable(maxHeight) && !lineFitsHeight(bottom, maxHeight))
            break;
        if (style_.numberOfLines > 0 && fit.lines >= style_.numberOfLines)
            break;
        ++fit.lines;
        fit.height = bottom;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineLogical;
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        // The width is that of the widest line counted, not the widest line in the whole layout.
        fit.width = std::max(fit.width, lineLogical.width / double(PANGO_SCALE));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return fit;
}

Size PlainTextLayout::size(double maxHeight) const
{
    if (text_.empty())
        return {0, 0};
    Fit fit = fitLines(maxHeight);
    double width = fit.width;
    // The width is capped at the wrap width and then both sides are rounded up: 87.2 by 40.3
    // becomes 88 by 41.
    if (width_ > 0)
        width = std::min(width, width_);
    return {std::ceil(width), std::ceil(fit.height)};
}

double PlainTextLayout::firstBaseline() const
{
    return text_.empty() ? 0 : pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
}

Rect PlainTextLayout::caretRect(std::size_t index) const
{
    // The layout holds the text as Pango got it (damaged input made valid), so the index is
    // kept inside that text and on a character's first byte.
    const char* shown = pango_layout_get_text(layout_);
    const std::size_t length = std::strlen(shown);
    // The index is clamped to the caller's text, which is the layout's length minus 3 bytes per
    // inserted space, and then mapped past those spaces. For example, a 26-byte layout with two
    // spaces clamps to 20.
    index = breaks_.toLayout(std::min(index, length - breaks_.inserted().size() * LongRunBreaks::kSpaceBytes));
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the character.
    while (index > 0 && index < length && (static_cast<unsigned char>(shown[index]) & 0xC0) == 0x80)
        --index;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout_, static_cast<int>(index), &strong, nullptr);
    return {strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0, strong.height / double(PANGO_SCALE)};
}

double PlainTextLayout::naturalWidth() const
{
    // This is the whole layout's logical width; with no wrap width set, it is the width of the
    // longest line.
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
}

void PlainTextLayout::draw(cairo_t* cr, const Rect& rect, const Color& color)
{
    if (text_.empty() || color.isClear() || !cr)
        return;
    PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
    switch (style_.lineBreakMode) {
    case LineBreakMode::TruncateTail: ellipsis = PANGO_ELLIPSIZE_END; break;
    case LineBreakMode::TruncateHead: ellipsis = PANGO_ELLIPSIZE_START; break;
    case LineBreakMode::TruncateMiddle: ellipsis = PANGO_ELLIPSIZE_MIDDLE; break;
    default: break;
    }
    bool cut = false;
    double shownHeight = 0;
    // The fit is worked out again only when the layout is not already truncated for exactly this
    // height. When it is, cut stays false and no clip is applied.
    if (!(truncatedFor_ && *truncatedFor_ == rect.height())) {
        // The lines that fit are counted on the text as shaped, before any truncation.
        if (truncatedFor_) {
            // Ellipsizing is removed first so that fitLines counts the lines of the full text;
            // doing so reshapes the text, which is why it is counted.
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_NONE);
            pango_layout_set_height(layout_, -1);
            truncatedFor_.reset();
            countShaping();
        }
        Fit fit = fitLines(rect.height());
        cut = fit.lines < totalLines_;
        shownHeight = fit.height;
        bool oneLine = style_.numberOfLines == 1;
        // Ellipsizing is used only in a truncate mode, when lines are cut off or the style asks
        // for one line, and only when there is a wrap width.
        if (ellipsis != PANGO_ELLIPSIZE_NONE && (cut || oneLine) && width_ > 0) {
            // Pango ellipsizes the last line that fits when told the number of lines; the
            // layout stays so for as long as it is drawn in boxes of this height.
            pango_layout_set_ellipsize(layout_, ellipsis);
            // A negative height tells Pango a number of lines, and it ellipsizes the last of them.
            pango_layout_set_height(layout_, -std::max(1, fit.lines));
            truncatedFor_ = rect.height();
            countShaping();
        }
    }
    cairo_save(cr);
    if (cut && !truncatedFor_) {
        // Lines that do not fit are left out, not cut through.
        cairo_rectangle(cr, rect.x() - 2, rect.y(), rect.width() + 4, shownHeight);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    // The layout is drawn from the rect's top-left corner, so the text sits at the top of the
    // rect.
    cairo_move_to(cr, rect.x(), rect.y());
    pango_cairo_show_layout(cr, layout_);
    cairo_restore(cr);
}

}  // namespace pf
