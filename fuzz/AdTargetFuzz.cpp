// Advert and scanned addresses come from outside: whatever they hold, the jump tool's decision
// gives one of its four answers, and an id it opens is made of digits only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reading/QNPostJumpTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto target = QNPostJumpTool::adTargetForUrlStr(url);
    if (target.kind == QNPostJumpTool::AdTarget::Channel || target.kind == QNPostJumpTool::AdTarget::Post) {
        if (target.value.empty() || target.value.find_first_not_of("-0123456789") != std::string::npos)
            std::abort();
    }
    if (target.kind == QNPostJumpTool::AdTarget::Web && target.value != url)
        std::abort();
    return 0;
}
