// The home tab's requests answered after their page or view has gone, as on a slow network: the
// tab editor rebuilds the pages, or a new language rebuilds the whole interface, while a page,
// the slides or the weather are on their way. What the answer keeps for the next visit (the
// reply cache, the slide and weather archives) is kept all the same.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "core/AppDelegate.h"
#include "core/QNVUrlCacher.h"
#include "core/RootViewController.h"
#include "core/Screens.h"
#include "home/HotDotSlideView.h"
#include "home/HotNavigationController.h"
#include "home/QNVSlideSegmentController.h"
#include "home/WeatherView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace hometest;

// The first request of an action waits at `gate` and then gets `good`; later ones are refused,
// so only the request that was out when its page went can store anything.
pf::test::FixtureHandler firstHeld(const pf::test::FixtureGate& gate, FixtureReply good)
{
    auto count = std::make_shared<std::atomic<int>>(0);
    auto held = gate.hold(std::move(good));
    return [count, held](const FixtureRequest& request) {
        return (*count)++ == 0 ? held(request) : FixtureReply::json({{"ret", 0}});
    };
}

Json oneTopic(int id) { return {{"post_id", id}, {"subject", "话题"}, {"uid", 10001}, {"img_list", Json::array()}}; }

class HomeRepliesTest : public HomeTest {
protected:
    void TearDown() override
    {
        server.stop();
        if (app && app->window)
            app->window->setRootViewController(nullptr);
        app.reset();
        HomeTest::TearDown();
    }
    // Starts the client with the home as its only bottom tab, its pages from `navigation`.
    void launch(const Json& navigation)
    {
        const Json tabs = {{"tabs", Json::array({{{"id", 0}, {"name", "首页"}, {"img", "tab_home"}, {"img_s", "tab_home_s"},
                                                  {"page", Json::object()}}})}};
        const Json document = {{"ret", 1},
                               {"list", Json::array({{{"key", "themecolor"}, {"setting", R"({"color":"#2E8BC0"})"}},
                                                     {{"key", "tabs"}, {"setting", tabs.dump()}},
                                                     {{"key", "navigation"}, {"setting", navigation.dump()}},
                                                     {{"key", "language_offOn"}, {"setting", "1"}},
                                                     {{"key", "language"}, {"setting", "zh-Hans|en"}}})}};
        const std::string name = QNAppSetting::appSettingFileName();
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        app = AppDelegate::create();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions(nullptr));
        pf::test::settle();
    }
    std::shared_ptr<QNVSlideSegmentController> container() const
    {
        auto frame = std::dynamic_pointer_cast<RootViewController>(app->window->rootViewController());
        auto home = frame ? std::dynamic_pointer_cast<HotNavigationController>(frame->viewControllers().at(0)) : nullptr;
        return home ? home->slideSegmentController : nullptr;
    }
    // The editor opened and closed: the pages are made anew.
    void throughTheEditor()
    {
        auto c = container();
        ASSERT_TRUE(c);
        ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
        ASSERT_TRUE(pf::test::tap(c->selectPindaoBtn));
        pf::test::settle();
    }
    // English chosen and saved on the language screen: the interface is made anew.
    void throughALanguageSave()
    {
        auto frame = app->window->rootViewController();
        auto picker = Screens::make("QNSelectLanguageTableVC");
        frame->presentViewController(Screens::wrapForPresentation(picker, pf::BarButtonItemStyle::Plain, [] {}), true);
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapText("English"));
        ASSERT_TRUE(pf::test::tapText("保存"));
        pf::test::settle();
        ASSERT_NE(app->window->rootViewController(), frame);
    }

    std::shared_ptr<AppDelegate> app;
};

