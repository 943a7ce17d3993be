#include "writing/DrawPad.h"

#include <algorithm>

#include <cairo.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Responder.h"

std::shared_ptr<DrawPad> DrawPad::create(const pf::Rect& frame)
{
    return std::shared_ptr<DrawPad>(new DrawPad(frame));
}

pf::Color DrawPad::colorAt(int index)
{
    static const pf::Color table[kColorCount] = {pf::Color::black(),  pf::Color::red(),   pf::Color::orange(),
                                                 pf::Color::yellow(), pf::Color::green(), pf::Color::blue(),
                                                 {1.0 / 255, 254.0 / 255, 253.0 / 255, 1}, pf::Color::purple()};
    return table[std::clamp(index, 0, kColorCount - 1)];
}

void DrawPad::setLineColor(int index)
{
    color_ = std::clamp(index, 0, kColorCount - 1);
}

void DrawPad::setlineWidth(int index)
{
    width_ = std::clamp(index, 0, kWidthCount - 1);
}

void DrawPad::revocation()
{
    if (strokes_.empty())
        return;
    redo_.push_back(std::move(strokes_.back()));
    strokes_.pop_back();
    setNeedsDisplay();
}

void DrawPad::refrom()
{
    if (redo_.empty())
        return;
    strokes_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    setNeedsDisplay();
}

void DrawPad::clear()
{
    strokes_.clear();
    redo_.clear();
    current_.clear();
    setNeedsDisplay();
}

void DrawPad::touchesBegan(const pf::TouchSet&)
{
    // Closes whatever the panel put over the pad (its popups).
    for (const auto& child : subviews())
        child->setHidden(true);
}

void DrawPad::touchesMoved(const pf::TouchSet& touches)
{
    if (touches.empty())
        return;
    addPoint(touches.front()->locationInView(this));
}

void DrawPad::addPoint(pf::Point point)
{
    current_.push_back(point);
    setNeedsDisplay();
}

void DrawPad::touchesEnded(const pf::TouchSet&)
{
    endStroke();
}

void DrawPad::endStroke()
{
    // A touch that never moved adds an empty stroke, which undo takes away unseen.
    strokes_.push_back({current_, color_, width_});
    current_.clear();
}

void DrawPad::touchesCancelled(const pf::TouchSet&)
{
    // The points so far stay: the next drag goes on from them.
    pf::Log::debug("doodle touch cancelled");
}

void DrawPad::draw(cairo_t* cr, const pf::Rect&)
{
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto stroke = [cr](const std::vector<pf::Point>& points, int color, int width) {
        if (points.empty())
            return;
        const pf::Color c = colorAt(color);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_set_line_width(cr, width + 1.0);
        cairo_move_to(cr, points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
        cairo_stroke(cr);
    };
    for (const auto& s : strokes_)
        stroke(s.points, s.color, s.width);
    stroke(current_, color_, width_);
    cairo_restore(cr);
}
