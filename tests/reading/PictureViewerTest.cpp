// The picture viewer: pages of pictures from the fixture server, the page number, fitting,
// zooming by double tap, quarter turns, saving to the album and closing by a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/ScreenKeys.h"
#include "core/ApiUrl.h"
#include "core/Screens.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Album.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"
#include "reading/LookPictureVC.h"
#include "reading/WM_ImageZoomView.h"
#include "reading/WM_ImagesZoomController.h"
#include "reading/ZoomImgItem.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// Picture i is (sizes[i]) points, in its own colour; id 9 is not there.
const std::vector<pf::Size> kSizes{{200, 100}, {1000, 500}, {600, 300}, {500, 1500}, {80, 80}};

class PictureViewerTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction("comm/comm_img", [](const FixtureRequest& r) {
            const int id = std::atoi(r.param("id").c_str());
            if (id < 1 || id > static_cast<int>(kSizes.size()))
                return FixtureReply::text("", "text/plain", 404);
            auto png = pf::Image::withColor(pf::Color::rgb255(40 * id, 200, 255 - 40 * id), kSizes[id - 1])->pngData();
            return FixtureReply::text(png, "image/png");
        });
        root = pf::ViewController::create();
        show(root);
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    std::shared_ptr<LookPictureVC> present(std::vector<int> ids, int index)
    {
        Json urls = Json::array();
        for (int id : ids)
            urls.push_back(ApiUrl::getImageUrlStrFromID(id, 2000, 2000));
        auto viewer = std::dynamic_pointer_cast<LookPictureVC>(
            Screens::make("LookPictureVC", ScreenArgs{keys::imgUrlStrs(urls), keys::index(index)}));
        root->presentViewController(viewer, false);
        pf::test::settle();
        return viewer;
    }
    static std::shared_ptr<WM_ImageZoomView> current(const LookPictureVC& viewer)
    {
        auto item = viewer.img()->currentItem();
        return item ? item->zoomView() : nullptr;
    }
    static bool shown(const std::shared_ptr<WM_ImageZoomView>& page)
    {
        return pf::RunLoop::main().runUntil([&] { return page && page->imageView()->image(); });
    }

    pf::test::FixtureServer server;
    std::shared_ptr<pf::ViewController> root;
};

TEST_F(PictureViewerTest, FitsPicturesToTheScreenWithoutEnlargingThem)
{
    struct Case {
        pf::Size picture, fitted;
    };
    for (const Case& c : std::vector<Case>{{{200, 100}, {200, 100}},
                                           {{1000, 500}, {320, 160}},
                                           {{500, 1500}, {500 * static_cast<float>(568.0 / 1500), 568}},
                                           {{0, 100}, {0, 0}},
                                           {{320, 568}, {320, 568}}}) {
        const pf::Size got = WM_ImageZoomView::fittedSize(c.picture, {320, 568});
        EXPECT_NEAR(got.width, c.fitted.width, 1e-4) << c.picture.width << "x" << c.picture.height;
        EXPECT_NEAR(got.height, c.fitted.height, 1e-4);
    }
    EXPECT_NEAR(WM_ImageZoomView::fittedSize({500, 1500}, {320, 568}).width, 189.3, 0.1);
}

