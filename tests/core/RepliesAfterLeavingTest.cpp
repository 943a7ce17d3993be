// A reply that arrives after the person has left the screen that asked for it still takes the
// steps that do not need that screen: the list base's cache write, the settings a location fix
// writes, the start tasks' stores. Each row holds its reply at a gate, leaves the screen the way
// a person does (back, a language save that rebuilds the tab frame), opens the gate and waits for
// the step.

#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "core/ApiUrl.h"
#include "core/QNVUrlCacher.h"
#include "core/ScreenKeys.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Crypto.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBarController.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/Idle.h"

namespace {

using shelltest::FixtureReply;
using shelltest::FixtureRequest;
using shelltest::Json;

const Json kPlace = {{"status", "OK"},
                     {"result", {{"formatted_address", "拉萨市城关区北京中路"}, {"addressComponent", {{"city", "拉萨市"}}}}}};

class RepliesAfterLeavingTest : public shelltest::ShellStartTest, public ::testing::WithParamInterface<int> {
public:
    using ShellStartTest::server;
    void SetUp() override
    {
        ShellStartTest::SetUp();
        settings = shelltest::settingsWith(shelltest::kFourTabs, {{{"key", "language"}, {"setting", "zh|en"}}});
        pf::LocationProvider::reset();
        pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
        pf::MapWebService::shared().setBaseUrl(server.url("/map/"));
        server.onPath("/map/ag/coord/convert", conversion());
        server.onPath("/map/geocoder", FixtureReply::json(kPlace));
    }
    void TearDown() override
    {
        ShellStartTest::TearDown();
        pf::LocationProvider::reset();
    }

    // Both conversions of a fix get the same answer.
    static FixtureReply conversion()
    {
        return FixtureReply::json(
            {{"error", 0}, {"x", pf::Crypto::base64Encode("91.1365")}, {"y", pf::Crypto::base64Encode("29.6561")}});
    }
    std::shared_ptr<pf::NavigationController> currentTab() const
    {
        return std::dynamic_pointer_cast<pf::NavigationController>(tabFrame()->selectedViewController());
    }
    // Starts with the stored settings, and lets the tab frame's own first fix and requests end
    // (but those held at a gate).
    void start()
    {
        storeSettings(settings);
        launch();
        ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
        pf::test::settle();
    }
    // Pushes the registered screen on the current tab, as its opener does.
    void push(const std::string& name, const ScreenArgs& args)
    {
        ASSERT_TRUE(Screens::push(name, args, currentTab()->topViewController()));
        pf::test::settle();
    }
    // Back, as a finger taps it, on the navigation controller of the current tab.
    void tapBack()
    {
        auto nav = currentTab();
        ASSERT_TRUE(nav);
        auto top = nav->topViewController();
        ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
        pf::test::settle();
        EXPECT_NE(nav->topViewController(), top);
    }
    // The language picker, opened over the current tab as the settings screen opens it, and
    // "English" saved: the tab frame and every screen in it are built anew.
    void saveEnglish()
    {
        auto before = tabFrame();
        ASSERT_TRUE(Screens::present("QNSelectLanguageTableVC", {}, currentTab()->topViewController()));
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapText("English"));
        ASSERT_TRUE(pf::test::tapText("保存"));
        pf::test::settle();
        ASSERT_NE(tabFrame(), before);
    }
    bool held(const pf::test::FixtureGate& gate) { return waitFor([&] { return gate.waiting() >= 1; }); }

    static Json page(const std::string& name)
    {
        return {{"ret", 1}, {"list", Json::array({{{"id", 501}, {"uid", 20011}, {"name", name}, {"title", name}}})}};
    }
    static std::string cachedName(const std::string& key)
    {
        auto stored = QNVUrlCacher().queryByUrlStr(key);
        if (!stored)
            return {};
        const Json* list = pf::json::find(*stored, "list");
        return list && list->is_array() && !list->empty() ? pf::json::text((*list)[0], "name").value_or("") : "";
    }
    static std::string recommendedKey() { return ApiUrl::recommendFriendUrlStr() + "#uid:" + VelmoUtil::getUdidStr(); }
    // A pushed list on the list base, left by back before its first page arrived; `stored` is
    // its first page in the reply cache before it opens.
    void openRecommendedAndGoBack(pf::test::FixtureGate& gate, Json reply, const Json& stored = nullptr)
    {
        server.onAction(ApiUrl::recommendFriendUrlStr(), gate.hold(FixtureReply::json(std::move(reply))));
        start();
        // The key holds the device's id: store under it once the start's registration is done.
        ASSERT_TRUE(pf::test::waitUntilIdle());
        if (!stored.is_null())
            QNVUrlCacher().insertUrlStr(recommendedKey(), stored);
        push("RecommendFriendTableVC", {keys::title("推荐好友")});
        ASSERT_TRUE(held(gate));
        tapBack();
    }
};

