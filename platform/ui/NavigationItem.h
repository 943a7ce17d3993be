#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: a title or a title view,
// items on the left and the right, and the back item the next screen's back button uses.
class NavigationItem {
public:
    static std::shared_ptr<NavigationItem> create(const std::string& title = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(const std::shared_ptr<View>& view);

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated = false);
    // Ordered from the right edge inwards.
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool animated = false);
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(const std::shared_ptr<BarButtonItem>& item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The bar showing this item relays itself out on changes.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    NavigationItem() = default;
    void changed();

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    std::function<void()> changed_;
};

}  // namespace pf
