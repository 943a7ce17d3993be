/*
 * Keeps each pad's finished strokes, redo stack, stroke in progress and pen as colour and width
 * indexes, and draws them with cairo. Finger moves append points to the stroke in progress, a
 * lifted finger moves it into the finished list, and undo and redo move whole strokes between the
 * finished list and the redo stack. draw paints the finished strokes from a cached device-pixel
 * picture when the context allows one, otherwise strokes them directly, and always draws the
 * stroke in progress on top.
 */
#include "writing/DrawPad.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Responder.h"

std::shared_ptr<DrawPad> DrawPad::create(const pf::Rect& frame)
{
    return std::shared_ptr<DrawPad>(new DrawPad(frame));
}

// The table is built on the first call; out-of-range indexes are clamped, so -1 gives the first
// entry (black) and 9 gives the last (purple).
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

// strokePath draws index + 1, so indexes 0 to 21 give lines of 1 to 22 points.
void DrawPad::setlineWidth(int index)
{
    width_ = std::clamp(index, 0, kWidthCount - 1);
}

// The cached picture already holds the stroke being taken away, so it is marked stale and
// repainted from scratch at the next draw.
void DrawPad::revocation()
{
    if (strokes_.empty())
        return;
    redo_.push_back(std::move(strokes_.back()));
    strokes_.pop_back();
    finishedStale_ = true;
    setNeedsDisplay();
}

// No stale mark is needed here: the restored stroke is the last one, past finishedDrawn_, so the
// next refresh just draws it on top.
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
    finishedStale_ = true;
    setNeedsDisplay();
}

// No point is added here; a stroke gets its points only from moves.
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
    // Only the first touch draws; other fingers are ignored.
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
    pf::Log::info("doodle touch cancelled");
}

// An empty point list draws nothing, which is how empty strokes stay invisible.
void DrawPad::strokePath(cairo_t* cr, const std::vector<pf::Point>& points, int color, int width)
{
    if (points.empty())
        return;
    const pf::Color c = colorAt(color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, width + 1.0);
    cairo_move_to(cr, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_stroke(cr);
}

// Example: with a scale of 2, no shift and rect x 10.25, the device x is 20.5, so the phase is
// 0.5, deviceX becomes 20 and a 320-wide rect gets a picture ceil(640 + 0.5) = 641 pixels wide.
bool DrawPad::refreshFinishedPicture(cairo_t* cr, const pf::Rect& rect, double& deviceX, double& deviceY)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Only a plain scale and shift keeps the picture's pixels on the context's pixels.
    double surfaceScaleX = 1, surfaceScaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &surfaceScaleX, &surfaceScaleY);
    // Rotation, skew, flipped or zero scales, a target surface with its own device scale and an
    // empty rect all fall back to direct drawing.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || surfaceScaleX != 1 || surfaceScaleY != 1 ||
        rect.isEmpty())
        return false;
    deviceX = rect.x();
    deviceY = rect.y();
    cairo_user_to_device(cr, &deviceX, &deviceY);
    const double phaseX = deviceX - std::floor(deviceX), phaseY = deviceY - std::floor(deviceY);
    deviceX = std::floor(deviceX);
    deviceY = std::floor(deviceY);
    // Any change of scale, sub-pixel phase or rect makes a new picture, which starts stale.
    const bool sameGeometry = finished_ && m.xx == finishedScaleX_ && m.yy == finishedScaleY_ &&
                              phaseX == finishedPhaseX_ && phaseY == finishedPhaseY_ &&
                              rect == finishedRect_;
    if (!sameGeometry) {
        const int w = static_cast<int>(std::ceil(rect.width() * m.xx + phaseX));
        const int h = static_cast<int>(std::ceil(rect.height() * m.yy + phaseY));
        finished_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
        // If the surface cannot be made, the cache is dropped and the caller strokes directly.
        if (cairo_surface_status(finished_.get()) != CAIRO_STATUS_SUCCESS) {
            finished_.reset();
            return false;
        }
        finishedScaleX_ = m.xx;
        finishedScaleY_ = m.yy;
        finishedPhaseX_ = phaseX;
        finishedPhaseY_ = phaseY;
        finishedRect_ = rect;
        finishedStale_ = true;
    }
    cairo_t* pc = cairo_create(finished_.get());
    // A stale picture is wiped to transparent and refilled from the first stroke.
    if (finishedStale_) {
        cairo_set_operator(pc, CAIRO_OPERATOR_CLEAR);
        cairo_paint(pc);
        cairo_set_operator(pc, CAIRO_OPERATOR_OVER);
        finishedDrawn_ = 0;
        finishedStale_ = false;
    }
    // Shifting by the phase, then scaling, then moving the rect's origin to zero maps each stroke
    // to the same pixel it would hit on the context, offset by the floored device origin.
    cairo_translate(pc, phaseX, phaseY);
    cairo_scale(pc, m.xx, m.yy);
    cairo_translate(pc, -rect.x(), -rect.y());
    cairo_set_line_cap(pc, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(pc, CAIRO_LINE_JOIN_ROUND);
    // Only strokes not yet in the picture are drawn, so a stroke in progress costs one stroke per
    // frame.
    for (; finishedDrawn_ < strokes_.size(); ++finishedDrawn_)
        strokePath(pc, strokes_[finishedDrawn_].points, strokes_[finishedDrawn_].color, strokes_[finishedDrawn_].width);
    cairo_destroy(pc);
    // Flushed so the cairo drawing is complete before the surface is used as a source.
    cairo_surface_flush(finished_.get());
    return true;
}

void DrawPad::draw(cairo_t* cr, const pf::Rect& rect)
{
    cairo_save(cr);
    double deviceX = 0, deviceY = 0;
    if (refreshFinishedPicture(cr, rect, deviceX, deviceY)) {
        cairo_save(cr);
        // With the identity matrix the picture is painted unscaled at whole device pixels,
        // matching how it was drawn.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, finished_.get(), deviceX, deviceY);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const auto& s : strokes_)
            strokePath(cr, s.points, s.color, s.width);
    }
    // Set on the caller's context in both branches, because the cached path only set them on the
    // picture's context.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strokePath(cr, current_, color_, width_);
    cairo_restore(cr);
}
