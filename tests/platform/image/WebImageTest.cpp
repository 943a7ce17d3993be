/*
 * Checks how views and buttons load pictures by URL through the shared image loader, against the
 * test image server the fixture provides. Each call shows its placeholder at once; a later request
 * for the same view, or for the same button state and kind, replaces an earlier one still in
 * flight. The /slow.png reply comes only after openGate(), so each test can decide when it lands.
 * waitFor() polls until a condition holds, and runUntilIdle() then lets any delivery still queued
 * on the main loop run before the checks.
 */
#include "platform/ui/WebImage.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/image/ImageServerTest.h"

#include <gtest/gtest.h>

using pf::Button;
using pf::Color;
using pf::Image;
using pf::ImageLoader;
using pf::ImagePtr;
using pf::ImageView;
using pf::RunLoop;
namespace ControlState = pf::ControlState;

namespace {

class WebImageTest : public pf::imagetest::ImageServerTest {
protected:
    // The tests compare image pointers with EXPECT_EQ, so each placeholder check needs this same
    // instance, not an equal-looking copy.
    ImagePtr placeholder_ = Image::withColor(Color::gray(), {10, 10});
};

// Compares only the centre pixel, for example (5, 5) in a 10x10 image, channel by channel within
// 0.02, and ignores alpha. A missing image never matches.
bool isColor(const ImagePtr& image, Color c)
{
    if (!image)
        return false;
    Color got = image->pixelAt({image->size().width / 2, image->size().height / 2});
    return std::abs(got.r - c.r) < 0.02 && std::abs(got.g - c.g) < 0.02 && std::abs(got.b - c.b) < 0.02;
}

TEST_F(WebImageTest, ReusedImageViewShowsOnlyItsLatestPicture)
{
    auto cellImage = ImageView::create({0, 0, 40, 40});
    auto otherCell = ImageView::create({0, 0, 40, 40});
    cellImage->setImageWithURL(server_.url("/slow.png"), placeholder_);
    otherCell->setImageWithURL(server_.url("/slow.png"));
    EXPECT_EQ(cellImage->image(), placeholder_);  // the placeholder shows at once

    // The cell is reused for a row whose picture comes first; then the slow reply arrives.
    cellImage->setImageWithURL(server_.url("/red.png"), placeholder_);
    // Waiting for red before opening the gate makes the newer reply land first, so the stale slow
    // reply arrives last and must not overwrite it.
    ASSERT_TRUE(waitFor([&] { return isColor(cellImage->image(), Color::red()); }));
    openGate();
    // otherCell has no placeholder, so a non-null image means the slow reply has been delivered.
    ASSERT_TRUE(waitFor([&] { return otherCell->image() != nullptr; }));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(isColor(otherCell->image(), Color::purple()));
    EXPECT_TRUE(isColor(cellImage->image(), Color::red()));
}

TEST_F(WebImageTest, ButtonPicturesArrivePerStateAndKind)
{
    auto button = Button::create({0, 0, 60, 30});
    setBackgroundImageWithURL(*button, server_.url("/red.png"), ControlState::Normal, placeholder_);
    setImageWithURL(*button, server_.url("/green.png"), ControlState::Normal);
    setImageWithURL(*button, server_.url("/slow.png"), ControlState::Selected, placeholder_);
    // Both placeholders are set before the call returns, without waiting for the server.
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), placeholder_);
    EXPECT_EQ(button->imageForState(ControlState::Selected), placeholder_);

    // A newer request for the selected picture replaces the slow one; the others stand.
    setImageWithURL(*button, server_.url("/yellow.png"), ControlState::Selected);
    ASSERT_TRUE(waitFor([&] {
        return isColor(button->backgroundImageForState(ControlState::Normal), Color::red()) &&
               isColor(button->imageForState(ControlState::Normal), Color::green()) &&
               isColor(button->imageForState(ControlState::Selected), Color::yellow());
    }));
    // The slow reply still reaches the cache (another page may want it) but not the button.
    openGate();
    // No active downloads means the slow reply has finished; runUntilIdle() then flushes what it
    // would deliver, so the check below sees the final state.
    ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().activeDownloads() == 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(isColor(button->imageForState(ControlState::Selected), Color::yellow()));

    // From the cache the picture is there before the call returns.
    auto second = Button::create();
    setBackgroundImageWithURL(*second, server_.url("/red.png"), ControlState::Normal, placeholder_);
    // Checked straight after the call with no wait: red.png is already cached from the first
    // button.
    EXPECT_TRUE(isColor(second->backgroundImageForState(ControlState::Normal), Color::red()));
}

TEST_F(WebImageTest, CancelledOrReleasedButtonsGetNothing)
{
    auto kept = Button::create();
    int completions = 0;
    setImageWithURL(*kept, server_.url("/slow.png"), ControlState::Normal, placeholder_,
                    [&](const pf::ImageLoadResult&) { ++completions; });
    // Cancelled before the gate opens, so neither the image nor the completion may arrive.
    cancelImageLoads(*kept);

    auto released = Button::create();
    setBackgroundImageWithURL(*released, server_.url("/slow.png"), ControlState::Highlighted, nullptr,
                              [&](const pf::ImageLoadResult&) { ++completions; });
    released.reset();
    // A new button may well take the old one's address: it inherits nothing.
    auto fresh = Button::create();

    openGate();
    ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().activeDownloads() == 0; }));
    RunLoop::main().runUntilIdle();
    // One counter serves both callbacks, so zero shows that the cancelled button and the released
    // button both got nothing.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kept->imageForState(ControlState::Normal), placeholder_);
    EXPECT_EQ(fresh->backgroundImageForState(ControlState::Highlighted), nullptr);
}

}  // namespace
