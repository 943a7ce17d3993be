// Page addresses come from any page: whatever they hold, a portal route names a known screen
// with an id made of digits (channel, topic), and a "newtab:" target has no prefix left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "web/QNHtmlToApp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    const std::string url(pf::fuzz::bytes(data, size));
    if (auto route = QNHtmlToApp::portalRoute(url)) {
        if (route->kind == QNHtmlToApp::Route::Channel || route->kind == QNHtmlToApp::Route::Post)
            if (route->id.empty() || route->id.find_first_not_of("-0123456789") != std::string::npos)
                std::abort();
    }
    if (auto target = QNHtmlToApp::newTabTarget(url))
        if (target->rfind("newtab:", 0) == 0)
            std::abort();
    return 0;
}
