// Content markup (what other users write) through the segmenter, the measuring and the face
// table: segments cover the whole text in order, and every size is a real one.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Font.h"
#include "platform/text/Utf16.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNVFaceImage.h"

// A topic's worth of markup reaches every tag and every measuring path; longer texts only
// repeat them, each run laying out all of it, which kept the fuzzer at tens of runs a second.
constexpr std::size_t kMaxInput = 2048;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    size = std::min(size, kMaxInput);
    // The picture sizes a reply carries beside its content ("img_wh"), a zero byte, then the
    // content; an input that does not start with "{" is all content.
    std::string_view all = pf::fuzz::bytes(data, size);
    std::optional<pf::Json> sizes;
    if (const auto zero = all.find('\0'); !all.empty() && all[0] == '{' && zero != std::string_view::npos) {
        sizes = pf::json::parse(all.substr(0, zero));
        all.remove_prefix(zero + 1);
    }
    const std::string text(all);

    QNCoreTextRegularMatch::coreTextKindFromString(text);
    QNCoreTextRegularMatch::isExistRegularMatchFromString(text, std::string("\\[img:[0-9]+\\]"));
    auto segments = QNCoreTextRegularMatch::arrayFromString(text);
    if (!segments)
        std::abort();
    std::size_t units = 0;
    for (const auto& segment : *segments)
        units += pf::utf16::length(segment->string);
    if (units != pf::utf16::length(text))
        std::abort();

    static const auto font = pf::Font::systemFontOfSize(17);
    const auto imageSizes = QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(sizes);
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(*segments, imageSizes, font, 6, 300);
    for (const auto& segment : *segments) {
        const auto& rect = segment->rect;
        if (!std::isfinite(rect.height()) || rect.height() < 0 || !std::isfinite(rect.width()))
            std::abort();
    }
    QNVFaceImage::stringContainsEmoji(text);
    QNVFaceImage::wordToFace(text);
    QNVFaceImage::faceIdByFaceText(text);
    return 0;
}
