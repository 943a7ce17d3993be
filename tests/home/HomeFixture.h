#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "home/NaviPindao.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace hometest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// A home tab test: the fixture server as the community server, a settings document whose
// "navigation" the test chooses, the manual clock.
class HomeTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction("comm/get_weather_info2", FixtureReply::json({{"ret", 0}}));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // Applies a settings document with these navigation items and list style.
    static void settings(const Json& navigation, int style = 0)
    {
        Json document = {{"ret", 1},
                         {"list", Json::array({{{"key", "navigation"}, {"setting", navigation.dump()}},
                                               {{"key", "style"}, {"setting", std::to_string(style)}},
                                               {{"key", "themecolor"}, {"setting", R"({"color":"#2E8BC0"})"}}})}};
        const std::string name = QNAppSetting::appSettingFileName();
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        QNAppSetting::standardSetting().updateData();
    }
    static Json navi(std::vector<std::pair<long, std::string>> tabs)
    {
        Json list = Json::array();
        for (auto& [id, name] : tabs)
            list.push_back({{"kind_id", id}, {"kind", name}});
        return list;
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }

    pf::test::FixtureServer server;
};

}  // namespace hometest
