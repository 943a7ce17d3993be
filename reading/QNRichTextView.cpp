/*
 * Draws a text whose links, phone numbers and emoticon keys become runs, and measures texts the
 * same way through static methods. Drawing builds the attributed string each time, either from the
 * given attributed text or from the plain text with font, colour and delegate changes. It lays out
 * again only when that string, the run kinds or the view size differ from the last layout. Laying
 * out finds the runs, which rewrites the string, then takes a shaping from a process-wide cache
 * that measuring also fills. It records hit areas in y-up coordinates, which touches are tested
 * against.
 */
#include "reading/QNRichTextView.h"

#include <cairo.h>

#include <deque>

#include "platform/foundation/ProcessState.h"
#include "platform/text/TextLayout.h"
#include "reading/QNRichTextRunEmoji.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"

std::shared_ptr<QNRichTextView> QNRichTextView::create(const pf::Rect& frame)
{
    // The constructor is protected, so make_shared cannot reach it.
    return std::shared_ptr<QNRichTextView>(new QNRichTextView(frame));
}

QNRichTextView::QNRichTextView(const pf::Rect& frame) : pf::View(frame), font_(pf::Font::systemFontOfSize(17)) {}

void QNRichTextView::setText(const std::optional<std::string>& text)
{
    text_ = text;
    setNeedsDisplay();
}

void QNRichTextView::setFont(const std::shared_ptr<pf::Font>& font)
{
    // A null font falls back to the same 17-point system font used by the constructor and by
    // createAttributedStringWithText, so measuring and drawing agree.
    font_ = font ? font : pf::Font::systemFontOfSize(17);
    setNeedsDisplay();
}

void QNRichTextView::setTextColor(const pf::Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void QNRichTextView::setLineSpace(double lineSpace)
{
    lineSpace_ = lineSpace;
    setNeedsDisplay();
}

pf::AttributedString QNRichTextView::createAttributedStringWithText(const std::string& text,
                                                                    const std::shared_ptr<pf::Font>& font,
                                                                    double lineSpace)
{
    pf::TextAttributes attributes;
    attributes.font = font ? font : pf::Font::systemFontOfSize(17);
    attributes.paragraph = pf::ParagraphStyle{lineSpace, true};
    return pf::AttributedString(text, attributes);
}

std::vector<QNRichTextRunPtr> QNRichTextView::createTextRunsWithAttString(pf::AttributedString& string,
                                                                          std::uint64_t runTypeList)
{
    std::vector<QNRichTextRunPtr> runs;
    // Runs are appended in the order the finders are called.
    auto append = [&runs](std::vector<QNRichTextRunPtr> found) { runs.insert(runs.end(), found.begin(), found.end()); };
    if (runTypeList & URL)
        append(QNRichTextRunURL::runsForAttributedString(string));
    // Emoticon keys are replaced after links are found and before phone numbers are searched, so
    // the phone search sees only placeholders where the keys were.
    if (runTypeList & Emoji)
        append(QNRichTextRunEmoji::runsForAttributedString(string));
    if (runTypeList & Telephone)
        append(QNRichTextRunTelephone::runsForAttributedString(string));
    return runs;
}

namespace {

// Texts are measured when they enter a list and drawn when they come into view: the shapings
// of the texts measured last wait here for the views that draw them, within a bound.
class MeasuredTexts {
public:
    static MeasuredTexts& shared()
    {
        static MeasuredTexts texts;
        // The initializer runs once, on the first call, so the reset hook is registered a single
        // time.
        static const bool resets = [] {
            pf::ProcessState::onReset("QNRichTextView.measuredTexts", [] { texts.clear(); });
            return true;
        }();
        (void)resets;
        return texts;
    }
    std::shared_ptr<const pf::ShapedText> find(const pf::AttributedString& string, double width) const
    {
        // The front holds the newest shaping, so the most recently kept match is returned first.
        for (const auto& shaped : kept_)
            if (shaped->shapes(string, width))
                return shaped;
        return nullptr;
    }
    void keep(std::shared_ptr<const pf::ShapedText> shaped)
    {
        // The bound counts the lengths of the kept texts, not their shaped size.
        units_ += shaped->text().length();
        kept_.push_front(std::move(shaped));
        // Oldest shapings go first, until there are at most 64 texts and at most 200000 units in
        // all. One text is always kept, even when it alone is over the unit bound.
        while (kept_.size() > kMaxTexts || (kept_.size() > 1 && units_ > kMaxUnits)) {
            units_ -= kept_.back()->text().length();
            kept_.pop_back();
        }
    }
    // The measured shaping of `string` at `width`, shaped now when none is kept.
    std::shared_ptr<const pf::ShapedText> shape(const pf::AttributedString& string, double width)
    {
        // A hit returns the shared shaping itself, and the cache order is left unchanged.
        if (auto found = find(string, width))
            return found;
        auto shaped = pf::ShapedText::create(string, width);
        keep(shaped);
        return shaped;
    }
    void clear()
    {
        kept_.clear();
        units_ = 0;
    }

private:
    static constexpr std::size_t kMaxTexts = 64;
    static constexpr std::size_t kMaxUnits = 200000;
    std::deque<std::shared_ptr<const pf::ShapedText>> kept_;
    std::size_t units_ = 0;
};

}  // namespace

void QNRichTextView::forgetMeasuredTexts()
{
    MeasuredTexts::shared().clear();
}

pf::Rect QNRichTextView::boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font,
                                              pf::AttributedString& string)
{
    // The runs are dropped. The call is made for its changes to `string`: decorations, and keys
    // replaced, so the measure matches what a view with all run kinds draws.
    createTextRunsWithAttString(string, URL | Emoji | Telephone);
    // The shaping stays in the cache, so a view drawing this same string at this width finds it
    // instead of shaping again.
    pf::TextLayout layout(MeasuredTexts::shared().shape(string, size.width), size.height);
    auto lines = layout.lines();
    // A text that ends with a line break ends with that break's line; the empty line that
    // follows it in our layout would make every such text (a voice clip's line breaks) one
    // line taller than it is.
    if (lines.size() > 1 && lines.back().range.length == 0 && lines.back().range.location == string.length())
        lines = lines.first(lines.size() - 1);
    if (lines.empty())
        return {};
    const double spacing = layout.lineSpacing();
    if (lines.size() == 1) {
        const pf::TextLine& line = lines[0];
        // One line takes its own width, plus leading and one spacing: ascent 14, descent 4,
        // leading 0 and spacing 2 give a height of 20.
        return {0, 0, line.width, line.ascent + line.descent + line.leading + spacing};
    }
    // Several lines add ascent and descent only, with a spacing between each pair: three lines of
    // 18 with spacing 2 give 54 + 4 = 58.
    double height = 0;
    for (const auto& line : lines)
        height += line.ascent + line.descent;
    height += spacing * static_cast<double>(lines.size() - 1);
    return {0, 0, size.width, height};
}

