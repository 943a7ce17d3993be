#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/AttributedString.h"
#include "platform/text/ShapedText.h"
#include "platform/ui/View.h"
#include "reading/QNRichTextRun.h"

class QNRichTextView;

// Told of touches on runs; may also change the attributed text just before it is drawn.
class QNRichTextViewDelegate {
public:
    virtual ~QNRichTextViewDelegate() = default;
    virtual void richTextViewTouchBeginRun(QNRichTextView* view, const QNRichTextRunPtr& run) {}
    virtual void richTextViewTouchEndRun(QNRichTextView* view, const QNRichTextRunPtr& run) {}
    virtual void richTextViewTouchCanceledRun(QNRichTextView* view, const QNRichTextRunPtr& run) {}
    virtual void richTextViewModifyAttributedText(QNRichTextView* view, pf::AttributedString& text) {}
};

// Draws one text, breaking lines at any character, with web addresses and phone numbers
// coloured and touchable and emoticon keys drawn as face pictures. Its class methods measure
// texts exactly as it draws them, and hand the shaped text on to the view that draws it next.
// A view keeps its runs, shaped text and hit areas for as long as the string it would draw
// (after its delegate's changes), its run kinds and its size stay the same; each drawing then
// draws only the lines and faces inside the clip.
class QNRichTextView : public pf::View {
public:
    enum RunType : std::uint64_t { URL = 1, Emoji = 2, Telephone = 4 };

    static std::shared_ptr<QNRichTextView> create(const pf::Rect& frame = {});

    std::weak_ptr<QNRichTextViewDelegate> delegage;
    void setDelegage(const std::weak_ptr<QNRichTextViewDelegate>& delegate) { delegage = delegate; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(const std::optional<std::string>& text);
    // Drawn instead of a string built from `text` (which must still be set); the view keeps
    // its own copy and does not redraw by itself.
    const std::optional<pf::AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(const std::optional<pf::AttributedString>& text) { attributedText_ = text; }
    const std::shared_ptr<pf::Font>& font() const { return font_; }
    void setFont(const std::shared_ptr<pf::Font>& font);
    const pf::Color& textColor() const { return textColor_; }
    void setTextColor(const pf::Color& color);
    double lineSpace() const { return lineSpace_; }
    void setLineSpace(double lineSpace);
    std::uint64_t runTypeList() const { return runTypeList_; }
    void setRunTypeList(std::uint64_t types) { runTypeList_ = types; }

    // What the last drawing found (or kept): the runs, and their hit areas in text coordinates
    // (origin at the bottom left of the view, y up).
    std::vector<QNRichTextRunPtr> runs;
    std::vector<std::pair<pf::Rect, QNRichTextRunPtr>> runRectDictionary;
    QNRichTextRunPtr touchRun;

    void draw(cairo_t* cr, const pf::Rect& rect) override;
    void touchesBegan(const pf::TouchSet& touches) override;
    void touchesMoved(const pf::TouchSet& touches) override;
    void touchesEnded(const pf::TouchSet& touches) override;
    void touchesCancelled(const pf::TouchSet& touches) override;
    // Touches end at the run last touched, not in the views around the text.
    std::shared_ptr<pf::Responder> nextResponder() const override { return touchRun; }

    // The text in the font, with one paragraph style: the line spacing, breaking at any
    // character.
    static pf::AttributedString createAttributedStringWithText(const std::string& text,
                                                               const std::shared_ptr<pf::Font>& font, double lineSpace);
    // Finds and decorates the runs of the chosen kinds, links first, then emoticons (whose keys
    // are replaced in the string), then phone numbers; returns them in that order.
    static std::vector<QNRichTextRunPtr> createTextRunsWithAttString(pf::AttributedString& string,
                                                                      std::uint64_t runTypeList);
    // The rectangle the text takes in a box of `size`: one line measures its own width, more
    // lines the box width. Emoticon keys in `string` are replaced as when drawing.
    static pf::Rect boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font,
                                         pf::AttributedString& string);
    static pf::Rect boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font, const std::string& string,
                                         double lineSpace);

    // Drops the shaped texts kept from measuring for the views that draw them next (memory
    // running short; a measure timed from scratch).
    static void forgetMeasuredTexts();

protected:
    explicit QNRichTextView(const pf::Rect& frame);

private:
    enum class Phase { Began, Ended, Cancelled };
    void reportTouches(const pf::TouchSet& touches, Phase phase);
    void layOut(pf::AttributedString string, pf::Size size);

    // What the last drawing laid out, kept for the next one.
    struct Laid {
        pf::AttributedString input;      // the string before its runs were found
        std::uint64_t runTypeList = 0;
        pf::Size size;
        pf::AttributedString decorated;  // with its runs (emoticon keys replaced)
        std::shared_ptr<const pf::ShapedText> shaped;
        std::size_t lines = 0;           // that fit the view's height
        std::vector<std::pair<pf::Rect, QNRichTextRunPtr>> selfDrawn;  // in text coordinates
    };
    std::optional<Laid> laid_;

    std::optional<std::string> text_;
    std::optional<pf::AttributedString> attributedText_;
    std::shared_ptr<pf::Font> font_;
    pf::Color textColor_ = pf::Color::black();
    std::uint64_t runTypeList_ = URL | Emoji | Telephone;
    double lineSpace_ = 2;
};
