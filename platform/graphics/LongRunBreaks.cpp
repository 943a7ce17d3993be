#include "platform/graphics/LongRunBreaks.h"

#include "platform/graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace pf {

namespace {

// Shorter runs cost Pango little however they wrap: only a longer stretch without a blank or
// a wide (CJK) character is looked at closely.
constexpr std::size_t kLongRunCharacters = 64;

// Where the breaks of an edited text are kept, the text after the last of them is left to
// Pango: a run there of up to this many characters costs it little.
constexpr std::size_t kUnmeasuredTailCharacters = 512;

// How far before an edit a kept break must lie: the widths of the characters before a line's
// start and its break opportunity depend on a few characters around it only.
constexpr std::size_t kEditMarginBytes = 128;

bool mayHoldLongRun(const char* text, std::size_t longest = kLongRunCharacters)
{
    std::size_t run = 0;
    for (const char* p = text; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_isspace(c) || g_unichar_iswide(c))
            run = 0;
        else if (++run > longest)
            return true;
    }
    return false;
}

bool wrapsAtWordsThenCharacters(PangoLayout* layout)
{
    return pango_layout_get_width(layout) > 0 && pango_layout_get_wrap(layout) == PANGO_WRAP_WORD_CHAR &&
           pango_layout_get_ellipsize(layout) == PANGO_ELLIPSIZE_NONE;
}

bool plainAscii(const char* begin, const char* end)
{
    return std::all_of(begin, end, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

std::vector<std::size_t> LongRunBreaks::keptBreaks(const char* text, std::size_t bytes, const LongRunBreaks& previous)
{
    if (previous.inserted_.empty())
        return {};
    const std::string& before = previous.source_;
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), text, text + bytes).first - before.begin());
    if (common < kEditMarginBytes)
        return {};
    const std::size_t safe = common - kEditMarginBytes;
    // Only an edit of plain ASCII is known to leave the lines before it alone: it brings no
    // right-to-left text, and no script that a leading run of digits or marks would take on.
    if (!plainAscii(text + common, text + bytes) || !plainAscii(before.data() + common, before.data() + before.size()))
        return {};
    const char* strong = text;
    for (; strong < text + safe; strong = g_utf8_next_char(strong)) {
        const GUnicodeScript script = g_unichar_get_script(g_utf8_get_char(strong));
        if (script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_INHERITED &&
            script != G_UNICODE_SCRIPT_UNKNOWN)
            break;
    }
    if (strong >= text + safe)
        return {};
    const auto end = std::upper_bound(previous.inserted_.begin(), previous.inserted_.end(), safe);
    return {previous.inserted_.begin(), end};
}

LongRunBreaks LongRunBreaks::apply(PangoLayout* layout, const LongRunBreaks& previous)
{
    if (!wrapsAtWordsThenCharacters(layout))
        return {};
    const char* text = pango_layout_get_text(layout);
    const std::size_t bytes = std::strlen(text);
    const std::vector<std::size_t> kept = keptBreaks(text, bytes, previous);
    if (kept.empty() || mayHoldLongRun(text + kept.back(), kUnmeasuredTailCharacters))
        return apply(layout);
    return insert(layout, text, bytes, kept);
}

LongRunBreaks LongRunBreaks::apply(PangoLayout* layout)
{
    LongRunBreaks breaks;
    const long lineWidth = pango_layout_get_width(layout);
    if (!wrapsAtWordsThenCharacters(layout) || !mayHoldLongRun(pango_layout_get_text(layout)))
        return breaks;

    // The characters' widths and break opportunities, from the text shaped on unwrapped lines.
    countShaping();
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

    std::vector<std::size_t> cutBytes;
    cutBytes.reserve(cuts.size());
    for (std::size_t cut : cuts)
        cutBytes.push_back(byteOf[cut]);
    breaks = insert(layout, text, bytes, cutBytes);
    g_object_unref(probe);
    return breaks;
}

LongRunBreaks LongRunBreaks::insert(PangoLayout* layout, const char* text, std::size_t bytes,
                                    const std::vector<std::size_t>& cuts)
{
    LongRunBreaks breaks;
    breaks.source_.assign(text, bytes);
    std::string broken;
    broken.reserve(bytes + cuts.size() * kSpaceBytes);
    std::size_t from = 0;
    for (std::size_t at : cuts) {
        broken.append(text + from, at - from);
        broken.append("\u200B");
        breaks.inserted_.push_back(at);
        from = at;
    }
    broken.append(text + from, bytes - from);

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
