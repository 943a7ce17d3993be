#include "platform/ui/Image.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Rendering.h"

#include <cairo.h>
#include <sys/mman.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <optional>
#include <map>
#include <vector>

namespace pf {

namespace {

// Cairo cannot make image surfaces wider or taller than this.
constexpr int kMaxSide = 32767;
// A picture whose header promises more pixels than this is refused before any memory is taken
// for it: a few bytes must not be able to ask for gigabytes.
constexpr std::int64_t kMaxPixels = 40'000'000;

bool sizeAcceptable(std::int64_t w, std::int64_t h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    auto tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfaceHolder = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The pixels of a picture of some size live in a memory mapping of their own, not in the
// allocator's heap. Pictures come and go by the megabyte as screens open and close and the
// cache turns over; in the heap, each left a hole that smaller blocks then pinned, and after
// a hundred screens the process held twice the memory it used. A mapping goes back to the
// system whole when its picture goes.
constexpr std::size_t kOwnMappingFromBytes = 64 * 1024;

struct PixelMapping {
    void* data = nullptr;
    std::size_t length = 0;
};
const cairo_user_data_key_t kPixelMappingKey{};

void releasePixelMapping(void* closure)
{
    // Handed to Cairo by newPixelSurface; Cairo gives it back once, when the surface goes.
    std::unique_ptr<PixelMapping> mapping(static_cast<PixelMapping*>(closure));
    munmap(mapping->data, mapping->length);
}

bool hasOwnMapping(cairo_surface_t* surface)
{
    return cairo_surface_get_user_data(surface, &kPixelMappingKey) != nullptr;
}

// A new transparent ARGB32 surface; a big one in a mapping of its own. Like
// cairo_image_surface_create, an error surface when memory is short.
cairo_surface_t* newPixelSurface(int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t length = stride > 0 && height > 0 ? std::size_t(stride) * std::size_t(height) : 0;
    if (length < kOwnMappingFromBytes)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto mapping = std::make_unique<PixelMapping>();
    mapping->length = length;
    // Anonymous pages come zeroed: a new surface is transparent, as Cairo's own are. The pixels
    // are written at once, so the pages are all made now, not one fault at a time.
    mapping->data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping->data == MAP_FAILED)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(mapping->data),
                                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPixelMappingKey, mapping.get(), releasePixelMapping) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        munmap(mapping->data, mapping->length);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    mapping.release();  // Cairo's now
    return surface;
}

struct TjDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHolder = std::unique_ptr<void, TjDeleter>;

// libturbojpeg writes into Cairo's ARGB32 layout: a native-endian 32-bit word per pixel.
constexpr int kCairoPixelFormat =
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    TJPF_BGRA;
#else
    TJPF_ARGB;
#endif

// Paints the pixels `src` (in pixels of `surface`) into `dst` (user space of `cr`).
// Without antialiasing, pieces that share an edge share it exactly: no seams in a nine-patch.
void paintPiece(cairo_t* cr, cairo_surface_t* surface, Rect src, Rect dst, double alpha, bool antialias)
{
    if (src.isEmpty() || dst.isEmpty())
        return;
    SurfaceHolder sub(cairo_surface_create_for_rectangle(surface, src.x(), src.y(), src.width(), src.height()));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sub.get());
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, src.width() / dst.width(), src.height() / dst.height());
    cairo_matrix_translate(&m, -dst.x(), -dst.y());
    cairo_pattern_set_matrix(pattern, &m);
    // Padding keeps the edges of a piece from fading into transparency when it is stretched.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);

    cairo_save(cr);
    if (!antialias)
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

cairo_operator_t cairoOperator(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    }
    return CAIRO_OPERATOR_OVER;
}

