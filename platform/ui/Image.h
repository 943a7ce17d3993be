#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class Image;
// Images are shared and never change once made: every operation returns a new image.
using ImagePtr = std::shared_ptr<Image>;

// How content of one size is placed in a rectangle of another (an image view's picture, an
// image drawn in a rect).
enum class ContentMode {
    ScaleToFill,      // stretched to the rect; a stretchable image is drawn nine-patch
    ScaleAspectFit,   // whole picture visible, centred, aspect kept
    ScaleAspectFill,  // rect covered, centred, aspect kept (overflows the rect)
    Redraw,           // drawn like ScaleToFill
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` lands in `bounds` under `mode` (may overflow the bounds).
Rect contentRect(ContentMode mode, Size contentSize, Rect bounds);

// How a tint colour and an image are combined (see Image::tinted).
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    SourceIn,
    SourceAtop,
    DestinationIn,
};

// What decoding may do to a picture on its way in.
struct DecodeOptions {
    // Pixels per point of the result.
    double scale = 1;
    // When above 0, the longest side of the result in pixels stays within this: a big JPEG is
    // decoded at a reduced size straight away, other pictures are scaled down after decoding.
    int maxPixelSize = 0;
};

// A bitmap picture: premultiplied ARGB pixels (a Cairo image surface), a size in points and a
// scale (pixels per point).
class Image {
public:
    // The picture of that name in the bundle (its language folder first, then its root folder;
    // see Bundle::pathForResource). The name is UTF-8 and may end in
    // ".png" or ".jpg"; without an extension both are tried. "name@2x" is read at scale 2, and a
    // "name@2x" file is preferred to "name" when both exist. Variants such as "_h" or "_s" are
    // part of the name the caller gives. A name that matches no file gives nullptr. A picture still
    // in use is shared rather than read again. Main run loop only.
    static ImagePtr named(std::string_view name);
    // A picture of `size` points (scale 1) filled with `color`.
    static ImagePtr withColor(Color color, Size size);
    // A new picture of `size` points at `scale`, transparent, drawn by `draw` into a context
    // already scaled so that it draws in points. nullptr for an empty or absurd size.
    static ImagePtr render(Size size, double scale, const std::function<void(cairo_t*)>& draw);
    // Wraps a Cairo image surface (ARGB32 or RGB24), taking a reference of its own.
    static ImagePtr fromSurface(cairo_surface_t* surface, double scale = 1);

    // Decoding (JPEG through libturbojpeg, PNG through Cairo). Anything else, or damaged or
    // truncated bytes, gives nullptr.
    static ImagePtr fromData(std::string_view bytes, const DecodeOptions& options = {});
    static ImagePtr fromFile(const std::string& path, const DecodeOptions& options = {});
    // True when the bytes start like a picture we can decode (a quick look, not a decode).
    static bool looksLikeImageData(std::string_view bytes);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Bytes the pixels take in memory.
    std::size_t byteCost() const;
    // The pixels; owned by the image, never to be drawn into.
    cairo_surface_t* surface() const { return surface_; }

    // Stretchable images: the caps (in points) keep their size, the part between them stretches.
    EdgeInsets capInsets() const { return capInsets_; }
    bool isStretchable() const;
    // Caps given as insets, e.g. top 0, left 8, bottom 0, right 1.
    ImagePtr stretchable(EdgeInsets caps) const;
    // Caps given as a left and a top cap: one point column after the left cap and one row after
    // the top cap stretch, everything after them is the right and bottom cap. 0 leaves that
    // direction stretching as a whole.
    ImagePtr stretchable(double leftCapWidth, double topCapHeight) const;

    // The same shape and transparency in one colour: `color` is filled over the picture's size and
    // the picture combined with it by `mode`, then (unless mode already is DestinationIn) the
    // picture's alpha is applied once more by destination-in.
    ImagePtr tinted(Color color, BlendMode mode = BlendMode::DestinationIn) const;
    // The part of the picture inside `rect` (points); nullptr when they do not meet.
    ImagePtr cropped(Rect rect) const;
    // The picture redrawn at `size` points (and `scale`, 0 keeping this one's).
    ImagePtr resized(Size size, double scale = 0) const;

    // Draws into `rect` (points of the context), stretched to fill it; a stretchable picture is
    // drawn nine-patch.
    void draw(cairo_t* cr, Rect rect, double alpha = 1) const;
    // Draws into `rect` placed by `mode`, without clipping (the view clips when it should).
    // ScaleToFill and Redraw stretch as above.
    void draw(cairo_t* cr, Rect rect, ContentMode mode, double alpha = 1) const;
    // Draws at its own size with its top left corner at `point`.
    void draw(cairo_t* cr, Point point, double alpha = 1) const;

    // Encoding: JPEG at `quality` from 0 to 1 (transparent parts come out black), PNG with alpha.
    // Empty on failure.
    std::string jpegData(double quality) const;
    std::string pngData() const;

    // The colour (not premultiplied) of the pixel under `point` (points); clear outside.
    Color pixelAt(Point point) const;

private:
    Image(cairo_surface_t* surface, double scale);
    ImagePtr withCaps(EdgeInsets caps) const;

    cairo_surface_t* surface_ = nullptr;
    double scale_ = 1;
    Size size_;
    EdgeInsets capInsets_;
};

// Draws `image` when there is one: a missing picture draws nothing.
void drawImage(const ImagePtr& image, cairo_t* cr, Rect rect, double alpha = 1);
void drawImage(const ImagePtr& image, cairo_t* cr, Rect rect, ContentMode mode, double alpha = 1);

}  // namespace pf
