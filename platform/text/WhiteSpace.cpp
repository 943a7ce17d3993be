#include "platform/text/WhiteSpace.h"

#include <array>

namespace pf {

namespace {

// The set in UTF-8. It is Unicode's general categories Zs, Zl and Zp with the control
// characters tab to carriage return and U+0085, fixed for good: a table, so that trimming a
// title on the first screen does not open ICU.
constexpr std::array<std::string_view, 25> kMembers = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F",
    "\u3000",
};

// Bytes of the member `text` starts (atEnd: ends) with; 0 when none. UTF-8 keeps a member's
// bytes from reading as the tail of another character of valid text.
std::size_t memberLength(std::string_view text, bool atEnd)
{
    for (std::string_view member : kMembers) {
        if (text.size() < member.size())
            continue;
        if ((atEnd ? text.substr(text.size() - member.size()) : text.substr(0, member.size())) == member)
            return member.size();
    }
    return 0;
}

}  // namespace

std::string trimWhiteSpaceAndNewlines(std::string_view text)
{
    while (std::size_t n = memberLength(text, false))
        text.remove_prefix(n);
    while (std::size_t n = memberLength(text, true))
        text.remove_suffix(n);
    return std::string(text);
}

}  // namespace pf
