// The wall's parts on their own: the waterfall layout, the tile, the poster's keyboard bar and
// its base, and the picture grid with its uploads.
#include <gtest/gtest.h>

#include "core/Post.h"
#include "core/QNNumberUtil.h"
#include "home/QNWaterfallNewPostBoxView.h"
#include "home/WaterfallLayout.h"
#include "home/WaterfallPostCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/photowall/PhotoWallFixture.h"
#include "writing/QNKeyboardToolView.h"
#include "writing/QNWaitUploadImageView.h"

namespace photowalltest {
namespace {

// A collection of given picture sizes.
class Sizes : public pf::CollectionViewDataSource, public WaterfallLayoutDelegate {
public:
    // Used as both the data source and the layout delegate. Each item's picture size is read with
    // at(), so a row beyond the list throws.
    std::vector<pf::Size> sizes;
    int numberOfItemsInSection(pf::CollectionView&, int) override { return static_cast<int>(sizes.size()); }
    pf::Size sizeForItemAtIndexPath(pf::CollectionView&, WaterfallLayout&, const pf::IndexPath& path) override
    {
        return sizes.at(std::size_t(path.row));
    }
};

struct Wall {
    std::shared_ptr<Sizes> sizes = std::make_shared<Sizes>();
    // Every Wall uses the same 320 by 568 view, insets of 10, and spacings of 10, so the expected
    // frames depend only on the sizes and the column count.
    std::shared_ptr<WaterfallLayout> layout = WaterfallLayout::create();
    std::shared_ptr<pf::CollectionView> view;

