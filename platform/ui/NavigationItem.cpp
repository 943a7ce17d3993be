/*
 * Holds what a navigation bar shows for one screen and tells one registered handler whenever any
 * of it changes. Each setter stores its value and then calls changed(), which runs the handler
 * given to setChangeHandler if one is set, so the bar can relay itself out. A single left or right
 * item is stored as the first element of its list, and null entries are dropped from the lists.
 * The animated flags are accepted but not used here.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace pf {

std::shared_ptr<NavigationItem> NavigationItem::create(const std::string& title)
{
    std::shared_ptr<NavigationItem> item(new NavigationItem());
    item->title_ = title;
    return item;
}

void NavigationItem::changed()
{
    if (changed_)
        changed_();
}

void NavigationItem::setTitle(const std::string& title)
{
    title_ = title;
    changed();
}

void NavigationItem::setTitleView(const std::shared_ptr<View>& view)
{
    // Only a view that is being replaced leaves its superview, so setting the same view again
    // leaves it in place.
    if (titleView_ && titleView_ != view)
        titleView_->removeFromSuperview();
    titleView_ = view;
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const
{
    // An empty list gives null; otherwise the first item, which is what setLeftBarButtonItem
    // stores.
    return left_.empty() ? nullptr : left_.front();
}

void NavigationItem::setLeftBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated)
{
    // A null item becomes an empty list, which clears the left side.
    setLeftBarButtonItems(item ? std::vector<std::shared_ptr<BarButtonItem>>{item} : std::vector<std::shared_ptr<BarButtonItem>>{},
                          animated);
}

void NavigationItem::setLeftBarButtonItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool)
{
    left_.clear();
    for (auto& i : items)
        if (i)
            left_.push_back(i);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const
{
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated)
{
    // A null item becomes an empty list, which clears the right side.
    setRightBarButtonItems(item ? std::vector<std::shared_ptr<BarButtonItem>>{item} : std::vector<std::shared_ptr<BarButtonItem>>{},
                           animated);
}

void NavigationItem::setRightBarButtonItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool)
{
    right_.clear();
    for (auto& i : items)
        if (i)
            right_.push_back(i);
    changed();
}

void NavigationItem::setBackBarButtonItem(const std::shared_ptr<BarButtonItem>& item)
{
    back_ = item;
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    hidesBackButton_ = hides;
    changed();
}

}  // namespace pf
