#include "platform/ui/Image.h"


#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using pf::Color;
using pf::ContentMode;
using pf::EdgeInsets;
using pf::Image;
using pf::ImagePtr;
using pf::Rect;
using pf::Size;

namespace {

namespace fs = std::filesystem;

// Compares in 0-255 steps, with room for rounding and resampling.
::testing::AssertionResult sameColor(Color got, Color want, double tolerance = 2.5)
{
    auto far = [&](double a, double b) { return std::abs(a - b) * 255 > tolerance; };
    if (far(got.a, want.a) || (want.a > 0 && (far(got.r, want.r) || far(got.g, want.g) || far(got.b, want.b))))
        return ::testing::AssertionFailure() << "got rgba(" << got.r * 255 << "," << got.g * 255 << ","
                                             << got.b * 255 << "," << got.a * 255 << ") want rgba(" << want.r * 255
                                             << "," << want.g * 255 << "," << want.b * 255 << "," << want.a * 255
                                             << ")";
    return ::testing::AssertionSuccess();
}

void fill(cairo_t* cr, Rect r, Color c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
}

// Vertical bands of colour, each `widths[i]` points wide, `height` points tall.
ImagePtr bands(const std::vector<std::pair<double, Color>>& widths, double height, double scale = 1)
{
    double total = 0;
    for (auto& [w, c] : widths)
        total += w;
    return Image::render({total, height}, scale, [&](cairo_t* cr) {
        double x = 0;
        for (auto& [w, c] : widths) {
            fill(cr, {x, 0, w, height}, c);
            x += w;
        }
    });
}

// Renders `draw` onto a fresh transparent canvas and hands the result back for reading pixels.
ImagePtr canvas(Size size, const std::function<void(cairo_t*)>& draw) { return Image::render(size, 1, draw); }

void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
};

TEST_F(ImageTest, TintKeepsShapeAndAlphaAndReplacesColour)
{
    // Opaque red on the left, half-transparent green in the middle, nothing on the right.
    auto source = bands({{4, Color::red()}, {4, Color{0, 1, 0, 0.5}}, {4, Color::clear()}}, 4, 2);
    Color theme = Color::defaultTheme();
    auto tinted = source->tinted(theme);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->size(), source->size());
    EXPECT_EQ(tinted->scale(), 2);
    EXPECT_TRUE(sameColor(tinted->pixelAt({2, 2}), theme));
    EXPECT_TRUE(sameColor(tinted->pixelAt({6, 2}), theme.withAlpha(0.5)));
    EXPECT_TRUE(sameColor(tinted->pixelAt({10, 2}), Color::clear()));

    // Another blend mode still ends with the picture's own transparency.
    auto multiplied = source->tinted(Color::white(), pf::BlendMode::Multiply);
    EXPECT_TRUE(sameColor(multiplied->pixelAt({2, 2}), Color::red()));
    EXPECT_TRUE(sameColor(multiplied->pixelAt({10, 2}), Color::clear()));
}

TEST_F(ImageTest, ColourFilledImageHasItsSizeAndColour)
{
    auto image = Image::withColor(Color::rgb255(134, 135, 136), {10, 10});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{10, 10}));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_TRUE(sameColor(image->pixelAt({9.5, 9.5}), Color::rgb255(134, 135, 136)));
    EXPECT_EQ(Image::withColor(Color::red(), {0, 10}), nullptr);
}

