#pragma once

#include "platform/ui/Control.h"

namespace pf {

// A value between a minimum and a maximum picked by dragging the thumb along the track.
// Continuous sliders send ValueChanged while the thumb moves, others when it is released.
class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const Rect& frame = {});

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool continuous = true;
    Color minimumTrackTintColor = Color::rgb255(0, 122, 255);
    Color maximumTrackTintColor = Color::rgb255(183, 183, 183);

    Size sizeThatFits(Size size) const override { return {bounds().width(), 31}; }
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit Slider(const Rect& frame);
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;

private:
    void track(const Touch& touch);
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
};

}  // namespace pf
