// The picture grid and its panel wrapper: where cells go, what an upload's answer (or its
// absence) does to a picture, and which tags a composer finds in the list.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/writing/WritingFixture.h"
#include "writing/QNWaitUploadImageView.h"
#include "writing/WaitUploadImageView.h"
#include "writing/WritingNotifications.h"

namespace {

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

class PictureGridTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        panel = WaitUploadImageView::create({0, 0, 320, 200});
        grid = panel->waitView;
        auto host = pf::ViewController::create();
        show(host);
        host->view()->addSubview(panel);
        pf::NotificationCenter::defaultCenter().addObserver(
            panel, kWaitUploadImageViewImageListChange, nullptr,
            [this](const pf::Notification& n) { counts.push_back(n.userInfo[kWaitUploadImageViewNumStr].get<std::string>()); });
    }
    WaitUploadImagePtr add(int shade) { return add(picture(shade)); }
    WaitUploadImagePtr add(const pf::ImagePtr& picture)
    {
        auto image = WaitUploadImage::create();
        image->smallImage = picture;
        image->fullImage = image->smallImage;
        panel->addImageOnView(image);
        return image;
    }
    static bool spinning(const WaitUploadImagePtr& image)
    {
        auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(
            image->imageBtn->viewWithTag(QNWaitUploadImageView::kSpinnerTag));
        return spinner && spinner->isAnimating();
    }
    static std::shared_ptr<pf::View> failedMark(const WaitUploadImagePtr& image)
    {
        return image->imageBtn->viewWithTag(QNWaitUploadImageView::kFailedMarkTag);
    }
    static std::shared_ptr<pf::Button> deleteButton(const WaitUploadImagePtr& image)
    {
        return std::dynamic_pointer_cast<pf::Button>(image->imageBtn->subviews().back());
    }

    std::shared_ptr<WaitUploadImageView> panel;
    std::shared_ptr<QNWaitUploadImageView> grid;
    std::vector<std::string> counts;
};

// The album's thumbnails are 75 points square, the cell's picture square only 60: it is shrunk
// into that square, and a smaller picture keeps its size, neither spilling out of its place.
TEST_F(PictureGridTest, APictureStaysInTheSquareAtTheCellsLowerLeft)
{
    answerUploads();
    auto large = add(pf::Image::withColor(pf::Color::red(), {75, 75}));
    auto small = add(40);
    const pf::Rect square{0, 15, 60, 60};
    for (const auto& image : {large, small}) {
        image->imageBtn->layoutIfNeeded();
        const pf::Rect shown = image->imageBtn->imageView()->frame();
        EXPECT_EQ(shown.intersection(square), shown);
    }
    EXPECT_EQ(large->imageBtn->imageView()->frame(), square);
    EXPECT_EQ(small->imageBtn->imageView()->frame().size, (pf::Size{40, 30}));
    ASSERT_TRUE(finishTransfers());
}

// The cell is a plain button: under a finger its picture is drawn pressed, as any button's is.
TEST_F(PictureGridTest, AFingerOnAPictureShowsItPressed)
{
    answerUploads();
    auto image = add(40);
    ASSERT_TRUE(finishTransfers());
    const pf::Point picture = image->imageBtn->convertPointToWindow({30, 45});
    auto shown = [&] {
        window->layoutIfNeeded();
        auto surface = pf::test::render(*window);
        return pf::pixelAt(surface.get(), static_cast<int>(picture.x * pf::kScreenScale),
                           static_cast<int>(picture.y * pf::kScreenScale));
    };
    const pf::Color before = shown();
    window->touchBegan(picture);
    EXPECT_TRUE(image->imageBtn->isHighlighted());
    EXPECT_FALSE(pf::test::colorNear(shown(), before, 0.1));
    window->touchEnded(picture);
    EXPECT_TRUE(pf::test::colorNear(shown(), before));
}

