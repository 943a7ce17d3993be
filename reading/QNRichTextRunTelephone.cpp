/*
 * Colours phone-number runs a fixed blue after the base decoration, and finds them by one pattern
 * with three number shapes, each rejected when another digit follows it.
 */
#include "reading/QNRichTextRunTelephone.h"

void QNRichTextRunTelephone::decorateToAttributedString(pf::AttributedString& string, pf::TextRange range)
{
    QNRichTextRun::decorateToAttributedString(string, range);
    string.setColor(pf::Color::rgb255(61, 115, 227), range);
}

std::vector<QNRichTextRunPtr> QNRichTextRunTelephone::runsForAttributedString(pf::AttributedString& string)
{
    // Alternatives: 3 digits, dash, 8 digits; 4 digits, dash, 7 or 8 digits; or 11 digits starting
    // 13, 15 or 18.
    return runsMatching<QNRichTextRunTelephone>(
        string, R"(\d{3}-\d{8}(?![0-9])|\d{4}-\d{7,8}(?![0-9])|1[358]\d{9}(?![0-9]))");
}
