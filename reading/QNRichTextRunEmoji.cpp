#include "reading/QNRichTextRunEmoji.h"

#include "platform/text/Regex.h"
#include "platform/ui/Image.h"

std::vector<QNRichTextRunPtr> QNRichTextRunEmoji::runsForAttributedString(pf::AttributedString& string)
{
    static const auto regex = pf::Regex::compile(R"((\[f[0-1]{1}[0-9]{1}[0-9]{1}\]))", pf::Regex::CaseInsensitive);
    std::vector<QNRichTextRunPtr> runs;
    if (!regex)
        return runs;
    const auto matches = regex->matches(std::u16string_view(string.units()));
    std::size_t shift = 0;
    for (const auto& match : matches) {
        const std::size_t at = match.range.location - shift;
        const std::size_t n = match.range.length;
        auto run = std::make_shared<QNRichTextRunEmoji>();
        run->text = pf::utf16::toUtf8(pf::utf16::substring(string.units(), {at, n}));
        run->range = {at, 1};
        run->drawSelf = true;
        run->decorateToAttributedString(string, {at, 1});
        string.replaceCharacters({at, n}, " ");
        shift += n - 1;
        runs.push_back(run);
    }
    return runs;
}

void QNRichTextRunEmoji::drawRunWithRect(cairo_t* cr, const pf::Rect& rect)
{
    if (!cr || pf::utf16::length(text) < 2)
        return;
    const std::string name = pf::utf16::substring(text, {1, pf::utf16::length(text) - 2}) + ".png";
    pf::ImagePtr image = pf::Image::named(name);
    if (!image)
        return;
    const double side = rect.width();
    // The context is y-up; pictures are drawn y-down, so flip locally around the square.
    cairo_save(cr);
    cairo_translate(cr, rect.x(), rect.y() - side / 4 + side);
    cairo_scale(cr, 1, -1);
    image->draw(cr, pf::Rect(0, 0, side, side));
    cairo_restore(cr);
}
