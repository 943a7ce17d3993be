#pragma once

#include "platform/ui/Control.h"

namespace pf {

// An on/off switch, 51 × 31. A tap flips it and sends ValueChanged; setOn in code sends nothing.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor = Color::rgb255(76, 217, 100);
    Color tintColor = Color::rgb255(229, 229, 229);
    Color thumbTintColor = Color::white();

    Size sizeThatFits(Size size) const override { return {51, 31}; }
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit Switch(const Rect& frame);
    void endTracking(const Touch& touch) override;

private:
    bool on_ = false;
};

}  // namespace pf
