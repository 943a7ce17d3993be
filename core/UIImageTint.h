#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/Image.h"

// Tinting pictures: the picture's shape in one colour, or a colour laid over its shading, and
// the same in the community's theme colour.
class UIImageTint {
public:
    // The receiver's shape and transparency in one flat colour.
    static pf::ImagePtr imageWithTintColor(const pf::ImagePtr& image, const pf::Color& color);
    // The colour over the receiver's shading, clipped to its shape.
    static pf::ImagePtr imageWithGradientTintColor(const pf::ImagePtr& image, const pf::Color& color);
    // imageWithTintColor with the theme colour (or the community's default).
    static pf::ImagePtr imageWithMobanThemeColor(const pf::ImagePtr& image);
};
