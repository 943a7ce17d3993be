/*
 * Owns a cairo ARGB32 image surface and its drawing context, sized at kScale times the given
 * points and pre-scaled so callers draw in points; copying is deleted so only one object destroys
 * the pair.
 */
#pragma once

#include <cairo.h>

#include <cmath>

namespace bench {

// An image surface at the phone's 2x, drawn into in points.
struct Canvas {
    static constexpr double kScale = 2;
    Canvas(double widthPoints, double heightPoints)
    {
        // Pixel sizes round up: a 320.25-point width becomes ceil(640.5) = 641 pixels, so the
        // drawn area always fits.
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(widthPoints * kScale)),
                                             static_cast<int>(std::ceil(heightPoints * kScale)));
        cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
    }
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace bench
