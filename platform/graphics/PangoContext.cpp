/*
 * Builds the one Pango context on its first use, hands out new layouts on it, and keeps a
 * process-wide count that layouts add to each time they shape text.
 */
#include "platform/graphics/PangoContext.h"

#include <pango/pangocairo.h>

namespace pf {

PangoContext* sharedPangoContext()
{
    // The lambda runs only once, on the first call. C++ guarantees that single run even when first
    // calls race, and every later call returns the same pointer.
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        PangoContext* ctx = pango_font_map_create_context(map);
        g_object_unref(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        return ctx;
    }();
    return context;
}

PangoLayout* newPangoLayout()
{
    return pango_layout_new(sharedPangoContext());
}

namespace {
// This counter only ever grows and nothing here resets it, so tests compare two readings taken
// before and after.
std::uint64_t shapings = 0;
}

void countShaping()
{
    ++shapings;
}

std::uint64_t shapingCount()
{
    return shapings;
}

}  // namespace pf
