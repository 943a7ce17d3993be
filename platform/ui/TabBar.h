#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pf {

class TabBarItem;

struct TabBarAppearance {
    Color barTintColor = Color::rgb255(247, 247, 247);
    // The selected item's picture and title.
    Color tintColor = Color::rgb255(0, 122, 255);
    Color unselectedColor = Color::rgb255(146, 146, 146);
    ImagePtr backgroundImage;
    ImagePtr selectionIndicatorImage;
};

// The 49-point bar of a tab bar controller: one slot per item with its picture over its
// title, the selected one tinted, and a red badge where an item has a badge value. Screens may
// add views of their own to it (a centre button).
class TabBar : public View {
public:
    static constexpr double kHeight = 49;
    static std::shared_ptr<TabBar> create(const Rect& frame = {0, kScreenHeight - kHeight, kScreenWidth, kHeight});
    static TabBarAppearance& appearance();

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<TabBarItem>>& items);
    std::shared_ptr<TabBarItem> selectedItem() const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    Color barTintColor() const { return barTint_.value_or(appearance().barTintColor); }
    void setBarTintColor(const Color& color);
    Color tintColor() const { return tint_.value_or(appearance().tintColor); }
    void setTintColor(const Color& color);
    void setBackgroundImage(const ImagePtr& image);

    // The slot of item `index` in the bar's coordinates.
    Rect itemFrame(int index) const;
    // A finger lifted on a slot.
    std::function<void(int index)> onSelect;

    void touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override {}
    void touchesCancelled(const TouchSet& touches) override {}
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit TabBar(const Rect& frame);

private:
    int slotAt(Point p) const;
    std::vector<std::shared_ptr<TabBarItem>> items_;
    int selected_ = -1;
    int pressed_ = -1;
    std::optional<Color> barTint_, tint_;
    ImagePtr backgroundImage_;
};

}  // namespace pf
