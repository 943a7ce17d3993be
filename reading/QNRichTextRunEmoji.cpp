#include "reading/QNRichTextRunEmoji.h"

#include <cmath>
#include <map>

#include "platform/foundation/ProcessState.h"
#include "platform/text/Regex.h"
#include "platform/ui/Image.h"

std::vector<QNRichTextRunPtr> QNRichTextRunEmoji::runsForAttributedString(pf::AttributedString& string)
{
    static const auto regex = pf::Regex::compile(R"((\[f[0-1]{1}[0-9]{1}[0-9]{1}\]))", pf::Regex::CaseInsensitive);
    std::vector<QNRichTextRunPtr> runs;
    if (!regex)
        return runs;
    const auto matches = regex->matches(std::u16string_view(string.units()));
    std::vector<pf::TextRange> keys;
    keys.reserve(matches.size());
    std::size_t shift = 0;
    for (const auto& match : matches) {
        auto run = std::make_shared<QNRichTextRunEmoji>();
        run->text = pf::utf16::toUtf8(pf::utf16::substring(string.units(), match.range));
        // Where the placeholder stands once every key before it has shrunk to one character.
        run->range = {match.range.location - shift, 1};
        run->drawSelf = true;
        // The key's first character is decorated; the placeholder takes its attributes.
        run->decorateToAttributedString(string, {match.range.location, 1});
        shift += match.range.length - 1;
        keys.push_back(match.range);
        runs.push_back(run);
    }
    // All keys are replaced in one pass: replacing them one by one moves the rest of the text
    // at every key, which a post made only of keys pays for quadratically.
    string.replaceCharacters(keys, kPlaceholder);
    return runs;
}

namespace {

// Each face scaled once to the pixel size it is painted at, so that painting it is a copy of
// pixels, not a resampling of the 72-pixel picture at every drawing.
pf::ImagePtr prescaledFace(const pf::ImagePtr& picture, int pixels)
{
    struct Key {
        const pf::Image* picture;
        int pixels;
        auto operator<=>(const Key&) const = default;
    };
    // The picture is held with its scaled copy, so its address is not reused while kept.
    static std::map<Key, std::pair<pf::ImagePtr, pf::ImagePtr>> faces;
    static const bool resets = [] {
        pf::ProcessState::onReset("QNRichTextRunEmoji.prescaledFaces", [] { faces.clear(); });
        return true;
    }();
    (void)resets;
    auto found = faces.find({picture.get(), pixels});
    if (found != faces.end())
        return found->second.second;
    // The panel offers 106 faces; a text drawn at a few scales stays well inside the bound.
    if (faces.size() >= 1024)
        faces.clear();
    pf::ImagePtr scaled = picture->resized({static_cast<double>(pixels), static_cast<double>(pixels)}, 1);
    faces.emplace(Key{picture.get(), pixels}, std::make_pair(picture, scaled));
    return scaled;
}

}  // namespace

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
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double pixels = side * m.xx;
    if (m.xy == 0 && m.yx == 0 && m.xx == m.yy && pixels >= 1 && pixels <= 4096) {
        // Upright and evenly scaled, as every screen draws: the face is painted pixel for
        // pixel at the nearest whole device pixel.
        const int n = static_cast<int>(std::lround(pixels));
        double x = 0, y = 0;
        cairo_user_to_device(cr, &x, &y);
        x = std::round(x);
        y = std::round(y);
        pf::ImagePtr face = prescaledFace(image, n);
        cairo_identity_matrix(cr);
        if (face && face->surface()) {
            cairo_set_source_surface(cr, face->surface(), x, y);
            cairo_rectangle(cr, x, y, n, n);
            cairo_fill(cr);
        }
    } else {
        image->draw(cr, pf::Rect(0, 0, side, side));
    }
    cairo_restore(cr);
}
