/*
 * Measures content segments for layout. coreTextImageHWsFromServerImageWHs turns the server's
 * paired "h<id>" and "w<id>" entries into a map from id to size. coreTextSizeFromCoreText gives
 * each segment kind a height at a given width. The array overloads write those sizes into each
 * segment's rect in place; the short overload uses a 17-point system font, line space 6 and width
 * 300.
 */
#include "reading/QNCoreTextGetSize.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Utf16.h"
#include "reading/QNRichTextView.h"

std::optional<QNCoreTextGetSize::ImageSizes> QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(
    const std::optional<pf::Json>& serverImageWHs)
{
    std::optional<ImageSizes> sizes;
    if (!serverImageWHs || !serverImageWHs->is_object())
        return sizes;
    // For example, {"h12": 200, "w12": 400} yields the entry "12" → {400, 200}. The width is
    // looked up under the matching "w" key.
    for (const auto& [key, value] : serverImageWHs->items()) {
        // "h" + one character is skipped: ids of one digit have no size.
        if (key.empty() || key[0] != 'h' || pf::utf16::length(key) < 3)
            continue;
        const std::string id = key.substr(1);
        const auto height = static_cast<double>(pf::json::intValue(value));
        const auto width = static_cast<double>(pf::json::intValue(*serverImageWHs, "w" + id));
        // The optional is filled only once a key qualifies, so input with no size keys returns
        // nullopt rather than an empty map.
        if (!sizes)
            sizes.emplace();
        (*sizes)[id] = {width, height};
    }
    return sizes;
}

pf::Size QNCoreTextGetSize::coreTextSizeFromCoreText(const QNCoreText& coreText, const std::optional<ImageSizes>& imageWHs,
                                                     const std::shared_ptr<pf::Font>& font, double lineSpace, double width)
{
    switch (coreText.kind) {
    case QNCoreText::Text: {
        const double length = static_cast<double>(pf::utf16::length(coreText.string));
        // The height limit grows with text length, at 500 plus 14 per UTF-16 unit; 100 units
        // allows 1900.
        pf::Rect r = QNRichTextView::boundingRectWithSize({width, 500 + 14 * length}, font, coreText.string, lineSpace);
        return {width, std::floor(r.height())};
    }
    case QNCoreText::Picture: {
        const std::size_t n = pf::utf16::length(coreText.string);
        // The id is cut from UTF-16 offset 5 of the tag. A tag of six units or fewer gives an
        // empty id, which finds no size.
        const std::string id = n > 6 ? pf::utf16::substring(coreText.string, {5, n - 6}) : std::string();
        // Without a size map, or when the id has no size, a 60-point placeholder height is used.
        if (!imageWHs)
            return {width, 60};
        auto it = imageWHs->find(id);
        if (it == imageWHs->end())
            return {width, 60};
        const double w = it->second.width, h = it->second.height;
        // A size the server got wrong (no width, a negative side) shows no picture area rather
        // than an endless or negative one.
        if (!(w > 0) || !(h > 0))
            return {width, 0};
        // The picture is scaled down to the width with its aspect kept, and its height is capped
        // at three times the shown width. A 600×900 picture at width 300 gives 450; a 100×1000
        // picture gives 300.
        const double shown = std::floor(std::min(w, width));
        const double tall = std::floor(h / w * shown);
        return {width, std::max(0.0, std::min(tall, 3 * shown))};
    }
    // Voice segments match the 44-point player, and portal cards are fixed at 60.
    case QNCoreText::Voice:
        return {width, 44};
    case QNCoreText::PortalLink:
        return {width, 60};
    default:
        return {width, 0};
    }
}

QNCoreTextRegularMatch::Segments& QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
    QNCoreTextRegularMatch::Segments& segments, const std::optional<ImageSizes>& imageWHs, const std::shared_ptr<pf::Font>& font,
    double lineSpace, double width)
{
    for (auto& segment : segments) {
        // Null entries are skipped. The width stored is always the full given width; only the
        // height varies by kind.
        if (!segment)
            continue;
        pf::Size size = coreTextSizeFromCoreText(*segment, imageWHs, font, lineSpace, width);
        segment->rect = {0, 0, size.width, size.height};
    }
    return segments;
}

QNCoreTextRegularMatch::Segments& QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
    QNCoreTextRegularMatch::Segments& segments, const std::optional<ImageSizes>& imageWHs)
{
    return regularMatchArrayHadHeightFromRegularMatchArray(segments, imageWHs, pf::Font::systemFontOfSize(17), 6, 300);
}
