// The photo wall against the fixture server: its page requests and paging, the tiles it keeps,
// its columns, opening topics, and the camera button's ways to the poster.
#include <gtest/gtest.h>

#include "core/ScreenKeys.h"
#include "core/Post.h"
#include "core/QNVUrlCacher.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/Screens.h"
#include "home/QNWaterfallNewPostVC.h"
#include "home/QNWaterfallVC.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Rendering.h"

#include <algorithm>
#include <cstdlib>
#include "tests/photowall/PhotoWallFixture.h"

namespace photowalltest {
namespace {

// A picture topic; a picture of 0 by 0 pixels is one the list width drops.
Json topic(int id, int w = 400, int h = 600, const std::string& url = "")
{
    // The picture id is 9000 plus the topic id, and img_wh keys its size as "w" and "h" followed
    // by that id. The size test below uses the same key form, "w1" and "h1", when it calls
    // tileSizeForPost.
    const std::string pic = std::to_string(9000 + id);
    Json t = {{"post_id", id},           {"subject", "话题" + std::to_string(id)},
              {"img_list", {pic}},       {"img_wh", {{"w" + pic, w}, {"h" + pic, h}}},
              {"read_num", id},          {"create_time", 1781490000},
              {"tx_id", 3}};
    // Only a topic given a url carries one. The tap test uses it to check that such a topic opens
    // its web page instead of the topic screen.
    if (!url.empty())
        t["url"] = url;
    return t;
}

// Each topic id is its offset, from `from` to `from + count - 1`. The first `withoutPictures` of
// them get a 0 by 0 picture, so page(0, 10, 4) leaves the wall six usable topics, ids 4 to 9.
Json page(int from, int count, int withoutPictures = 0)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(i < withoutPictures ? topic(from + i, 0, 0) : topic(from + i));
    return {{"ret", 1}, {"list", list}};
}

// The fixture server answers the wall's page action; the tests change that answer through
// server.onAction and inspect what was sent through sent() and begins().
class WallTest : public PhotoWallTest {
protected:
    void SetUp() override
    {
        PhotoWallTest::SetUp();
        // Each test starts with this answer; tests that replace it do so after SetUp.
        server.onAction(kAction, pages);
    }
    // Ten topics from the asked `begin`.
    const pf::test::FixtureHandler pages = [](const FixtureRequest& r) {
        // The ids start at the request's `begin`, so the first id on the wall shows which offset a
        // page answered.
        return FixtureReply::json(page(std::stoi(r.param("begin")), 10));
    };
    // The wall is built through Screens by name with only the channel key, then shown inside a
    // navigation controller. The helper waits for the first page's reply and lets the UI settle,
    // so callers see the first ten tiles already loaded.
    std::shared_ptr<QNWaterfallVC> showWall(const std::string& pindaoId = "103")
    {
        auto wall = std::dynamic_pointer_cast<QNWaterfallVC>(Screens::make("QNWaterfallVC", {keys::pindaoId(pindaoId)}));
        nav = pf::NavigationController::create(wall);
        show(nav);
        waitForReplies();
        pf::test::settle();
        return wall;
    }
    // The `begin` values of the page requests in the order the server got them; clearLog empties
    // this list.
    std::vector<std::string> begins() const
    {
        std::vector<std::string> out;
        for (const auto& r : server.requestsForAction(kAction))
            out.push_back(r.param("begin"));
        return out;
    }
    // The wall's topics as post ids, with the empty text for a topic without one.
    static std::vector<std::string> ids(const QNWaterfallVC& wall)
    {
        std::vector<std::string> out;
        for (const auto& p : wall.dataList)
            out.push_back(p->postId.value_or(""));
        return out;
    }
    // From now until the test ends, the log's lines at `level` and above.
    const std::vector<std::string>& logLines(pf::Log::Level level)
    {
        // The sink keeps only lines at `level` or higher, so an Info sink also gets warnings and
        // errors. The returned reference is to `logged` and keeps growing as lines arrive.
        pf::Log::setSink([this, level](pf::Log::Level at, const std::string& line) {
            if (at >= level)
                logged.push_back(line);
        });
        return logged;
    }
    void TearDown() override
    {
        // The sink's lambda holds `this`, so it is removed before the fixture goes away.
        pf::Log::setSink(nullptr);
        PhotoWallTest::TearDown();
    }
    static constexpr const char* kAction = "lbbs/bbs_img_posts";
    std::shared_ptr<pf::NavigationController> nav;
    std::vector<std::string> logged;
};

TEST_F(WallTest, TheFirstLoadAsksForTenPictureTopicsOfTheChannel)
{
    auto wall = showWall();
    // The first request asks offset 0 with a page length of 10 and empty GPS values, and sets the
    // four image flags exactly as shown.
    EXPECT_EQ(sent(kAction, {"id", "gps_lng", "gps_lat", "begin", "plen", "need_flag", "need_img", "need_imgs", "need_whs"}),
              (std::vector<std::vector<std::string>>{{"id=103", "gps_lng=", "gps_lat=", "begin=0", "plen=10", "need_flag=true",
                                                      "need_img=true", "need_imgs=yes", "need_whs=yes"}}));
    EXPECT_EQ(wall->dataList.size(), 10u);
    // beginCount is the next offset to ask: 0 plus the page length of 10.
    EXPECT_EQ(wall->beginCount, 10);
    EXPECT_EQ(wall->collectionView()->visibleCells().size() > 0, true);
    EXPECT_FALSE(QNVUrlCacher().queryByUrlStr(kAction).has_value());
    // The wall keeps its topics in memory only: nothing of the reply is cached under any key.
    EXPECT_EQ(wall->collectionView()->backgroundColor(), pf::Color::rgb255(236, 239, 242));
    auto right = wall->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->image(), pf::Image::named("瀑布流_拍照.png"));

