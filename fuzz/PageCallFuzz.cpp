// Page calls are written by pages: parsing never fails loudly, an object argument is an
// object, and a name written into a reply script reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Strings.h"
#include "web/QNPageCall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    const std::string url(pf::fuzz::bytes(data, size));
    if (auto call = QNPageCall::parse(url)) {
        if (!call->argument.is_object())
            std::abort();
        (void)QNPageCall::successScript(url, call->argument);
    }
    // A name goes into a script as a string literal the page reads back unchanged.
    const std::string script = QNPageCall::failScript(url);
    const std::string head = "javascript:kt.fail(";
    std::string literal = script.substr(head.size(), script.size() - head.size() - 3);
    if (literal.find('\n') != std::string::npos || literal.find("\u2028") != std::string::npos)
        std::abort();
    auto back = pf::json::parse(literal);
    if (!back || !back->is_string())
        std::abort();
    if (pf::isValidUtf8(url) && back->get<std::string>() != url)
        std::abort();
    return 0;
}
