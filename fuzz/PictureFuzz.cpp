// Picture bytes (downloads, the album, camera files) through the decoders, PNG and JPEG, with
// and without a bound on the size: damaged or truncated bytes give no picture, never a crash,
// and a bounded decode keeps its bound.
#include <algorithm>
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t bound = input.byte();
    const std::string_view bytes = input.rest();

    pf::Image::looksLikeImageData(bytes);
    pf::DecodeOptions options;
    options.maxPixelSize = bound == 0 ? 0 : 1 + bound % 64;
    options.scale = 1 + bound % 3;
    if (auto image = pf::Image::fromData(bytes, options)) {
        if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
            std::abort();
        if (options.maxPixelSize > 0 && std::max(image->pixelWidth(), image->pixelHeight()) > options.maxPixelSize)
            std::abort();
    }
    return 0;
}
