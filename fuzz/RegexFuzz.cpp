// The regular expression wrapper over any pattern and any text (broken UTF-8 included): it
// compiles or refuses, and every match and group it reports lies inside the text.
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/text/Regex.h"
#include "platform/text/Utf16.h"

namespace {

void check(const pf::Regex& regex, std::string_view text)
{
    const std::size_t length = pf::utf16::length(text);
    const auto matches = regex.matches(text);
    std::size_t previousEnd = 0;
    for (const auto& match : matches) {
        if (match.range.location + match.range.length > length || match.range.location < previousEnd)
            std::abort();
        previousEnd = match.range.location + match.range.length;
        if (match.groups.empty() || match.groups[0].range.location != match.range.location
            || match.groups[0].range.length != match.range.length)
            std::abort();
        for (const auto& group : match.groups) {
            if (group.range.location + group.range.length > length || (!group.matched && group.range.length != 0))
                std::abort();
        }
    }
    if (regex.hasMatch(text) != !matches.empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::Input input(data, size);
    const unsigned options = input.byte() & 1 ? pf::Regex::CaseInsensitive : pf::Regex::None;
    const std::string_view pattern = input.piece();
    const std::string_view text = input.rest();
    // Patterns the client compiles are short; a long one only spends the fuzzer's time in ICU.
    if (pattern.size() > 200)
        return 0;
    if (auto regex = pf::Regex::compile(pattern, options))
        check(*regex, text);
    return 0;
}
