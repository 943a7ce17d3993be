#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pf {

class Button;
class Font;
class Label;
class NavigationItem;

enum class BarStyle { Default, Black };

// What every new bar looks like unless it is told otherwise (set once at start-up).
struct NavigationBarAppearance {
    Color barTintColor = Color::rgb255(247, 247, 247);
    Color tintColor = Color::rgb255(0, 122, 255);
    Color titleColor = Color::black();
    std::shared_ptr<Font> titleFont;
    ImagePtr backIndicatorImage;
    ImagePtr backIndicatorTransitionMaskImage;
    ImagePtr backgroundImage;
    BarStyle barStyle = BarStyle::Default;
};

// The bar at the top of a navigation controller: 44 points under the 20-point status bar,
// whose background it also paints. It shows the top item: its title or title view, its left
// items or a back button titled after the item below, and its right items.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kStatusBarHeight = 20;
    static std::shared_ptr<NavigationBar> create(const Rect& frame = {0, kStatusBarHeight, kScreenWidth, kHeight});
    static NavigationBarAppearance& appearance();

    Color barTintColor() const { return barTint_.value_or(appearance().barTintColor); }
    void setBarTintColor(const Color& color);
    Color tintColor() const { return tint_.value_or(appearance().tintColor); }
    void setTintColor(const Color& color);
    Color titleColor() const { return titleColor_.value_or(appearance().titleColor); }
    void setTitleColor(const Color& color);
    BarStyle barStyle() const { return barStyle_.value_or(appearance().barStyle); }
    void setBarStyle(BarStyle style);
    void setBackgroundImage(const ImagePtr& image);
    bool translucent = true;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<NavigationItem>>& items);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const;

    // The back button shown now (null when there is none) and what tapping it does.
    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::function<void()> onBack;
    // The label showing the title when the item has no title view.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit NavigationBar(const Rect& frame);

private:
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::shared_ptr<View>> shown_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::optional<Color> barTint_, tint_, titleColor_;
    std::optional<BarStyle> barStyle_;
    ImagePtr backgroundImage_;
};

}  // namespace pf
