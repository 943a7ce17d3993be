#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"

namespace pf {

// Reads QR codes from camera frames with zbar. Only the part of the frame under the read
// window is scanned; the symbol's bytes come back as they are (no character conversion).
class QRCodeReader {
public:
    // The bytes of the first QR code in `crop` (fractions of the frame: x, y, width, height,
    // in the frame's own axes); none when there is no readable code there.
    static std::optional<std::string> read(const ImagePtr& frame, const Rect& crop = {0, 0, 1, 1});
    // Every QR code of a grey picture (one byte a pixel, rows of `width` bytes).
    static std::vector<std::string> decodeGray(const unsigned char* pixels, int width, int height);
};

}  // namespace pf