TEST_F(ImageTest, StretchableCapsKeepTheirSizeAndOnlyTheMiddleStretches)
{
    // A badge background: caps top 0, left 8, bottom 0, right 1 on a 10-point wide picture,
    // made of an 8-point red cap, one green stretch column and a blue right cap; at 2x.
    auto badge = bands({{8, Color::red()}, {1, Color::green()}, {1, Color::blue()}}, 6, 2)
                     ->stretchable(EdgeInsets{0, 8, 0, 1});
    ASSERT_TRUE(badge->isStretchable());
    auto out = canvas({40, 6}, [&](cairo_t* cr) { badge->draw(cr, Rect{0, 0, 40, 6}); });
    EXPECT_TRUE(sameColor(out->pixelAt({0.5, 3}), Color::red()));
    EXPECT_TRUE(sameColor(out->pixelAt({7.5, 3}), Color::red()));
    EXPECT_TRUE(sameColor(out->pixelAt({8.5, 3}), Color::green()));
    EXPECT_TRUE(sameColor(out->pixelAt({38.5, 3}), Color::green()));
    EXPECT_TRUE(sameColor(out->pixelAt({39.5, 3}), Color::blue()));

    // Tinting a stretchable picture keeps its caps.
    EXPECT_EQ(badge->tinted(Color::white())->capInsets(), badge->capInsets());
}

TEST_F(ImageTest, LeftAndTopCapsStretchOneColumnAndOneRow)
{
    // 6 x 5 points: left cap 2 (red), stretch column green, right cap 3 (blue); the top cap of 2
    // rows and the bottom cap of 2 rows are drawn over in yellow and purple, the stretch row stays.
    auto picture = Image::render({6, 5}, 1, [](cairo_t* cr) {
        fill(cr, {0, 0, 2, 5}, Color::red());
        fill(cr, {2, 0, 1, 5}, Color::green());
        fill(cr, {3, 0, 3, 5}, Color::blue());
        fill(cr, {0, 0, 6, 2}, Color::yellow());
        fill(cr, {0, 3, 6, 2}, Color::purple());
    });
    auto bubble = picture->stretchable(2, 2);
    EXPECT_EQ(bubble->capInsets(), (EdgeInsets{2, 2, 2, 3}));
    auto out = canvas({30, 20}, [&](cairo_t* cr) { bubble->draw(cr, Rect{0, 0, 30, 20}); });
    struct Case {
        double x, y;
        Color want;
    } cases[] = {
        {1, 1, Color::yellow()},  {29, 1, Color::yellow()},  {15, 1.5, Color::yellow()},
        {1, 10, Color::red()},    {2.5, 10, Color::green()}, {26.5, 10, Color::green()},
        {27.5, 10, Color::blue()}, {29.5, 18.5, Color::purple()}, {29.5, 17.5, Color::blue()}, {1, 19.5, Color::purple()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(out->pixelAt({c.x, c.y}), c.want)) << "at " << c.x << "," << c.y;

    // A rect narrower than both caps together shrinks the caps in proportion: no piece is drawn
    // outside the rect, nothing is inverted.
    auto narrow = canvas({10, 5}, [&](cairo_t* cr) { bubble->draw(cr, Rect{0, 0, 4, 5}); });
    EXPECT_TRUE(sameColor(narrow->pixelAt({0.5, 2.5}), Color::red()));
    EXPECT_TRUE(sameColor(narrow->pixelAt({3.5, 2.5}), Color::blue()));
    EXPECT_TRUE(sameColor(narrow->pixelAt({4.5, 2.5}), Color::clear()));
}

TEST_F(ImageTest, ContentModesPlaceThePicture)
{
    // A 20 x 10 picture, red on the left half and blue on the right, in a 40 x 40 box.
    auto picture = bands({{10, Color::red()}, {10, Color::blue()}}, 10);
    auto drawn = [&](ContentMode mode) {
        return canvas({40, 40}, [&](cairo_t* cr) { picture->draw(cr, Rect{0, 0, 40, 40}, mode); });
    };
    struct Case {
        ContentMode mode;
        pf::Point at;
        Color want;
    } cases[] = {
        {ContentMode::ScaleToFill, {10, 2}, Color::red()},      {ContentMode::ScaleToFill, {30, 38}, Color::blue()},
        {ContentMode::ScaleAspectFit, {20, 5}, Color::clear()}, {ContentMode::ScaleAspectFit, {2, 20}, Color::red()},
        {ContentMode::ScaleAspectFill, {2, 2}, Color::red()},   {ContentMode::ScaleAspectFill, {38, 38}, Color::blue()},
        {ContentMode::Center, {9, 20}, Color::clear()},         {ContentMode::Center, {11, 20}, Color::red()},
        {ContentMode::TopLeft, {19, 9}, Color::blue()},         {ContentMode::TopLeft, {19, 11}, Color::clear()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(drawn(c.mode)->pixelAt(c.at), c.want))
            << static_cast<int>(c.mode) << " at " << c.at.x << "," << c.at.y;
}

TEST_F(ImageTest, CropAndResizeWorkInPoints)
{
    auto source = bands({{2, Color::red()}, {2, Color::blue()}}, 2, 2);
    auto right = source->cropped({2, 0, 2, 2});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->size(), (Size{2, 2}));
    EXPECT_EQ(right->pixelWidth(), 4);
    EXPECT_TRUE(sameColor(right->pixelAt({0, 0}), Color::blue()));
    EXPECT_EQ(source->cropped({10, 10, 5, 5}), nullptr);

    auto bigger = source->resized({40, 20}, 1);
    EXPECT_EQ(bigger->pixelWidth(), 40);
    EXPECT_TRUE(sameColor(bigger->pixelAt({5, 10}), Color::red()));
    EXPECT_TRUE(sameColor(bigger->pixelAt({35, 10}), Color::blue()));
}

TEST_F(ImageTest, MissingImageDrawsNothing)
{
    auto out = canvas({4, 4}, [](cairo_t* cr) {
        pf::drawImage(nullptr, cr, Rect{0, 0, 4, 4});
        pf::drawImage(nullptr, cr, Rect{0, 0, 4, 4}, ContentMode::Center);
    });
    EXPECT_TRUE(sameColor(out->pixelAt({2, 2}), Color::clear()));
}

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndAlpha)
{
    auto source = bands({{3, Color::red()}, {3, Color{0, 0, 1, 0.5}}, {3, Color::clear()}}, 3);
    std::string png = source->pngData();
    ASSERT_FALSE(png.empty());
    auto back = Image::fromData(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), source->size());
    for (double x : {1.5, 4.5, 7.5})
        EXPECT_TRUE(sameColor(back->pixelAt({x, 1}), source->pixelAt({x, 1}))) << x;
}

