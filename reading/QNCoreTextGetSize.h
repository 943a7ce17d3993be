#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "reading/QNCoreTextRegularMatch.h"

// Measures content segments: each gets the rectangle (0, 0, width, height of its kind).
class QNCoreTextGetSize {
public:
    // Picture id to its size in pixels.
    using ImageSizes = std::map<std::string, pf::Size>;

    // Converts the server's "w" + id / "h" + id dictionary; none when no key qualifies.
    static std::optional<ImageSizes> coreTextImageHWsFromServerImageWHs(const std::optional<pf::Json>& serverImageWHs);

    static QNCoreTextRegularMatch::Segments& regularMatchArrayHadHeightFromRegularMatchArray(
        QNCoreTextRegularMatch::Segments& segments, const std::optional<ImageSizes>& imageWHs, const std::shared_ptr<pf::Font>& font,
        double lineSpace, double width);
    // The topic body's measure: system font 17, line spacing 6, width 300.
    static QNCoreTextRegularMatch::Segments& regularMatchArrayHadHeightFromRegularMatchArray(
        QNCoreTextRegularMatch::Segments& segments, const std::optional<ImageSizes>& imageWHs);

    static pf::Size coreTextSizeFromCoreText(const QNCoreText& coreText, const std::optional<ImageSizes>& imageWHs,
                                            const std::shared_ptr<pf::Font>& font, double lineSpace, double width);
};
