// The home tab against the demo community's own actions over real HTTP: every page fills from
// the demo's topics, the hot-spot page gets its slides, and each page can be written out as a
// PNG (HOME_PNG_DIR) to be looked at.
#include "app/demo-server/DemoServer.h"

#include <cstdlib>

#include "core/Screens.h"
#include "home/HomeTopicListVC.h"
#include "home/HotDotPindaoTableVC.h"
#include "home/HotNavigationController.h"
#include "home/NaviButton.h"
#include "home/QNVSlideSegmentController.h"
#include "platform/foundation/Http.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace hometest;

// Runs the home tab against the demo server and not the fixture server. SetUp registers the core
// and home actions on the demo and then points the API root at it.
class HomeDemoTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        registerCoreActions(demo);
        registerHomeActions(demo);
        // Must come after HomeTest::SetUp, which pointed the root at the fixture server; this
        // later call is the one that takes effect.
        ApiUrl::setServerRoot(demo.baseUrl());
    }
    // The ASSERT leaves only this helper when the run loop does not go idle. The failure is still
    // recorded, and the caller carries on.
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
    }

    // The demo server is given the demo folder under the default resource directory. baseUrl then
    // tells the client where it listens.
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(HomeDemoTest, EveryHomePageFillsFromTheDemoCommunity)
{
    settings(navi({{1, "热点"}, {2, "最新"}, {-1, "活动"}, {0, "图片"}, {101, "湖畔闲话"}, {103, "摄影"}}));
    auto home = std::dynamic_pointer_cast<HotNavigationController>(Screens::make("HotNavigationController"));
    show(home);
    waitForReplies();
    auto c = home->slideSegmentController;
    ASSERT_TRUE(c);
    const char* dir = std::getenv("HOME_PNG_DIR");
    const std::vector<std::string> names = {"hot", "newest", "activities", "pictures", "channel-101", "channel-103"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Selects the page and scrolls to it, then settles and waits twice. The page's first
        // reply, and whatever that reply starts (such as the hot page's slides), have then
        // finished before anything is checked.
        c->setSelectedIndex(std::int64_t(i));
        c->scrollToViewWithIndex(std::int64_t(i), false);
        pf::test::settle();
        waitForReplies();
        waitForReplies();
        auto list = std::dynamic_pointer_cast<HomeTopicListVC>(c->selectedViewController());
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->dataList);
        EXPECT_GT(list->dataList->size(), 0u);
        // Only the hot-spot page has a slide view. A 320 by 210 frame is taken as the sign that
        // its slides arrived.
        if (auto hot = std::dynamic_pointer_cast<HotDotPindaoTableVC>(list)) {
            EXPECT_EQ(hot->slideView->frame(), (pf::Rect{0, 0, 320, 210})) << "the slides came";
        }
        // The window is written only when HOME_PNG_DIR is set, to files named home-<name>.png.
        if (dir)
            pf::renderViewToPNG(*window, std::string(dir) + "/home-" + names[i] + ".png");
    }
}

}  // namespace

namespace {

TEST_F(HomeDemoTest, TopicPicturesAreScenesOfTheTopicsOwnSize)
{
    std::size_t pictures = 0;
    for (const pf::Json& topic : demo.topics()) {
        for (const pf::Json& picture : topic["img_list"]) {
            const std::string id = picture.get<std::string>();
            // The picture id is a string in img_list, read as an integer to look up the demo's
            // media for it.
            const auto made = demo.media(pf::json::intValue(picture));
            ASSERT_TRUE(made) << id;
            const pf::ImagePtr image = pf::Image::fromData(made->bytes);
            ASSERT_TRUE(image) << id;
            // Drawn at the topic's size, the widest scaled down to 1600.
            EXPECT_EQ(image->pixelWidth(), std::min<std::int64_t>(pf::json::intValue(topic["img_wh"], "w" + id), 1600));
            // Sky above, water below: not one flat colour.
            auto top = pf::pixelAt(image->surface(), 1, 1);
            // Height minus 2 mirrors the top sample at row 1: one pixel inside the edge, at the
            // bottom.
            auto bottom = pf::pixelAt(image->surface(), 1, int(image->pixelHeight()) - 2);
            EXPECT_FALSE(pf::test::colorNear(top, bottom)) << id;
            ++pictures;
        }
    }
    // Both floors keep the loops from passing vacuously on a demo with few or no pictured topics.
    EXPECT_GE(pictures, 40u);
    EXPECT_GE(demo.topics().size(), 40u);
}

}  // namespace