bool isJpeg(std::string_view b)
{
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

bool isPng(std::string_view b)
{
    static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

std::uint32_t bigEndian32(std::string_view b, std::size_t at)
{
    auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

// A JPEG decoded in several passes (progressive) keeps the coefficients of the whole picture
// in memory, however much smaller it is decoded: such a picture is held to the same pixel bound
// as a decoded one. A picture decoded in one pass reads row by row; its full size may be larger,
// up to this, when it is decoded at a reduced size.
constexpr std::int64_t kMaxJpegSourcePixels = 200'000'000;

bool isProgressiveJpeg(std::string_view b)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    std::size_t at = 2;
    while (at + 4 <= b.size() && byte(at) == 0xFF) {
        const unsigned char marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Frame headers: 0xC2, 0xC6, 0xCA, 0xCE are the progressive ones.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return (marker & 0x03) == 0x02;
        if (marker == 0xDA || marker == 0xD9)
            return false;
        at += 2 + ((std::size_t(byte(at + 2)) << 8) | byte(at + 3));
    }
    return false;
}

SurfaceHolder decodeJpeg(std::string_view bytes, int maxPixelSize)
{
    TjHolder tj(tjInitDecompress());
    if (!tj)
        return nullptr;
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    auto size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &w, &h, &subsamp, &colorspace) != 0 || w <= 0 || h <= 0)
        return nullptr;
    // A few hundred bytes must not be able to ask for gigabytes or minutes of work.
    if (isProgressiveJpeg(bytes) ? !sizeAcceptable(w, h) : std::int64_t(w) * h > kMaxJpegSourcePixels)
        return nullptr;

    // The largest reduction libjpeg-turbo offers (never an enlargement) that brings the longest
    // side within the limit; when even 1/8 is too big the caller scales the rest of the way.
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen{1, 1};
    if (maxPixelSize > 0 && std::max(w, h) > maxPixelSize && factors) {
        tjscalingfactor best{0, 0};
        tjscalingfactor smallest{1, 1};
        for (int i = 0; i < count; ++i) {
            auto f = factors[i];
            if (f.num > f.denom)
                continue;
            if (f.num * smallest.denom < smallest.num * f.denom)
                smallest = f;
            if (std::max(TJSCALED(w, f), TJSCALED(h, f)) <= maxPixelSize &&
                (best.denom == 0 || f.num * best.denom > best.num * f.denom))
                best = f;
        }
        chosen = best.denom ? best : smallest;
    }
    int sw = TJSCALED(w, chosen), sh = TJSCALED(h, chosen);
    if (!sizeAcceptable(sw, sh))
        return nullptr;

    SurfaceHolder surface(newPixelSurface(sw, sh));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    // A warning (a truncated file, a damaged stream) fails too: half a picture is no picture.
    // A progressive picture of more scans than any encoder writes is refused, not decoded for
    // minutes.
    if (tjDecompress2(tj.get(), data, size, cairo_image_surface_get_data(surface.get()), sw,
                      cairo_image_surface_get_stride(surface.get()), sh, kCairoPixelFormat, TJFLAG_LIMITSCANS) != 0)
        return nullptr;
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

SurfaceHolder decodePng(std::string_view bytes)
{
    // The size sits in the IHDR chunk right after the signature; refuse absurd sizes before
    // libpng and Cairo allocate for them.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
        return nullptr;
    if (!sizeAcceptable(bigEndian32(bytes, 16), bigEndian32(bytes, 20)))
        return nullptr;
    struct Cursor {
        std::string_view bytes;
        std::size_t at = 0;
    } cursor{bytes};
    auto read = [](void* closure, unsigned char* out, unsigned int length) -> cairo_status_t {
        auto* c = static_cast<Cursor*>(closure);
        if (c->bytes.size() - c->at < length)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, c->bytes.data() + c->at, length);
        c->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    SurfaceHolder surface(cairo_image_surface_create_from_png_stream(read, &cursor));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

}  // namespace

Rect contentRect(ContentMode mode, Size content, Rect b)
{
    double w = content.width, h = content.height;
    auto centred = [&](double cw, double ch) { return Rect{b.midX() - cw / 2, b.midY() - ch / 2, cw, ch}; };
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0)
            return centred(0, 0);
        double sx = b.width() / w, sy = b.height() / h;
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return centred(w * s, h * s);
    }
    case ContentMode::Center: return centred(w, h);
    case ContentMode::Top: return {b.midX() - w / 2, b.y(), w, h};
    case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
    case ContentMode::Left: return {b.x(), b.midY() - h / 2, w, h};
    case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
    case ContentMode::TopLeft: return {b.x(), b.y(), w, h};
    case ContentMode::TopRight: return {b.maxX() - w, b.y(), w, h};
    case ContentMode::BottomLeft: return {b.x(), b.maxY() - h, w, h};
    case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

