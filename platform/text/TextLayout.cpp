/*
 * Builds TextLayout on a ShapedText and adds tail truncation and height helpers around it. A
 * TextLayout counts its visible lines once, at construction, and passes that count to every draw.
 * cutToLines tries cut points from the end of the last allowed line backwards, reshaping the text
 * with a trailing "…" each time, and keeps the first that fits. twoLineHeight shapes or measures
 * the text and caps the result at two lines of the font.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/PlainText.h"

namespace pf {

TextLayout::TextLayout(const AttributedString& text, Size box) : TextLayout(ShapedText::create(text, box.width), box.height)
{
}

// shaped_ is declared before visibleLines_, so it is already set when linesFitting is called here.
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

AttributedString tailTruncated(const AttributedString& text, std::size_t kept)
{
    AttributedString cut = text;
    kept = std::min(kept, text.length());
    // After this the "…" sits alone at unit kept, with everything after it gone.
    cut.replaceCharacters({kept, text.length() - kept}, "…");
    // Only the "…" unit loses a placeholder, so it draws as a character even when the first cut
    // character was a placeholder.
    cut.removePlaceholder({kept, 1});
    return cut;
}

std::optional<TailCut> cutToLines(const ShapedText& shaped, std::size_t lines)
{
    if (lines == 0 || shaped.lines().size() <= lines)
        return std::nullopt;
    const AttributedString& text = shaped.text();
    const std::u16string_view units = text.units();
    // The end is clamped to the text, so a range reaching past the units cannot index past them
    // below.
    const std::size_t lineEnd = std::min(shaped.lines()[lines - 1].range.end(), units.size());
    // Where a cut may fall: the end of the last line shown, then the start of each character
    // before it, nearest first. Mostly the first or second fits: the "…" is about a
    // character wide.
    std::vector<std::size_t> cuts;
    for (const TextRange& character : utf16::composedCharacterRanges(units.substr(0, lineEnd)))
        cuts.push_back(character.location);
    cuts.push_back(lineEnd);
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u3000'; };
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        const std::size_t kept = *it;
        // A cut right after a blank is passed over, so the "…" never follows whitespace; e.g. "ab
        // cd" tries "ab " and keeps "ab".
        if (kept > 0 && blank(units[kept - 1]))
            continue;
        auto cut = ShapedText::create(tailTruncated(text, kept), shaped.width());
        if (cut->lines().size() <= lines)
            return TailCut{kept, std::move(cut)};
    }
    // When no cut fits, the text becomes the "…" alone.
    return TailCut{0, ShapedText::create(tailTruncated(text, 0), shaped.width())};
}

namespace {

AttributedString withDefaultFont(const AttributedString& text, const std::shared_ptr<Font>& font)
{
    AttributedString filled = text;
    // Only stretches with no font get the default; their attributes are otherwise left as they
    // are.
    for (std::size_t i = 0; i < text.length(); i = text.runEnd(i))
        if (!text.attributesAt(i).font)
            filled.setFont(font, {i, text.runEnd(i) - i});
    return filled;
}

}  // namespace

double twoLineHeight(const AttributedString& text, const std::shared_ptr<Font>& font, double width)
{
    const auto shaped = ShapedText::create(withDefaultFont(text, font), width);
    if (shaped->lines().empty())
        return 0;
    const TextLine& last = shaped->lines().back();
    // The foot of the last line, rounded up to whole points, is capped at twice the font's line
    // height.
    return std::min(std::ceil(last.baseline + last.descent), 2 * font->lineHeight());
}

double twoLineHeight(const std::string& text, const std::shared_ptr<Font>& font, double width)
{
    if (text.empty())
        return 0;
    return std::min(plaintext::boundingSize(text, font, {width, 999}).height, 2 * font->lineHeight());
}

}  // namespace pf