TEST_F(PictureViewerTest, OpensAtTheIndexPagesSidewaysAndNumbersThePages)
{
    auto viewer = present({1, 2, 3, 4, 5}, 2);
    EXPECT_EQ(viewer->pageLabel()->text(), "3/5");
    EXPECT_EQ(viewer->img()->currentPage(), 2);
    auto page = current(*viewer);
    ASSERT_TRUE(shown(page));
    EXPECT_EQ(page->url(), ApiUrl::getImageUrlStrFromID(3, 2000, 2000));
    // 600 x 300 fitted to 320 x 160, centred on the screen.
    EXPECT_NEAR(page->imageView()->frame().size.width, 320, 1e-4);
    EXPECT_NEAR(page->imageView()->frame().size.height, 160, 1e-4);
    const pf::Point centre = page->containerView()->convertPointToWindow(page->containerView()->bounds().center());
    EXPECT_NEAR(centre.x, 160, 0.5);
    EXPECT_NEAR(centre.y, 284, 0.5);
    // A finger from right to left turns to the next picture.
    pf::test::drag({{300, 300}, {250, 300}, {180, 300}, {100, 300}, {40, 300}});
    pf::test::settle();
    EXPECT_EQ(viewer->img()->currentPage(), 3);
    EXPECT_EQ(viewer->pageLabel()->text(), "4/5");
    ASSERT_TRUE(shown(current(*viewer)));
    EXPECT_EQ(current(*viewer)->url(), ApiUrl::getImageUrlStrFromID(4, 2000, 2000));
}

TEST_F(PictureViewerTest, DoubleTapZoomsAndTurnsAreUndoneByAnotherPage)
{
    auto viewer = present({1, 2, 3}, 1);
    auto page = current(*viewer);
    ASSERT_TRUE(shown(page));
    auto doubleTap = [&] {
        ASSERT_TRUE(pf::test::tap(page->containerView()));
        ASSERT_TRUE(pf::test::tap(page->containerView()));
        pf::test::settle();
    };
    doubleTap();
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 5);
    doubleTap();
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 1);
    EXPECT_EQ(viewer->presentingViewController(), root);  // a double tap is no single tap

    ASSERT_TRUE(pf::test::tap(viewer->img()->rightButton()));
    ASSERT_TRUE(pf::test::tap(viewer->img()->rightButton()));
    pf::test::settle();
    const pf::AffineTransform half = page->imageView()->transform();
    EXPECT_NEAR(half.a, -1, 1e-9);
    EXPECT_NEAR(half.d, -1, 1e-9);
    // Away and back: the picture shows unturned.
    auto table = viewer->img()->tableView();
    table->setContentOffset({0, 2 * 320});
    pf::test::settle();
    table->setContentOffset({0, 320});
    pf::test::settle();
    auto again = current(*viewer);
    ASSERT_TRUE(shown(again));
    EXPECT_TRUE(again->imageView()->transform().isIdentity());
}

TEST_F(PictureViewerTest, APinchZoomsAroundThePointBetweenTheFingersWithinOneAndFive)
{
    auto viewer = present({2}, 0);
    auto page = current(*viewer);
    ASSERT_TRUE(shown(page));
    // The 1000 x 500 picture shows 320 x 160, centred; pinch at its point (200, 284).
    auto pinch = pf::PinchGestureRecognizer::recognizerAt(*window, {200, 284});
    ASSERT_TRUE(pinch);
    const pf::Point held = page->containerView()->convertPointFromWindow({200, 284});
    pinch->beginPinch({200, 284});
    pinch->changePinch(2);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 2);
    const pf::Point now = page->containerView()->convertPointToWindow(held);
    EXPECT_NEAR(now.x, 200, 0.5);
    EXPECT_NEAR(now.y, 284, 0.5);
    pinch->changePinch(20);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 5);
    pinch->endPinch();
    // The next pinch goes on from where this one left the picture.
    pinch->beginPinch({160, 284});
    pinch->changePinch(0.5);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 2.5);
    pinch->changePinch(0.01);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 1);
    pinch->endPinch();
}

