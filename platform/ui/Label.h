#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextLayout.h"
#include "platform/graphics/PlainText.h"
#include "platform/graphics/PlainTextLayout.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {

class Font;

// A read-only text: one line by default, tail-truncated, centred vertically in its bounds.
// It keeps its shaped text until the text, font, width or line settings change, so drawing
// it again (a table cell in a scroll) costs no shaping. An attributed text that takes more
// lines than the label shows ends its last line shown with "…" when the label truncates at the
// tail, as a plain text does; other break modes cut it after its last whole line.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Text with its own fonts and colours by range; characters without a font or colour take
    // the label's. Setting plain text drops it.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(const AttributedString& text);
    // The attributed text as the label draws it in its bounds: the text, or the text cut with
    // its "…" where it is cut. None for a plain text.
    std::optional<AttributedString> shownAttributedText() const;
    std::shared_ptr<Font> font() const { return font_; }
    void setFont(const std::shared_ptr<Font>& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    Color highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the bounds hold.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The width a multi-line label wraps at when asked for its size (0: its own width).
    double preferredMaxLayoutWidth = 0;

    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;
    TextStyle textStyle() const;

protected:
    explicit Label(const Rect& frame);

private:
    const AttributedString& filledAttributedText() const;
    std::shared_ptr<const ShapedText> attributedShaped(double width) const;
    std::size_t linesShown(const ShapedText& shaped, double height) const;
    const std::optional<TailCut>& tailCut(const std::shared_ptr<const ShapedText>& shaped, std::size_t lines) const;
    Size attributedSize(Size box) const;
    PlainTextLayout& plainLayout(std::unique_ptr<PlainTextLayout>& slot, double width) const;
    void dropLayouts();

    std::string text_;
    std::optional<AttributedString> attributed_;
    std::shared_ptr<Font> font_;
    Color textColor_ = Color::black();
    Color highlightedTextColor_ = Color::clear();
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool enabled_ = true;
    bool highlighted_ = false;

    // Kept shapings: the plain text for measuring and for drawing (their widths differ for a
    // one-line label), and the attributed text with its own fonts filled in, at two widths.
    mutable std::unique_ptr<PlainTextLayout> sizingLayout_;
    mutable std::unique_ptr<PlainTextLayout> drawingLayout_;
    mutable std::optional<AttributedString> filled_;
    mutable std::shared_ptr<const ShapedText> shaped_[2];
    // The attributed text cut to the lines shown, with the full shaping and the line count it
    // was cut for, and its colours (made again when the label's colour changes, which shapes
    // nothing).
    struct Truncation {
        std::shared_ptr<const ShapedText> from;
        std::size_t lines = 0;
        std::optional<TailCut> cut;
        std::optional<AttributedString> colours;
    };
    mutable std::optional<Truncation> truncation_;
};

}  // namespace pf
