#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

class Button;

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Search, Refresh, Stop, Camera, Trash };

// A button in a navigation bar: a title, a picture or a view of the caller's own.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem& sender)>;
    static std::shared_ptr<BarButtonItem> create(const std::string& title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> createWithImage(const ImagePtr& image, BarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<BarButtonItem> createWithCustomView(const std::shared_ptr<View>& view);
    static std::shared_ptr<BarButtonItem> createWithSystemItem(BarButtonSystemItem item, Action action);
    ~BarButtonItem();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr& image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    EdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<View>& view);
    // A colour of its own; unset (clear) follows the bar's tint.
    Color tintColor = Color::clear();
    int tag = 0;
    double width = 0;
    bool isFlexibleSpace() const { return space_ == 1; }
    bool isFixedSpace() const { return space_ == 2; }

    // Taps the item as a finger on its button would.
    void performAction();
    // The view the bar shows for it: the custom view, or a button made for title and image.
    std::shared_ptr<View> barView(const Color& barTint);

private:
    BarButtonItem() = default;
    void refresh();

    std::string title_;
    ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    EdgeInsets imageInsets_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    Action action_;
    int space_ = 0;
};

}  // namespace pf
