// Link runs come from other people's replies: whatever the text, an address handed outside is
// one web address of plain address characters, with no blank, quote or control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto address = pf::outsideWebAddress(text);
    if (!address)
        return 0;
    const std::string lower = address->substr(0, 8);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0 && lower.rfind("ftp://", 0) != 0) {
        std::string folded;
        for (char c : lower)
            folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
        if (folded.rfind("http://", 0) != 0 && folded.rfind("https://", 0) != 0 && folded.rfind("ftp://", 0) != 0)
            std::abort();
    }
    for (unsigned char c : *address)
        if (c <= ' ' || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == '\\' || c == '|')
            std::abort();
    return 0;
}