    // A tab page without a channel id sends the empty text and works as usual.
    server.clearLog();
    // The log was cleared just before, so sent() sees only this second wall's request, which
    // carries "id=" with nothing after it.
    auto bare = showWall("");
    EXPECT_EQ(sent(kAction, {"id", "begin"}), (std::vector<std::vector<std::string>>{{"id=", "begin=0"}}));
    EXPECT_EQ(bare->dataList.size(), 10u);
}

TEST_F(WallTest, PagesAdvanceByTenWhateverTheTopicsKept)
{
    server.onAction(kAction, [](const FixtureRequest& r) {
        const int begin = std::stoi(r.param("begin"));
        // The first page has four topics without pictures and every later page has ten, so only
        // the first page adds tiles.
        return FixtureReply::json(page(begin, 10, begin == 0 ? 4 : 10));
    });
    auto wall = showWall();
    EXPECT_EQ(wall->dataList.size(), 6u) << "topics without a usable picture are dropped";
    wall->footer->beginRefreshing();
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(wall->dataList.size(), 6u);
    wall->footer->beginRefreshing();
    waitForReplies();
    pf::test::settle();
    // Offsets step by 10 per request even though the second and third pages kept no tiles. After
    // three pages beginCount is 30, not 6.
    EXPECT_EQ(begins(), (std::vector<std::string>{"0", "10", "20"}));
    EXPECT_EQ(wall->beginCount, 30);
}

TEST_F(WallTest, AFailedPullDownMakesTheNextPullUpReplaceTheTiles)
{
    auto wall = showWall();
    wall->footer->beginRefreshing();
    waitForReplies();
    pf::test::settle();
    ASSERT_EQ(wall->dataList.size(), 20u);
    // A reply with ret 0 and no not_have counts as a failure, the same as in the texts test
    // further down.
    server.onAction(kAction, FixtureReply::json({{"ret", 0}, {"msg", "busy"}}));
    wall->header->beginRefreshing();
    waitForReplies();
    EXPECT_EQ(wall->header->statusLabel()->text(), "加载失败,请检查网络");
    EXPECT_EQ(wall->dataList.size(), 20u) << "a failed load keeps the tiles";
    // The flag stays set after the failed pull-down. That is what makes the next pull-up start
    // again from offset 0.
    EXPECT_TRUE(wall->isPullDownRefreshing);
    pf::test::settle();
    // This answer ignores `begin` and always sends ids 100 to 109, so the first id shows whether
    // the tiles were replaced or appended.
    server.onAction(kAction, [](const FixtureRequest& r) { return FixtureReply::json(page(100, 10)); });
    server.clearLog();
    wall->footer->beginRefreshing();
    waitForReplies();
    // The pull-up asks offset 0 rather than 20. Its page replaces the 20 tiles instead of adding
    // to them, and the flag is then cleared.
    EXPECT_EQ(begins(), std::vector<std::string>{"0"});
    ASSERT_EQ(wall->dataList.size(), 10u);
    EXPECT_EQ(ids(*wall).front(), "100");
    EXPECT_FALSE(wall->isPullDownRefreshing);
}