Image::Image(cairo_surface_t* surface, double scale) : surface_(cairo_surface_reference(surface)), scale_(scale)
{
    size_ = {cairo_image_surface_get_width(surface_) / scale_, cairo_image_surface_get_height(surface_) / scale_};
}

Image::~Image() { cairo_surface_destroy(surface_); }

int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

std::size_t Image::byteCost() const
{
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
           static_cast<std::size_t>(pixelHeight());
}

ImagePtr Image::fromSurface(cairo_surface_t* surface, double scale)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !(scale > 0))
        return nullptr;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (!sizeAcceptable(w, h))
        return nullptr;
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
        (hasOwnMapping(surface) ||
         std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(h) < kOwnMappingFromBytes))
        return ImagePtr(new Image(surface, scale));
    // Everything else is brought to the one layout the rest of this file reads, a big picture
    // into a mapping of its own.
    SurfaceHolder copy(newPixelSurface(w, h));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(copy.get());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.get());
    return ImagePtr(new Image(copy.get(), scale));
}

ImagePtr Image::render(Size size, double scale, const std::function<void(cairo_t*)>& draw)
{
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0) || size.width * scale > kMaxSide ||
        size.height * scale > kMaxSide)
        return nullptr;
    int pw = static_cast<int>(std::ceil(size.width * scale - 1e-9));
    int ph = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    if (!sizeAcceptable(pw, ph))
        return nullptr;
    SurfaceHolder surface(newPixelSurface(pw, ph));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    if (draw)
        draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return ImagePtr(new Image(surface.get(), scale));
}

