/*
 * Draws a row of equal slots, one per item, over a bar background, and turns a tap into onSelect.
 * Colours and images come from the instance when set, otherwise from the shared appearance.
 * setItems hooks each item's change handler to a redraw, and touchesBegan records the pressed slot
 * so touchesEnded fires only when the finger lifts in that same slot.
 */
#include "platform/ui/TabBar.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/TabBarItem.h"

#include <cairo.h>

#include <algorithm>

namespace pf {

std::shared_ptr<TabBar> TabBar::create(const Rect& frame)
{
    return std::shared_ptr<TabBar>(new TabBar(frame));
}

TabBar::TabBar(const Rect& frame) : View(frame)
{
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

TabBarAppearance& TabBar::appearance()
{
    // One appearance shared by every bar; changes to it show up when a bar next draws.
    static TabBarAppearance a;
    return a;
}

void TabBar::setItems(const std::vector<std::shared_ptr<TabBarItem>>& items)
{
    items_ = items;
    // Item handlers hold the bar weakly so items do not keep it alive.
    std::weak_ptr<View> weak = shared();
    for (auto& item : items_)
        if (item)
            item->setChangeHandler([weak] {
                if (auto bar = weak.lock())
                    bar->setNeedsDisplay();
            });
    // A selection past the new list falls back to the first item, or to none when the list is
    // empty; a selection inside it is kept.
    if (selected_ >= static_cast<int>(items_.size()))
        selected_ = items_.empty() ? -1 : 0;
    setNeedsDisplay();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const
{
    return selected_ >= 0 && selected_ < static_cast<int>(items_.size()) ? items_[selected_] : nullptr;
}

void TabBar::setSelectedIndex(int index)
{
    selected_ = index;
    setNeedsDisplay();
}

void TabBar::setBarTintColor(const Color& color)
{
    barTint_ = color;
    setNeedsDisplay();
}

void TabBar::setTintColor(const Color& color)
{
    tint_ = color;
    setNeedsDisplay();
}

void TabBar::setBackgroundImage(const ImagePtr& image)
{
    backgroundImage_ = image;
    setNeedsDisplay();
}

Rect TabBar::itemFrame(int index) const
{
    Rect b = bounds();
    // Counting at least one slot keeps an empty bar from dividing by zero. Example: 320 points and
    // 5 items give 64-point slots, item 2 starting at x 128.
    double n = std::max<std::size_t>(1, items_.size());
    double w = b.width() / n;
    return {b.x() + w * index, b.y(), w, b.height()};
}

int TabBar::slotAt(Point p) const
{
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (itemFrame(i).contains(p))
            return i;
    return -1;
}

void TabBar::touchesBegan(const TouchSet& touches)
{
    auto t = touches.anyObject();
    // A touch outside every slot records -1, so no slot can match on release.
    pressed_ = t ? slotAt(t->locationInView(this)) : -1;
}

void TabBar::touchesEnded(const TouchSet& touches)
{
    auto t = touches.anyObject();
    int slot = t ? slotAt(t->locationInView(this)) : -1;
    bool same = slot >= 0 && slot == pressed_;
    pressed_ = -1;
    // Null or disabled items and a missing handler swallow the tap; changing the selection is left
    // to the handler.
    if (same && items_[slot] && items_[slot]->isEnabled() && onSelect)
        onSelect(slot);
}

void TabBar::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    if (backgroundImage_ || appearance().backgroundImage) {
        drawImage(backgroundImage_ ? backgroundImage_ : appearance().backgroundImage, cr, b);
    } else {
        Color c = barTintColor();
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }
    // A half-point dark line along the top edge.
    cairo_rectangle(cr, b.x(), b.y(), b.width(), 0.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    auto titleFont = Font::systemFontOfSize(10);
    auto badgeFont = Font::systemFontOfSize(13);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        auto& item = items_[i];
        if (!item)
            continue;
        Rect slot = itemFrame(i);
        bool selected = i == selected_;
        if (selected && appearance().selectionIndicatorImage)
            drawImage(appearance().selectionIndicatorImage, cr, slot);
        Color color = selected ? tintColor() : appearance().unselectedColor;
        // A selected image is drawn as given; otherwise the plain image is tinted with the slot's
        // colour.
        ImagePtr image = selected && item->selectedImage() ? item->selectedImage() : item->image();
        if (image && !(selected && item->selectedImage()))
            image = image->tinted(color);
        if (image) {
            Size s = image->size();
            // Without a title the picture is centred vertically; with one it sits 4 points from
            // the top.
            image->draw(cr, Point{slot.midX() - s.width / 2, slot.y() + (item->title().empty() ? (slot.height() - s.height) / 2 : 4)});
        }
        if (!item->title().empty()) {
            TextStyle style;
            style.font = titleFont;
            style.alignment = TextAlignment::Center;
            style.numberOfLines = 1;
            style.lineBreakMode = LineBreakMode::TruncateTail;
            double h = titleFont->lineHeight();
            plaintext::draw(cr, item->title(), {slot.x(), slot.maxY() - h - 2, slot.width(), h}, style, color);
        }
        if (!item->badgeValue().empty()) {
            double tw = plaintext::lineWidth(item->badgeValue(), badgeFont);
            // The badge is at least an 18-point circle and widens to the text width plus 10; it
            // starts 6 points right of the slot centre.
            double h = 18, w = std::max(h, tw + 10);
            double x = slot.midX() + 6, y = slot.y() + 2;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + w - h / 2, y + h / 2, h / 2, -M_PI / 2, M_PI / 2);
            cairo_arc(cr, x + h / 2, y + h / 2, h / 2, M_PI / 2, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 59 / 255.0, 48 / 255.0);
            cairo_fill(cr);
            TextStyle style;
            style.font = badgeFont;
            style.alignment = TextAlignment::Center;
            style.numberOfLines = 1;
            plaintext::draw(cr, item->badgeValue(), {x, y + (h - badgeFont->lineHeight()) / 2, w, badgeFont->lineHeight()},
                            style, Color::white());
        }
    }
}

}  // namespace pf
