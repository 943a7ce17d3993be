// A page as a server sends it, head and all, loaded by the headless engine: redirects are
// followed (or refused) by the transfer, the title is read from the document, and what is
// shown stays the document's: the title a script asks for is the one read, links lie inside
// the shown text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/Utf16.h"
#include "platform/web/WebEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::setRawReply(std::string(pf::fuzz::bytes(data, size)));
    auto engine = pf::HttpWebEngine::create();
    engine->load(pf::fuzz::replyServer() + "pages/portal");
    pf::RunLoop::main().runUntil([&] { return !engine->isLoading(); }, 5);
    pf::RunLoop::main().runUntilIdle();
    const std::size_t shown = pf::utf16::length(engine->text());
    for (const auto& link : engine->links())
        if (link.range.location + link.range.length > shown)
            std::abort();
    std::string title;
    engine->evaluateScript("document.title", [&](const std::string& answer) { title = answer; });
    pf::RunLoop::main().runUntilIdle();
    if (title != engine->title())
        std::abort();  // the script answers the title the reader found
    engine->stopLoading();
    pf::RunLoop::main().runUntil([] { return pf::HttpClient::shared().activeCount() == 0; }, 5);
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
