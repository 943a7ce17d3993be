#pragma once

// The web tests' base: a fixture server that is at once the community server and the service
// portal (its host is the portal host, so its pages may call the client and its short links
// are the portal's), a manual clock, and a host screen in a navigation controller on the window.

#include <memory>
#include <string>

#include "core/ApiUrl.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace webtest {

class PortalFixture : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pf::RunLoop::main().useManualClock();
        portalHost = server.url("").substr(7);
        if (!portalHost.empty() && portalHost.back() == '/')
            portalHost.pop_back();
        QNCoreTextRegularMatch::setPortalHost(portalHost);
        ApiUrl::setServerRoot(server.url(""));
        host = pf::ViewController::create();
        hostNav = pf::NavigationController::create(host);
        show(hostNav);
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        QNCoreTextRegularMatch::setPortalHost("");
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // The portal's short link of `code`.
    std::string link(const std::string& code) const { return "http://" + portalHost + "/" + code; }

    pf::test::FixtureServer server;
    std::string portalHost;
    std::shared_ptr<pf::ViewController> host;
    std::shared_ptr<pf::NavigationController> hostNav;
};

}  // namespace webtest