// A pull-up during a pull-down asks nothing; a pull-down during a pull-up goes out and the
// pull-up's page is dropped. Either way no tile shows twice.
TEST_F(WallTest, APullUpDuringAPullDownSendsNothingAndAPullDownDuringAPullUpGoesOut)
{
    // `begins` lists the offsets sent after the first page, `firstIds` the expected id at each
    // tenth tile, `tiles` the final count, and `nextBegin` the expected beginCount.
    struct Case {
        const char* name;
        bool headerFirst;
        std::vector<std::string> begins;  // after the first page
        std::vector<std::string> firstIds;
        std::size_t tiles;
        int nextBegin;
    };
    // Header first: the footer sends nothing and only offset 0 goes out. Footer first: offset 10
    // and then offset 0 go out, the page for 10 is dropped, and ten tiles starting at id 0 remain
    // with beginCount 10.
    const Case cases[] = {
        {"pull-up during a pull-down", true, {"0"}, {"0"}, 10, 10},
        {"pull-down during a pull-up", false, {"10", "0"}, {"0"}, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the gated handler in place, so the plain one is put back before
        // the wall loads.
        server.onAction(kAction, pages);
        auto wall = showWall();
        pf::test::settle();
        // The first band's page waits until the second band was pulled.
        pf::test::FixtureGate firstPage;
        // The gate holds every reply until open(), so the first band's request is still pending
        // when the second band is pulled.
        server.onAction(kAction, firstPage.hold(pages));
        server.clearLog();
        // Casting to RefreshBaseView gives both branches of the conditional one type, so header
        // and footer can be handled alike.
        RefreshBaseView& first = c.headerFirst ? static_cast<RefreshBaseView&>(*wall->header) : *wall->footer;
        RefreshBaseView& second = c.headerFirst ? static_cast<RefreshBaseView&>(*wall->footer) : *wall->header;
        first.beginRefreshing();
        // The second pull must start only once the first request has reached the server, or the
        // overlap would not happen.
        ASSERT_TRUE(waitFor([&] { return firstPage.waiting() == 1; }));
        second.beginRefreshing();
        firstPage.open();
        waitForReplies();
        pf::test::settle();
        EXPECT_EQ(begins(), c.begins);
        // In both orders the band pulled second ends in Normal.
        EXPECT_EQ(second.state(), RefreshBaseView::Normal);
        EXPECT_FALSE(wall->isPullDownRefreshing);
        ASSERT_EQ(wall->dataList.size(), c.tiles) << "no tile twice, none lost";
        for (std::size_t i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ(ids(*wall)[i * 10], c.firstIds[i]);
        EXPECT_EQ(wall->beginCount, c.nextBegin);
    }
}

TEST_F(WallTest, TheEndAndAFailureShowTheirTexts)
{
    struct Case {
        Json reply;
        const char* text;
    };
    // ret 0 with not_have 1 shows the end text. ret 0 with not_have 0, or an empty object, shows
    // the failure text.
    const Case cases[] = {{{{"ret", 0}, {"not_have", 1}}, "没有更多"},
                          {{{"ret", 0}, {"not_have", 0}}, "加载失败,请检查网络"},
                          {Json::object(), "加载失败,请检查网络"}};
    auto wall = showWall();
    for (const Case& c : cases) {
        server.onAction(kAction, FixtureReply::json(c.reply));
        wall->footer->beginRefreshing();
        waitForReplies();
        EXPECT_EQ(wall->footer->statusLabel()->text(), c.text);
        // No case advances the offset, so every pull in the loop asks offset 10 again.
        EXPECT_EQ(wall->beginCount, 10);
        // Running the clock past the end-state time lets the footer return before the next case
        // pulls it.
        pf::test::advance(RefreshBaseView::kEndStateSeconds + 1);
        pf::test::settle();
    }
}

TEST_F(WallTest, TileSizesAreCappedAtTwoAndAHalfToOne)
{
    struct Case {
        double w, h;
        pf::Size size;
    };
    // Each expected size is half the stored pixel size, with the long side capped at 2.5 times the
    // short one. For example, 200 by 800 pixels halves to 100 by 400, and the height is then
    // capped at 2.5 × 100 = 250.
    for (const Case& c : {Case{100, 400, {100, 250}}, Case{400, 100, {250, 100}}, Case{100, 100, {100, 100}}}) {
        Post post;
        post.imageList = std::vector<std::string>{"1"};
        post.imageWHs = Json{{"w1", c.w * 2}, {"h1", c.h * 2}};
        EXPECT_EQ(QNWaterfallVC::tileSizeForPost(post), c.size) << c.w << "x" << c.h;
    }
    // A post without pictures gets a zero size; this is the size the list drops.
    EXPECT_EQ(QNWaterfallVC::tileSizeForPost(Post{}), (pf::Size{0, 0}));
}

TEST_F(WallTest, ColumnsFollowTheOrientation)
{
    using O = pf::InterfaceOrientation;
    // Portrait, in either direction, gives two columns; both landscapes and Unknown give three.
    for (auto [o, n] : {std::pair{O::Portrait, 2}, std::pair{O::PortraitUpsideDown, 2}, std::pair{O::LandscapeLeft, 3},
                        std::pair{O::LandscapeRight, 3}, std::pair{O::Unknown, 3}})
        EXPECT_EQ(QNWaterfallVC::columnCountForOrientation(o), n);
    // The orientation is set before the wall appears, so the wall reads three columns when it is
    // shown.
    pf::Application::sharedApplication().setStatusBarOrientation(O::LandscapeLeft);
    auto wall = showWall();
    EXPECT_EQ(wall->layout()->columnCount(), 3) << "at appearance";
    // Rotation changes the column count at once, before any layout pass.
    wall->willRotateToInterfaceOrientation(O::Portrait, 0.3);
    EXPECT_EQ(wall->layout()->columnCount(), 2) << "on rotation";
    wall->collectionView()->layoutSubviews();
    // With two columns at width 320, the second column starts at 10 + 145 + 10 = 165.
    EXPECT_EQ(wall->collectionView()->layoutAttributesForItemAtIndexPath({0, 1})->frame.x(), 165);
    // The application object is shared between tests, so portrait is restored here.
    pf::Application::sharedApplication().setStatusBarOrientation(O::Portrait);
}

TEST_F(WallTest, ATapOpensTheTopicOrItsWebPageAndALongPressNothing)
{
    // Topic 7 has no url and topic 8 has one, so the two taps take the two ways a topic can open.
    server.onAction(kAction, FixtureReply::json({{"ret", 1}, {"list", {topic(7), topic(8, 400, 600, "http://example.invalid/p")}}}));
    std::vector<std::pair<std::string, std::string>> opened;
    for (const char* name : {"PostViewController", "QNSuperCSTabJumpVC"})
        Screens::add(name, [&, name](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
            // Each opened screen is recorded by name together with the argument it got: the post
            // id for the topic screen and the url for the web page.
            opened.push_back({name, std::string(name) == "PostViewController" ? args.get(keys::postId) : args.get(keys::urlStr)});
            return PlaceholderViewController::create(name, args);
        });
    auto wall = showWall();
    auto cell = wall->collectionView()->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    // The long press only writes its line to the log, at the level the client runs at, each
    // time the recogniser reports: when the press begins and when it ends.
    const auto& lines = logLines(pf::Log::Level::Info);
    // The long press is checked before any tap, while the wall is still the top screen.
    ASSERT_TRUE(pf::test::longPress(cell));
    pf::test::settle();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "长按"), 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(nav->topViewController(), wall);
    ASSERT_TRUE(pf::test::tap(cell));
    pf::test::settle();
    // Going back makes the wall the top screen again, so the second tap reaches its cell.
    ASSERT_TRUE(pf::test::tap(nav->navigationBar()->backButton()));
    pf::test::settle();
    ASSERT_TRUE(pf::test::tap(wall->collectionView()->cellForItemAtIndexPath({0, 1})));
    pf::test::settle();
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"PostViewController", "7"},
                                                                          {"QNSuperCSTabJumpVC", "http://example.invalid/p"}}));
}

