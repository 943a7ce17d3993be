#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "core/Screens.h"
#include "platform/foundation/Home.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"
#include "users/UserSession.h"

namespace photowalltest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// A photo-wall test: the fixture server as the community server and the manual clock.
class PhotoWallTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction("comm/comm_img", FixtureReply::text("", "image/png", 404));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    // Lets the replies in flight arrive, without moving the clock.
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Signs in as a log-in reply would.
    static void signIn()
    {
        ASSERT_FALSE(UserSession::signIn({{"phone_uid", 10001},
                                          {"session_id", "session-1"},
                                          {"safe_md5", "proof"},
                                          {"phone", "13900000001"},
                                          {"user_name", "湖边散步的猫"},
                                          {"img_id", 0}}));
    }
    // The parameters of the requests for `action`, each as name=value in the order received,
    // without the common ones.
    std::vector<std::vector<std::string>> sent(const std::string& action, const std::vector<std::string>& names) const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& request : server.requestsForAction(action)) {
            std::vector<std::string> values;
            for (const auto& name : names)
                values.push_back(name + "=" + request.param(name));
            out.push_back(values);
        }
        return out;
    }
    // A picture file of the album of the given pixel size.
    static pf::ImagePtr picture(pf::Size size, pf::Color color = pf::Color::rgb255(40, 120, 200))
    {
        return pf::Image::withColor(color, size);
    }

    pf::test::FixtureServer server;
};

}  // namespace photowalltest