TEST_F(ImageTest, JpegRoundTripAndQuality)
{
    // Noise makes the quality setting show in the size of the file.
    std::mt19937 random(7);
    auto noisy = Image::render({64, 48}, 1, [&](cairo_t* cr) {
        for (int y = 0; y < 48; y += 2)
            for (int x = 0; x < 64; x += 2)
                fill(cr, {double(x), double(y), 2, 2}, Color{random() % 256 / 255.0, 0.5, 0.5, 1});
        fill(cr, {0, 0, 16, 16}, Color::red());
    });
    std::string half = noisy->jpegData(0.5), full = noisy->jpegData(1.0);
    ASSERT_FALSE(half.empty());
    EXPECT_LT(half.size(), full.size());
    auto back = Image::fromData(half);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (Size{64, 48}));
    EXPECT_TRUE(sameColor(back->pixelAt({6, 6}), Color::red(), 12));

    // A transparent picture becomes black, never garbage.
    auto clear = Image::render({8, 8}, 1, [](cairo_t*) {});
    EXPECT_TRUE(sameColor(Image::fromData(clear->jpegData(0.5))->pixelAt({4, 4}), Color::black(), 4));
}

TEST_F(ImageTest, BigPicturesDecodeScaledDown)
{
    auto big = Image::withColor(Color::green(), {1000, 600});
    for (const std::string& bytes : {big->jpegData(0.8), big->pngData()}) {
        auto small = Image::fromData(bytes, {.scale = 1, .maxPixelSize = 300});
        ASSERT_TRUE(small);
        EXPECT_LE(std::max(small->pixelWidth(), small->pixelHeight()), 300);
        EXPECT_GE(small->pixelWidth(), 150);  // reduced no further than needed
        EXPECT_NEAR(double(small->pixelWidth()) / small->pixelHeight(), 1000.0 / 600, 0.05);
        EXPECT_TRUE(sameColor(small->pixelAt({10, 10}), Color::green(), 6));
    }
    // Well within the limit: decoded as it is.
    EXPECT_EQ(Image::fromData(big->jpegData(0.8), {.scale = 1, .maxPixelSize = 4000})->pixelWidth(), 1000);
}

