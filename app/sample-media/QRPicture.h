#pragma once

#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"

namespace pf::test {

// Pictures of QR codes for the scanner: the demo server's camera folder and the tests.
//
// A white picture of `size` points (scale 1) with the QR code of `bytes` drawn black in
// `where`, made with libqrencode.
ImagePtr qrPicture(const std::string& bytes, Size size, const Rect& where);
// The same written as a PNG file; false when it cannot be written.
bool writeQRPicture(const std::string& path, const std::string& bytes, Size size, const Rect& where);

}  // namespace pf::test
