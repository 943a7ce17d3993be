/*
 * Renders a view offscreen into a cairo image surface and reads the result back as PNG bytes, a
 * file, or the colour of one pixel. renderView lays the view out first, sizes the surface to the
 * bounds times the scale, and maps the bounds origin to the surface's top-left corner; a window
 * renders through its own path.
 */
#include "platform/ui/Rendering.h"

#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pf {

SurfacePtr renderView(View& view, double scale)
{
    // Zero, negative, NaN or infinite scales fall back to 1.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    view.layoutIfNeeded();
    Rect b = view.bounds();
    // Rounded up and at least 1, so an empty view still gets a surface: 100.5 wide at scale 2
    // gives 201.
    int w = std::max(1, static_cast<int>(std::ceil(b.width() * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(b.height() * scale)));
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -b.x(), -b.y());
    if (auto window = dynamic_cast<Window*>(&view))
        window->renderWindow(cr);
    else
        view.renderInContext(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool renderViewToPNG(View& view, const std::string& path, double scale)
{
    auto surface = renderView(view, scale);
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> encodePNG(cairo_surface_t* surface)
{
    std::vector<unsigned char> out;
    if (!surface)
        return out;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* o = static_cast<std::vector<unsigned char>*>(closure);
        o->insert(o->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    // On a failed write the partial bytes are dropped and an empty vector is returned.
    if (cairo_surface_write_to_png_stream(surface, write, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

Color pixelAt(cairo_surface_t* surface, int x, int y)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return Color::clear();
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return Color::clear();
    // Each pixel is a native-endian 32-bit ARGB word with alpha in the top byte, and rows lie
    // stride bytes apart.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    double a = ((px >> 24) & 0xFF) / 255.0;
    if (a <= 0)
        return Color::clear();
    // Cairo stores premultiplied colour, so each channel is divided by alpha: red 128 with alpha
    // 128 gives 1.0.
    auto comp = [a](uint32_t v) { return std::min(1.0, (v & 0xFF) / 255.0 / a); };
    return {comp(px >> 16), comp(px >> 8), comp(px), a};
}

}  // namespace pf
