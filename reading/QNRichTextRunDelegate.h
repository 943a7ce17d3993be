#pragma once

#include "reading/QNRichTextRun.h"

// An inline object: the run's character becomes an invisible placeholder as tall as the font
// and as wide as it is tall, which the run fills itself when the text is drawn.
class QNRichTextRunDelegate : public QNRichTextRun {
public:
    void decorateToAttributedString(pf::AttributedString& string, pf::TextRange range) override;
};
