#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf {

class Image;

// A screen's entry in the tab bar: title, pictures and a badge.
class TabBarItem {
public:
    static std::shared_ptr<TabBarItem> create(const std::string& title = {}, const std::shared_ptr<Image>& image = nullptr,
                                              int tag = 0);
    static std::shared_ptr<TabBarItem> create(const std::string& title, const std::shared_ptr<Image>& image,
                                              const std::shared_ptr<Image>& selectedImage);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image);
    std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(const std::shared_ptr<Image>& image);
    // The red badge; empty: no badge.
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::string& value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag = 0;

    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    TabBarItem() = default;
    void changed();

    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    std::string badgeValue_;
    bool enabled_ = true;
    std::function<void()> changed_;
};

}  // namespace pf
