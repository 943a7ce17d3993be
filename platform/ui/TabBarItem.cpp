/*
 * Creates tab bar items and stores their title, images, badge and enabled state. Each setter
 * stores the new value and then calls the change handler, if one is set, so whoever shows the item
 * can update it.
 */
#include "platform/ui/TabBarItem.h"

namespace pf {

std::shared_ptr<TabBarItem> TabBarItem::create(const std::string& title, const ImagePtr& image, int tag)
{
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<TabBarItem> item(new TabBarItem());
    item->title_ = title;
    item->image_ = image;
    item->tag = tag;
    return item;
}

std::shared_ptr<TabBarItem> TabBarItem::create(const std::string& title, const ImagePtr& image,
                                               const ImagePtr& selectedImage)
{
    auto item = create(title, image, 0);
    item->selectedImage_ = selectedImage;
    return item;
}

void TabBarItem::changed()
{
    if (changed_)
        changed_();
}

void TabBarItem::setTitle(const std::string& title)
{
    title_ = title;
    changed();
}

void TabBarItem::setImage(const ImagePtr& image)
{
    image_ = image;
    changed();
}

void TabBarItem::setSelectedImage(const ImagePtr& image)
{
    selectedImage_ = image;
    changed();
}

void TabBarItem::setBadgeValue(const std::string& value)
{
    badgeValue_ = value;
    changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    changed();
}

}  // namespace pf
