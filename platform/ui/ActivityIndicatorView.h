#pragma once

#include "platform/ui/View.h"

namespace pf {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinner: twelve spokes turning once a second on the run loop's clock. Stopped, it hides
// itself (unless told not to).
class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle style);
    Color color() const { return color_; }
    void setColor(const Color& color);
    bool hidesWhenStopped = true;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style);

private:
    ActivityIndicatorViewStyle style_;
    Color color_;
    bool animating_ = false;
};

}  // namespace pf
