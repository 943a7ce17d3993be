/*
 * Keeps per-state maps of title, title colour, image, background image and background colour, and
 * resolves each one for a state through a single fallback lookup. Every content and state setter
 * funnels into refreshContent. It turns the resolved title and image into a lazily made Label and
 * ImageView, shows or hides them, darkens or fades the picture, and then requests layout and
 * display. layoutSubviews places the picture and then the title inside the content insets, and
 * sizeThatFits measures the same pieces. draw paints only the background colour and the background
 * image.
 */
#include "platform/ui/Button.h"

#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cairo.h>

#include <algorithm>
#include <limits>

namespace pf {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    return create({}, type);
}

std::shared_ptr<Button> Button::create(const Rect& frame, ButtonType type)
{
    // The constructor is protected, so the button is built with new inside a shared_ptr.
    return std::shared_ptr<Button>(new Button(frame, type));
}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {}

template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    // Exact state first; a combined state falls back to its parts, and all to normal.
    for (unsigned s : {state, state & ~ControlState::Selected, state & ~ControlState::Highlighted,
                       state & ControlState::Disabled, ControlState::Normal}) {
        // Example: in state Highlighted|Selected with only a Selected entry, the first candidate
        // misses, and so does the second (Highlighted alone). The third, with the Highlighted bit
        // removed, finds the Selected value.
        auto it = values.find(s);
        if (it != values.end())
            return &it->second;
    }
    return nullptr;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    titles_[state] = title;
    refreshContent();
}

std::string Button::titleForState(unsigned state) const
{
    auto t = lookup(titles_, state);
    // A state with no entry and no fallback yields an empty title, which refreshContent takes as
    // the signal to hide the label.
    return t ? *t : std::string();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    titleColors_[state] = color;
    refreshContent();
}

Color Button::titleColorForState(unsigned state) const
{
    if (auto c = lookup(titleColors_, state))
        return *c;
    // Without a stored colour, a system button derives its title colour from tintColor. It is grey
    // at 0.6 alpha when disabled and the tint at 0.2 alpha while highlighted; custom buttons fall
    // back to white.
    if (type_ == ButtonType::System) {
        if (state & ControlState::Disabled)
            return Color::gray().withAlpha(0.6);
        return state & ControlState::Highlighted ? tintColor.withAlpha(0.2) : tintColor;
    }
    return Color::white();
}

void Button::setImage(const ImagePtr& image, unsigned state)
{
    images_[state] = image;
    refreshContent();
}