ImagePtr Image::withColor(Color color, Size size)
{
    return render(size, 1, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

bool Image::looksLikeImageData(std::string_view bytes) { return isJpeg(bytes) || isPng(bytes); }

ImagePtr Image::fromData(std::string_view bytes, const DecodeOptions& options)
{
    if (!(options.scale > 0))
        return nullptr;
    SurfaceHolder surface;
    if (isJpeg(bytes))
        surface = decodeJpeg(bytes, options.maxPixelSize);
    else if (isPng(bytes))
        surface = decodePng(bytes);
    if (!surface)
        return nullptr;
    ImagePtr image = fromSurface(surface.get(), options.scale);
    if (image && options.maxPixelSize > 0) {
        int longest = std::max(image->pixelWidth(), image->pixelHeight());
        if (longest > options.maxPixelSize) {
            double f = static_cast<double>(options.maxPixelSize) / longest;
            image = image->resized({std::floor(image->pixelWidth() * f) / options.scale,
                                    std::floor(image->pixelHeight() * f) / options.scale});
        }
    }
    return image;
}

ImagePtr Image::fromFile(const std::string& path, const DecodeOptions& options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return nullptr;
    return fromData(bytes, options);
}

namespace {

// Named pictures are asked for again and again (every emoticon of a text at every draw, the
// icons of every cell). Each name is resolved to its file once per resource folder and
// language, and the pictures used last stay decoded, within a small byte budget.
struct NamedImageCache {
    struct Resolved {
        std::string path;
        double scale = 1;
    };
    std::map<std::string, std::optional<Resolved>> resolved;  // key: folder, language, name
    std::map<std::string, std::weak_ptr<Image>> inUse;        // key: file path
    std::list<ImagePtr> recent;                               // most recently used first
    std::size_t recentBytes = 0;
    static constexpr std::size_t kRecentByteBudget = 8u << 20;

    void touch(const ImagePtr& image)
    {
        auto it = std::find(recent.begin(), recent.end(), image);
        if (it != recent.end()) {
            recent.splice(recent.begin(), recent, it);
            return;
        }
        if (image->byteCost() > kRecentByteBudget / 4)
            return;  // a big picture is not worth keeping for its name
        recent.push_front(image);
        recentBytes += image->byteCost();
        while (recentBytes > kRecentByteBudget && !recent.empty()) {
            recentBytes -= recent.back()->byteCost();
            recent.pop_back();
        }
    }
};

NamedImageCache& namedImageCache()
{
    static NamedImageCache cache;
    static const bool resets = [] {
        pf::ProcessState::onReset("Image.named", [] { cache = NamedImageCache{}; });
        return true;
    }();
    (void)resets;
    return cache;
}

std::optional<NamedImageCache::Resolved> resolveImageName(std::string_view name)
{
    std::string base(name);
    std::vector<std::string> extensions;
    if (endsWithNoCase(base, ".png") || endsWithNoCase(base, ".jpg")) {
        extensions.push_back(base.substr(base.size() - 4));
        base.resize(base.size() - 4);
    } else {
        extensions = {".png", ".jpg"};
    }
    const bool literal2x = endsWithNoCase(base, "@2x");
    for (const auto& ext : extensions) {
        if (!literal2x) {
            if (auto path = Bundle::main().pathForResource(base + "@2x" + ext))
                return NamedImageCache::Resolved{*path, 2};
        }
        if (auto path = Bundle::main().pathForResource(base + ext))
            return NamedImageCache::Resolved{*path, literal2x ? 2.0 : 1.0};
    }
    return std::nullopt;
}

}  // namespace

ImagePtr Image::named(std::string_view name)
{
    if (name.empty())
        return nullptr;
    auto& cache = namedImageCache();
    Bundle& bundle = Bundle::main();
    std::string key = bundle.resourcePath();
    key += '\n';
    key += bundle.language();
    key += '\n';
    key += name;
    auto found = cache.resolved.find(key);
    if (found == cache.resolved.end())
        found = cache.resolved.emplace(key, resolveImageName(name)).first;
    if (!found->second)
        return nullptr;
    const auto& file = *found->second;
    ImagePtr image;
    if (auto it = cache.inUse.find(file.path); it != cache.inUse.end())
        image = it->second.lock();
    if (!image) {
        image = fromFile(file.path, {.scale = file.scale});
        if (!image)
            return nullptr;
        std::erase_if(cache.inUse, [](const auto& item) { return item.second.expired(); });
        cache.inUse[file.path] = image;
    }
    cache.touch(image);
    return image;
}

bool Image::isStretchable() const
{
    return capInsets_.left > 0 || capInsets_.top > 0 || capInsets_.right > 0 || capInsets_.bottom > 0;
}

ImagePtr Image::withCaps(EdgeInsets caps) const
{
    std::shared_ptr<Image> image(new Image(surface_, scale_));
    image->capInsets_ = caps;
    return image;
}

ImagePtr Image::stretchable(EdgeInsets caps) const
{
    auto clampTo = [](double v, double limit) { return std::clamp(v, 0.0, std::max(limit, 0.0)); };
    caps.left = clampTo(caps.left, size_.width);
    caps.right = clampTo(caps.right, size_.width - caps.left);
    caps.top = clampTo(caps.top, size_.height);
    caps.bottom = clampTo(caps.bottom, size_.height - caps.top);
    return withCaps(caps);
}

ImagePtr Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    EdgeInsets caps;
    if (leftCapWidth > 0) {
        caps.left = leftCapWidth;
        caps.right = size_.width - leftCapWidth - 1;
    }
    if (topCapHeight > 0) {
        caps.top = topCapHeight;
        caps.bottom = size_.height - topCapHeight - 1;
    }
    return stretchable(caps);
}

ImagePtr Image::tinted(Color color, BlendMode mode) const
{
    Rect whole{0, 0, size_.width, size_.height};
    Rect pixels{0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())};
    auto image = render(size_, scale_, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_paint(cr);
        cairo_set_operator(cr, cairoOperator(mode));
        paintPiece(cr, surface_, pixels, whole, 1, true);
        if (mode != BlendMode::DestinationIn) {
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            paintPiece(cr, surface_, pixels, whole, 1, true);
        }
    });
    return image && isStretchable() ? image->withCaps(capInsets_) : image;
}