// The upload action is answered here because the poster starts uploading the pictures it is given.
class CameraButtonTest : public WallTest {
protected:
    void SetUp() override
    {
        WallTest::SetUp();
        server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 1}}));
    }
    // The poster is the first controller of the navigation controller the wall's nav presents;
    // this returns null when nothing, or something else, is presented.
    std::shared_ptr<QNWaterfallNewPostVC> poster(const QNWaterfallVC& wall) const
    {
        auto presented = std::dynamic_pointer_cast<pf::NavigationController>(nav->presentedViewController());
        return presented ? std::dynamic_pointer_cast<QNWaterfallNewPostVC>(presented->viewControllers().front()) : nullptr;
    }
    // The files are written under home with widths 100 + i, so the poster's images can be matched
    // to the picker's order by width.
    std::vector<std::string> albumFiles(int n)
    {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) {
            const std::string path = home->file("pick" + std::to_string(i) + ".png");
            EXPECT_TRUE(picture({double(100 + i), 80})->pngData().size() > 0);
            pf::file::write(path, picture({double(100 + i), 80})->pngData());
            files.push_back(path);
        }
        return files;
    }
    // A title counts as chosen only when an action sheet is visible and has that button.
    bool choose(const std::string& title)
    {
        auto sheet = pf::test::visibleActionSheet();
        return sheet && pf::test::chooseAlertButton(title);
    }
    // Signed in, "拍照" chosen from the wall's camera button: the camera, or none.
    std::shared_ptr<pf::ImagePicker> openCamera(std::shared_ptr<QNWaterfallVC>& wall)
    {
        signIn();
        wall = showWall();
        wall->clickedCameraBarBtn();
        pf::test::settle();
        // The result is null when the sheet or its button is missing, or when anything other than
        // exactly one picker is open.
        if (!choose("拍照") || pf::ImagePicker::presented().size() != 1)
            return nullptr;
        return pf::ImagePicker::presented()[0];
    }
};

