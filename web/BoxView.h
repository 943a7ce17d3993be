#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace pf {
class ImageView;
class Label;
}  // namespace pf

// The scanner's overlay: the screen dimmed except a clear 220 x 220 window in the middle, a
// line sweeping the window, corner marks and a hint under it.
class BoxView : public pf::View {
public:
    static constexpr double kSide = 220;
    static std::shared_ptr<BoxView> create(const pf::Rect& frame);

    std::shared_ptr<pf::View> rimView;
    std::shared_ptr<pf::ImageView> scanLine;
    std::shared_ptr<pf::Label> hintLabel;

    // The endless sweep of the line down the window.
    void scanAnimate(const std::shared_ptr<pf::ImageView>& line);
    void draw(cairo_t* cr, const pf::Rect& rect) override;

protected:
    explicit BoxView(const pf::Rect& frame) : pf::View(frame) {}

private:
    void build();
};
