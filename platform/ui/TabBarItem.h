/*
 * Declares the tab bar item, a holder of display state that is made only through create and shared
 * by pointer. Each setter goes through changed(), which calls the single handler given by
 * setChangeHandler, so one watcher, usually the bar showing the item, hears of every change.
 * Writing the public tag field calls no handler.
 */
#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {



// A screen's entry in the tab bar: title, pictures and a badge.
class TabBarItem {
public:
    static std::shared_ptr<TabBarItem> create(const std::string& title = {}, const ImagePtr& image = nullptr,
                                              int tag = 0);
    static std::shared_ptr<TabBarItem> create(const std::string& title, const ImagePtr& image,
                                              const ImagePtr& selectedImage);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr& image);
    ImagePtr selectedImage() const { return selectedImage_; }
    void setSelectedImage(const ImagePtr& image);
    // The red badge; empty: no badge.
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::string& value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // A plain field: changing it does not call the change handler.
    int tag = 0;

    // Only one handler is kept; a new call replaces the previous one, and an empty function stops
    // the notifications.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    TabBarItem() = default;
    void changed();

    std::string title_;
    ImagePtr image_;
    ImagePtr selectedImage_;
    std::string badgeValue_;
    // Items start enabled.
    bool enabled_ = true;
    std::function<void()> changed_;
};

}  // namespace pf
