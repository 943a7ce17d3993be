// Feed texts come from other users: a reference id is one to ten digits that the text holds
// right after the marker and its point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "web/CSPortalParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    const std::string text(pf::fuzz::bytes(data, size));
    if (auto id = CSPortalParser::getPostIdFromCSStr(text)) {
        if (id->empty() || id->size() > 10 || id->find_first_not_of("0123456789") != std::string::npos)
            std::abort();
        if (text.find("Tavimbo." + *id) == std::string::npos)
            std::abort();
    }
    return 0;
}
