#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "platform/graphics/PangoContext.h"

namespace pf {

namespace {

guint16 channel(double v)
{
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

int pangoUnits(double points)
{
    if (!std::isfinite(points))
        return 0;
    return static_cast<int>(std::clamp(points, -1e6, 1e6) * PANGO_SCALE);
}

double points(int units)
{
    return static_cast<double>(units) / PANGO_SCALE;
}

}  // namespace

struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    int visibleLines = 0;
    ~Impl()
    {
        if (layout)
            g_object_unref(layout);
    }
};

TextLayout::TextLayout(const AttributedString& text, Size box) : impl_(std::make_unique<Impl>()), box_(box)
{
    const std::u16string& units = text.units();
    const std::string utf8 = utf16::toUtf8(units);
    const std::vector<std::size_t> byteOf = utf16::byteOffsets(units);
    // Byte offset of a character back to its unit (Pango only reports character boundaries).
    // Forward order, so that the end of a surrogate pair maps to the unit after the pair.
    std::vector<std::size_t> unitOf(utf8.size() + 1, units.size());
    for (std::size_t i = 0; i <= units.size(); ++i)
        unitOf[byteOf[i]] = i;

    PangoLayout* layout = newPangoLayout();
    impl_->layout = layout;
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    PangoAttrList* list = pango_attr_list_new();
    for (std::size_t i = 0; i < units.size();) {
        const std::size_t end = text.runEnd(i);
        const TextAttributes& a = text.attributesAt(i);
        const auto startByte = static_cast<guint>(byteOf[i]);
        const auto endByte = static_cast<guint>(byteOf[end]);
        auto insert = [&](PangoAttribute* attribute) {
            attribute->start_index = startByte;
            attribute->end_index = endByte;
            pango_attr_list_insert(list, attribute);
        };
        if (a.font)
            insert(pango_attr_font_desc_new(a.font->description()));
        if (a.color) {
            insert(pango_attr_foreground_new(channel(a.color->r), channel(a.color->g), channel(a.color->b)));
            // Pango reads an alpha of 0 as "not set"; the smallest value is as good as clear.
            insert(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(a.color->a))));
        }
        if (a.placeholder) {
            const Placeholder& p = *a.placeholder;
            PangoRectangle logical{0, -pangoUnits(p.ascent), pangoUnits(p.width),
                                   std::max(0, pangoUnits(p.ascent + p.descent))};
            insert(pango_attr_shape_new(&logical, &logical));
        }
        i = end;
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    if (text.length() > 0 && text.attributesAt(0).paragraph) {
        const ParagraphStyle& style = *text.attributesAt(0).paragraph;
        lineSpacing_ = std::isfinite(style.lineSpacing) ? style.lineSpacing : 0;
        pango_layout_set_spacing(layout, pangoUnits(lineSpacing_));
        pango_layout_set_wrap(layout, style.breakAtAnyCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (text.length() > 0 && text.attributesAt(0).font)
        pango_layout_set_font_description(layout, text.attributesAt(0).font->description());
    pango_layout_set_width(layout, std::max(1, pangoUnits(box.width)));

    if (units.empty())
        return;

    const double boxHeight = std::isfinite(box.height) ? box.height : 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        TextLine out;
        const double baseline = points(pango_layout_iter_get_baseline(iter));
        out.baseline = baseline;
        out.x = points(logical.x);
        out.width = points(logical.width);
        out.ascent = baseline - points(logical.y);
        out.descent = points(logical.y + logical.height) - baseline;
        // Lines that do not fit the box are left out, and so is everything after them.
        if (baseline + out.descent > boxHeight + 1e-6)
            break;
        const auto lineStart = static_cast<std::size_t>(line->start_index);
        const auto lineEnd = lineStart + static_cast<std::size_t>(line->length);
        out.range = {unitOf[std::min(lineStart, utf8.size())],
                     unitOf[std::min(lineEnd, utf8.size())] - unitOf[std::min(lineStart, utf8.size())]};

        // Runs come in visual order, left to right; positions inside a run are asked of the
        // run's own glyphs, since asking the line walks the whole text from its start.
        const char* layoutText = pango_layout_get_text(layout);
        int runX = 0;
        for (GSList* l = line->runs; l; l = l->next) {
            auto* run = static_cast<PangoLayoutRun*>(l->data);
            PangoRectangle runLogical;
            pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr, &runLogical);
            const double ascent = -points(runLogical.y);
            const double descent = points(runLogical.y + runLogical.height);
            const int runWidth = pango_glyph_string_get_width(run->glyphs);
            const auto runStart = static_cast<std::size_t>(run->item->offset);
            const auto runEnd = runStart + static_cast<std::size_t>(run->item->length);
            auto xAt = [&](std::size_t byte) {
                if (byte >= runEnd)
                    return runWidth;
                int x = 0;
                pango_glyph_string_index_to_x(run->glyphs, const_cast<char*>(layoutText + runStart), run->item->length,
                                              &run->item->analysis, static_cast<int>(byte - runStart), FALSE, &x);
                return x;
            };
            // Split the glyph run where the character attributes change, so that a custom
            // attribute (a link, a placeholder) covers whole pieces.
            std::size_t u = unitOf[std::min(runStart, utf8.size())];
            const std::size_t uEnd = unitOf[std::min(runEnd, utf8.size())];
            while (u < uEnd) {
                const std::size_t pieceEnd = std::min(text.runEnd(u), uEnd);
                const int x0 = xAt(byteOf[u]);
                const int x1 = xAt(byteOf[pieceEnd]);
                GlyphRun piece;
                piece.range = {u, pieceEnd - u};
                piece.offset = points(runX + std::min(x0, x1));
                piece.width = std::fabs(points(x1 - x0));
                piece.ascent = ascent;
                piece.descent = descent;
                if (const auto& p = text.attributesAt(u).placeholder) {
                    // A placeholder's box is what it asked for, whatever font it sits in.
                    piece.ascent = p->ascent;
                    piece.descent = p->descent;
                }
                out.runs.push_back(piece);
                u = pieceEnd;
            }
            runX += runWidth;
        }
        lines_.push_back(std::move(out));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    impl_->visibleLines = static_cast<int>(lines_.size());
}

TextLayout::~TextLayout() = default;

void TextLayout::draw(cairo_t* cr, Point origin) const
{
    if (!cr || lines_.empty())
        return;
    for (int i = 0; i < impl_->visibleLines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(impl_->layout, i);
        if (!line)
            break;
        const TextLine& l = lines_[static_cast<std::size_t>(i)];
        cairo_move_to(cr, origin.x + l.x, origin.y + l.baseline);
        pango_cairo_show_layout_line(cr, line);
    }
}

}  // namespace pf