struct LeavingRow {
    const char* name;
    // Holds the reply at the gate, opens the screen and leaves it.
    void (*openAndLeave)(RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate);
    // The step that must have run once the held reply is answered (and still holds once
    // everything has settled).
    bool (*stepDone)(RepliesAfterLeavingTest& t);
};

const LeavingRow kLeavingRows[] = {
    {"APushedListsFirstPageAfterBack",
     [](RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate) { t.openRecommendedAndGoBack(gate, t.page("小明")); },
     [](RepliesAfterLeavingTest& t) { return t.cachedName(t.recommendedKey()) == "小明"; }},
    // A refusal is not stored: the page stored before stays.
    {"ARefusedFirstPageAfterBack",
     [](RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate) {
         t.openRecommendedAndGoBack(gate, {{"ret", 0}, {"msg", "拒绝"}}, t.page("缓存"));
     },
     [](RepliesAfterLeavingTest& t) { return t.cachedName(t.recommendedKey()) == "缓存"; }},
    {"TheHomeListsFirstPageAfterALanguageSaveDiscardedIt",
     [](RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate) {
         // The rebuilt home's list asks again and is refused: only the discarded list's page
         // can be stored.
         auto asked = std::make_shared<int>(0);
         t.server.onAction(ApiUrl::hotDotInHotDotUrlStr(), [&gate, asked](const FixtureRequest& request) {
             if ((*asked)++ == 0)
                 return gate.hold(FixtureReply::json(RepliesAfterLeavingTest::page("热点一")))(request);
             return FixtureReply::json({{"ret", 0}});
         });
         t.start();
         ASSERT_TRUE(t.held(gate));
         t.saveEnglish();
     },
     [](RepliesAfterLeavingTest& t) {
         const std::string key = ApiUrl::hotDotInHotDotUrlStr() + "#ulm_kind:" + pf::Bundle::main().string("app_kind").value_or("");
         return t.cachedName(key) == "热点一";
     }},
    {"TheTabFramesChannelKindsAfterALanguageSave",
     [](RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate) {
         t.server.onAction("lbbs/class_api", gate.hold(FixtureReply::json({{"ret", 1}, {"list", Json::array()}})));
         t.start();
         ASSERT_TRUE(t.held(gate));
         t.saveEnglish();
     },
     [](RepliesAfterLeavingTest&) {
         return QNVUrlCacher().queryByUrlStr("lbbs/class_api") && QNAppSetting::standardSetting().isOpenPindaoKind();
     }},
    {"ThePlacePeopleNearbyAskedForAfterBack",
     [](RepliesAfterLeavingTest& t, pf::test::FixtureGate& gate) {
         t.start();
         ASSERT_TRUE(pf::test::waitUntilIdle());
         auto& setting = QNAppSetting::standardSetting();
         setting.setLatitude(0);
         setting.setLongitude(0);
         setting.setAddress("");
         t.server.onPath("/map/ag/coord/convert", gate.hold(t.conversion()));
         t.push("NearbyUsersViewController", {keys::title("附近的人")});
         ASSERT_TRUE(t.held(gate));
         t.tapBack();
     },
     [](RepliesAfterLeavingTest&) {
         const auto& setting = QNAppSetting::standardSetting();
         return setting.address() == "拉萨市城关区北京中路" && setting.latitude() != 0 && setting.longitude() != 0;
     }},
};

TEST_P(RepliesAfterLeavingTest, TheStepsThatNeedNoScreenRunAfterItHasGone)
{
    const LeavingRow& row = kLeavingRows[GetParam()];
    pf::test::FixtureGate gate;
    row.openAndLeave(*this, gate);
    if (HasFatalFailure())
        return;
    gate.open();
    EXPECT_TRUE(waitFor([&] { return row.stepDone(*this); }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_TRUE(row.stepDone(*this));
}

INSTANTIATE_TEST_SUITE_P(Senders, RepliesAfterLeavingTest, ::testing::Range(0, int(std::size(kLeavingRows))),
                         [](const ::testing::TestParamInfo<int>& info) { return kLeavingRows[info.param].name; });

}  // namespace