    explicit Wall(std::vector<pf::Size> items, int columns = 2)
    {
        sizes->sizes = std::move(items);
        layout->setSectionInset({10, 10, 10, 10});
        layout->setMinimumColumnSpacing(10);
        layout->setMinimumInteritemSpacing(10);
        layout->setColumnCount(columns);
        view = pf::CollectionView::create({0, 0, 320, 568}, layout);
        view->setDataSource(sizes);
        view->setDelegate(sizes);
        // Data is loaded and laid out before any frame is read; frame() calls value() and so needs
        // the attributes to exist.
        view->reloadData();
        view->layoutSubviews();
    }
    pf::Rect frame(int item) { return view->layoutAttributesForItemAtIndexPath({0, item}).value().frame; }
};

TEST(WaterfallLayoutTest, ColumnsTileHeightsAndPlacementAtWidth320)
{
    // The item width is the width left after insets and gaps, split among the columns: (320 − 20 −
    // 10) / 2 = 145. With three columns, (320 − 20 − 20) / 3 = 93.33 is shown as 93.
    EXPECT_EQ(Wall({{100, 100}}).layout->itemWidth(), 145);
    EXPECT_EQ(Wall({{100, 100}}, 3).layout->itemWidth(), 93);
    // The height is the picture scaled to the item width plus 45, rounded down: 145 × 250 / 100 =
    // 362.5, plus 45 gives 407.5, stored as 407.
    EXPECT_EQ(Wall({{100, 250}}).frame(0), (pf::Rect{10, 10, 145, 407}));
    // A picture with zero height gives a tile of height 0, without the 45 added.
    EXPECT_EQ(Wall({{0, 0}, {100, 0}}).frame(1).height(), 0);

    // Each tile goes under the shortest column, the leftmost of equal ones.
    Wall wall({{100, 100}, {100, 200}, {100, 50}, {100, 100}});
    EXPECT_EQ(wall.frame(0), (pf::Rect{10, 10, 145, 190}));
    // Column 0 ends at 200 and column 1 at 345. The third tile therefore goes to column 0 at 200 +
    // 10 = 210.
    EXPECT_EQ(wall.frame(1), (pf::Rect{165, 10, 145, 335}));
    EXPECT_EQ(wall.frame(2), (pf::Rect{10, 210, 145, 117}));
    // Column 0 ends at 327 and column 1 at 345, so the fourth tile also goes to column 0, at 337.
    // The content height is the tallest column end, 527, plus the 10-point bottom inset, which
    // gives 537.
    EXPECT_EQ(wall.frame(3), (pf::Rect{10, 337, 145, 190}));
    EXPECT_EQ(wall.layout->collectionViewContentSize(), (pf::Size{320, 537}));

    // A new column count lays the same tiles out again.
    wall.layout->setColumnCount(3);
    wall.view->layoutSubviews();
    EXPECT_EQ(wall.frame(1), (pf::Rect{113, 10, 93, 231}));
    // The columns start at 10, 113 and 216. The third tile's height is 93 × 50 / 100 = 46.5, kept
    // as 46, plus 45.
    EXPECT_EQ(wall.frame(2), (pf::Rect{216, 10, 93, 45 + 46}));
    // Column 2 ended at 10 + 91 = 101, the shortest of 148, 241 and 101, so the fourth tile goes
    // there at 111.
    EXPECT_EQ(wall.frame(3), (pf::Rect{216, 111, 93, 138}));

    // No tiles: the insets alone.
    EXPECT_EQ(Wall({}).layout->collectionViewContentSize(), (pf::Size{320, 20}));
}

class WaterfallCellTest : public PhotoWallTest {};

TEST_F(WaterfallCellTest, TheTilePlacesItsViewsAndSizesTheBadge)
{
    auto post = std::make_shared<Post>();
    post->imageList = std::vector<std::string>{"77"};
    post->title = "湖边";
    post->createTime = "刚刚";
    post->userImageId = 5;
    auto cell = WaterfallPostCell::create({0, 0, 150, 200});
    struct Badge {
        std::int64_t reads;
        double x, width;
    };
    for (const Badge& b : {Badge{7, 124, 20}, Badge{12345, 0, 0}}) {
        post->readNum = b.reads;
        cell->post = post;
        cell->layoutSubviews();
        // In this 150 by 200 tile, the picture takes all but the bottom 45 points, the same 45 the
        // layout adds under each tile. The avatar sits 5 points from the left and bottom edges.
        EXPECT_EQ(cell->head->frame(), (pf::Rect{5, 179, 16, 16}));
        EXPECT_EQ(cell->nameLabel->frame(), (pf::Rect{28, 175, 117, 25}));
        EXPECT_EQ(cell->imageView->frame(), (pf::Rect{0, 0, 150, 155}));
        EXPECT_EQ(cell->timeLabel->text(), "刚刚");
        EXPECT_EQ(cell->praiseNumLab->text(), QNNumberUtil::shortStringByInteger(b.reads));
        if (b.width > 0) {
            // The badge is right-aligned 6 points in from the edge: 150 − 20 − 6 = 124.
            EXPECT_EQ(cell->praiseBg->frame(), (pf::Rect{b.x, 29, b.width, 19}));
        } else {
            EXPECT_EQ(cell->praiseNumLab->text(), "1.2万");
            const double S = cell->praiseBg->frame().width();
            EXPECT_GT(S, 20);
            EXPECT_EQ(cell->praiseBg->frame().x(), 150 - S - 6);
        }
        // The small triangle sits under the badge and spans its full width.
        EXPECT_EQ(cell->praiseTriIv->frame(), (pf::Rect{0, 16, cell->praiseBg->frame().width(), 3}));
    }
    // The picture is asked at twice the shown width, the avatar at 32.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("comm/comm_img").size() >= 2; }));
    std::set<std::string> asked;
    for (const auto& r : server.requestsForAction("comm/comm_img"))
        asked.insert(r.param("id") + "@" + r.param("w"));
    EXPECT_TRUE(asked.count("77@300"));
    EXPECT_TRUE(asked.count("5@32"));
}

// A bar that counts its hooks.
class CountingBar : public QNKeyboardToolView {
public:
    static std::shared_ptr<CountingBar> create() { return make<CountingBar>({}); }
    int shows = 0, hides = 0;
    void keyboardWillShow(const pf::Notification&) override { ++shows; }
    void keyboardWillHide(const pf::Notification&) override { ++hides; }

private:
    // The constructor is private; create, through make, is how a CountingBar is built.
    friend class QNKeyboardToolView;
    explicit CountingBar(const pf::Rect& frame) : QNKeyboardToolView(frame) {}
};

class KeyboardBarTest : public PhotoWallTest {};

TEST_F(KeyboardBarTest, TheBarRidesOnTheKeyboardAndDropsToTheScreenBottom)
{
    // Any text input raising the keyboard reaches a bar that is not even on screen.
    auto counting = CountingBar::create();
    auto root = pf::ViewController::create();
    show(root);
    auto field = pf::TextField::create({10, 100, 200, 30});
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    pf::test::settle();
    field->resignFirstResponder();
    pf::test::settle();
    // One show and one hide arrive even though the bar was never added to a view.
    EXPECT_EQ(counting->shows, 1);
    EXPECT_EQ(counting->hides, 1);
    std::weak_ptr<CountingBar> gone = counting;
    counting.reset();
    EXPECT_FALSE(gone.lock());
    // The bar has been released, so this keyboard cycle must reach no hook.
    ASSERT_TRUE(field->becomeFirstResponder());  // nothing left to call
    pf::test::settle();
    field->resignFirstResponder();
    pf::test::settle();

    struct Case {
        double parentHeight;
    };
    for (double height : {568.0, 400.0}) {
        SCOPED_TRACE(height);
        auto parent = pf::View::create({0, 0, 320, height});
        root->view()->addSubview(parent);
        auto bar = QNWaterfallNewPostBoxView::create({0, height - 40, 320, 40});
        parent->addSubview(bar);
        // The added view puts the bar behind another subview, so the test can check that the bar
        // is brought to the front.
        parent->addSubview(pf::View::create({0, 0, 10, 10}));  // something in front of it
        // The keyboard button is 50 wide at the bar's right edge: 320 − 50 = 270.
        EXPECT_EQ(bar->keyboardBtn->frame(), (pf::Rect{270, 4, 50, 32}));
        pf::NotificationCenter::defaultCenter().post(
            pf::kKeyboardWillShowNotification, nullptr,
            Json{{"frameBegin", {{"x", 0}, {"y", 568}, {"width", 320}, {"height", 216}}},
             {"frameEnd", {{"x", 0}, {"y", 352}, {"width", 320}, {"height", 216}}},
             {"animationDuration", 0.25},
             {"animationCurve", static_cast<int>(pf::AnimationCurve::EaseIn)}});
        EXPECT_EQ(parent->subviews().back(), bar) << "brought to the front";
        // The bar sits on top of the keyboard's height: for example 568 − 216 − 40 = 312.
        EXPECT_EQ(bar->frame().y(), height - 216 - 40);
        if (height == 568) {
            EXPECT_EQ(bar->frame().y(), 312);
        }
        // A taller keyboard moves it again.
        pf::NotificationCenter::defaultCenter().post(
            pf::kKeyboardWillShowNotification, nullptr,
            Json{{"frameEnd", {{"x", 0}, {"y", 316}, {"width", 320}, {"height", 252}}}, {"animationDuration", 0.25}});
        // This notification carries only frameEnd and a duration, and the bar still moves to the
        // keyboard's new height.
        EXPECT_EQ(bar->frame().y(), height - 252 - 40);
        pf::test::settle();
        pf::NotificationCenter::defaultCenter().post(pf::kKeyboardWillHideNotification, nullptr,
                                                     Json{{"animationDuration", 0.25}});
        // On hide the bar goes to 568 − 40 = 528 even in the 400-point parent.
        EXPECT_EQ(bar->frame().y(), 528) << "the screen's bottom, whatever the parent's height";
        parent->removeFromSuperview();
    }
}

class GridTest : public PhotoWallTest {
protected:
    std::shared_ptr<WaitUploadImage> image(std::string name = "")
    {
        auto record = WaitUploadImage::create();
        // Each record gets a 75 by 75 thumbnail and a 320 by 240 full picture.
        record->smallImage = picture({75, 75});
        record->fullImage = picture({320, 240});
        return record;
    }
    int uploads() const { return static_cast<int>(server.requestsForAction("comm/comm_up_img").size()); }
};

TEST_F(GridTest, PicturesFillFourColumnsAndTheAddCellFollows)
{
    server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 5}}));
    auto grid = QNWaitUploadImageView::create({0, 234, 320, 334});
    // An empty grid is 90 high: the add cell's row alone.
    EXPECT_NEAR(grid->contentSize.height, 90, 0.01);
    for (int i = 0; i < 4; ++i)
        grid->addImageOnView(image());
    // With four pictures the add cell moves to a second row, 78.33 lower, so the height is 90 +
    // 78.33 = 168.33.
    EXPECT_NEAR(grid->contentSize.height, 168.33, 0.01);
    for (int i = 0; i < 6; ++i)
        grid->addImageOnView(image());
    ASSERT_EQ(grid->imageList->size(), 9u) << "a tenth is dropped";
    // The picture columns are 78.33 apart: 75 for the picture and a gap of 3.33, which is (320 −
    // 10 − 4 × 75) / 3. The fourth column ends exactly at 320.
    const double xs[] = {10, 88.33, 166.67, 245};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR((*grid->imageList)[std::size_t(i)]->imageBtn->frame().x(), xs[i % 4], 0.01);
        EXPECT_EQ((*grid->imageList)[std::size_t(i)]->imageBtn->frame().width(), 75);
    }
    // The ninth picture is in the third row, at 2 × 78.33 = 156.67. The add cell follows it in
    // column 1 of the same row, and the height becomes 156.67 + 90 = 246.67.
    EXPECT_NEAR((*grid->imageList)[8]->imageBtn->frame().y(), 156.67, 0.01);
    EXPECT_NEAR(grid->addPhoto->frame().x(), 88.33, 0.01);
    EXPECT_NEAR(grid->addPhoto->frame().y(), 156.67, 0.01);
    EXPECT_NEAR(grid->contentSize.height, 246.67, 0.01);
    waitForReplies();
    // Each kept picture is uploaded once; the dropped tenth is not.
    EXPECT_EQ(uploads(), 9);
}

