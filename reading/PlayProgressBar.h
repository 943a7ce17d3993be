#pragma once

#include "platform/ui/View.h"

// A circular progress mark: an arc from the top, clockwise, through `value` of a full turn.
class PlayProgressBar : public pf::View {
public:
    static std::shared_ptr<PlayProgressBar> create(const pf::Rect& frame = {});

    double value() const { return value_; }
    void setValue(double value);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    pf::Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(const pf::Color& color);

    void draw(cairo_t* cr, const pf::Rect& rect) override;

protected:
    explicit PlayProgressBar(const pf::Rect& frame);

private:
    double value_ = 0;
    double lineWidth_ = 1;
    pf::Color strokeColor_ = pf::Color::black();
};