TEST_F(HomeRepliesTest, WhatAnAnswerKeepsIsKeptAfterItsPageOrViewHasGone)
{
    enum class Leave { Editor, Language };
    struct Case {
        const char* name;
        const char* tabTitle;  // tapped first; none for the first page
        std::string action;
        Json reply;
        Leave leave;
        std::function<bool()> kept;
    };
    const std::string kind = pf::Bundle::main().string("app_kind").value_or("");
    const auto cached = [](std::string key, std::string rows) {
        return [key, rows] {
            auto stored = QNVUrlCacher().queryByUrlStr(key);
            return stored && (*stored)[rows].size() == 1;
        };
    };
    // The path is asked when the row checks: each row has a home of its own.
    const auto archived = [](std::string (*path)(), std::string key, std::string field) {
        return [path, key, field] {
            auto stored = pf::KeyedArchive::unarchiveJson(path(), key);
            return stored && stored->contains(field);
        };
    };
    const Json page = {{"ret", 1}, {"list", Json::array({oneTopic(31)})}};
    const Case cases[] = {
        {"newest list, language saved", nullptr, "lbbs/new_posts_action2", page, Leave::Language,
         cached("lbbs/new_posts_action2#app_kind:" + kind, "list")},
        {"hot list, tabs edited", "热点", "lbbs/get_hots", page, Leave::Editor, cached("lbbs/get_hots#ulm_kind:" + kind, "list")},
        {"activity list, tabs edited", "活动", "lbbs/get_acts", {{"ret", 1}, {"plist", Json::array({oneTopic(32)})}},
         Leave::Editor, cached("lbbs/get_acts#ulm_kind:" + kind, "plist")},
        {"picture list, tabs edited", "图片", "lbbs/new_posts_imgs", page, Leave::Editor,
         cached("lbbs/new_posts_imgs#app_kind:" + kind, "list")},
        {"channel list, tabs edited", "摄影", "lbbs/new_bbs_posts2", page, Leave::Editor, cached("lbbs/new_bbs_posts2#id:250", "list")},
        {"slides, tabs edited", "热点", "app/app_main_img_post",
         {{"ret", 1}, {"list", Json::array({{{"post_id", 5}, {"img_id", 9}, {"subject", "湖"}}})}}, Leave::Editor,
         archived(&HotDotSlideView::archivePath, "lanternDict", "list")},
        {"slides, language saved", "热点", "app/app_main_img_post",
         {{"ret", 1}, {"list", Json::array({{{"post_id", 5}, {"img_id", 9}, {"subject", "湖"}}})}}, Leave::Language,
         archived(&HotDotSlideView::archivePath, "lanternDict", "list")},
        {"weather, language saved", nullptr, "comm/get_weather_info2",
         {{"ret", 1}, {"weatherinfo", {{"weather", "晴"}, {"temp1", 20}, {"temp2", 25}}}}, Leave::Language,
         archived(&WeatherView::cachePath, "weaher", "weatherinfo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::TempHome fresh;
        pf::test::FixtureGate gate;
        server.onAnything([](const FixtureRequest&) { return FixtureReply::json({{"ret", 0}}); });
        server.onAction(c.action, firstHeld(gate, FixtureReply::json(c.reply)));
        // Five tabs, the newest first: the own container, with the editor.
        launch(navi({{2, "最新"}, {1, "热点"}, {-1, "活动"}, {0, "图片"}, {250, "摄影"}}));
        ASSERT_TRUE(container());
        std::weak_ptr<QNVSlideSegmentController> firstHome = container();
        if (c.tabTitle) {
            ASSERT_TRUE(pf::test::tapText(c.tabTitle));
        }
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        if (c.leave == Leave::Editor)
            throughTheEditor();
        else
            throughALanguageSave();
        EXPECT_FALSE(c.kept()) << "nothing stored before the answer";
        gate.open();
        ASSERT_TRUE(pf::test::waitUntilIdle());
        EXPECT_TRUE(c.kept());
        app->window->setRootViewController(nullptr);
        app.reset();
        EXPECT_TRUE(waitFor([&] { return firstHome.expired(); })) << "the answer keeps its page no longer";
    }
}

}  // namespace
