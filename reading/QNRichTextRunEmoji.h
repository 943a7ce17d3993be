#pragma once

#include "reading/QNRichTextRunDelegate.h"

// An emoticon key ("[f" + three digits + "]") shown as the face picture of the same number.
class QNRichTextRunEmoji : public QNRichTextRunDelegate {
public:
    // What stands in for a face in the text: one UTF-16 unit, drawn as nothing (the face is
    // drawn over it), and breaking lines like the visible character it stands for. A blank
    // would hang past the line end and take the face out of the box with it.
    static constexpr const char* kPlaceholder = "\xEF\xBF\xBC";  // U+FFFC

    // Finds the keys, replaces each by one placeholder character and returns the runs in text
    // order; each run's range is the placeholder's, in the shortened text.
    static std::vector<QNRichTextRunPtr> runsForAttributedString(pf::AttributedString& string);

    // The face picture (the key without its brackets, ".png") as a square as wide as the
    // rectangle, a quarter of it below the baseline.
    void drawRunWithRect(cairo_t* cr, const pf::Rect& rect) override;
};
