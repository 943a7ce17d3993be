// What the page engine does with a page's navigations, apart from WebKit.
#include "app/desktop/WebKitDecisions.h"

#include <gtest/gtest.h>

namespace {

namespace wd = webkit_decisions;
using pf::WebNavigationType;

// Builds the baseline navigation that every case starts from: a link tapped by the user inside the
// portal document on the local server. Each row of the table below, and each allowedAfter check,
// changes only the fields it is about.
wd::Navigation link(const std::string& uri)
{
    wd::Navigation n;
    n.uri = uri;
    n.kind = WebNavigationType::LinkClicked;
    n.userGesture = true;
    n.documentUrl = "http://127.0.0.1:8765/pages/portal";
    return n;
}

}  // namespace

TEST(WebKitDecisionsTest, EachNavigationIsLoadedDroppedOfferedOrAskedAbout)
{
    // These are the client's own pending loads, in order, and every row sees both because the
    // vector is const. The row for "/b/" expects ownLoadsTaken to be 2: matching the second entry
    // takes the first one with it, and the trailing slash must not prevent the match.
    const std::vector<wd::OwnLoad> own = {{"http://127.0.0.1:8765/a", WebNavigationType::Other},
                                          {"http://127.0.0.1:8765/b", WebNavigationType::Other}};
    // Copies the navigation, lets the lambda edit the copy and returns it. Each case can then read
    // as the base link plus its differences, and the shared base is never touched.
    auto with = [](wd::Navigation n, auto change) {
        change(n);
        return n;
    };
    // Each row holds a description, the input to decide, the expected verdict and expected count
    // of own loads taken. For verdicts that carry a request, it also holds a navigation whose
    // fields describe that request.
    const struct {
        const char* what;
        wd::Navigation navigation;
        wd::Verdict verdict;
        std::size_t taken;
        wd::Navigation asked;  // url, mainFrame (from !foreignFrames), origin (documentUrl)
    } cases[] = {
        {"a link asks the client", link("udv:choseImage?{}"), wd::Verdict::AskClient, 0, link("udv:choseImage?{}")},
        {"a new window is offered as a tab where the view rewrites such links",
         with(link("http://x.test/"), [](auto& n) { n.newWindow = true; n.rewritesNewWindowLinks = true; }),
         wd::Verdict::OfferTab, 0, link("newtab:http://x.test/")},
        {"elsewhere a new window is a link of this view, to its own address",
         with(link("http://x.test/"), [](auto& n) { n.newWindow = true; }), wd::Verdict::LoadHere, 0,
         link("http://x.test/")},
        {"and one a foreign frame may have asked for speaks for no main frame",
         with(link("http://x.test/"), [](auto& n) { n.newWindow = true; n.foreignFrames = true; }), wd::Verdict::LoadHere, 0,
         with(link("http://x.test/"), [](auto& n) { n.foreignFrames = true; })},
        {"the client's own second load answers for the first too",
         with(link("http://127.0.0.1:8765/b/"), [](auto& n) { n.userGesture = false; n.kind = WebNavigationType::Other; }),
         wd::Verdict::Use, 2, {}},
        {"a tap is never the client's own load",
         with(link("http://127.0.0.1:8765/a"), [](auto& n) { n.kind = WebNavigationType::Other; }), wd::Verdict::AskClient,
         0, with(link("http://127.0.0.1:8765/a"), [](auto& n) { n.kind = WebNavigationType::Other; })},
        {"back to the warm-up's empty page goes nowhere",
         with(link("about:blank"), [](auto& n) { n.warmUpView = true; n.kind = WebNavigationType::BackForward; }),
         wd::Verdict::Ignore, 0, {}},
        {"without a client WebKit decides", with(link("http://x.test/"), [](auto& n) { n.hasClient = false; }),
         wd::Verdict::Default, 0, {}},
        {"a redirect speaks for no page; a foreign frame's document for no main frame",
         with(link("http://x.test/"), [](auto& n) { n.redirect = true; n.foreignFrames = true; }), wd::Verdict::AskClient, 0,
         with(link("http://x.test/"), [](auto& n) { n.documentUrl = ""; n.foreignFrames = true; })},
    };
    // SCOPED_TRACE tags any failing expectation with the row's description, so the failing rule
    // can be read from the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the two fields of Decision that every verdict has are checked here. The request is
        // checked below, and only for verdicts that produce one.
        const wd::Decision d = wd::decide(c.navigation, own);
        EXPECT_EQ(d.verdict, c.verdict);
        EXPECT_EQ(d.ownLoadsTaken, c.taken);
        // Use, Ignore and Default carry no request to compare. For them the asked column is left
        // empty and skipped.
        if (c.verdict == wd::Verdict::AskClient || c.verdict == wd::Verdict::OfferTab || c.verdict == wd::Verdict::LoadHere) {
            EXPECT_EQ(d.request.url, c.asked.uri);
            EXPECT_EQ(d.request.type, c.asked.kind);
            // mainFrame is expected to be the inverse of foreignFrames. The origin is compared
            // through originOf and not as a raw string, so the redirect row, whose documentUrl is
            // emptied, expects whatever originOf makes of "".
            EXPECT_EQ(d.request.mainFrame, !c.asked.foreignFrames);
            EXPECT_EQ(d.request.origin, pf::WebNavigationRequest::originOf(c.asked.documentUrl));
        }
    }
}

// With true, http and https are admitted in any letter case, as are about:blank and the empty URI.
// Script, file, udv and data URIs are refused. With false, even a plain http link is refused.
TEST(WebKitDecisionsTest, OnlyTheWebAndTheEmptyPageLoadOnceAllowed)
{
    for (const char* uri : {"http://a/", "HTTPS://a/", "about:blank", ""})
        EXPECT_TRUE(wd::allowedAfter(link(uri), true)) << uri;
    for (const char* uri : {"javascript:alert(1)", "file:///etc/passwd", "udv:x", "data:text/html,x"})
        EXPECT_FALSE(wd::allowedAfter(link(uri), true)) << uri;
    EXPECT_FALSE(wd::allowedAfter(link("http://a/"), false));
}

// The first argument marks the main document, which is never foreign whatever its URL. A subframe
// is foreign when its response URL is on another site than the document, or has no origin of its
// own, as with about:srcdoc.
TEST(WebKitDecisionsTest, AFrameOfAnotherSiteIsToldByItsResponse)
{
    const std::string document = "http://127.0.0.1:8765/pages/portal";
    EXPECT_FALSE(wd::isForeignFrame(true, "https://maps.test/", document)) << "the document itself";
    EXPECT_FALSE(wd::isForeignFrame(false, "http://127.0.0.1:8765/frame", document));
    EXPECT_TRUE(wd::isForeignFrame(false, "https://maps.test/tile", document));
    EXPECT_TRUE(wd::isForeignFrame(false, "about:srcdoc", document)) << "no origin of its own";
}