pf::Rect QNRichTextView::boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font,
                                              const std::string& string, double lineSpace)
{
    // Built as draw builds it, but without the text colour or the delegate's changes.
    pf::AttributedString attributed = createAttributedStringWithText(string, font, lineSpace);
    return boundingRectWithSize(size, font, attributed);
}

void QNRichTextView::layOut(pf::AttributedString string, pf::Size size)
{
    // Hit areas are cleared up front, so they never mix two layouts.
    runs.clear();
    runRectDictionary.clear();
    Laid laid;
    // A copy from before the runs rewrite it, since draw compares its freshly built string against
    // this.
    laid.input = string;
    laid.runTypeList = runTypeList_;
    laid.size = size;
    // Must come before shaping: the placeholders, not the emoticon keys, are what get measured.
    runs = createTextRunsWithAttString(string, runTypeList_);
    laid.shaped = MeasuredTexts::shared().shape(string, size.width);
    // Only this many lines get hit areas and are drawn.
    laid.lines = laid.shaped->linesFitting(size.height);
    laid.decorated = std::move(string);

    const double height = size.height;
    const auto& lines = laid.shaped->lines();
    for (std::size_t i = 0; i < laid.lines; ++i) {
        const pf::TextLine& line = lines[i];
        // Text coordinates: the origin at the bottom left, y up, as the hit areas are kept.
        const double y0 = height - line.baseline;
        for (const auto& piece : line.runs) {
            // The run is looked up by the piece's first position in the rewritten string. Pieces
            // outside any run get no area.
            QNRichTextRunPtr run = QNRichTextRun::runAt(laid.decorated, piece.range.location);
            if (!run)
                continue;
            const double x = line.x + piece.offset;
            if (run->isDrawSelf()) {
                // A self-drawn run is sized by the whole line, so a face matches the line height.
                // Other runs use their piece's own height.
                pf::Rect rect(x, y0, piece.width, line.ascent + line.descent);
                laid.selfDrawn.emplace_back(rect, run);
                runRectDictionary.emplace_back(rect, run);
            } else {
                runRectDictionary.emplace_back(pf::Rect(x, y0, piece.width, piece.ascent + piece.descent), run);
            }
        }
    }
    // The kept layout is swapped in only once it is complete.
    laid_ = std::move(laid);
}

