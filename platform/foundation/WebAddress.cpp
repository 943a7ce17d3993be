#include "platform/foundation/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace pf {

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    // The prefix must be given in lower case, because only the text's characters are folded.
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// Characters that may stand in an address as they are; '%' only as the start of an escape.
bool keeps(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::optional<std::string> outsideWebAddress(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string address = text.substr(first, last - first + 1);
    if (startsWithNoCase(address, "www."))
        address = "http://" + address;
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://") &&
        !startsWithNoCase(address, "ftp://"))
        return std::nullopt;
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        // An existing escape such as %2F is kept whole, while a lone or malformed '%' is itself
        // encoded as %25.
        if (keeps(c) || (c == '%' && i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]))) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Each byte is encoded on its own: a space becomes %20, and a two-byte UTF-8 character
        // becomes two escapes such as %C3%A9.
        out.push_back('%');
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

}  // namespace pf
