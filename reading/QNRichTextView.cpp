#include "reading/QNRichTextView.h"

#include <cairo.h>

#include "platform/text/TextLayout.h"
#include "reading/QNRichTextRunEmoji.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"

std::shared_ptr<QNRichTextView> QNRichTextView::create(const pf::Rect& frame)
{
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
    auto append = [&runs](std::vector<QNRichTextRunPtr> found) { runs.insert(runs.end(), found.begin(), found.end()); };
    if (runTypeList & URL)
        append(QNRichTextRunURL::runsForAttributedString(string));
    if (runTypeList & Emoji)
        append(QNRichTextRunEmoji::runsForAttributedString(string));
    if (runTypeList & Telephone)
        append(QNRichTextRunTelephone::runsForAttributedString(string));
    return runs;
}

pf::Rect QNRichTextView::boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font,
                                              pf::AttributedString& string)
{
    createTextRunsWithAttString(string, URL | Emoji | Telephone);
    pf::TextLayout layout(string, size);
    const auto& lines = layout.lines();
    if (lines.empty())
        return {};
    const double spacing = layout.lineSpacing();
    if (lines.size() == 1) {
        const pf::TextLine& line = lines[0];
        return {0, 0, line.width, line.ascent + line.descent + line.leading + spacing};
    }
    double height = 0;
    for (const auto& line : lines)
        height += line.ascent + line.descent;
    height += spacing * static_cast<double>(lines.size() - 1);
    return {0, 0, size.width, height};
}

pf::Rect QNRichTextView::boundingRectWithSize(pf::Size size, const std::shared_ptr<pf::Font>& font,
                                              const std::string& string, double lineSpace)
{
    pf::AttributedString attributed = createAttributedStringWithText(string, font, lineSpace);
    return boundingRectWithSize(size, font, attributed);
}

void QNRichTextView::draw(cairo_t* cr, const pf::Rect&)
{
    if (!text_)
        return;
    runs.clear();
    runRectDictionary.clear();

    pf::AttributedString string;
    if (attributedText_) {
        string = *attributedText_;
    } else {
        string = createAttributedStringWithText(*text_, font_, lineSpace_);
        string.setColor(textColor_, {0, string.length()});
        if (auto delegate = delegage.lock())
            delegate->richTextViewModifyAttributedText(this, string);
    }
    runs = createTextRunsWithAttString(string, runTypeList_);

    const pf::Rect box = bounds();
    pf::TextLayout layout(string, box.size);
    const double height = box.height();

    for (const auto& line : layout.lines()) {
        // Text coordinates: the origin at the bottom left, y up, as the hit areas are kept.
        const double y0 = height - line.baseline;
        for (const auto& piece : line.runs) {
            QNRichTextRunPtr run = QNRichTextRun::runAt(string, piece.range.location);
            if (!run)
                continue;
            const double x = line.x + piece.offset;
            if (run->isDrawSelf()) {
                pf::Rect rect(x, y0, piece.width, line.ascent + line.descent);
                cairo_save(cr);
                cairo_translate(cr, box.x(), box.y() + height);
                cairo_scale(cr, 1, -1);
                run->drawRunWithRect(cr, rect);
                cairo_restore(cr);
                runRectDictionary.emplace_back(rect, run);
            } else {
                runRectDictionary.emplace_back(pf::Rect(x, y0, piece.width, piece.ascent + piece.descent), run);
            }
        }
    }
    // Characters that carry no colour (an attributed text given as it is) are black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    layout.draw(cr, box.origin);
}

void QNRichTextView::reportTouches(const pf::TouchSet& touches, Phase phase)
{
    auto delegate = delegage.lock();
    const pf::Touch* touch = touches.anyObject();
    if (!delegate || !touch)
        return;
    const pf::Point p = touch->locationInView(this);
    const pf::Point inText{p.x, frame().height() - p.y};
    // Copies: a delegate may redraw the view (and so refill the hit areas) while told.
    const auto areas = runRectDictionary;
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
