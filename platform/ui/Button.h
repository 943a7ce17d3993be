#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <string>

namespace pf {

class Font;
class ImageView;
class Label;

enum class ButtonType { Custom, System };
enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A control with a title, a picture and a background picture for each state. A state without
// its own value takes the normal state's. The picture sits left of the title and both are
// placed by the content alignment, moved by the content, title and image insets.
class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    static std::shared_ptr<Button> create(const Rect& frame = {}, ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state);
    std::string titleForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(this->state()); }
    void setTitleColor(const Color& color, unsigned state);
    Color titleColorForState(unsigned state) const;
    void setImage(const ImagePtr& image, unsigned state);
    ImagePtr imageForState(unsigned state) const;
    ImagePtr currentImage() const { return imageForState(this->state()); }
    void setBackgroundImage(const ImagePtr& image, unsigned state);
    ImagePtr backgroundImageForState(unsigned state) const;
    // A background colour per state (the disabled look of some buttons).
    void setBackgroundColorForState(const Color& color, unsigned state);

    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    // Darkens the picture while the finger is down (on by default).
    bool adjustsImageWhenHighlighted = true;
    // Fades the picture while the button is disabled (on by default).
    bool adjustsImageWhenDisabled = true;
    // The colour of a system button's title.
    Color tintColor = Color::rgb255(0, 122, 255);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    Button(const Rect& frame, ButtonType type);

private:
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    void refreshContent();
    Size titleSize() const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgrounds_;
    std::map<unsigned, Color> backgroundColors_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    // The darker copy shown under a finger, and the picture it was made from.
    static constexpr Color kPressedShade{0.6, 0.6, 0.6, 1};
    ImagePtr pressedImage_;
    std::weak_ptr<Image> pressedFrom_;
};

}  // namespace pf
