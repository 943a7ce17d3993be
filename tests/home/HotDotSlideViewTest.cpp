// The hot-spot slides: painted from the archive before the server answers, advancing on the
// clock, asking once per appearance, and opening what a slide names.
#include <gtest/gtest.h>

#include "core/ArchiverAndUnarchiver.h"
#include "home/HotDotSlideView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "tests/home/HomeFixture.h"
#include "tests/support/Idle.h"

namespace {

using namespace hometest;

// Records every post handed over on a click, in click order, so the tap test can compare ids and
// addresses against its expected list.
struct Taps : HotDotSlideViewDelegate {
    std::vector<Post> posts;
    void hotDotSlideViewDidClick(HotDotSlideView&, const Post& post) override { posts.push_back(post); }
};

class HotDotSlideViewTest : public HomeTest {
protected:
    // Builds a reply shaped like the server's, with ret 1 and n entries: entry i gets img_id
    // 9200+i and post_id 50000+i, and only entry 1 carries a url while the rest carry null. For
    // example, slides(2) yields post ids 50000 and 50001, and the url is on 50001 only.
    static Json slides(int n)
    {
        Json list = Json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"subject", "第" + std::to_string(i + 1) + "张"}, {"img_id", 9200 + i},
                            {"post_id", 50000 + i}, {"url", i == 1 ? Json("http://example.org/p") : Json(nullptr)}});
        return {{"ret", 1}, {"list", list}};
    }
    // A table 320 wide in the window with the slides as its header.
    std::shared_ptr<HotDotSlideView> mount()
    {
        // The header is set and laid out before any refresh, so whatever the view shows at first
        // can only come from the archive.
        auto screen = pf::ViewController::create();
        show(screen);
        table = pf::TableView::create(screen->view()->bounds(), pf::TableViewStyle::Plain);
        screen->view()->addSubview(table);
        auto view = HotDotSlideView::create({0, 0, 320, 0});
        view->delegate = taps;
        // The view is given the table it heads, and the offline test reads the height back from
        // the table's header view as well as from the view.
        view->delegateTab = table;
        table->setTableHeaderView(view);
        window->layoutIfNeeded();
        return view;
    }
    // Counts the requests the fixture server recorded for the slide action, so tests can tell how
    // often the view asked.
    std::size_t asked() const { return server.requestsForAction("app/app_main_img_post").size(); }

    std::shared_ptr<pf::TableView> table;
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