TEST_F(CameraButtonTest, SignedOutOnlyTheLogInOpens)
{
    int logins = 0;
    // The log-in action is counted instead of showing a screen.
    Screens::addAction("tologinWithVC", [&](const ScreenArgs&, const std::shared_ptr<pf::ViewController>&) {
        ++logins;
        return true;
    });
    auto wall = showWall();
    wall->clickedCameraBarBtn();
    pf::test::settle();
    // Signed out, the camera button calls the log-in action once and opens neither the sheet nor a
    // picker.
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(pf::test::visibleActionSheet());
    EXPECT_TRUE(pf::ImagePicker::presented().empty());
}

TEST_F(CameraButtonTest, AlbumPicturesOpenThePosterInThePickersOrder)
{
    signIn();
    auto wall = showWall();
    wall->clickedCameraBarBtn();
    pf::test::settle();
    auto sheet = pf::test::visibleActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(pf::test::visibleTexts(sheet), (std::vector<std::string>{"拍照", "从相册选择", "取消"}));
    ASSERT_TRUE(pf::test::chooseAlertButton("从相册选择"));
    pf::test::settle();
    ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
    auto picker = pf::ImagePicker::presented()[0];
    // The album picker allows at most nine pictures, the same limit as the poster's grid.
    EXPECT_EQ(picker->selectionLimit, 9);
    EXPECT_EQ(picker->title, "照片");
    picker->finishPicking(albumFiles(9));
    pf::test::settle();
    auto shown = poster(*wall);
    ASSERT_TRUE(shown);
    // The poster gets the wall's channel id, 103 by default.
    EXPECT_EQ(shown->pindaoId, "103");
    ASSERT_EQ(shown->waitView->imageList->size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((*shown->waitView->imageList)[std::size_t(i)]->fullImage->size().width, 100 + i) << "picker's order";
    // Waits for the poster's nine uploads before the screen is closed.
    waitForReplies();

    // A cancel only closes the picker.
    shown->back();
    pf::test::settle();
    wall->clickedCameraBarBtn();
    pf::test::settle();
    ASSERT_TRUE(choose("从相册选择"));
    pf::ImagePicker::presented()[0]->cancel();
    pf::test::settle();
    // After a cancel, nothing is left presented on the wall's nav.
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(CameraButtonTest, ACameraPhotoGoesToTheAlbumAndThePoster)
{
    std::shared_ptr<QNWaterfallVC> wall;
    auto camera = openCamera(wall);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType, pf::ImagePickerSource::Camera);
    // A camera that returns one file goes through the same finishPicking call as the album picker.
    camera->finishPicking(albumFiles(1));
    // The saved photo is reported on a later turn of the main loop, so the loop runs until idle
    // before the poster is checked.
    pf::RunLoop::main().runUntilIdle();
    pf::test::settle();
    EXPECT_EQ(pf::Album::pictures().size(), 1u) << "the photo is in the album";
    auto shown = poster(*wall);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->waitView->imageList->size(), 1u);
    waitForReplies();

    // A cancelled camera only closes.
    shown->back();
    pf::test::settle();
    wall->clickedCameraBarBtn();
    pf::test::settle();
    ASSERT_TRUE(choose("拍照"));
    pf::ImagePicker::presented()[0]->cancel();
    pf::test::settle();
    EXPECT_FALSE(nav->presentedViewController());

    // An album that cannot take the photo: no poster.
    ASSERT_TRUE(pf::file::removeAll(pf::Album::folder()));
    ASSERT_TRUE(pf::file::write(pf::Album::folder(), "not a folder"));
    wall->clickedCameraBarBtn();
    pf::test::settle();
    ASSERT_TRUE(choose("拍照"));
    pf::ImagePicker::presented()[0]->finishPicking(albumFiles(1));
    pf::RunLoop::main().runUntilIdle();
    pf::test::settle();
    EXPECT_FALSE(nav->presentedViewController());
}

