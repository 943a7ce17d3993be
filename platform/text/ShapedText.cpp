/*
 * Shapes an attributed string once with Pango at a fixed width and keeps the result for measuring
 * and drawing. The constructor converts the UTF-16 units to UTF-8 and maps each unit boundary to a
 * byte offset. It turns each attribute run into Pango font and shape attributes and lets
 * LongRunBreaks alter the layout's text. It then walks the laid-out lines and glyph runs to fill
 * TextLine and GlyphRun records counted in UTF-16 units. Impl keeps the layout, its line pointers
 * and the adjusted byte offsets, which draw reuses to split glyph runs where the colour changes.
 */
#include "platform/text/ShapedText.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "platform/graphics/LongRunBreaks.h"
#include "platform/graphics/PangoContext.h"

namespace pf {

namespace {

// Non-finite input gives 0, and the clamp to ±1e6 points keeps the product with PANGO_SCALE (1024)
// inside an int; e.g. 12.5 points gives 12800 units.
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

// Equal pointers (both null included) match; otherwise both must be set and their fonts must
// compare equal by value.
bool sameFont(const std::shared_ptr<Font>& a, const std::shared_ptr<Font>& b)
{
    return a == b || (a && b && *a == *b);
}

// The attributes that decide where glyphs go; colours and custom attributes only decorate.
bool sameShaping(const TextAttributes& a, const TextAttributes& b)
{
    return sameFont(a.font, b.font) && a.placeholder == b.placeholder;
}

}  // namespace

// The destructor drops the layout reference held here; the pointers in lines belong to that layout
// and are only valid while it lives.
struct ShapedText::Impl {
    PangoLayout* layout = nullptr;
    std::vector<PangoLayoutLine*> lines;  // owned by the layout, which never changes again
    std::vector<std::size_t> byteOf;      // unit boundary to byte offset in the layout's text
    ~Impl()
    {
        if (layout)
            g_object_unref(layout);
    }
};

std::shared_ptr<const ShapedText> ShapedText::create(const AttributedString& text, double width)
{
    return std::shared_ptr<const ShapedText>(new ShapedText(text, width));
}

ShapedText::ShapedText(const AttributedString& text, double width)
    : impl_(std::make_unique<Impl>()), text_(text), width_(width)
{
    countShaping();
    const std::u16string& units = text.units();
    const std::string utf8 = utf16::toUtf8(units);
    // There are units.size() + 1 entries, so byteOf[end] below is valid even for the run ending at
    // the last unit.
    impl_->byteOf = utf16::byteOffsets(units);
    std::vector<std::size_t>& byteOf = impl_->byteOf;

    PangoLayout* layout = newPangoLayout();
    impl_->layout = layout;
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    PangoAttrList* list = pango_attr_list_new();
    // A word broken at the line end is broken as it stands: an added hyphen would take the
    // place of a letter the box measured.
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    // Each pass covers units i to text.runEnd(i) with the attributes found at i, then moves i to
    // that end.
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
        if (a.placeholder) {
            const Placeholder& p = *a.placeholder;
            // Pango's y grows downward, so the box starts at minus the ascent; e.g. ascent 10,
            // descent 4 and width 20 give y -10240, height 14336 and width 20480 units. A negative
            // total height is clamped to 0.
            PangoRectangle logical{0, -pangoUnits(p.ascent), pangoUnits(p.width),
                                   std::max(0, pangoUnits(p.ascent + p.descent))};
            insert(pango_attr_shape_new(&logical, &logical));
        }
        i = end;
    }
    // The layout keeps its own reference to the list, so the local reference is released right
    // after.
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    // Only the first character's paragraph style counts; without one, spacing stays 0 and lines
    // wrap at words, breaking inside a word only when it cannot fit a line.
    if (text.length() > 0 && text.attributesAt(0).paragraph) {
        const ParagraphStyle& style = *text.attributesAt(0).paragraph;
        // A non-finite spacing falls back to 0, and lineSpacing() reports the same value.
        lineSpacing_ = std::isfinite(style.lineSpacing) ? style.lineSpacing : 0;
        pango_layout_set_spacing(layout, pangoUnits(lineSpacing_));
        pango_layout_set_wrap(layout, style.breakAtAnyCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // The first character's font also becomes the layout's default, for text that has no font
    // attribute of its own.
    if (text.length() > 0 && text.attributesAt(0).font)
        pango_layout_set_font_description(layout, text.attributesAt(0).font->description());
    // At least 1 unit, so a zero, negative or non-finite width never becomes Pango's -1, which
    // turns wrapping off.
    pango_layout_set_width(layout, std::max(1, pangoUnits(width)));
    // The layout's text may get break opportunities of its own: the units keep pointing at
    // their characters in it.
    const LongRunBreaks breaks = LongRunBreaks::apply(layout);
    // From here on byteOf holds offsets into the layout's own text, shifted past the inserted
    // breaks; draw reads it that way too.
    for (std::size_t& byte : byteOf)
        byte = breaks.toLayout(byte);
    // The layout's text is the UTF-8 bytes plus kSpaceBytes for each inserted break.
    const std::size_t layoutBytes = utf8.size() + breaks.inserted().size() * LongRunBreaks::kSpaceBytes;
    // Byte offset of a character back to its unit (Pango only reports character boundaries).
    // Forward order, so that the end of a surrogate pair maps to the unit after the pair; an
    // added break stands for the character after it.
    std::vector<std::size_t> unitOf(layoutBytes + 1, units.size());
    for (std::size_t i = 0; i <= units.size(); ++i)
        unitOf[byteOf[i]] = i;
    for (std::size_t at : breaks.inserted())
        unitOf[breaks.toLayout(at) - LongRunBreaks::kSpaceBytes] = unitOf[breaks.toLayout(at)];

    // An empty text ends with no lines at all, so linesFitting returns 0 and draw shows nothing.
    if (units.empty())
        return;

    const char* layoutText = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        TextLine out;
        // Extents are in Pango units with logical.y at the line top, so ascent is baseline minus
        // top and descent is bottom minus baseline, both positive for an ordinary line.
        const double baseline = points(pango_layout_iter_get_baseline(iter));
        out.baseline = baseline;
        out.x = points(logical.x);
        out.width = points(logical.width);
        out.ascent = baseline - points(logical.y);
        out.descent = points(logical.y + logical.height) - baseline;
        // Both line ends are clamped to layoutBytes before the lookup, so unitOf is never read
        // past its last entry.
        const auto lineStart = static_cast<std::size_t>(line->start_index);
        const auto lineEnd = lineStart + static_cast<std::size_t>(line->length);
        out.range = {unitOf[std::min(lineStart, layoutBytes)],
                     unitOf[std::min(lineEnd, layoutBytes)] - unitOf[std::min(lineStart, layoutBytes)]};

        // Runs come in visual order, left to right; positions inside a run are asked of the
        // run's own glyphs, since asking the line walks the whole text from its start.
        int runX = 0;
        for (GSList* l = line->runs; l; l = l->next) {
            auto* run = static_cast<PangoLayoutRun*>(l->data);
            PangoRectangle runLogical;
            // Ascent and descent come from these glyphs' own logical extents, so runs in different
            // fonts on one line can differ.
            pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr, &runLogical);
            const double ascent = -points(runLogical.y);
            const double descent = points(runLogical.y + runLogical.height);
            const int runWidth = pango_glyph_string_get_width(run->glyphs);
            const auto runStart = static_cast<std::size_t>(run->item->offset);
            const auto runEnd = runStart + static_cast<std::size_t>(run->item->length);
            // Returns x in Pango units from the run's left edge. A byte at or past the run's end
            // gives the full run width.
            auto xAt = [&](std::size_t byte) {
                if (byte >= runEnd)
                    return runWidth;
                int x = 0;
                // FALSE asks for the leading edge of the character at that byte; in a
                // right-to-left run x falls as the byte rises.
                pango_glyph_string_index_to_x(run->glyphs, const_cast<char*>(layoutText + runStart), run->item->length,
                                              &run->item->analysis, static_cast<int>(byte - runStart), FALSE, &x);
                return x;
            };
            // Split the glyph run where the character attributes change, so that a custom
            // attribute (a link, a placeholder) covers whole pieces.
            std::size_t u = unitOf[std::min(runStart, layoutBytes)];
            const std::size_t uEnd = unitOf[std::min(runEnd, layoutBytes)];
            while (u < uEnd) {
                // A piece ends at the next attribute change or at the run's end, whichever is
                // first; e.g. run units 4 to 10 with a change at 7 give pieces 4–7 and 7–10.
                const std::size_t pieceEnd = std::min(text.runEnd(u), uEnd);
                const int x0 = xAt(byteOf[u]);
                const int x1 = xAt(byteOf[pieceEnd]);
                GlyphRun piece;
                piece.range = {u, pieceEnd - u};
                // In a right-to-left run x1 is below x0, so min picks the piece's left edge and
                // fabs keeps its width positive.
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
            // Runs come left to right, so the summed widths place each piece from the line's left
            // end.
            runX += runWidth;
        }
        lines_.push_back(std::move(out));
        // impl_->lines stays parallel to lines_, index for index; draw reads both with the same
        // index.
        impl_->lines.push_back(line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

ShapedText::~ShapedText() = default;

// Counts from the top while each line's foot (baseline plus descent) passes lineFitsHeight against
// the box height; the first line that fails ends the count. A non-finite height counts as 0.
std::size_t ShapedText::linesFitting(double height) const
{
    const double boxHeight = std::isfinite(height) ? height : 0;
    std::size_t n = 0;
    while (n < lines_.size() && lineFitsHeight(lines_[n].baseline + lines_[n].descent, boxHeight))
        ++n;
    return n;
}

// The cheap checks come first: the exact width, the characters, then the first character's
// paragraph style, the only one that shapes.
bool ShapedText::shapes(const AttributedString& text, double width) const
{
    if (width != width_ || text.units() != text_.units())
        return false;
    if (text.length() > 0 && text.attributesAt(0).paragraph != text_.attributesAt(0).paragraph)
        return false;
    // Attribute objects are shared over long stretches: compare each pair of objects once.
    const TextAttributes* lastA = nullptr;
    const TextAttributes* lastB = nullptr;
    for (std::size_t i = 0; i < text.length(); ++i) {
        const TextAttributes* a = &text.attributesAt(i);
        const TextAttributes* b = &text_.attributesAt(i);
        // Only a repeat of the immediately preceding pair is skipped; a pair met again after
        // others is compared again.
        if (a == lastA && b == lastB)
            continue;
        if (!sameShaping(*a, *b))
            return false;
        lastA = a;
        lastB = b;
    }
    return true;
}

// The source current at entry is kept as the plain colour and set back at the end, so drawing
// leaves the context's source as it found it.
void ShapedText::draw(cairo_t* cr, Point origin, std::size_t count, const AttributedString& colours) const
{
    count = std::min(count, lines_.size());
    if (!cr || count == 0)
        return;
    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    // This reference keeps the plain source alive across the colour changes below; it is released
    // at the end.
    cairo_pattern_t* plain = cairo_pattern_reference(cairo_get_source(cr));
    const char* layoutText = pango_layout_get_text(impl_->layout);
    const std::vector<std::size_t>& byteOf = impl_->byteOf;
    const std::size_t length = std::min(colours.length(), text_.length());

    std::optional<std::optional<Color>> current;  // none until the first piece is drawn
    bool sourceIsPlain = true;
    // The source changes only when the colour does. The outer optional separates nothing-drawn-yet
    // from no colour, so the first uncoloured piece keeps the plain source untouched.
    auto useColour = [&](const std::optional<Color>& colour) {
        if (current && *current == colour)
            return;
        current = colour;
        if (colour) {
            cairo_set_source_rgba(cr, colour->r, colour->g, colour->b, colour->a);
            sourceIsPlain = false;
        } else if (!sourceIsPlain) {
            cairo_set_source(cr, plain);
            sourceIsPlain = true;
        }
    };
    auto show = [&](PangoGlyphItem* item, double x, double baseline) {
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_glyph_item(cr, layoutText, item);
    };

    for (std::size_t i = 0; i < count; ++i) {
        const TextLine& line = lines_[i];
        const double baseline = origin.y + line.baseline;
        // Glyphs may stand a little outside the line's box: a margin keeps their edges.
        const double margin = (line.ascent + line.descent) / 2;
        // E.g. ascent 12 and descent 4 give a margin of 8, so the line is drawn while any of
        // baseline−20 to baseline+12 meets the clip.
        if (baseline + line.descent + margin < clipY0 || baseline - line.ascent - margin > clipY1)
            continue;
        double x = origin.x + line.x;
        for (GSList* l = impl_->lines[i]->runs; l; l = l->next) {
            auto* run = static_cast<PangoGlyphItem*>(l->data);
            const double runWidth = points(pango_glyph_string_get_width(run->glyphs));
            // A run off the clip still moves x on, since run positions are known only by summing
            // the widths before them.
            if (x > clipX1 || x + runWidth < clipX0) {
                x += runWidth;
                continue;
            }
            // The pieces of one colour within the run, in text order.
            const std::size_t runStart = static_cast<std::size_t>(run->item->offset);
            const std::size_t runEnd = runStart + static_cast<std::size_t>(run->item->length);
            // A binary search works because byteOf never decreases; a byte between two boundaries
            // maps to the later one.
            auto unitAt = [&](std::size_t byte) {
                return static_cast<std::size_t>(std::lower_bound(byteOf.begin(), byteOf.end(), byte) - byteOf.begin());
            };
            // Clamped to the shorter of the two texts, so a colours string shorter than this text
            // leaves the rest uncoloured.
            const std::size_t u0 = std::min(unitAt(runStart), length);
            const std::size_t u1 = std::min(unitAt(runEnd), length);
            std::vector<std::pair<std::size_t, const std::optional<Color>*>> pieces;  // start, colour
            // Neighbouring attribute stretches of equal colour join one piece, so only a real
            // colour change can split the run.
            for (std::size_t u = u0; u < u1;) {
                const TextAttributes* a = &colours.attributesAt(u);
                if (pieces.empty() || !(*pieces.back().second == a->color))
                    pieces.emplace_back(u, &a->color);
                // Skips the rest of this attribute object's stretch, matched by address.
                while (u < u1 && &colours.attributesAt(u) == a)
                    ++u;
            }
            // An odd bidi level means right-to-left; such runs, and runs of a single colour, are
            // drawn whole in the first piece's colour.
            const bool rightToLeft = run->item->analysis.level % 2 != 0;
            if (pieces.size() <= 1 || rightToLeft) {
                useColour(pieces.empty() ? std::optional<Color>() : *pieces.front().second);
                show(run, x, baseline);
                x += runWidth;
                continue;
            }
            // pango_glyph_item_split returns the front part and leaves the rest in its argument,
            // so each `at` is measured from rest's current start.
            PangoGlyphItem* rest = pango_glyph_item_copy(run);
            double px = x;
            std::size_t p = 0;
            for (; p + 1 < pieces.size(); ++p) {
                const int at = static_cast<int>(byteOf[pieces[p + 1].first]) - rest->item->offset;
                PangoGlyphItem* piece = at > 0 && at < rest->item->length
                                            ? pango_glyph_item_split(rest, layoutText, at)
                                            : nullptr;
                if (!piece)
                    break;  // a colour change inside a cluster: the cluster keeps one colour
                useColour(*pieces[p].second);
                show(piece, px, baseline);
                px += points(pango_glyph_string_get_width(piece->glyphs));
                pango_glyph_item_free(piece);
            }
            // What remains, from the first piece not split off, takes that piece's colour.
            useColour(*pieces[p].second);
            show(rest, px, baseline);
            pango_glyph_item_free(rest);
            x += runWidth;
        }
    }
    // Restores the source found at entry, whatever colour the last piece set.
    cairo_set_source(cr, plain);
    cairo_pattern_destroy(plain);
}

}  // namespace pf