// The delete mark overlaps the picture's upper right corner: its disc and its cross both hide
// the picture under them.
TEST_F(PictureGridTest, TheDeleteMarkHidesThePictureUnderItsCross)
{
    answerUploads();
    auto red = add(pf::Image::withColor(pf::Color::red(), {75, 75}));
    ASSERT_TRUE(finishTransfers());
    ASSERT_FALSE(spinning(red));
    window->layoutIfNeeded();
    auto surface = pf::test::render(*window);
    auto pixel = [&](double x, double y) {
        const pf::Point p = red->imageBtn->convertPointToWindow({x, y});
        return pf::pixelAt(surface.get(), static_cast<int>(p.x * pf::kScreenScale), static_cast<int>(p.y * pf::kScreenScale));
    };
    // The mark is centred on the picture's corner (60, 15); on the cross's arm over the picture
    // is white, beside the arm the grey disc, further off the picture itself.
    EXPECT_TRUE(pf::test::colorNear(pixel(57, 18), pf::Color::white(), 0.1));
    EXPECT_TRUE(pf::test::colorNear(pixel(54, 16.5), pf::Color::rgb255(90, 90, 90), 0.1));
    EXPECT_TRUE(pf::test::colorNear(pixel(30, 45), pf::Color::red()));
}

TEST_F(PictureGridTest, CellsAndTheAddCellFollowTheCount)
{
    answerUploads();
    struct Case {
        int pictures;
        double height;
    };
    EXPECT_NEAR(grid->contentSize.height, 90, 0.01);
    for (const Case c : {Case{4, 168.33}, Case{9, 246.67}}) {
        while (static_cast<int>(grid->imageList->size()) < c.pictures)
            add(10 * static_cast<int>(grid->imageList->size()));
        EXPECT_NEAR(grid->contentSize.width, 320, 0.01);
        EXPECT_NEAR(grid->contentSize.height, c.height, 0.01) << c.pictures;
        EXPECT_NEAR(panel->sv->contentSize().height, c.height, 0.01);
    }
    const pf::Rect ninth = (*grid->imageList)[8]->imageBtn->frame();
    EXPECT_NEAR(ninth.origin.x, 10, 0.01);
    EXPECT_NEAR(ninth.origin.y, 156.67, 0.01);
    EXPECT_NEAR(grid->addPhoto->frame().origin.x, 88.33, 0.01);
    EXPECT_NEAR(grid->addPhoto->frame().origin.y, 156.67, 0.01);

    add(200);  // a tenth is dropped, but still announced
    EXPECT_EQ(grid->imageList->size(), 9u);
    ASSERT_EQ(counts.size(), 10u);
    EXPECT_EQ(counts.back(), "9");
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(uploads.load(), 9);
}

TEST_F(PictureGridTest, TagsFollowGridOrderWhateverOrderTheAnswersCome)
{
    // Each picture's answer waits at its own gate; the first picture is answered last.
    std::array<pf::test::FixtureGate, 3> gates;
    std::atomic<int> arrived{0};
    server.onAction("comm/comm_up_img", [&](const FixtureRequest& r) {
        const int n = arrived++;
        return gates[n].hold(FixtureReply::json({{"ret", 1}, {"img_id", 700 + n}}))(r);
    });
    auto a = add(10);
    ASSERT_TRUE(waitForRequests("comm/comm_up_img", 1));
    auto b = add(20);
    ASSERT_TRUE(waitForRequests("comm/comm_up_img", 2));
    auto c = add(30);
    ASSERT_TRUE(waitForRequests("comm/comm_up_img", 3));
    for (const auto& [gate, image] : {std::pair{&gates[2], c}, std::pair{&gates[1], b}, std::pair{&gates[0], a}}) {
        gate->open();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return image->isUploadSuccess; }));
    }
    ASSERT_TRUE(finishTransfers());
    std::string tags;
    for (const auto& image : *panel->imageList) {
        EXPECT_TRUE(image->isUploadSuccess);
        EXPECT_FALSE(spinning(image));
        tags += image->imageId.value_or("?");
    }
    EXPECT_EQ(tags, "[img:700][img:701][img:702]");
}

