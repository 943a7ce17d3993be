/*
 * Draws a one-unit light-grey vertical stroke at the view's left edge, from y 5 to y 35, whatever
 * the view's frame.
 */
#include "core/LineView.h"

#include <cairo.h>

#include "platform/graphics/Drawing.h"

std::shared_ptr<LineView> LineView::create(const pf::Rect& frame)
{
    return std::shared_ptr<LineView>(new LineView(frame));
}

void LineView::draw(cairo_t* cr, const pf::Rect&)
{
    // Saved and restored so this colour and width do not carry over into later drawing.
    cairo_save(cr);
    pf::setSourceColor(cr, pf::Color::rgb255(232, 232, 232));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 0, 5);
    cairo_line_to(cr, 0, 35);
    cairo_stroke(cr);
    cairo_restore(cr);
}
