#include "platform/graphics/LongRunBreaks.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace pf {

namespace {

// Shorter runs cost Pango little however they wrap: only a longer stretch without a blank or
// a wide (CJK) character is looked at closely.
constexpr std::size_t kLongRunCharacters = 64;

bool mayHoldLongRun(const char* text)
{
    std::size_t run = 0;
    for (const char* p = text; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_isspace(c) || g_unichar_iswide(c))
            run = 0;
        else if (++run > kLongRunCharacters)
            return true;
    }
    return false;
}

// Where the lines of an unbroken run [start, end) end when each is filled by characters from
// a line of its own, as Pango fills them: as many whole characters as fit, at least one; a
// blank before a break hangs past the line's end.
std::vector<std::size_t> lineStartsInRun(std::size_t start, std::size_t end, const std::vector<int>& widths,
                                         const PangoLogAttr* attrs, long lineWidth)
{
    auto fill = [&](std::size_t from) {
        long width = 0;
        std::size_t fitting = 0;  // the last character boundary that fits
        for (std::size_t k = from; k < end; ++k) {
            width += widths[k];
            if (!attrs[k + 1].is_char_break && k + 1 < end)
                continue;
            if (width - (attrs[k].is_white ? widths[k] : 0) > lineWidth)
                return fitting > from ? fitting : k + 1;
            fitting = k + 1;
        }
        return end;
    };
    std::vector<std::size_t> starts;
    for (std::size_t at = fill(start); at < end; at = fill(at))
        starts.push_back(at);
    return starts;
}

}  // namespace

std::size_t LongRunBreaks::toLayout(std::size_t byte) const
{
    const auto before = std::upper_bound(inserted_.begin(), inserted_.end(), byte) - inserted_.begin();
    return byte + static_cast<std::size_t>(before) * kSpaceBytes;
}

LongRunBreaks LongRunBreaks::apply(PangoLayout* layout)
{
    LongRunBreaks breaks;
    const long lineWidth = pango_layout_get_width(layout);
    if (lineWidth <= 0 || pango_layout_get_wrap(layout) != PANGO_WRAP_WORD_CHAR ||
        pango_layout_get_ellipsize(layout) != PANGO_ELLIPSIZE_NONE || !mayHoldLongRun(pango_layout_get_text(layout)))
        return breaks;

    // The characters' widths and break opportunities, from the text shaped on unwrapped lines.
    PangoLayout* probe = pango_layout_copy(layout);
    pango_layout_set_width(probe, -1);
    const char* text = pango_layout_get_text(probe);
    const std::size_t bytes = std::strlen(text);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(probe, &attrCount);
    const auto characters = static_cast<std::size_t>(std::max(attrCount, 1) - 1);
    std::vector<std::size_t> byteOf;
    byteOf.reserve(characters + 1);
    std::vector<std::size_t> characterAt(bytes + 1, 0);
    for (const char* p = text; *p; p = g_utf8_next_char(p)) {
        characterAt[static_cast<std::size_t>(p - text)] = byteOf.size();
        byteOf.push_back(static_cast<std::size_t>(p - text));
    }
    characterAt[bytes] = byteOf.size();
    byteOf.push_back(bytes);
    if (byteOf.size() != characters + 1) {
        g_object_unref(probe);
        return breaks;
    }
    std::vector<int> widths(characters, 0);
    std::vector<int> runWidths;
    bool rightToLeft = false;
    for (GSList* l = pango_layout_get_lines_readonly(probe); l && !rightToLeft; l = l->next) {
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            // Lines of mixed direction are ordered by Pango in ways this does not follow.
            if (run->item->analysis.level % 2 != 0) {
                rightToLeft = true;
                break;
            }
            runWidths.assign(static_cast<std::size_t>(run->item->num_chars), 0);
            pango_glyph_item_get_logical_widths(run, text, runWidths.data());
            std::copy(runWidths.begin(), runWidths.end(),
                      widths.begin() + static_cast<long>(characterAt[static_cast<std::size_t>(run->item->offset)]));
        }
    }

    std::vector<std::size_t> cuts;  // in characters
    if (!rightToLeft) {
        std::size_t runStart = 0;
        long runWidth = 0;
        for (std::size_t i = 0; i < characters; ++i) {
            runWidth += widths[i];
            if (i + 1 < characters && !attrs[i + 1].is_line_break && !attrs[i + 1].is_mandatory_break)
                continue;
            if (runWidth > 2 * lineWidth) {
                std::vector<std::size_t> starts = lineStartsInRun(runStart, i + 1, widths, attrs, lineWidth);
                // The run's first line is left for Pango to break: the run must not join the
                // end of the line before it, which a word a character wider than a line
                // never does.
                if (!starts.empty()) {
                    std::size_t first = starts.front() + 1;
                    while (first < i + 1 && !attrs[first].is_char_break)
                        ++first;
                    if (first < i + 1 && (starts.size() < 2 || first < starts[1]))
                        cuts.push_back(first);
                    cuts.insert(cuts.end(), starts.begin() + 1, starts.end());
                }
            }
            runStart = i + 1;
            runWidth = 0;
        }
    }
    if (cuts.empty()) {
        g_object_unref(probe);
        return breaks;
    }

    std::string broken;
    broken.reserve(bytes + cuts.size() * kSpaceBytes);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        const std::size_t at = byteOf[cut];
        broken.append(text + from, at - from);
        broken.append("\u200B");
        breaks.inserted_.push_back(at);
        from = at;
    }
    broken.append(text + from, bytes - from);
    g_object_unref(probe);

    PangoAttrList* list = pango_layout_get_attributes(layout);
    list = list ? pango_attr_list_copy(list) : pango_attr_list_new();
    for (auto it = breaks.inserted_.rbegin(); it != breaks.inserted_.rend(); ++it)
        pango_attr_list_update(list, static_cast<int>(*it), 0, static_cast<int>(kSpaceBytes));
    pango_layout_set_text(layout, broken.data(), static_cast<int>(broken.size()));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    return breaks;
}

}  // namespace pf
