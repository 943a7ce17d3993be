// Pages come from anywhere: whatever a page holds, the headless engine's links lie inside its
// shown text, each over its own words, in order and apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/text/Utf16.h"
#include "platform/web/WebEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    const std::string html(pf::fuzz::bytes(data, size));
    const std::string text = pf::HttpWebEngine::extractText(html);
    const std::u16string units = pf::utf16::fromUtf8(text);
    std::size_t end = 0;
    for (const pf::WebLink& link : pf::HttpWebEngine::linksOf(html, text, "http://portal.test/a/b")) {
        if (link.range.location < end || link.range.location + link.range.length > units.size())
            std::abort();
        if (units.substr(link.range.location, link.range.length) != pf::utf16::fromUtf8(link.text))
            std::abort();
        end = link.range.location + link.range.length;
    }
    return 0;
}
