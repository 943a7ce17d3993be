// The doodle panel: the picture it hands over, its three popups over the pad, and saving to the
// album with an answer that waits for the album.
#include <gtest/gtest.h>

#include "platform/foundation/Home.h"
#include "platform/media/Album.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "tests/writing/WritingFixture.h"
#include "writing/DrawPad.h"
#include "writing/DrawPictureView.h"

namespace {

// Collects each picture the panel hands to its delegate, so a test can count the uploads and read
// their pixels.
class DoodleReceiver : public DrawPictureDelegate {
public:
    void drawPictureViewUploadImage(DrawPictureView*, const pf::ImagePtr& image) override { images.push_back(image); }
    std::vector<pf::ImagePtr> images;
};

class DoodlePanelTest : public WritingTest {
protected:
    // Each test gets a fresh panel, 320 by 300 points, along the bottom of the screen inside a
    // shown host, with the receiver as its delegate.
    void SetUp() override
    {
        WritingTest::SetUp();
        host = pf::ViewController::create();
        show(host);
        panel = DrawPictureView::create({0, pf::kScreenHeight - 300, 320, 300});
        panel->delegate = receiver;
        host->view()->addSubview(panel);
    }
    // The popups' views are looked up in the pad (drawView), while tapTool looks up buttons in the
    // tool bar.
    std::shared_ptr<pf::View> tagged(int tag) const { return panel->drawView->viewWithTag(tag); }
    bool tapTool(int tag) { return pf::test::tap(panel->toolBar->viewWithTag(tag)); }
    // Which popups show, as "c", "w" and "b" for colour, width and background.
    std::string open() const
    {
        std::string shown;
        // Each popup is a run of consecutive tags starting at the first number, with the second
        // number as the count: colour is 1100 to 1108, width 1200 to 1205 and background 1300 to
        // 1309.
        for (const auto& [tag, count, name] : {std::tuple{1100, 9, 'c'}, std::tuple{1200, 6, 'w'}, std::tuple{1300, 10, 'b'}}) {
            int visible = 0;
            for (int t = tag; t < tag + count; ++t)
                visible += !tagged(t)->isHidden();
            // A popup with only some of its views shown fails here, so `shown` only ever names
            // whole popups.
            EXPECT_TRUE(visible == 0 || visible == count) << name;
            if (visible)
                shown += name;
        }
        return shown;
    }

    std::shared_ptr<pf::ViewController> host;
    std::shared_ptr<DrawPictureView> panel;
    std::shared_ptr<DoodleReceiver> receiver = std::make_shared<DoodleReceiver>();
};

TEST_F(DoodlePanelTest, TheHandedOverPictureIsThePadAtItsOwnSize)
{
    ASSERT_TRUE(tapTool(DrawPictureView::kColorsTag));
    ASSERT_TRUE(pf::test::tap(tagged(1102)));  // red
    ASSERT_TRUE(tapTool(DrawPictureView::kBackgroundTag));
    ASSERT_TRUE(pf::test::tap(tagged(1302)));  // yellow
    // Choosing a colour or a background closes its popup, so nothing covers the pad when the drag
    // starts.
    EXPECT_EQ(open(), "");
    const double top = pf::kScreenHeight - 300;
    pf::test::drag({{40, top + 130}, {60, top + 130}, {160, top + 130}, {280, top + 130}});
    ASSERT_TRUE(tapTool(DrawPictureView::kUploadTag));
    // The picture reaches the delegate as soon as the upload button is tapped, with no run of the
    // loop in between.
    ASSERT_EQ(receiver->images.size(), 1u);
    const auto& picture = receiver->images[0];
    EXPECT_EQ(picture->pixelWidth(), 320);
    // One pixel per point and 260 rows, so the stroke dragged 130 points below the panel's top
    // lands on row 130 of the picture.
    EXPECT_EQ(picture->pixelHeight(), 260);
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(picture->surface(), 2, 2), pf::Color::rgb255(255, 242, 143)));
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(picture->surface(), 160, 130), pf::Color::red()));
    // The drawing stays on the pad, so the same doodle can go again.
    EXPECT_EQ(panel->drawView->strokes().size(), 1u);
    // No width was chosen, so this 5 is the width the panel starts its pad with.
    EXPECT_EQ(panel->drawView->strokes()[0].width, 5);
}

TEST_F(DoodlePanelTest, PopupsOpenOneAtATimeAndCloseAsTheirButtonsSay)
{
    struct Step {
        const char* name;
        std::function<bool()> act;
        std::string open;
    };
    // Tag 1201 lies in the width popup's run, so the slider is one of the views counted for "w".
    auto slider = std::dynamic_pointer_cast<pf::Slider>(tagged(1201));
    ASSERT_TRUE(slider);
    // Each step's expected popups are checked after the one before it, so the order of steps
    // matters.
    const std::vector<Step> steps{
        {"colours", [&] { return tapTool(DrawPictureView::kColorsTag); }, "c"},
        {"colours again", [&] { return tapTool(DrawPictureView::kColorsTag); }, ""},
        {"width", [&] { return tapTool(DrawPictureView::kWidthTag); }, "w"},
        {"background closes width", [&] { return tapTool(DrawPictureView::kBackgroundTag); }, "b"},
        {"its backdrop keeps it", [&] { return pf::test::tapAt({12, pf::kScreenHeight - 300 + 42}); }, "b"},
        {"the pad closes it", [&] { return pf::test::tapAt({160, pf::kScreenHeight - 300 + 240}); }, ""},
        {"width", [&] { return tapTool(DrawPictureView::kWidthTag); }, "w"},
        {"a width keeps it",
         [&] {
             slider->setValue(13);
             // The event is sent by hand so the panel reacts as it would to a finger on the
             // slider; the value 13 ends as width 12 below.
             slider->sendActionsForControlEvents(pf::ControlEvent::ValueChanged);
             return true;
         },
         "w"},
        {"colours", [&] { return tapTool(DrawPictureView::kColorsTag); }, "c"},
        {"a colour closes it", [&] { return pf::test::tap(tagged(1108)); }, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act());
        EXPECT_EQ(open(), step.open);
    }
    EXPECT_EQ(panel->drawView->lineWidth(), 12);
    // Tag 1108 gives colour 7, just as tag 1102 gave red, which the pad knows as colour 1.
    EXPECT_EQ(panel->drawView->lineColor(), 7);
}

TEST_F(DoodlePanelTest, SavingSaysWhatTheAlbumAnswered)
{
    ASSERT_TRUE(tapTool(DrawPictureView::kSaveTag));
    // The alert appears only once the album has answered, which needs the run loop drained.
    pf::RunLoop::main().runUntilIdle();
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "涂鸦已保存到相册");
    ASSERT_EQ(pf::Album::pictures().size(), 1u);
    ASSERT_TRUE(pf::test::chooseAlertButton("OK"));

    // The album folder is a file: nothing is saved, and the alert says so.
    ASSERT_TRUE(pf::file::removeAll(pf::Album::folder()));
    ASSERT_TRUE(pf::file::write(pf::Album::folder(), "not a folder"));
    ASSERT_TRUE(tapTool(DrawPictureView::kSaveTag));
    pf::RunLoop::main().runUntilIdle();
    alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "保存失败");
}

}  // namespace
