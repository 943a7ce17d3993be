#pragma once

#include "reading/QNRichTextRunDelegate.h"

// An emoticon key ("[f" + three digits + "]") shown as the face picture of the same number.
class QNRichTextRunEmoji : public QNRichTextRunDelegate {
public:
    // Finds the keys, replaces each by one placeholder blank and returns the runs in text
    // order; each run's range is the blank's, in the shortened text.
    static std::vector<QNRichTextRunPtr> runsForAttributedString(pf::AttributedString& string);

    // The face picture (the key without its brackets, ".png") as a square as wide as the
    // rectangle, a quarter of it below the baseline.
    void drawRunWithRect(cairo_t* cr, const pf::Rect& rect) override;
};
