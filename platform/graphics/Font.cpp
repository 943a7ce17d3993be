/*
 * Builds fonts from a display name, a fontconfig family list, a size and a style, each font
 * holding its own Pango description. A named font is matched to one of three family lists by the
 * prefix of its name, and to bold or italic by words in that name. Line metrics and the height of
 * a Chinese line are measured on first use through the shared Pango context. The results are
 * cached in mutable fields, so const fonts can fill them in.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// Families for the phone's font names; every list ends in the CJK family so Chinese shows.
constexpr const char* kSystemFamily = "Noto Sans CJK SC";
constexpr const char* kHelveticaFamily = "Nimbus Sans,Noto Sans CJK SC";
constexpr const char* kTrebuchetFamily = "DejaVu Sans,Noto Sans CJK SC";

double sanitizeSize(double size)
{
    // NaN, infinite, zero and negative sizes all become 12 points.
    return std::isfinite(size) && size > 0 ? size : 12;
}
}  // namespace

Font::Font(const std::string& name, const std::string& family, double size, bool bold, bool italic)
    : name_(name), family_(family), size_(sanitizeSize(size)), bold_(bold), italic_(italic)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family_.c_str());
    // Absolute size is in device units times PANGO_SCALE, so a 12-point font asks for 12 *
    // PANGO_SCALE.
    pango_font_description_set_absolute_size(d, size_ * PANGO_SCALE);
    pango_font_description_set_weight(d, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Owns the description with Pango's free function as the deleter; copies of the font share one
    // description.
    desc_.reset(d, pango_font_description_free);
}

std::shared_ptr<Font> Font::systemFontOfSize(double size)
{
    return std::make_shared<Font>(".SystemFont", kSystemFamily, size, false, false);
}

std::shared_ptr<Font> Font::boldSystemFontOfSize(double size)
{
    return std::make_shared<Font>(".SystemFont-Bold", kSystemFamily, size, true, false);
}

std::shared_ptr<Font> Font::fontWithName(const std::string& name, double size)
{
    std::string lower = name;
    // Matching ignores case: "HelveticaNeue-BoldItalic" gives the Nimbus list, bold and italic,
    // while the name itself is kept as given.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool bold = lower.find("bold") != std::string::npos;
    bool italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    const char* family = kSystemFamily;
    // Only these prefixes choose the family; any other name keeps the system CJK family.
    if (lower.rfind("helvetica", 0) == 0 || lower.rfind("arial", 0) == 0)
        family = kHelveticaFamily;
    else if (lower.rfind("trebuchet", 0) == 0 || lower.rfind("verdana", 0) == 0)
        family = kTrebuchetFamily;
    return std::make_shared<Font>(name, family, size, bold, italic);
}

std::shared_ptr<Font> Font::fontWithSize(double size) const
{
    // Keeps the name, family and style, so a resized named font stays in the same family list.
    return std::make_shared<Font>(name_, family_, size, bold_, italic_);
}

void Font::loadMetrics() const
{
    if (metricsLoaded_)
        return;
    // Set before measuring, so every later call returns the cached values at once.
    metricsLoaded_ = true;
    PangoFontMetrics* m = pango_context_get_metrics(sharedPangoContext(), desc_.get(), nullptr);
    ascender_ = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    // Pango reports descent as a positive distance; it is negated to give a descender below the
    // baseline.
    descender_ = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    lineHeight_ = pango_font_metrics_get_height(m) / double(PANGO_SCALE);
    // When Pango reports no height, the line is ascender minus descender, for example 10 - (-3) =
    // 13.
    if (lineHeight_ <= 0)
        lineHeight_ = ascender_ - descender_;
    pango_font_metrics_unref(m);
}

double Font::ascender() const
{
    loadMetrics();
    return ascender_;
}

double Font::descender() const
{
    loadMetrics();
    return descender_;
}

double Font::lineHeight() const
{
    loadMetrics();
    return lineHeight_;
}

void Font::loadChineseLine() const
{
    // A negative height is the not-yet-measured mark set by the member's default value.
    if (chineseLineHeight_ >= 0)
        return;
    PangoLayout* layout = newPangoLayout();
    pango_layout_set_font_description(layout, desc_.get());
    pango_layout_set_text(layout, "中", -1);
    countShaping();
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The height comes from the logical extents of one Chinese character laid out in this font,
    // and the baseline is its distance below the layout's top.
    chineseLineHeight_ = logical.height / double(PANGO_SCALE);
    chineseBaseline_ = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    // The layout is needed only for measuring and is released here.
    g_object_unref(layout);
}

double Font::chineseLineHeight() const
{
    loadChineseLine();
    return chineseLineHeight_;
}

double Font::chineseBaseline() const
{
    loadChineseLine();
    return chineseBaseline_;
}

}  // namespace pf
