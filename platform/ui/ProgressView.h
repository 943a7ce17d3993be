/*
 * Declares the thin progress bar, its two styles and its tint colours; callers create it by style
 * at a 150 by 2 frame or with a frame of their own.
 */
#pragma once

#include "platform/ui/View.h"

namespace pf {

// Bar differs only in that it skips drawing a clear track.
enum class ProgressViewStyle { Default, Bar };

// A thin bar filled from the left to `progress` (0 to 1).
class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default);
    static std::shared_ptr<ProgressView> create(const Rect& frame);

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    Color progressTintColor = Color::rgb255(0, 122, 255);
    Color trackTintColor = Color::rgb255(183, 183, 183);
    ProgressViewStyle style = ProgressViewStyle::Default;

    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit ProgressView(const Rect& frame);

private:
    double progress_ = 0;
};

}  // namespace pf
