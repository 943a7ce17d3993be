/*
 * Finds QR codes in a cairo image frame by turning the chosen part of it into 8-bit gray and
 * handing that to zbar, whose functions are bound on first use. read crops the frame by fractions,
 * computes each pixel's luminance and calls decodeGray. decodeGray scans for QR codes only, with
 * raw binary payloads, and returns every symbol it finds; read keeps the first. Without zbar,
 * decodeGray returns an empty list and read returns nothing.
 */
#include "platform/media/QRCodeReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <cairo.h>
#include <zbar.h>

#include "platform/foundation/LateLibraries.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedLibrary.h"

namespace pf {
using namespace zbar;

namespace {

// zbar is opened when the scanner first reads a frame, not at launch.
#define PF_ZBAR_FUNCTIONS(X)                                                                               \
    X(image_scanner_create) X(image_scanner_set_config) X(image_scanner_destroy) X(image_create)           \
    X(image_set_format) X(image_set_size) X(image_set_data) X(image_destroy) X(scan_image)                 \
    X(image_first_symbol) X(symbol_next) X(symbol_get_data) X(symbol_get_data_length)

// One function pointer per listed name, typed from zbar's own declaration so a call through it is
// checked like a direct call; each stays null until bound.
struct ZbarFunctions {
#define PF_ZBAR_MEMBER(name) decltype(&zbar_##name) name = nullptr;
    PF_ZBAR_FUNCTIONS(PF_ZBAR_MEMBER)
#undef PF_ZBAR_MEMBER
};

// Null when zbar cannot be had: no code is then ever read, and the log says why once.
const ZbarFunctions* loadZbar()
{
    const auto& zbar = openLibraryOnce<ZbarFunctions>(kZbarLibrary, [](SharedLibrary& library, ZbarFunctions& f) {
#define PF_ZBAR_BIND(name) library.bind(f.name, "zbar_" #name) &&
        // The && chain stops at the first name that fails to bind, so the table counts as loaded
        // only when every function was found.
        return PF_ZBAR_FUNCTIONS(PF_ZBAR_BIND) true;
#undef PF_ZBAR_BIND
    });
    // A static initializer runs once, so the error is logged after the first failed load only; the
    // comma expression makes the value true either way.
    static const bool told =
        zbar.functions || (Log::error("QR codes cannot be read: no zbar (%s)", zbar.error.c_str()), true);
    (void)told;
    return zbar.functions;
}
#undef PF_ZBAR_FUNCTIONS

}  // namespace

std::vector<std::string> QRCodeReader::decodeGray(const unsigned char* pixels, int width, int height)
{
    std::vector<std::string> found;
    const ZbarFunctions* zb = loadZbar();
    if (!zb || !pixels || width <= 0 || height <= 0)
        return found;
    zbar_image_scanner_t* scanner = zb->image_scanner_create();
    // Disabling every symbology and then enabling QR alone keeps other barcodes in the frame from
    // being reported.
    zb->image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zb->image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // The payload's bytes as the code holds them: a text that is not UTF-8 must stay so.
    zb->image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zb->image_create();
    zb->image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zb->image_set_size(image, unsigned(width), unsigned(height));
    // A null cleanup handler leaves the pixels owned by the caller; the image is destroyed before
    // returning, so the buffer only has to outlive this call.
    zb->image_set_data(image, pixels, std::size_t(width) * std::size_t(height), nullptr);
    if (zb->scan_image(scanner, image) > 0)
        for (const zbar_symbol_t* s = zb->image_first_symbol(image); s; s = zb->symbol_next(s))
            found.emplace_back(zb->symbol_get_data(s), zb->symbol_get_data_length(s));
    zb->image_destroy(image);
    zb->image_scanner_destroy(scanner);
    return found;
}

std::optional<std::string> QRCodeReader::read(const ImagePtr& frame, const Rect& crop)
{
    if (!frame || !frame->surface())
        return std::nullopt;
    cairo_surface_t* surface = frame->surface();
    // Flushing makes pending drawing visible in the surface's data before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return std::nullopt;
    const int fw = cairo_image_surface_get_width(surface);
    const int fh = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data)
        return std::nullopt;
    auto clampTo = [](double v, int limit) { return std::clamp(int(std::lround(v)), 0, limit); };
    // Fractions become pixel bounds clamped to the frame: a crop of 0.25, 0.25, 0.5, 0.5 on 640 by
    // 480 gives columns 160 to 480 and rows 120 to 360, so 320 by 240 pixels. A crop wholly to the
    // right clamps both x bounds to 640 and yields nothing.
    const int x0 = clampTo(crop.x() * fw, fw), y0 = clampTo(crop.y() * fh, fh);
    const int x1 = clampTo((crop.x() + crop.width()) * fw, fw), y1 = clampTo((crop.y() + crop.height()) * fh, fh);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return std::nullopt;
    std::vector<unsigned char> gray(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which can exceed 4 times the width, so each row is located
        // by bytes and then offset by x0 whole pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y0 + y) * stride) + x0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, a = p >> 24;
            // Transparent parts read as white paper.
            unsigned lum = (r * 299 + g * 587 + b * 114) / 1000;
            // Only ARGB32 carries alpha; a pixel with alpha 0 gains 255 and is clamped to 255
            // below, reading as white.
            if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
                lum = lum + (255 - a);
            gray[std::size_t(y) * w + x] = (unsigned char)std::min(255u, lum);
        }
    }
    auto found = decodeGray(gray.data(), w, h);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

}  // namespace pf
