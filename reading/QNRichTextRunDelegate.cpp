#include "reading/QNRichTextRunDelegate.h"

void QNRichTextRunDelegate::decorateToAttributedString(pf::AttributedString& string, pf::TextRange range)
{
    QNRichTextRun::decorateToAttributedString(string, range);
    // The descender as the font reports it is negative, so the box stands a little short of
    // the descender line while its width spans ascender to descender.
    const double ascent = font->ascender();
    const double descent = font->descender();
    string.setPlaceholder({ascent, descent, ascent - descent}, range);
    string.setColor(pf::Color::clear(), range);
}
