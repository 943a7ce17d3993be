/*
 * Describes one bar item and, on demand, the view a bar shows for it. The factories fill in the
 * title, image, style, action or custom view. barView then returns the custom view, or it lazily
 * builds one system Button, which every title, image, inset and enabled setter updates through
 * refresh. A tap on that button, or a call to performAction, runs the stored action, but only
 * while the item is enabled.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

namespace pf {

namespace {
// Only the listed system items have a fixed title. Others, such as FlexibleSpace, FixedSpace or
// Camera, fall to the default and carry no title text.
const char* systemItemTitle(BarButtonSystemItem item)
{
    switch (item) {
    case BarButtonSystemItem::Done: return "完成";
    case BarButtonSystemItem::Cancel: return "取消";
    case BarButtonSystemItem::Edit: return "编辑";
    case BarButtonSystemItem::Save: return "存储";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Search: return "搜索";
    case BarButtonSystemItem::Refresh: return "刷新";
    case BarButtonSystemItem::Stop: return "停止";
    default: return "";
    }
}
}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::string& title, BarButtonItemStyle style, Action action)
{
    // The constructor is private, so the item is built with new. It is owned by a shared_ptr from
    // the start, which the later shared_from_this and weak_from_this calls require.
    std::shared_ptr<BarButtonItem> item(new BarButtonItem());
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(const ImagePtr& image, BarButtonItemStyle style, Action action)
{
    auto item = create("", style, std::move(action));
    item->image_ = image;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(const std::shared_ptr<View>& view)
{
    auto item = create("", BarButtonItemStyle::Plain, nullptr);
    item->customView_ = view;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithSystemItem(BarButtonSystemItem system, Action action)
{
    auto item = create(systemItemTitle(system),
                       system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain,
                       std::move(action));
    // These codes match isFlexibleSpace (1) and isFixedSpace (2); every other system item keeps 0.
    if (system == BarButtonSystemItem::FlexibleSpace)
        item->space_ = 1;
    if (system == BarButtonSystemItem::FixedSpace)
        item->space_ = 2;
    return item;
}

BarButtonItem::~BarButtonItem() = default;

void BarButtonItem::setTitle(const std::string& title)
{
    title_ = title;
    refresh();
}

void BarButtonItem::setImage(const ImagePtr& image)
{
    image_ = image;
    refresh();
}

void BarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    refresh();
    if (customView_)
        if (auto control = std::dynamic_pointer_cast<Control>(customView_))
            control->setEnabled(enabled);
}

void BarButtonItem::setImageInsets(const EdgeInsets& insets)
{
    imageInsets_ = insets;
    refresh();
}

void BarButtonItem::setCustomView(const std::shared_ptr<View>& view)
{
    customView_ = view;
}

void BarButtonItem::performAction()
{
    if (!enabled_ || !action_)
        return;
    // keep holds the item alive, and the call runs on a copy of the action. The call therefore
    // stays valid even if the action drops the last reference to the item or replaces action_.
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
}

void BarButtonItem::refresh()
{
    // Before the first barView call there is no button, so values set earlier only reach a button
    // when barView builds it.
    if (!button_)
        return;
    button_->setTitle(title_, ControlState::Normal);
    button_->setImage(image_, ControlState::Normal);
    button_->setImageEdgeInsets(imageInsets_);
    button_->setEnabled(enabled_);
    button_->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                       : Font::systemFontOfSize(17));
    // The width is the fitted width, raised to at least 30 when an image is set, and the height is
    // fixed at 44. For example, a fitted width of 22 with an image gives 30 by 44.
    Size s = button_->sizeThatFits({});
    button_->setSize({std::max(s.width, image_ ? 30.0 : 0.0), 44});
}

std::shared_ptr<View> BarButtonItem::barView(const Color& barTint)
{
    if (customView_)
        return customView_;
    if (!button_) {
        button_ = Button::buttonWithType(ButtonType::System);
        // The item owns the button, so the target holds only a weak pointer to break the cycle.
        // Once the item is gone, a tap does nothing.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addTarget(
            [weak](Control&) {
                if (auto self = weak.lock())
                    self->performAction();
            },
            ControlEvent::TouchUpInside);
        button_->adjustsImageWhenHighlighted = false;
    }
    // A clear tintColor follows barTint. The tint is reapplied on every call, so a bar can
    // recolour the item by asking for its view again.
    button_->tintColor = tintColor.isClear() ? barTint : tintColor;
    refresh();
    return button_;
}

}  // namespace pf
