/*
 * Declares the single-line text field and the delegate it consults. Each delegate question
 * defaults to yes, and a missing delegate also means yes. Every text change funnels through one
 * private change step that clamps the range and consults shouldChangeCharactersInRange. The caret,
 * the clear button and the side views depend on the editing state, which is the same as being
 * first responder. They are shown or hidden by each view-mode setting.
 */
#pragma once

#include "platform/ui/Control.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/TextEditing.h"

#include <memory>
#include <string>

namespace pf {

class Font;
class TextField;

// Every hook has a default, so a delegate overrides only what it needs.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // `range` in UTF-16 units of the current text.
    virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
    {
        return true;
    }
    // Asked by clearText and the clear button before anything is cleared.
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    // Called when Return is pressed; the answer does not stop EditingDidEndOnExit from being sent.
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, NumberPad, PhonePad, EmailAddress, URL, ASCIICapable };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

// Posted with the field as the object after each accepted edit and after each clear that removed
// text.
inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChangeNotification";

// One line of editable text. A tap makes it the first responder (the keyboard comes up);
// typing goes through the delegate's change question, then sends EditingChanged.
class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});

    const std::string& text() const { return buffer_.text; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    std::shared_ptr<Font> font() const { return font_; }
    void setFont(const std::shared_ptr<Font>& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    Color placeholderColor = Color::white(0.7);
    // The colour of the caret (the system blue unless set).
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    // Shows the clear button only when the mode allows it and the field is editing with non-empty
    // text.
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    // When set, beginning editing empties the buffer without asking shouldChangeCharactersInRange.
    bool clearsOnBeginEditing = false;
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<View>& view);
    // Decides both whether layoutSubviews attaches the left view and whether textRect leaves room
    // for it.
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<View>& view);
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    void setInputView(const std::shared_ptr<View>& view) { inputView_ = view; }
    void setInputAccessoryView(const std::shared_ptr<View>& view) { accessoryView_ = view; }
    // Held weakly, so the field does not keep its delegate alive. Once the delegate is gone, every
    // question is treated as yes.
    std::weak_ptr<TextFieldDelegate> delegate;

    bool isEditing() const { return isFirstResponder(); }
    // Clears as the clear button does (asking the delegate).
    void clearText();
    // Returned unclamped, as stored in the buffer.
    TextRange selectedRange() const { return buffer_.selection; }

    // A disabled field cannot start editing, and taps on it are ignored.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool needsKeyboard() const override { return true; }
    std::shared_ptr<View> inputView() const override { return inputView_; }
    std::shared_ptr<View> inputAccessoryView() const override { return accessoryView_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool returnKeyPressed() override;

    void touchesEnded(const TouchSet& touches) override;
    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;
    // Public so callers can learn the area left for text after padding, side views and the clear
    // button.
    Rect textRect() const;
    Rect clearButtonRect() const;

protected:
    explicit TextField(const Rect& frame);
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void change(TextRange range, const std::string& replacement);
    bool showsView(TextFieldViewMode mode) const;

    // Holds the text and selection, with positions in UTF-16 units as the delegate receives them.
    TextEditBuffer buffer_;
    std::string placeholder_;
    std::shared_ptr<Font> font_;
    Color textColor_ = Color::black();
    Color tint_ = Color::rgb255(0, 122, 255);
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    std::shared_ptr<View> leftView_, rightView_, inputView_, accessoryView_;
};

}  // namespace pf
