/*
 * Colours link runs blue after the base decoration, and finds them by one pattern. The pattern
 * takes an http, https or ftp address, or one starting with www, each with a two-to-four-letter
 * ending, an optional port and an optional path.
 */
#include "reading/QNRichTextRunURL.h"

void QNRichTextRunURL::decorateToAttributedString(pf::AttributedString& string, pf::TextRange range)
{
    QNRichTextRun::decorateToAttributedString(string, range);
    string.setColor(pf::Color::blue(), range);
}

std::vector<QNRichTextRunPtr> QNRichTextRunURL::runsForAttributedString(pf::AttributedString& string)
{
    return runsMatching<QNRichTextRunURL>(
        string,
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))");
}
