/*
 * Passes any input bytes, as text, to both portal parser lookups; only a crash fails the run.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "web/CSPortalParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)CSPortalParser::getPostIdFromCSStr(text);
    (void)CSPortalParser::getIdByCSKey(text, "Pindao");
    return 0;
}
