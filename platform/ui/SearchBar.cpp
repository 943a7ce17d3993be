/*
 * Wraps a text field and a cancel button in a bar view and passes their events on to the bar's
 * delegate. The factory builds the subviews only after a shared pointer holds the bar, because
 * build takes shared() of it. The field's delegate object and both control targets hold the bar
 * weakly and look up the delegate at each call, so they do nothing once either is gone.
 * layoutSubviews gives the cancel button the right edge when it is shown and the field the rest,
 * and draw fills the bounds with barTintColor.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

#include <cairo.h>

namespace pf {

// Turns the field's events into the bar's delegate calls.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    // Held weakly because the bar owns this object through fieldDelegate_; a strong pointer back
    // would keep both alive.
    std::weak_ptr<SearchBar> bar;
    bool textFieldShouldBeginEditing(TextField&) override
    {
        auto b = bar.lock();
        auto d = b ? b->delegate.lock() : nullptr;
        // With no bar or no delegate, editing may begin; otherwise the delegate decides.
        return !d || d->searchBarShouldBeginEditing(*b);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto b = bar.lock())
            if (auto d = b->delegate.lock())
                d->searchBarTextDidBeginEditing(*b);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto b = bar.lock())
            if (auto d = b->delegate.lock())
                d->searchBarTextDidEndEditing(*b);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto b = bar.lock())
            if (auto d = b->delegate.lock())
                d->searchBarSearchButtonClicked(*b);
        // The return key is accepted even when no delegate heard of the search.
        return true;
    }
};

std::shared_ptr<SearchBar> SearchBar::create(const Rect& frame)
{
    std::shared_ptr<SearchBar> bar(new SearchBar(frame));
    bar->build();
    return bar;
}

SearchBar::SearchBar(const Rect& frame) : View(frame) {}

void SearchBar::build()
{
    // One weak pointer serves the field delegate and both targets, so none of them keeps the bar
    // alive.
    std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(shared());
    field_ = TextField::create();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::systemFontOfSize(14));
    field_->clearButtonMode = TextFieldViewMode::WhileEditing;
    field_->returnKeyType = ReturnKeyType::Search;
    fieldDelegate_ = std::make_shared<FieldDelegate>();
    fieldDelegate_->bar = weak;
    field_->delegate = fieldDelegate_;
    field_->addTarget(
        [weak](Control& c) {
            auto b = weak.lock();
            if (!b)
                return;
            if (auto d = b->delegate.lock())
                d->textDidChange(*b, static_cast<TextField&>(c).text());
        },
        ControlEvent::EditingChanged);
    addSubview(field_);
    cancel_ = Button::buttonWithType(ButtonType::System);
    cancel_->setTitle("取消", ControlState::Normal);
    cancel_->addTarget(
        [weak](Control&) {
            if (auto b = weak.lock())
                if (auto d = b->delegate.lock())
                    d->searchBarCancelButtonClicked(*b);
        },
        ControlEvent::TouchUpInside);
    // Starts hidden to match showsCancel_ being false.
    cancel_->setHidden(true);
    addSubview(cancel_);
}

std::string SearchBar::text() const
{
    return field_->text();
}

void SearchBar::setText(const std::string& text)
{
    field_->setText(text);
}

std::string SearchBar::placeholder() const
{
    return field_->placeholder();
}

void SearchBar::setPlaceholder(const std::string& placeholder)
{
    field_->setPlaceholder(placeholder);
}

// The animated flag is ignored; the change takes effect at the next layout.
void SearchBar::setShowsCancelButton(bool shows, bool)
{
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder()
{
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return field_->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return field_->isFirstResponder();
}

// With bounds at x 0 and 320 wide and a cancel button 50 wide: right is 312, the cancel button
// spans 262 to 312, right drops to 254, and the field starts at 8 and is 246 wide. Both are
// centred vertically, 30 and 28 tall.
void SearchBar::layoutSubviews()
{
    Rect b = bounds();
    double right = b.maxX() - 8;
    if (showsCancel_) {
        Size s = cancel_->sizeThatFits({});
        cancel_->setFrame({right - s.width, b.midY() - 15, s.width, 30});
        right -= s.width + 8;
    }
    field_->setFrame({b.x() + 8, b.midY() - 14, right - b.x() - 8, 28});
}

void SearchBar::draw(cairo_t* cr, const Rect& rect)
{
    // The dirty rect is ignored; the whole bounds are filled.
    Rect b = bounds();
    cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
    cairo_set_source_rgba(cr, barTintColor.r, barTintColor.g, barTintColor.b, barTintColor.a);
    cairo_fill(cr);
}

}  // namespace pf
