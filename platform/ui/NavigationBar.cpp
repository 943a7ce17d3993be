/*
 * Draws a navigation bar and lays out the views of its top item. Each colour and the style are
 * optional per bar; when one is not set, the value comes from a single shared appearance record.
 * Every layout pass removes the views it added before and builds them again. Left items, or else a
 * back button, are placed from the left edge, right items from the right edge, and the title is
 * centred in the gap between them. Drawing fills the status bar area as well, adds a bottom
 * hairline, and strokes a chevron for the back button when there is no indicator image.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <cairo.h>

#include <algorithm>

namespace pf {

namespace {
constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 8;
constexpr double kBackChevronWidth = 13;
}  // namespace

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame)
{
    return std::shared_ptr<NavigationBar>(new NavigationBar(frame));
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame)
{
    // The bar stretches with its superview's width.
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

NavigationBarAppearance& NavigationBar::appearance()
{
    // One function-local static serves every bar and is built on first use. A bar reads from it
    // whenever it has no value of its own.
    static NavigationBarAppearance a;
    return a;
}

void NavigationBar::setBarTintColor(const Color& color)
{
    barTint_ = color;
    // The bar tint is used only when drawing, so a redraw is enough.
    setNeedsDisplay();
}

void NavigationBar::setTintColor(const Color& color)
{
    tint_ = color;
    // The tint is passed into the item views and the back button during layout, so a relayout is
    // needed.
    setNeedsLayout();
}

void NavigationBar::setTitleColor(const Color& color)
{
    titleColor_ = color;
    setNeedsLayout();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    barStyle_ = style;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(const ImagePtr& image)
{
    backgroundImage_ = image;
    setNeedsDisplay();
}

void NavigationBar::setItems(const std::vector<std::shared_ptr<NavigationItem>>& items)
{
    items_ = items;
    // Weak, so a handler left on an item does not keep the bar alive. Any change to an item then
    // lays out the whole bar again.
    std::weak_ptr<View> weak = shared();
    for (auto& item : items_)
        item->setChangeHandler([weak] {
            if (auto bar = weak.lock())
                bar->setNeedsLayout();
        });
    setNeedsLayout();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const
{
    // The item just below the top one. It is null when there are fewer than two items.
    return items_.size() >= 2 ? items_[items_.size() - 2] : nullptr;
}

void NavigationBar::layoutSubviews()
{
    // Only views that are still in this bar are removed, because an item's view may have been
    // moved into another view since the last pass.
    for (auto& v : shown_)
        if (v->superview().get() == this)
            v->removeFromSuperview();
    shown_.clear();
    auto top = topItem();
    // With no top item the bar stays empty.
    if (!top)
        return;
    Rect b = bounds();
    Color tint = tintColor();
    // Keeps the view's size and centres it vertically. For example, a view 30 high in a bar 44
    // high gets y = 7.
    auto place = [&](const std::shared_ptr<View>& v, double x) {
        Rect f = v->frame();
        v->setFrame({x, b.y() + (b.height() - f.height()) / 2, f.width(), f.height()});
        addSubview(v);
        shown_.push_back(v);
    };

    double left = b.x() + kEdgeMargin;
    backButton_.reset();
    // Left items take the place of the back button.
    if (!top->leftBarButtonItems().empty()) {
        for (auto& item : top->leftBarButtonItems()) {
            auto v = item->barView(tint);
            place(v, left);
            left += v->frame().width() + kItemSpacing;
        }
    } else if (auto back = backItem(); back && !top->hidesBackButton()) {
        // The back button's title comes from the lower item's back button item if it has one,
        // otherwise from that item's title. The fixed default below is used only when there is no
        // back item, so a back item with an explicitly empty title stays empty.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty() && !back->backBarButtonItem())
            title = "返回";
        auto button = Button::buttonWithType(ButtonType::System);
        button->tintColor = tint;
        button->setTitle(title, ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFontOfSize(17));
        // With an indicator image, the image sits inside the button. Without one, a left inset of
        // 17 points (13 + 4) leaves room for the chevron that draw() strokes.
        if (appearance().backIndicatorImage)
            button->setImage(appearance().backIndicatorImage, ControlState::Normal);
        else
            button->setContentEdgeInsets({0, kBackChevronWidth + 4, 0, 0});
        Size s = button->sizeThatFits({});
        // At least 30 points wide and as tall as the bar.
        button->setFrame({0, 0, std::max(s.width, 30.0), b.height()});
        // The bar owns the button, so a strong capture here would form a cycle.
        std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared());
        button->addTarget(
            [weak](Control&) {
                if (auto bar = weak.lock(); bar && bar->onBack)
                    bar->onBack();
            },
            ControlEvent::TouchUpInside);
        place(button, left);
        backButton_ = button;
        left += button->frame().width() + kItemSpacing;
    }

    // The right items are placed leftward from the right edge, so the first item ends up
    // rightmost.
    double right = b.maxX() - kEdgeMargin;
    for (auto& item : top->rightBarButtonItems()) {
        auto v = item->barView(tint);
        double w = v->frame().width();
        place(v, right - w);
        right -= w + kItemSpacing;
    }

    std::shared_ptr<View> titleView = top->titleView();
    if (!titleView) {
        // The label is created once and reused on every later layout pass.
        if (!titleLabel_) {
            titleLabel_ = Label::create();
            titleLabel_->setTextAlignment(TextAlignment::Center);
        }
        titleLabel_->setFont(appearance().titleFont ? appearance().titleFont : Font::boldSystemFontOfSize(17));
        titleLabel_->setTextColor(titleColor());
        titleLabel_->setText(top->title());
        titleLabel_->sizeToFit();
        titleView = titleLabel_;
    }
    // Centred on the bar when there is room, else centred between the side items.
    Rect f = titleView->frame();
    // The width is limited to the free gap and never goes below 0. For example, with bounds 0–320,
    // left = 80, right = 260 and a label 200 wide: w = 180 and x = 160 - 90 = 70. That is below
    // left, so x becomes 80, which ends exactly at 260.
    double w = std::min(f.width(), std::max(0.0, right - left));
    double x = b.midX() - w / 2;
    if (x < left)
        x = left;
    if (x + w > right)
        x = right - w;
    titleView->setFrame({x, b.y() + (b.height() - f.height()) / 2, w, f.height()});
    addSubview(titleView);
    shown_.push_back(titleView);
}

void NavigationBar::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    // The bar also paints the status bar above it.
    Rect full{b.x(), b.y() - kStatusBarHeight, b.width(), b.height() + kStatusBarHeight};
    // The black style paints black only when this bar has no tint of its own. A tint in the
    // appearance record does not override it.
    Color c = barStyle() == BarStyle::Black && !barTint_ ? Color::black() : barTintColor();
    // This bar's own image wins over the appearance image. Either one replaces the flat fill.
    if (backgroundImage_ || appearance().backgroundImage) {
        drawImage(backgroundImage_ ? backgroundImage_ : appearance().backgroundImage, cr, full);
    } else {
        cairo_rectangle(cr, full.x(), full.y(), full.width(), full.height());
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }
    // A half-point hairline in 30% black along the bottom edge.
    cairo_rectangle(cr, b.x(), b.maxY() - 0.5, b.width(), 0.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    // backButton_ is set by the last layout pass, so the chevron follows that button's frame.
    if (backButton_ && !appearance().backIndicatorImage) {
        // The back chevron.
        Rect bf = backButton_->frame();
        // The chevron is 8 wide and 20 tall, with its point 4 points inside the button. It spans x
        // 4–12, which fits within the 17-point inset that layout leaves.
        double cx = bf.x() + 4, cy = bf.midY();
        cairo_move_to(cr, cx + 8, cy - 10);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + 8, cy + 10);
        Color t = tintColor();
        cairo_set_source_rgba(cr, t.r, t.g, t.b, t.a);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

}  // namespace pf
