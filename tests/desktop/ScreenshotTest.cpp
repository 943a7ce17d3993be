#include "app/desktop/Screenshot.h"

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace pf;

namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(1000); }

    // The size of the PNG at `path`, or 0 x 0 when there is none.
    static std::pair<int, int> pngSize(const std::string& path)
    {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        std::pair<int, int> size{0, 0};
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
            size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        cairo_surface_destroy(s);
        return size;
    }

    test::TempHome home;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(ScreenshotTest, WaitsForTheTabFrameAndWritesThePhoneScreen)
{
    auto window = Window::create();
    window->setRootViewController(ViewController::create());
    window->makeKeyAndVisible();
    // The tab frame comes a moment after start-up, from the run loop.
    auto tabs = TabBarController::create();
    tabs->setViewControllers({ViewController::create(), ViewController::create()});
    dispatchAsync([&] { window->setRootViewController(tabs); });

    const std::string path = home.file("tmp/shots/first.png");
    EXPECT_EQ(takeScreenshot(window, path, 5, 0, out, err), 0);
    EXPECT_EQ(out.str(), path + "\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(pngSize(path), (std::pair{640, 1136}));
    EXPECT_EQ(window->rootViewController(), tabs);
}

TEST_F(ScreenshotTest, WithoutTheTabFrameTheScreenIsWrittenAsItIsAndTheRunFails)
{
    auto window = Window::create();
    window->setRootViewController(ViewController::create());
    window->makeKeyAndVisible();
    const std::string path = home.file("tmp/late.png");
    EXPECT_EQ(takeScreenshot(window, path, 0, 0, out, err), 1) << "written, but a failure";
    EXPECT_EQ(out.str(), path + "\n");
    EXPECT_NE(err.str().find("not up"), std::string::npos);
    EXPECT_EQ(pngSize(path), (std::pair{640, 1136}));
}

TEST_F(ScreenshotTest, AnUnwritablePlaceIsAClearFailure)
{
    auto window = Window::create();
    window->setRootViewController(TabBarController::create());
    ASSERT_TRUE(file::write(Home::tmp() + "plain", "not a folder"));
    const std::string path = Home::tmp() + "plain/shot.png";
    EXPECT_EQ(takeScreenshot(window, path, 0, 0, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "community-client: cannot write " + path + "\n");
}
