#include "app/desktop/WebPageModule.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WebPageModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock(1000);
        pf::Log::setSink([this](pf::Log::Level, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        WebPageModule::stopServing();
        pf::Log::setSink(nullptr);
    }

    void serve(const std::string& path)
    {
        WebPageModule::serveWebViews(path, [this](const WebPageModuleApi& api) {
            // The window puts the pages' layer in place before any page is made.
            EXPECT_EQ(WebPageModule::loaded(), &api);
            ++readyCalls;
        });
    }

    std::vector<std::string> logLines;
    int readyCalls = 0;
};

// The first frame starts the load; a web view asked for before it ends takes the module's
// engine, not the headless one, and the window hears of the module once.
TEST_F(WebPageModuleTest, AWebViewAskedForDuringTheLoadWaitsForTheModule)
{
    serve(STAND_IN_WEB_PAGE_MODULE);
    EXPECT_EQ(WebPageModule::loaded(), nullptr);
    WebPageModule::startLoading();
    auto first = pf::WebView::create({0, 0, 320, 400});
    EXPECT_TRUE(first->engine().isNative());
    EXPECT_EQ(readyCalls, 1);
    ASSERT_NE(WebPageModule::loaded(), nullptr);

    // The loader's own report comes after the view took the module: nothing happens twice.
    pf::RunLoop::main().runUntilIdle();
    auto second = pf::WebView::create({0, 0, 320, 400});
    EXPECT_TRUE(second->engine().isNative());
    EXPECT_NE(&first->engine(), &second->engine());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_TRUE(logLines.empty());
}

// Without the module (or with a file that is none), pages still show, as text, and the log says
// why once.
TEST_F(WebPageModuleTest, WithoutTheModulePagesShowInTheHeadlessEngine)
{
    for (const std::string& path : {std::string("/nonexistent/community-client-webkit.so"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        logLines.clear();
        readyCalls = 0;
        serve(path);
        WebPageModule::startLoading();
        auto first = pf::WebView::create({0, 0, 320, 400});
        pf::RunLoop::main().runUntilIdle();
        auto second = pf::WebView::create({0, 0, 320, 400});
        EXPECT_FALSE(first->engine().isNative());
        EXPECT_FALSE(second->engine().isNative());
        EXPECT_FALSE(first->contentLabel()->isHidden());
        EXPECT_EQ(readyCalls, 0);
        EXPECT_EQ(WebPageModule::loaded(), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(path), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find("pages show as text"), std::string::npos) << logLines[0];
    }
}

// When the window has gone, views made later get the headless engine again.
TEST_F(WebPageModuleTest, StoppingServingGivesViewsTheHeadlessEngine)
{
    serve(STAND_IN_WEB_PAGE_MODULE);
    EXPECT_TRUE(pf::WebView::create({0, 0, 320, 400})->engine().isNative());
    WebPageModule::stopServing();
    EXPECT_FALSE(pf::WebView::create({0, 0, 320, 400})->engine().isNative());
}

}  // namespace
