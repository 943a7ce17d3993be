/*
 * Encodes the bytes as a QR code with libqrencode and draws it with cairo on a white picture;
 * writeQRPicture saves that picture as a PNG.
 */
#include "app/sample-media/QRPicture.h"

#include <cairo.h>
#include <qrencode.h>

#include "platform/foundation/Home.h"

namespace pf::test {

ImagePtr qrPicture(const std::string& bytes, Size size, const Rect& where)
{
    // Version 0 lets the library pick the smallest code that fits; if encoding fails, code is null
    // and the picture stays plain white.
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0, QR_ECLEVEL_M);
    return Image::render(size, 1, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (!code)
            return;
        // A quiet zone of four modules round the code, as readers expect.
        const int modules = code->width + 8;
        // Square cells sized from the shorter side: a 21-module code gives 29 modules, so a
        // 290-wide area gets 10-point cells.
        const double cell = std::min(where.width(), where.height()) / modules;
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1)
                    cairo_rectangle(cr, where.x() + (x + 4) * cell, where.y() + (y + 4) * cell, cell, cell);
        cairo_fill(cr);
        QRcode_free(code);
    });
}

bool writeQRPicture(const std::string& path, const std::string& bytes, Size size, const Rect& where)
{
    auto image = qrPicture(bytes, size, where);
    // False when no image was made or the file cannot be written.
    return image && file::write(path, image->pngData());
}

}  // namespace pf::test