TEST_F(PictureGridTest, RemovingMovesTheRestAndALateAnswerRevivesNothing)
{
    // The answers come only once the picture was removed.
    pf::test::FixtureGate answers;
    answerUploads(&answers);
    auto a = add(10);
    auto b = add(20);
    auto c = add(30);
    const pf::Rect second = b->imageBtn->frame();
    const pf::Rect third = c->imageBtn->frame();
    ASSERT_TRUE(pf::test::tap(deleteButton(b)));
    ASSERT_EQ(grid->imageList->size(), 2u);
    EXPECT_EQ((*grid->imageList)[1], c);
    EXPECT_EQ(c->imageBtn->frame(), second);
    EXPECT_EQ(grid->addPhoto->frame(), third);
    EXPECT_EQ(b->imageBtn->superview(), nullptr);
    EXPECT_EQ(counts.back(), "2");

    answers.open();
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(grid->imageList->size(), 2u);
    EXPECT_EQ(b->imageBtn->superview(), nullptr);
    EXPECT_TRUE(a->isUploadSuccess && c->isUploadSuccess);
}

TEST_F(PictureGridTest, RefusalLossAndSilenceMarkThePictureFailedAndATapRetries)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        double clock;
    };
    // Holds the silent attempt's answer past the clock's time-out, and then past the retry.
    // A new one for each case.
    std::unique_ptr<pf::test::FixtureGate> silent;
    const std::vector<Case> cases{
        {"refused", [&] { server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 0}, {"msg", "太大"}})); }, 0},
        {"dropped", [&] { server.refuseConnections(); }, 0},
        {"silent", [&] { server.onAction("comm/comm_up_img", silent->hold(FixtureReply::json({{"ret", 1}, {"img_id", 9}}))); },
         QNWaitUploadImageView::kUploadTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        silent = std::make_unique<pf::test::FixtureGate>();
        c.arrange();
        auto image = add(40);
        if (c.clock > 0) {
            // The whole picture is with the server, which holds its answer: from here no byte moves.
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return silent->waiting() == 1; }));
            pf::test::advance(c.clock - 1);
            EXPECT_TRUE(spinning(image));
            EXPECT_FALSE(image->isUploadFailed);
            pf::test::advance(1);
        } else {
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return image->isUploadFailed; }));
        }
        EXPECT_TRUE(image->isUploadFailed);
        EXPECT_FALSE(image->isUploadSuccess);
        EXPECT_FALSE(image->imageId);
        EXPECT_FALSE(spinning(image));
        ASSERT_TRUE(failedMark(image));
        EXPECT_FALSE(failedMark(image)->isHidden());

        // The way back: the server answers again and a tap on the mark sends the picture anew.
        server.acceptConnections();
        // Its answer waits until the spinning picture has been seen.
        pf::test::FixtureGate retried;
        server.onAction("comm/comm_up_img", retried.hold(FixtureReply::json({{"ret", 1}, {"img_id", 321}})));
        ASSERT_TRUE(pf::test::tap(failedMark(image)));
        EXPECT_TRUE(spinning(image));
        EXPECT_TRUE(failedMark(image)->isHidden());
        retried.open();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return image->isUploadSuccess; }));
        EXPECT_EQ(image->imageId, "[img:321]");
        EXPECT_FALSE(spinning(image));
        // A late answer of the abandoned attempt, and its time-out, change nothing.
        silent->open();
        ASSERT_TRUE(finishTransfers());
        pf::test::advance(QNWaitUploadImageView::kUploadTimeout);
        EXPECT_TRUE(image->isUploadSuccess);
        EXPECT_EQ(image->imageId, "[img:321]");
        ASSERT_TRUE(pf::test::tap(deleteButton(image)));
    }
}

}  // namespace
