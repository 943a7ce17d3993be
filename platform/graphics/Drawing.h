#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace pf {

// Small Cairo steps the views share.
void setSourceColor(cairo_t* cr, const Color& color);
void fillRect(cairo_t* cr, const Rect& rect, const Color& color);
// Adds a rectangle with round corners (the radius kept within half the sides) to the path.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius);

}  // namespace pf
