#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace pf {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Lays out `view` and paints it with its subtree into a new ARGB image surface of its bounds
// at `scale` pixels per point (a window: the whole screen). Views are drawn as they are on
// screen at this moment of the clock, animations included.
SurfacePtr renderView(View& view, double scale = kScreenScale);
// The same, written to a PNG file; false when the file cannot be written.
bool renderViewToPNG(View& view, const std::string& path, double scale = kScreenScale);
// PNG bytes of a surface (empty on failure).
std::vector<unsigned char> encodePNG(cairo_surface_t* surface);
// The colour of one pixel (un-premultiplied); clear outside the surface.
Color pixelAt(cairo_surface_t* surface, int x, int y);

}  // namespace pf