TEST_F(ImageTest, BadOrTruncatedBytesGiveNoImage)
{
    auto picture = bands({{5, Color::red()}, {5, Color::blue()}}, 7);
    std::string jpeg = picture->jpegData(0.9), png = picture->pngData();

    // A PNG whose header promises a picture far bigger than anything we accept.
    std::string huge = png;
    for (int i : {16, 17, 20, 21})
        huge[i] = '\x7f';

    std::vector<std::string> bad = {"", "hello", std::string("\xFF\xD8\xFF", 3), jpeg.substr(0, jpeg.size() / 2),
                                    png.substr(0, 30), png.substr(0, png.size() - 13), huge};
    for (std::size_t n = 3; n < jpeg.size(); n += 37)
        bad.push_back(jpeg.substr(0, n));
    for (std::size_t n = 8; n < png.size(); n += 11)
        bad.push_back(png.substr(0, n));
    for (const auto& bytes : bad)
        EXPECT_EQ(Image::fromData(bytes), nullptr) << bytes.size() << " bytes";

    // Damaged bytes: whatever comes out, nothing crashes and anything decoded is whole.
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 2 ? jpeg : png;
        int flips = 1 + random() % 8;
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        if (auto image = Image::fromData(bytes)) {
            EXPECT_GT(image->byteCost(), 0u);
        }
    }
    EXPECT_EQ(Image::fromFile("/nonexistent/picture.png"), nullptr);
}

class NamedImageTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        folder_ = fs::temp_directory_path() / ("named-images-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        auto png = [](double w, Color c) { return Image::withColor(c, {w, w})->pngData(); };
        writeFile(folder_ / "tab.png", png(4, Color::red()));
        writeFile(folder_ / "tab@2x.png", png(8, Color::green()));
        writeFile(folder_ / "tab_h.png", png(4, Color::blue()));
        writeFile(folder_ / "返回箭头.png", png(3, Color::red()));
        writeFile(folder_ / "photo.jpg", Image::withColor(Color::blue(), {6, 6})->jpegData(0.9));
        writeFile(folder_ / "only@2x.png", png(10, Color::red()));
        writeFile(folder_ / "broken.png", "not a picture");
        pf::Bundle::main().setResourcePath(folder_.string());
    }
    void TearDown() override
    {
        pf::Bundle::main().setResourcePath(PF_DEFAULT_RESOURCE_DIR);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(NamedImageTest, LooksUpByNameWithExtensionsAndScale)
{
    struct Case {
        const char* name;
        bool found;
        double scale = 0;
        double width = 0;
        Color color{};
    } cases[] = {
        {"tab", true, 2, 4, Color::green()},  // the @2x file wins
        {"tab.png", true, 2, 4, Color::green()},
        {"tab_h", true, 1, 4, Color::blue()},  // the caller's variant, only at 1x
        {"返回箭头", true, 1, 3, Color::red()},
        {"photo", true, 1, 6, Color::blue()},  // .jpg when there is no .png
        {"only@2x", true, 2, 5, Color::red()},  // a literal @2x reads at scale 2
        {"only@2x.png", true, 2, 5, Color::red()},
        {"only", true, 2, 5, Color::red()},
        {"tab_s", false},
        {"photo.png", false},  // an extension given is the only one tried
        {"broken", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto image = Image::named(c.name);
        ASSERT_EQ(image != nullptr, c.found) << c.name;
        if (!image)
            continue;
        EXPECT_EQ(image->scale(), c.scale) << c.name;
        EXPECT_EQ(image->size().width, c.width) << c.name;
        EXPECT_TRUE(sameColor(image->pixelAt({1, 1}), c.color, 6)) << c.name;
    }
    EXPECT_EQ(Image::named("tab"), Image::named("tab@2x.png"));  // one file, one picture in memory
}

}  // namespace
