#pragma once

#include "platform/graphics/PlainText.h"
#include "platform/graphics/PlainTextLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextEditing.h"

#include <memory>
#include <string>

namespace pf {

class Font;
class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    // `range` in UTF-16 units; "\n" is the return key.
    virtual bool shouldChangeTextInRange(TextView& view, TextRange range, const std::string& text) { return true; }
    virtual void textViewDidChange(TextView& view) {}
    virtual void textViewDidChangeSelection(TextView& view) {}
};

inline constexpr const char* kTextViewTextDidChangeNotification = "TextViewTextDidChangeNotification";

// Several lines of text, editable by default. Text is inserted at the cursor (over the
// selection) and the delete key removes the whole character before it; changes made in code
// tell no delegate. A text longer than the view scrolls: a finger or the wheel moves it, and
// typing, deleting, moving the cursor or starting to edit brings the caret's line into view.
class TextView : public ScrollView {
public:
    static std::shared_ptr<TextView> create(const Rect& frame = {});

    const std::string& text() const { return buffer_.text; }
    void setText(const std::string& text);
    std::shared_ptr<Font> font() const { return font_; }
    void setFont(const std::shared_ptr<Font>& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool selectable = true;
    TextRange selectedRange() const { return buffer_.selection; }
    void setSelectedRange(TextRange range);
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    std::weak_ptr<TextViewDelegate> delegate;

    // The content size (ScrollView::contentSize) is the view's width by the height the whole
    // text takes at that width, insets included; it follows every change of text or size.
    // The caret's rectangle in content coordinates (2 points wide, as high as its line).
    Rect caretRect() const;
    // Scrolls as little as needed for the caret's line and the insets around it to show.
    void scrollCaretToVisible();
    void setInputView(const std::shared_ptr<View>& view) { inputView_ = view; }
    void setInputAccessoryView(const std::shared_ptr<View>& view) { accessoryView_ = view; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool needsKeyboard() const override { return editable_; }
    std::shared_ptr<View> inputView() const override { return inputView_; }
    std::shared_ptr<View> inputAccessoryView() const override { return accessoryView_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void touchesBegan(const TouchSet& touches) override {}
    void touchesMoved(const TouchSet& touches) override {}
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override {}
    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

protected:
    explicit TextView(const Rect& frame);
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void change(TextRange range, const std::string& replacement);
    TextStyle style() const;
    // The text's box inside the insets, in content coordinates (open at the bottom).
    Rect textBox() const;
    // Measures the text anew for the content size and keeps the offset within the content.
    void updateContentSize();
    void resized();
    // The text laid out in the text box, kept while text, style and width stay the same:
    // the content size, the caret and the drawing of one change share one layout.
    PlainTextLayout& layout() const;

    TextEditBuffer buffer_;
    std::shared_ptr<Font> font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    EdgeInsets inset_{8, 5, 8, 5};
    std::shared_ptr<View> inputView_, accessoryView_;
    mutable std::unique_ptr<PlainTextLayout> layout_;
};

}  // namespace pf
