/*
 * Builds the unread-marked name: the whole text in the given font and colour, then only the
 * trailing mark recoloured red.
 */
#include "social/NewMark.h"

#include "platform/text/Utf16.h"

pf::AttributedString NewMark::markedName(const std::string& name, const std::shared_ptr<pf::Font>& font,
                                         const pf::Color& color)
{
    pf::TextAttributes attributes;
    attributes.font = font;
    attributes.color = color;
    pf::AttributedString text(name + kMark, attributes);
    // Counted in UTF-16 units to match text.length(); "(new)" is 5, so on "Amy(new)" (8) the red
    // range is {3, 5}.
    const std::size_t markLength = pf::utf16::length(kMark);
    text.setColor(pf::Color::rgb255(255, 0, 0), {text.length() - markLength, markLength});
    return text;
}
