#pragma once

#include "platform/text/Utf16.h"

#include <string>

namespace pf {

// The text and selection of an editable view, in UTF-16 ranges as delegates see them.
struct TextEditBuffer {
    std::string text;
    TextRange selection;

    std::size_t length() const { return utf16::length(text); }
    void setText(const std::string& t)
    {
        text = t;
        selection = {length(), 0};
    }
    // Where typed text goes: over the selection.
    TextRange insertionRange() const { return clamp(selection); }
    // What the delete key removes: the selection, else the character before the cursor.
    TextRange deletionRange() const;
    // Replaces `range` and puts the cursor after the new text.
    void replace(TextRange range, const std::string& replacement);
    TextRange clamp(TextRange r) const;
};

}  // namespace pf
