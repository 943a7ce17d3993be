#pragma once

// What the WebKit page engine decides about a page's navigations and responses, apart from the
// engine, so that it can be checked (and fuzzed) with addresses alone: WebKit hands it whatever
// a page asks for. Header only: the engine's module and the programs that check it both
// compile it.

#include "platform/web/WebEngine.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace webkit_decisions {

// A load the client started and allowed itself, not yet offered by WebKit.
struct OwnLoad {
    std::string url;
    pf::WebNavigationType type;
};

// A navigation as WebKit offers it.
struct Navigation {
    std::string uri;
    pf::WebNavigationType kind = pf::WebNavigationType::Other;
    bool newWindow = false;
    // Whether the view turns links that open a new window into "newtab:" links.
    bool rewritesNewWindowLinks = false;
    bool userGesture = false;
    bool redirect = false;
    // The address of the document shown, and whether a frame of another site loaded in it.
    std::string documentUrl;
    bool foreignFrames = false;
    // The view was the warm-up's: its empty page is no page of the client's.
    bool warmUpView = false;
    bool hasClient = true;
};

enum class Verdict {
    Use,        // load it
    Ignore,     // drop it
    Default,    // leave it to WebKit (no client to ask)
    AskClient,  // hold it and ask the client; its answer is `allowedAfter`
    OfferTab,   // drop it, and offer the client the address as a new tab's link
    LoadHere,   // drop it, and ask the client about the address as a link of this view; its
                // answer (`allowedAfter`) loads it here
};

struct Decision {
    Verdict verdict = Verdict::Default;
    // Own loads this navigation answers for, taken off the front of the list.
    std::size_t ownLoadsTaken = 0;
    // What the client is asked (AskClient, OfferTab, LoadHere).
    pf::WebNavigationRequest request;
};

inline std::string lowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The schemes a page may load once the client has let it: the web and the empty page.
inline bool loadable(const std::string& url)
{
    const std::string l = lowerAscii(url.substr(0, 12));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l == "about:blank" || url.empty();
}

// Whether the client's answer lets the navigation it was asked about go.
inline bool allowedAfter(const Navigation& navigation, bool clientAllows)
{
    return clientAllows && loadable(navigation.uri);
}

// A response: whether it shows that the document holds a frame of another site. Frames of other
// sites load as in any browser (maps, videos), but WebKit does not say which frame asks for a
// navigation: once the document holds one, no navigation is taken for the main frame's.
inline bool isForeignFrame(bool mainFrameMainResource, const std::string& uri, const std::string& documentUrl)
{
    if (mainFrameMainResource)
        return false;
    const std::string origin = pf::WebNavigationRequest::originOf(uri);
    return origin.empty() || origin != pf::WebNavigationRequest::originOf(documentUrl);
}

inline Decision decide(const Navigation& n, const std::vector<OwnLoad>& ownLoads)
{
    Decision d;
    if (n.newWindow && n.rewritesNewWindowLinks) {
        // No window opens.
        d.verdict = Verdict::OfferTab;
        d.request = {"newtab:" + n.uri, n.kind, true, pf::WebNavigationRequest::originOf(n.documentUrl)};
        return d;
    }
    if (n.newWindow) {
        // No window opens either: the link is one of this view, asked about like any other.
        d.verdict = n.hasClient ? Verdict::LoadHere : Verdict::Ignore;
        d.request = {n.uri, n.kind, !n.foreignFrames, pf::WebNavigationRequest::originOf(n.documentUrl)};
        return d;
    }
    // The client's own loads were decided before they started.
    if (!n.userGesture) {
        auto own = std::find_if(ownLoads.begin(), ownLoads.end(), [&](const OwnLoad& o) {
            return o.type == n.kind &&
                (o.url == n.uri || o.url + "/" == n.uri || o.url.empty() || o.type != pf::WebNavigationType::Other);
        });
        if (own != ownLoads.end()) {
            d.verdict = Verdict::Use;
            d.ownLoadsTaken = static_cast<std::size_t>(own - ownLoads.begin()) + 1;
            return d;
        }
    }
    // The page's own steps back come by address only: in the warm-up's view a step back to an
    // empty page would reach the warm-up's page, which is no page of the client's.
    if (n.warmUpView && n.kind == pf::WebNavigationType::BackForward && n.uri == "about:blank") {
        d.verdict = Verdict::Ignore;
        return d;
    }
    if (!n.hasClient)
        return d;
    // A redirect continues a load that may be the client's: it speaks for no page.
    d.verdict = Verdict::AskClient;
    d.request = {n.uri, n.kind, !n.foreignFrames,
                 n.redirect ? std::string() : pf::WebNavigationRequest::originOf(n.documentUrl)};
    return d;
}

}  // namespace webkit_decisions
