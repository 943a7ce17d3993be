/*
 * Declares the phone-number run, with its own decoration over the base one and a finder for a
 * string's runs.
 */
#pragma once

#include "reading/QNRichTextRun.h"

// A telephone number: coloured, touchable.
class QNRichTextRunTelephone : public QNRichTextRun {
public:
    void decorateToAttributedString(pf::AttributedString& string, pf::TextRange range) override;
    static std::vector<QNRichTextRunPtr> runsForAttributedString(pf::AttributedString& string);
};