TEST_F(GridTest, RemovingAPictureMovesTheOthersAndALateUploadKeepsItRemoved)
{
    // The uploads answer only once the picture was removed.
    pf::test::FixtureGate answers;
    server.onAction("comm/comm_up_img", answers.hold(FixtureReply::json({{"ret", 1}, {"img_id", 5}})));
    auto grid = QNWaitUploadImageView::create({0, 0, 320, 334});
    show(pf::ViewController::create());
    window->rootViewController()->view()->addSubview(grid);
    auto a = image(), b = image(), c = image();
    for (auto& r : {a, b, c})
        grid->addImageOnView(r);
    // The delete button is the last subview of the picture's button.
    auto del = std::dynamic_pointer_cast<pf::Button>(b->imageBtn->subviews().back());
    ASSERT_TRUE(del);
    ASSERT_TRUE(pf::test::tap(del));
    ASSERT_EQ(grid->imageList->size(), 2u);
    EXPECT_EQ((*grid->imageList)[1], c);
    // Removing b moves c into column 1 and the add cell into column 2.
    EXPECT_NEAR(c->imageBtn->frame().x(), 88.33, 0.01);
    EXPECT_NEAR(grid->addPhoto->frame().x(), 166.67, 0.01);
    answers.open();
    waitForReplies();
    EXPECT_EQ(grid->imageList->size(), 2u) << "the removed picture's upload ends and it stays away";
    // c's upload, released after the removal, still succeeds and gets its id in the "[img:N]"
    // form.
    EXPECT_TRUE(c->isUploadSuccess);
    EXPECT_EQ(c->imageId, "[img:5]");
}

