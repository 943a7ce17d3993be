#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Rendering.h"
#include "platform/ui/View.h"

// The doodle pad: freehand strokes with one finger, each keeping the pen it ended with; undo
// and redo move whole strokes, clear wipes the drawing. Each pad keeps its own drawing and pen,
// so two composers' pads never wipe or mirror each other.
class DrawPad : public pf::View {
public:
    static constexpr int kColorCount = 8;
    static constexpr int kWidthCount = 22;

    struct Stroke {
        std::vector<pf::Point> points;
        int color = 0;
        int width = 0;
    };

    static std::shared_ptr<DrawPad> create(const pf::Rect& frame = {});

    static pf::Color colorAt(int index);
    // Indexes outside the tables are clamped into them.
    void setLineColor(int index);
    void setlineWidth(int index);
    int lineColor() const { return color_; }
    int lineWidth() const { return width_; }

    void revocation();
    void refrom();
    void clear();

    const std::vector<Stroke>& strokes() const { return strokes_; }
    const std::vector<Stroke>& redoStrokes() const { return redo_; }
    const std::vector<pf::Point>& strokeInProgress() const { return current_; }

    // What a moving finger and a lifted one do.
    void addPoint(pf::Point point);
    void endStroke();

    void touchesBegan(const pf::TouchSet& touches) override;
    void touchesMoved(const pf::TouchSet& touches) override;
    void touchesEnded(const pf::TouchSet& touches) override;
    void touchesCancelled(const pf::TouchSet& touches) override;
    void draw(cairo_t* cr, const pf::Rect& rect) override;

protected:
    explicit DrawPad(const pf::Rect& frame)
        : pf::View(frame)
    {
    }

private:
    static void strokePath(cairo_t* cr, const std::vector<pf::Point>& points, int color, int width);
    // Brings the finished-stroke picture up to date for a context drawing the pad at the given
    // device scale and pixel phase; false when that context cannot use such a picture.
    bool refreshFinishedPicture(cairo_t* cr, const pf::Rect& rect, double& deviceX, double& deviceY);

    std::vector<Stroke> strokes_;
    std::vector<Stroke> redo_;
    std::vector<pf::Point> current_;
    int color_ = 0;
    int width_ = 0;

    // The finished strokes drawn once, over a clear picture in device pixels, so a finger's move
    // draws only the stroke in progress over them. It holds the first `finishedDrawn_` strokes;
    // an undo or a clear makes it stale, a new or redone stroke is added on top.
    pf::SurfacePtr finished_;
    std::size_t finishedDrawn_ = 0;
    bool finishedStale_ = true;
    double finishedScaleX_ = 0, finishedScaleY_ = 0, finishedPhaseX_ = 0, finishedPhaseY_ = 0;
    pf::Rect finishedRect_;
};