void QNRichTextView::draw(cairo_t* cr, const pf::Rect&)
{
    // With no plain text nothing is drawn, even when an attributed text is set.
    if (!text_)
        return;

    pf::AttributedString string;
    if (attributedText_) {
        // An attributed text is drawn as given: no colour is applied and the delegate is not
        // asked.
        string = *attributedText_;
    } else {
        string = createAttributedStringWithText(*text_, font_, lineSpace_);
        string.setColor(textColor_, {0, string.length()});
        // The delegate's changes are made on every drawing, and they are part of what decides a
        // new layout.
        if (auto delegate = delegage.lock())
            delegate->richTextViewModifyAttributedText(this, string);
    }
    const pf::Rect box = bounds();
    // `input` is the string from before its runs were found, so an unchanged text compares equal
    // and keeps its layout.
    if (!laid_ || laid_->runTypeList != runTypeList_ || laid_->size != box.size || !(laid_->input == string))
        layOut(std::move(string), box.size);

    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    const double height = box.height();
    for (const auto& [rect, run] : laid_->selfDrawn) {
        // The run may draw up to a side below and above its rectangle (a face stands a quarter
        // below the baseline): only those near the clip are asked.
        const double top = box.y() + height - rect.maxY() - rect.width();
        const double bottom = box.y() + height - rect.y() + rect.width();
        if (bottom < clipY0 || top > clipY1 || box.x() + rect.maxX() < clipX0 || box.x() + rect.x() > clipX1)
            continue;
        cairo_save(cr);
        // Flips to y-up with the origin at the bottom left, so the run draws with its rectangle as
        // stored. Each run's changes are undone by the restore.
        cairo_translate(cr, box.x(), box.y() + height);
        cairo_scale(cr, 1, -1);
        run->drawRunWithRect(cr, rect);
        cairo_restore(cr);
    }
    // Characters that carry no colour (an attributed text given as it is) are black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Only the lines that fit are drawn, from the rewritten string, at the bounds' origin.
    laid_->shaped->draw(cr, box.origin, laid_->lines, laid_->decorated);
}

void QNRichTextView::reportTouches(const pf::TouchSet& touches, Phase phase)
{
    auto delegate = delegage.lock();
    const pf::Touch* touch = touches.anyObject();
    // With no delegate or no touch, nothing is reported and touchRun keeps its old value.
    if (!delegate || !touch)
        return;
    const pf::Point p = touch->locationInView(this);
    // Flips the touch into the y-up coordinates of the hit areas.
    const pf::Point inText{p.x, frame().height() - p.y};
    // Copies: a delegate may redraw the view (and so refill the hit areas) while told.
    const auto areas = runRectDictionary;
    // Every area holding the point is reported, and touchRun ends as the last of them. A touch
    // outside every area leaves touchRun as it was.
    for (const auto& [rect, run] : areas) {
        if (!rect.contains(inText))
            continue;
        touchRun = run;
        switch (phase) {
        case Phase::Began:
            delegate->richTextViewTouchBeginRun(this, run);
            break;
        case Phase::Ended:
            delegate->richTextViewTouchEndRun(this, run);
            break;
        case Phase::Cancelled:
            delegate->richTextViewTouchCanceledRun(this, run);
            break;
        }
    }
}

void QNRichTextView::touchesBegan(const pf::TouchSet& touches)
{
    pf::View::touchesBegan(touches);
    reportTouches(touches, Phase::Began);
}

void QNRichTextView::touchesMoved(const pf::TouchSet& touches)
{
    // Moves are only passed on; no run is told of them.
    pf::View::touchesMoved(touches);
}

void QNRichTextView::touchesEnded(const pf::TouchSet& touches)
{
    pf::View::touchesEnded(touches);
    reportTouches(touches, Phase::Ended);
}

void QNRichTextView::touchesCancelled(const pf::TouchSet& touches)
{
    pf::View::touchesCancelled(touches);
    reportTouches(touches, Phase::Cancelled);
}