// With no archive and no reply configured, the view must settle at zero height after its one
// request.
TEST_F(HotDotSlideViewTest, OfflineFirstStartGivesAHeaderOfNoHeight)
{
    auto view = mount();
    view->refresh();
    // waitFor only sees the request leave; waitUntilIdle lets the reply handling finish before the
    // heights are read.
    ASSERT_TRUE(waitFor([&] { return asked() == 1; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(view->frame().size.height, 0);
    EXPECT_EQ(table->tableHeaderView()->frame().size.height, 0);
}

TEST_F(HotDotSlideViewTest, ArchivedSlidesShowFirstAndAdvanceEveryFiveSecondsWrappingAround)
{
    // The archive is written before mount, under the key "lanternDict", so the slides appear at
    // the first layout without a request.
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(HotDotSlideView::archivePath(), slides(3), "lanternDict"));
    auto view = mount();
    // The page control sits 12 points from the right edge (272 + 36 = 308) and 7 from the bottom
    // (183 + 20 = 203) of the 210-high view.
    EXPECT_EQ(view->frame(), (pf::Rect{0, 0, 320, 210}));
    EXPECT_EQ(view->page->frame(), (pf::Rect{272, 183, 36, 20}));
    EXPECT_EQ(view->page->numberOfPages(), 3);
    EXPECT_EQ(view->homeScrollView->currentPage(), 0);

    // Ten layout passes paint nothing again and ask nothing.
    for (int i = 0; i < 10; ++i) {
        view->setNeedsLayout();
        window->layoutIfNeeded();
    }
    EXPECT_EQ(asked(), 0u);

    // Each step moves the clock five seconds in two parts; the expected pages 1, 2, 0, 1 show the
    // wrap from the last of three slides back to the first.
    for (int expected : {1, 2, 0, 1}) {
        pf::test::advance(4.9);
        pf::test::advance(0.1);
        // Lets the scroll animation finish so the carousel and the page control are read at rest.
        pf::test::settle();
        EXPECT_EQ(view->homeScrollView->currentPage(), expected);
        EXPECT_EQ(view->page->currentPage(), expected);
    }
}

TEST_F(HotDotSlideViewTest, OneSlideStaysAndAReplyIsAskedOncePerAppearance)
{
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(HotDotSlideView::archivePath(), slides(1), "lanternDict"));
    auto view = mount();
    // With a single slide, thirty seconds move neither the page nor the content offset.
    pf::test::advance(30);
    EXPECT_EQ(view->homeScrollView->currentPage(), 0);
    EXPECT_EQ(view->homeScrollView->scrollView()->contentOffset().x, 0);

    server.onAction("app/app_main_img_post", FixtureReply::json(slides(4)));
    // Two refreshes in a row must still produce a single request, as the check below shows.
    view->refresh();
    view->refresh();
    ASSERT_TRUE(waitFor([&] { return view->page->numberOfPages() == 4; }));
    EXPECT_EQ(asked(), 1u);
    // The request carries s_ulm_kind taken from the bundle's app_kind string, or an empty text
    // when that key is absent.
    EXPECT_EQ(server.requestsForAction("app/app_main_img_post")[0].param("s_ulm_kind"),
              pf::Bundle::main().string("app_kind").value_or(""));
    // Four new slides arrive and the carousel still shows the first one.
    EXPECT_EQ(view->homeScrollView->currentPage(), 0);

    // A failed reply keeps the archive and the slides.
    server.onAction("app/app_main_img_post", FixtureReply::json({{"ret", 0}}));
    // This reply has ret 0; once its request is the second one and the loop is idle, the four
    // slides from before must remain.
    view->refresh();
    ASSERT_TRUE(waitFor([&] { return asked() == 2; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(view->page->numberOfPages(), 4);
}

TEST_F(HotDotSlideViewTest, ATapHandsOverTheTopicAndItsAddressAsTheyCameAndEntriesWithoutATopicAreSkipped)
{
    // Two regular slides, then five extra entries. The first extra has no post_id and is dropped,
    // which leaves six.
    Json stored = slides(2);
    stored["list"].push_back({{"subject", "无话题"}, {"img_id", 1}});
    // No subject here: the slide is kept with an empty title, as checked below.
    stored["list"].push_back({{"img_id", 2}, {"post_id", 777}});
    // A null id is an id all the same; a number names the slide with its digits.
    stored["list"].push_back({{"subject", 2015}, {"img_id", 3}, {"post_id", nullptr}});
    // The texts "null" and "<null>" are an id and an address like any other.
    stored["list"].push_back({{"subject", "文字"}, {"img_id", 4}, {"post_id", "null"}, {"url", "null"}});
    stored["list"].push_back({{"subject", "文字2"}, {"img_id", 5}, {"post_id", "<null>"}, {"url", "<null>"}});
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(HotDotSlideView::archivePath(), stored, "lanternDict"));
    auto view = mount();
    // 6 = 2 from slides(2) + 5 appended − 1 entry without a post_id.
    ASSERT_EQ(view->homeScrollView->slides().size(), 6u);
    EXPECT_EQ(view->homeScrollView->slides()[2].title, "");
    EXPECT_EQ(view->homeScrollView->slides()[3].title, "2015");

    // Expected in slide order. A missing or null url is handed over as "", and a null post_id as
    // the text "<null>".
    const std::vector<std::pair<std::string, std::string>> opened = {
        {"50000", ""}, {"50001", "http://example.org/p"}, {"777", ""}, {"<null>", ""}, {"null", "null"}, {"<null>", "<null>"}};
    for (std::size_t i = 0; i < opened.size(); ++i) {
        // The page is asserted before each tap, so tap i opens slide i; the five seconds after it
        // advance to the next slide.
        ASSERT_EQ(view->homeScrollView->currentPage(), int(i));
        ASSERT_TRUE(pf::test::tap(view->homeScrollView));
        pf::test::advance(5.0);
        pf::test::settle();
    }
    ASSERT_EQ(taps->posts.size(), opened.size());
    for (std::size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(taps->posts[i].postId, opened[i].first) << i;
        EXPECT_EQ(taps->posts[i].postUrl, opened[i].second) << i;
    }
}

}  // namespace
