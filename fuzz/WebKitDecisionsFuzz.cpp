// What the WebKit page engine decides about a page's navigations and responses
// (app/desktop/WebKitDecisions.h), without the engine: the addresses, the document's address and
// the client's own loads come from the input. Whatever they hold, a new window never opens: a
// view that rewrites such links offers it as a "newtab:" link, any other asks about the link's
// own address; the own loads taken are loads the list holds, the client is asked about the
// address as the page wrote it, and no address of another scheme than the web's or the empty
// page's loads because the client allowed it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/WebKitDecisions.h"
#include "fuzz/support/FuzzSupport.h"

namespace wd = webkit_decisions;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    wd::Navigation n;
    n.kind = static_cast<pf::WebNavigationType>(input.byte() % 6);
    n.newWindow = flags & 1;
    n.userGesture = flags & 2;
    n.redirect = flags & 4;
    n.foreignFrames = flags & 8;
    n.warmUpView = flags & 16;
    n.hasClient = !(flags & 32);
    n.rewritesNewWindowLinks = flags & 128;
    n.uri = std::string(input.piece('\n'));
    n.documentUrl = std::string(input.piece('\n'));
    const std::string responseUri(input.piece('\n'));
    std::vector<wd::OwnLoad> own;
    while (input.left() > 0 && own.size() < 16) {
        const auto type = static_cast<pf::WebNavigationType>(input.byte() % 6);
        own.push_back({std::string(input.piece('\n')), type});
    }

    const bool foreign = wd::isForeignFrame(flags & 64, responseUri, n.documentUrl);
    if ((flags & 64) && foreign)
        std::abort();  // the main resource is never a frame of another site

    const wd::Decision d = wd::decide(n, own);
    if (d.ownLoadsTaken > own.size())
        std::abort();
    switch (d.verdict) {
    case wd::Verdict::OfferTab:
        if (!n.newWindow || !n.rewritesNewWindowLinks || d.request.url != "newtab:" + n.uri)
            std::abort();
        break;
    case wd::Verdict::LoadHere:
        if (!n.newWindow || n.rewritesNewWindowLinks || !n.hasClient || d.request.url != n.uri)
            std::abort();
        break;
    case wd::Verdict::AskClient:
        if (n.newWindow || !n.hasClient || d.request.url != n.uri || d.request.mainFrame == n.foreignFrames ||
            (n.redirect && !d.request.origin.empty()))
            std::abort();
        break;
    case wd::Verdict::Use:
        if (n.newWindow || n.userGesture || d.ownLoadsTaken == 0)
            std::abort();
        break;
    default:
        if (n.newWindow && (n.rewritesNewWindowLinks || n.hasClient))
            std::abort();  // a new window is always either offered or asked about
        break;
    }
    if (wd::allowedAfter(n, true) != wd::loadable(n.uri) || wd::allowedAfter(n, false))
        std::abort();
    if (wd::loadable(n.uri) && !n.uri.empty() && n.uri.find(':') == std::string::npos)
        std::abort();
    return 0;
}
