/*
 * Tints pictures through the image's tinted copy. DestinationIn gives the picture's shape in a
 * flat colour, Overlay lays the colour over its shading, and a null image gives null.
 */
#include "core/UIImageTint.h"

#include "core/QNAppSetting.h"

pf::ImagePtr UIImageTint::imageWithTintColor(const pf::ImagePtr& image, const pf::Color& color)
{
    return image ? image->tinted(color, pf::BlendMode::DestinationIn) : nullptr;
}

pf::ImagePtr UIImageTint::imageWithGradientTintColor(const pf::ImagePtr& image, const pf::Color& color)
{
    return image ? image->tinted(color, pf::BlendMode::Overlay) : nullptr;
}

pf::ImagePtr UIImageTint::imageWithMobanThemeColor(const pf::ImagePtr& image)
{
    return imageWithTintColor(image, QNAppSetting::standardSetting().themeColorOrDefault());
}
