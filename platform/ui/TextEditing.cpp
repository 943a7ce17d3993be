/*
 * Computes the ranges that typing and the delete key act on, and applies edits to the buffer's
 * UTF-8 text using UTF-16 positions.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace pf {

TextRange TextEditBuffer::clamp(TextRange r) const
{
    std::size_t len = length();
    r.location = std::min(r.location, len);
    // The location is clamped first, so the subtraction cannot wrap. For a length of 5, {7,3}
    // becomes {5,0} and {3,10} becomes {3,2}.
    r.length = std::min(r.length, len - r.location);
    return r;
}

TextRange TextEditBuffer::deletionRange() const
{
    TextRange sel = clamp(selection);
    if (sel.length > 0 || sel.location == 0)
        return sel;
    // The whole character before the cursor, an emoji or a combined letter included.
    auto units = utf16::fromUtf8(text);
    // Only the text before the cursor is split. For "ab" followed by a two-unit emoji with the
    // cursor at 4, the last range is {2,2}, so the whole emoji is removed.
    auto ranges = utf16::composedCharacterRanges(std::u16string_view(units).substr(0, sel.location));
    if (ranges.empty())
        return {sel.location - 1, 1};
    return ranges.back();
}

void TextEditBuffer::replace(TextRange range, const std::string& replacement)
{
    range = clamp(range);
    text = utf16::replace(text, range, replacement);
    selection = {range.location + utf16::length(replacement), 0};
}

}  // namespace pf