TEST_F(PictureViewerTest, SavesTheShownPictureAndSaysSoWhileOneIsMissing)
{
    auto viewer = present({2, 9}, 0);
    ASSERT_TRUE(shown(current(*viewer)));
    viewer->save();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return pf::Album::pictures().size() == 1; }));
    pf::test::settle();
    ASSERT_FALSE(pf::ProgressHUD::shownTexts().empty());
    EXPECT_EQ(pf::ProgressHUD::shownTexts().back(), "保存图片成功");

    // The toast covers the window for its three seconds.
    pf::test::advance(3.5);
    pf::test::settle();
    // The second address is not there: its page has no picture to save.
    viewer->img()->tableView()->setContentOffset({0, 320});
    pf::test::settle();
    auto missing = current(*viewer);
    ASSERT_TRUE(missing);
    pf::RunLoop::main().runUntil([&] { return missing->progress()->isHidden(); });
    ASSERT_TRUE(pf::test::tapText("保存"));
    auto hud = missing->hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "图片未加载完，请稍后！");
    pf::test::advance(2.9);
    EXPECT_TRUE(hud->isShowing());
    pf::test::advance(0.5);
    pf::test::settle();
    EXPECT_FALSE(hud->superview());
    EXPECT_EQ(pf::Album::pictures().size(), 1u);
}

// Closed while the album writes the picture: the album's answer still says so on the window.
TEST_F(PictureViewerTest, APictureSavedAsTheViewerClosesIsStillReported)
{
    auto viewer = present({2}, 0);
    ASSERT_TRUE(shown(current(*viewer)));
    std::weak_ptr<WM_ImageZoomView> page = current(*viewer);
    viewer->save();  // as the save button does; the album answers on the loop's next turn
    viewer.reset();
    ASSERT_TRUE(pf::test::tapAt({17, 42}));  // the back button, before that turn
    pf::test::settle();
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
        const auto& texts = pf::ProgressHUD::shownTexts();
        return !texts.empty() && texts.back() == "保存图片成功";
    }));
    EXPECT_EQ(pf::Album::pictures().size(), 1u);
    EXPECT_TRUE(page.expired());
}

TEST_F(PictureViewerTest, ASingleTapOnThePictureClosesTheViewer)
{
    auto viewer = present({1}, 0);
    auto page = current(*viewer);
    ASSERT_TRUE(shown(page));
    // The black around a small picture is no picture.
    ASSERT_TRUE(pf::test::tapAt({20, 500}));
    pf::test::settle();
    EXPECT_EQ(root->presentedViewController(), viewer);
    ASSERT_TRUE(pf::test::tap(page->containerView()));
    pf::test::settle();
    EXPECT_FALSE(root->presentedViewController());
}

// A page whose picture could not be downloaded holds no picture to tap: only the back button
// closes the viewer there.
TEST_F(PictureViewerTest, OnAPageWhosePictureFailedOnlyTheBackButtonCloses)
{
    auto viewer = present({9}, 0);
    auto page = current(*viewer);
    ASSERT_TRUE(page);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->progress()->isHidden(); }));
    EXPECT_FALSE(page->imageView()->image());
    EXPECT_EQ(page->containerView()->frame().size, (pf::Size{0, 0}));
    ASSERT_TRUE(pf::test::tapAt({160, 284}));
    pf::test::settle();
    EXPECT_EQ(root->presentedViewController(), viewer);
    ASSERT_TRUE(pf::test::tapAt({17, 42}));
    pf::test::settle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PictureViewerTest, RendersALandscapePictureTurnedAQuarter)
{
    auto viewer = present({2, 3}, 0);
    auto page = current(*viewer);
    ASSERT_TRUE(shown(page));
    ASSERT_TRUE(pf::test::tap(viewer->img()->rightButton()));
    pf::test::settle();
    auto surface = pf::test::render(*window, 2);
    ASSERT_TRUE(surface);
    const char* keep = std::getenv("VIEWER_PNG");
    EXPECT_TRUE(pf::renderViewToPNG(*window, keep ? keep : home->path() + "/viewer.png", 2));
    // Turned upright, the 320 x 160 picture stands 160 wide and 320 high in the middle.
    const pf::Color colour = pf::Color::rgb255(80, 200, 175);
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), 160 * 2, 284 * 2), colour));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), 160 * 2, (284 - 150) * 2), colour));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(surface.get(), (160 - 120) * 2, 284 * 2), pf::Color::black()));
    // The bar: "1/2" and "保存" over the picture.
    EXPECT_EQ(viewer->pageLabel()->text(), "1/2");
}

}  // namespace