// A photo the album took but cannot give back is logged with the reason, and the camera closes
// without a poster.
TEST_F(CameraButtonTest, ASavedPhotoThatCannotBeReadBackIsLoggedWithWhy)
{
    // Only lines at Error level or higher are collected, so the single line expected below is the
    // read-back failure.
    const auto& errors = logLines(pf::Log::Level::Error);
    std::shared_ptr<QNWaterfallVC> wall;
    auto camera = openCamera(wall);
    ASSERT_TRUE(camera);
    camera->finishPicking(albumFiles(1));
    // Saved now, reported on the next turn: spoil the file in between.
    ASSERT_EQ(pf::Album::pictures().size(), 1u);
    // The album file is overwritten between the save and its report.
    ASSERT_TRUE(pf::file::write(pf::Album::pictures()[0], "not a picture"));
    pf::RunLoop::main().runUntilIdle();
    pf::test::settle();
    EXPECT_FALSE(nav->presentedViewController()) << "the camera closed, no poster";
    ASSERT_EQ(errors.size(), 1u);
    // The logged line must contain the picture's path followed by " could not be read back: " and
    // the reason.
    EXPECT_NE(errors[0].find(pf::Album::pictures()[0] + " could not be read back: not a picture"), std::string::npos)
        << errors[0];
}

TEST_F(WallTest, TheWallDrawsTwoColumnsOfWhiteCards)
{
    auto wall = showWall();
    pf::test::settle();
    // pixel() below doubles each coordinate, so the surface is read as twice the view's size.
    auto surface = pf::test::render(*window);
    // When the environment variable is set, a PNG of the window is also written into that folder.
    if (const char* dir = std::getenv("PHOTOWALL_PNG_DIR"))
        pf::renderViewToPNG(*window, std::string(dir) + "/photowall.png");
    auto cell = wall->collectionView()->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    const pf::Rect card = cell->convertRectToView(cell->bounds(), nullptr);
    auto pixel = [&](double x, double y) { return pf::pixelAt(surface.get(), int(x * 2), int(y * 2)); };
    EXPECT_TRUE(pf::test::colorNear(pixel(5, 300), pf::Color::rgb255(236, 239, 242))) << "background left of the wall";
    // At x 160 the point falls in the 10-point gap between the first column, which ends at 155,
    // and the second, which starts at 165.
    EXPECT_TRUE(pf::test::colorNear(pixel(160, 300), pf::Color::rgb255(236, 239, 242))) << "between the columns";
    // The point 8 in and 3 up from the card's bottom-right corner lies in the strip under the
    // picture, which is white.
    EXPECT_TRUE(pf::test::colorNear(pixel(card.maxX() - 8, card.maxY() - 3), pf::Color::white())) << "the card's strip";
    EXPECT_EQ(card.x(), 10);
    EXPECT_EQ(wall->collectionView()->cellForItemAtIndexPath({0, 1})->frame().x(), 165);
}

}  // namespace
}  // namespace photowalltest
