/*
 * Declares the link run, with a decoration that overrides the base one and a finder for a string's
 * link runs.
 */
#pragma once

#include "reading/QNRichTextRun.h"

// A web address: coloured blue, touchable.
class QNRichTextRunURL : public QNRichTextRun {
public:
    void decorateToAttributedString(pf::AttributedString& string, pf::TextRange range) override;
    static std::vector<QNRichTextRunPtr> runsForAttributedString(pf::AttributedString& string);
};
