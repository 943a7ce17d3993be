#include "app/desktop/Screenshot.h"

#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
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

    // The colour (0xRRGGBB) of the PNG at `path` in the middle of the screen.
    static std::uint32_t middleColour(const std::string& path)
    {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        std::uint32_t colour = 0;
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            const int x = cairo_image_surface_get_width(s) / 2, y = cairo_image_surface_get_height(s) / 2;
            colour = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
        }
        cairo_surface_destroy(s);
        return colour;
    }

    // A window whose tab frame comes a moment after start-up, from the run loop; its first
    // screen holds a list that asks the server for its rows when it is first laid out, as the
    // home list does: the reply, a moment later, paints the list red.
    std::shared_ptr<Window> windowWhoseTabFrameLoads(test::FixtureServer& server)
    {
        auto window = Window::create();
        window->setRootViewController(ViewController::create());
        window->makeKeyAndVisible();
        auto tabs = TabBarController::create();
        auto first = ViewController::create();
        first->view()->addSubview(LoadingList::create(first->view()->bounds(), server.url("/api")));
        tabs->setViewControllers({first, ViewController::create()});
        dispatchAsync([window, tabs] { window->setRootViewController(tabs); });
        return window;
    }

    class LoadingList : public View {
    public:
        static std::shared_ptr<LoadingList> create(const Rect& frame, std::string url)
        {
            auto list = std::shared_ptr<LoadingList>(new LoadingList(frame));
            list->url_ = std::move(url);
            return list;
        }
        void layoutSubviews() override
        {
            if (asked_)
                return;
            asked_ = true;
            std::weak_ptr<View> weak = shared();
            HttpClient::shared().get(url_, {{"action", "list"}}, HttpOptions{}, [weak](const HttpResult& reply) {
                if (reply.ok())
                    dispatchAfter(0.3, [weak] {
                        if (auto list = weak.lock())
                            list->setBackgroundColor(Color::rgb255(255, 0, 0));
                    });
            });
        }

    protected:
        using View::View;

    private:
        std::string url_;
        bool asked_ = false;
    };

    test::TempHome home;
    std::ostringstream out, err;
};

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

// --wait takes any number of seconds; one past what the clock can count is a day's wait.
TEST_F(ScreenshotTest, AnEndlessWaitIsNoFault)
{
    auto window = Window::create();
    window->setRootViewController(ViewController::create());
    auto tabs = TabBarController::create();
    RunLoop::main().useRealClock();
    dispatchAfter(0.1, [&] { window->setRootViewController(tabs); });
    EXPECT_EQ(takeScreenshot(window, home.file("tmp/endless.png"), 1e300, kScreenshotQuietSeconds, out, err), 0);
    EXPECT_EQ(err.str(), "");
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

// The picture shows the tab frame once what it started is over: the list's reply (late) and
// what the reply set going (a moment later still).
TEST_F(ScreenshotTest, WaitsUntilTheRepliesAndWhatTheyStartedAreOver)
{
    RunLoop::main().useRealClock();
    test::FixtureServer server;
    auto reply = test::FixtureReply::json({{"ret", 1}});
    reply.delay = 0.5;
    server.onAction("list", reply);
    auto window = windowWhoseTabFrameLoads(server);
    const std::string path = home.file("tmp/idle.png");
    EXPECT_EQ(takeScreenshot(window, path, 20, kScreenshotQuietSeconds, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(middleColour(path), 0xFF0000u);
}

// A reply that never comes costs no more than --wait: the picture shows the screen as it is,
// and the tab frame being up, the run succeeds.
TEST_F(ScreenshotTest, AClientStillBusyAtTheEndOfTheWaitIsPicturedAsItIs)
{
    RunLoop::main().useRealClock();
    test::FixtureServer server;
    test::FixtureGate gate;
    server.onAction("list", gate.hold(test::FixtureReply::json({{"ret", 1}})));
    auto window = windowWhoseTabFrameLoads(server);
    const std::string path = home.file("tmp/busy.png");
    EXPECT_EQ(takeScreenshot(window, path, 0.5, kScreenshotQuietSeconds, out, err), 0);
    EXPECT_NE(err.str().find("still busy"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), path + "\n");
    EXPECT_NE(middleColour(path), 0xFF0000u);
    gate.open();
}

}  // namespace