ImagePtr Image::cropped(Rect rect) const
{
    double x0 = std::floor(rect.minX() * scale_), y0 = std::floor(rect.minY() * scale_);
    double x1 = std::ceil(rect.maxX() * scale_), y1 = std::ceil(rect.maxY() * scale_);
    Rect px = Rect{x0, y0, x1 - x0, y1 - y0}.intersection(
        {0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())});
    if (px.isEmpty())
        return nullptr;
    return render({px.width() / scale_, px.height() / scale_}, scale_, [&](cairo_t* cr) {
        cairo_scale(cr, 1 / scale_, 1 / scale_);
        cairo_set_source_surface(cr, surface_, -px.x(), -px.y());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

ImagePtr Image::resized(Size size, double scale) const
{
    if (scale <= 0)
        scale = scale_;
    Rect pixels{0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())};
    return render(size, scale, [&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        paintPiece(cr, surface_, pixels, {0, 0, size.width, size.height}, 1, true);
    });
}

void Image::draw(cairo_t* cr, Rect rect, ContentMode mode, double alpha) const
{
    if (!cr || rect.isEmpty() || alpha <= 0)
        return;
    Rect pixels{0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())};
    bool fills = mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw;
    if (!fills || !isStretchable()) {
        paintPiece(cr, surface_, pixels, contentRect(mode, size_, rect), alpha, true);
        return;
    }

    // Nine pieces: the caps keep their size (shrunk in proportion when the rect is smaller than
    // both caps together), the middle row and column stretch.
    auto destCaps = [](double a, double b, double room) {
        double sum = a + b;
        return sum > room && sum > 0 ? std::pair{a * room / sum, b * room / sum} : std::pair{a, b};
    };
    auto [l, r] = destCaps(capInsets_.left, capInsets_.right, rect.width());
    auto [t, b] = destCaps(capInsets_.top, capInsets_.bottom, rect.height());
    const double pw = pixels.width(), ph = pixels.height();
    double sx[4] = {0, std::round(capInsets_.left * scale_), pw - std::round(capInsets_.right * scale_), pw};
    double sy[4] = {0, std::round(capInsets_.top * scale_), ph - std::round(capInsets_.bottom * scale_), ph};
    double dx[4] = {rect.x(), rect.x() + l, rect.maxX() - r, rect.maxX()};
    double dy[4] = {rect.y(), rect.y() + t, rect.maxY() - b, rect.maxY()};
    // Caps that leave no pixel between them stretch the pixel where they meet.
    auto widen = [](double* s, double limit) {
        if (s[2] <= s[1]) {
            s[1] = std::clamp(s[1], 0.0, limit - 1);
            s[2] = s[1] + 1;
        }
    };
    double stretchX[4] = {sx[0], sx[1], sx[2], sx[3]}, stretchY[4] = {sy[0], sy[1], sy[2], sy[3]};
    widen(stretchX, pw);
    widen(stretchY, ph);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double s0x = i == 1 ? stretchX[1] : sx[i], s1x = i == 1 ? stretchX[2] : sx[i + 1];
            double s0y = j == 1 ? stretchY[1] : sy[j], s1y = j == 1 ? stretchY[2] : sy[j + 1];
            paintPiece(cr, surface_, {s0x, s0y, s1x - s0x, s1y - s0y},
                       {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, alpha, false);
        }
    }
}

void Image::draw(cairo_t* cr, Rect rect, double alpha) const { draw(cr, rect, ContentMode::ScaleToFill, alpha); }

void Image::draw(cairo_t* cr, Point point, double alpha) const { draw(cr, Rect{point, size_}, alpha); }

std::string Image::jpegData(double quality) const
{
    TjHolder tj(tjInitCompress());
    if (!tj)
        return {};
    cairo_surface_flush(surface_);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // The pixels are premultiplied, so transparent parts come out black, as a JPEG has no alpha.
    int rc = tjCompress2(tj.get(), cairo_image_surface_get_data(surface_), pixelWidth(),
                         cairo_image_surface_get_stride(surface_), pixelHeight(), kCairoPixelFormat, &out, &outSize,
                         TJSAMP_420, q, 0);
    std::string bytes;
    if (rc == 0 && out)
        bytes.assign(reinterpret_cast<const char*>(out), outSize);
    tjFree(out);
    return bytes;
}

std::string Image::pngData() const
{
    auto bytes = encodePNG(surface_);
    return {bytes.begin(), bytes.end()};
}

Color Image::pixelAt(Point point) const
{
    double x = std::floor(point.x * scale_), y = std::floor(point.y * scale_);
    // Checked before the conversion to int, which is undefined for values out of its range.
    if (!(x >= 0 && y >= 0 && x < pixelWidth() && y < pixelHeight()))
        return Color::clear();
    return pf::pixelAt(surface_, static_cast<int>(x), static_cast<int>(y));
}

void drawImage(const ImagePtr& image, cairo_t* cr, Rect rect, double alpha)
{
    if (image)
        image->draw(cr, rect, alpha);
}

void drawImage(const ImagePtr& image, cairo_t* cr, Rect rect, ContentMode mode, double alpha)
{
    if (image)
        image->draw(cr, rect, mode, alpha);
}

}  // namespace pf