ImagePtr Button::imageForState(unsigned state) const
{
    auto i = lookup(images_, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundImage(const ImagePtr& image, unsigned state)
{
    backgrounds_[state] = image;
    // Backgrounds are painted by draw rather than by a subview, so only a redraw is requested.
    setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(unsigned state) const
{
    auto i = lookup(backgrounds_, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundColorForState(const Color& color, unsigned state)
{
    backgroundColors_[state] = color;
    setNeedsDisplay();
}

std::shared_ptr<Label> Button::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        // The first-use size is 15 points for system buttons and 18 for custom ones. Callers that
        // set a font afterwards, as bar items and overlays do, replace it.
        titleLabel_->setFont(Font::systemFontOfSize(type_ == ButtonType::System ? 15 : 18));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        addSubview(titleLabel_);
        refreshContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView()
{
    if (!imageView_) {
        imageView_ = ImageView::create();
        imageView_->setContentMode(ContentMode::Center);
        // Index 0 puts the picture beneath the title label.
        insertSubview(imageView_, 0);
        refreshContent();
    }
    return imageView_;
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    hAlign_ = a;
    setNeedsLayout();
}

void Button::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    vAlign_ = a;
    setNeedsLayout();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    refreshContent();
}

void Button::setSelected(bool selected)
{
    Control::setSelected(selected);
    refreshContent();
}

void Button::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    refreshContent();
}

void Button::refreshContent()
{
    unsigned s = state();
    std::string title = titleForState(s);
    // Making the label or the image view calls refreshContent again, and that inner pass does the
    // whole update. This outer pass must therefore stop here, or the update would run twice.
    if (!title.empty() && !titleLabel_) {
        titleLabel();  // makes it, and comes back here
        return;
    }
    ImagePtr image = imageForState(s);
    if (image && !imageView_) {
        imageView();
        return;
    }
    if (titleLabel_) {
        titleLabel_->setText(title);
        titleLabel_->setTextColor(titleColorForState(s));
        titleLabel_->setHidden(title.empty());
    }
    if (imageView_) {
        // Under a finger a picture without a pressed one of its own is drawn darker, whatever
        // lies behind it; a disabled one fades.
        const bool darken = image && isHighlighted() && adjustsImageWhenHighlighted &&
                            !images_.count(ControlState::Highlighted);
        // The tinted copy is cached and rebuilt only when the picture changes. pressedFrom_ is
        // weak, so the cache never keeps an old picture alive, and a freed one fails the
        // comparison and forces a rebuild.
        if (darken && pressedFrom_.lock() != image) {
            pressedImage_ = image->tinted(kPressedShade, BlendMode::Multiply);
            pressedFrom_ = image;
        }
        imageView_->setImage(darken && pressedImage_ ? pressedImage_ : image);
        imageView_->setHidden(!image);
        // A picture stored for the Disabled state itself is shown at full alpha.
        const bool fade = !isEnabled() && adjustsImageWhenDisabled && !images_.count(ControlState::Disabled);
        imageView_->setAlpha(fade ? 0.5 : 1);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const
{
    if (!titleLabel_ || titleLabel_->text().empty())
        return {};
    return titleLabel_->sizeThatFits({std::numeric_limits<double>::infinity(), 0});
}

void Button::layoutSubviews()
{
    // Example: content 100 wide, picture 20, title 50. The title is first capped to the 80 the
    // picture leaves. The total is 70, so a centred x0 is content.x + 15, with the picture at x0
    // and the title starting 20 later.
    Rect content = bounds().inset(contentInsets_);
    ImagePtr image = currentImage();
    Size is = image ? image->size() : Size{};
    Size ts = titleSize();
    ts.width = std::min(ts.width, std::max(0.0, content.width() - is.width));
    double total = is.width + ts.width;
    double x0 = content.x();
    switch (hAlign_) {
    case ContentHorizontalAlignment::Center: x0 = content.x() + (content.width() - total) / 2; break;
    case ContentHorizontalAlignment::Right: x0 = content.maxX() - total; break;
    default: break;
    }
    // Fill keeps the left start from the default case and stretches the title over all the room
    // beside the picture.
    if (hAlign_ == ContentHorizontalAlignment::Fill)
        ts.width = std::max(0.0, content.width() - is.width);
    // Centring shifts a piece by half the difference between its left and right insets. Right
    // alignment shifts it by the right inset only, and left or fill by the left inset only.
    auto shiftX = [this](const EdgeInsets& e) {
        switch (hAlign_) {
        case ContentHorizontalAlignment::Center: return (e.left - e.right) / 2;
        case ContentHorizontalAlignment::Right: return -e.right;
        default: return e.left;
        }
    };
    auto placeY = [&](double h, const EdgeInsets& e) {
        switch (vAlign_) {
        case ContentVerticalAlignment::Top: return content.y() + e.top;
        case ContentVerticalAlignment::Bottom: return content.maxY() - h - e.bottom;
        default: return content.y() + (content.height() - h) / 2 + (e.top - e.bottom) / 2;
        }
    };
    if (imageView_)
        imageView_->setFrame({x0 + shiftX(imageInsets_), placeY(is.height, imageInsets_), is.width, is.height});
    if (titleLabel_) {
        double th = vAlign_ == ContentVerticalAlignment::Fill ? content.height() : ts.height;
        // The title's room is its own inset rectangle: negative side insets give it the width
        // that the image takes beside it (a title moved under its picture keeps its words).
        double tw = ts.width;
        double tx0 = x0;
        const double room = std::max(0.0, content.width() - titleInsets_.left - titleInsets_.right - is.width);
        // Only side insets that sum to less than zero widen the room past content.width() -
        // is.width. In that case the title is measured again and re-placed for its new width.
        // Example: content 100, picture 20 and insets left -20, right 0 give room 100, so a
        // 90-wide title keeps 90 instead of being capped at 80.
        if (hAlign_ != ContentHorizontalAlignment::Fill && room > content.width() - is.width) {
            tw = std::min(titleSize().width, room);
            if (hAlign_ == ContentHorizontalAlignment::Center)
                tx0 = content.x() + (content.width() - is.width - tw) / 2;
            else if (hAlign_ == ContentHorizontalAlignment::Right)
                tx0 = content.maxX() - is.width - tw;
        }
        titleLabel_->setFrame({tx0 + is.width + shiftX(titleInsets_), placeY(th, titleInsets_), tw, th});
    }
}

Size Button::sizeThatFits(Size) const
{
    ImagePtr image = currentImage();
    Size is = image ? image->size() : Size{};
    Size ts = titleSize();
    ImagePtr bg = backgroundImageForState(state());
    // The width adds picture, title and side insets, and the height takes the taller piece. A
    // background picture can only enlarge either, and a system button never reports less than 30
    // high.
    double w = is.width + ts.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom;
    if (bg) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    if (type_ == ButtonType::System)
        h = std::max(h, 30.0);
    return {w, h};
}

void Button::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    // The background colour is filled over the whole bounds first, so the background picture is
    // drawn on top of it.
    if (auto c = lookup(backgroundColors_, state())) {
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_set_source_rgba(cr, c->r, c->g, c->b, c->a);
        cairo_fill(cr);
    }
    drawImage(backgroundImageForState(state()), cr, b);
}

}  // namespace pf