TEST_F(GridTest, AFailedUploadShowsItsMarkAndATapUploadsAgain)
{
    struct Case {
        const char* name;
        std::function<void()> failFirst;
    };
    // Holds the first attempt's answer past the clock's time-out, and then past the retry.
    // A new one for each case.
    std::unique_ptr<pf::test::FixtureGate> silent;
    const Case cases[] = {
        {"refused", [this] { server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 0}, {"msg", "no"}})); }},
        {"no answer in time",
         [this, &silent] { server.onAction("comm/comm_up_img", silent->hold(FixtureReply::json({{"ret", 1}, {"img_id", 3}}))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        silent = std::make_unique<pf::test::FixtureGate>();
        c.failFirst();
        auto grid = QNWaitUploadImageView::create({0, 0, 320, 334});
        auto root = pf::ViewController::create();
        show(root);
        root->view()->addSubview(grid);
        auto record = image();
        grid->addImageOnView(record);
        auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(
            record->imageBtn->viewWithTag(QNWaitUploadImageView::kSpinnerTag));
        auto mark = record->imageBtn->viewWithTag(QNWaitUploadImageView::kFailedMarkTag);
        ASSERT_TRUE(spinner && mark);
        EXPECT_TRUE(spinner->isAnimating());
        if (std::string(c.name) == "refused") {
            waitForReplies();
        } else {
            // The held attempt is still pending at 119 seconds of the test clock and has failed by
            // 120.5 seconds.
            ASSERT_TRUE(waitFor([&] { return uploads() == 1; }));
            pf::test::advance(119);
            EXPECT_FALSE(record->isUploadFailed);
            pf::test::advance(1.5);
        }
        EXPECT_TRUE(record->isUploadFailed);
        EXPECT_FALSE(record->isUploadSuccess);
        EXPECT_FALSE(spinner->isAnimating());
        // A failure stops the spinner and shows the mark on the picture.
        EXPECT_TRUE(pf::test::isOnScreen(*mark));

        // The retry's answer waits until the spinning picture has been seen.
        pf::test::FixtureGate retried;
        server.onAction("comm/comm_up_img", retried.hold(FixtureReply::json({{"ret", 1}, {"img_id", 42}})));
        server.clearLog();
        // Tapping the mark starts a new upload at once: the spinner runs again and the mark is
        // hidden.
        ASSERT_TRUE(pf::test::tap(mark));
        EXPECT_TRUE(spinner->isAnimating());
        EXPECT_FALSE(pf::test::isOnScreen(*mark));
        retried.open();
        ASSERT_TRUE(waitFor([&] { return record->isUploadSuccess; }));
        EXPECT_EQ(record->imageId, "[img:42]");
        EXPECT_FALSE(spinner->isAnimating());
        // After clearLog, only the retry has reached the server.
        EXPECT_EQ(uploads(), 1);
        // The abandoned attempt's late answer changes nothing.
        silent->open();
        waitForReplies();
        // The retry's id 42 stays, even after the first attempt's held answer is released.
        EXPECT_EQ(record->imageId, "[img:42]");
        root->view()->removeFromSuperview();
    }
}

}  // namespace
}  // namespace photowalltest
