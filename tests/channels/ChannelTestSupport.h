#pragma once

// The fixture of the channel tests: the fixture server as the community server, a signed-in
// user in the session store, the manual clock, and helpers for the followed-channel files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/PindaoCacher.h"
#include "channels/PindaoFocusSQL.h"
#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace channeltest {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

inline constexpr const char* kUserA = "10001";
inline constexpr const char* kUserB = "10002";

class ChannelTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        signIn(kUserA);
        settings(Json::array());
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    static void signIn(const std::string& uid)
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", uid}, {"session_id", "sess-" + uid}, {"phone", "13900000001"}}));
    }
    // Applies a settings document with these items (the defaults for the rest).
    static void settings(const Json& items, int appStatus = 0)
    {
        const Json document = {{"ret", 1}, {"app_status", appStatus}, {"list", items}};
        const std::string name = QNAppSetting::appSettingFileName();
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        QNAppSetting::standardSetting().updateData();
    }
    static std::string filePath(const std::string& uid)
    {
        return pf::Home::documentPath(PindaoFocusSQL::fileNameForUid(uid));
    }
    static std::string fileBytes(const std::string& uid)
    {
        return pf::file::read(filePath(uid)).value_or("");
    }
    static Json item(const Json& id, const std::string& title)
    {
        return {{"id", id}, {"kind", TAVIMBO_PD}, {"title", title}, {"img_id", 7}, {"desc", ""}};
    }
    static bool follow(const Json& id, const std::string& title = "湖畔")
    {
        return PindaoCacher::focusPindao(title, TAVIMBO_PD, id, 7, "");
    }

    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20); }
    std::vector<FixtureRequest> sent(const std::string& action) const { return server.requestsForAction(action); }

    pf::test::FixtureServer server;
};

}  // namespace channeltest
