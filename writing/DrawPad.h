#pragma once

#include <memory>
#include <vector>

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
    std::vector<Stroke> strokes_;
    std::vector<Stroke> redo_;
    std::vector<pf::Point> current_;
    int color_ = 0;
    int width_ = 0;
};
