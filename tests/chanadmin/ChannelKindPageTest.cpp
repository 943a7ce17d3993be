// The channel square's kind page against the fixture server: the kinds, the first kind's
// channels, paging, replies that come back for a selection no longer current, and the geometry
// of the two columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScreenKeys.h"
#include "channels/PindaoCacher.h"
#include "channels/QNPindaoKindCell.h"
#include "channels/QNPindaoKindView.h"
#include "channels/QNPindaoListCell.h"
#include "channels/ShequPindaoKindVC.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/RefreshFooterView.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/UITest.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// One action path serves both the kind list (op "class_list") and a kind's channel pages (op
// "class_kinds"). The handler in SetUp and pageRequests tell the two apart by the "op" parameter.
constexpr const char* kAction = "lbbs/class_api";

// Builds a reply of `count` channels numbered from `begin`. Each kind_id is the class id, a "0",
// then the index, so class "11" index 0 gives "1100" and index 2 gives "1102", the ids the tap and
// follow checks expect. Names follow the same index, matching expectedNames.
Json channelPage(const std::string& classId, int begin, int count)
{
    Json list = Json::array();
    for (int i = begin; i < begin + count; ++i)
        list.push_back({{"kind_id", classId + "0" + std::to_string(i)},
                        {"kind", "频道" + classId + "-" + std::to_string(i)},
                        {"desc", "简介"},
                        {"img_id", 0},
                        {"user_num", "12"},
                        {"post_num", "3"}});
    // Every page reply carries ret 1. An empty range, as with count 0, still sends an empty list.
    return {{"ret", 1}, {"list", list}};
}

// Each test opens a fresh kind page against `server`. The handler reads the members kinds,
// slowClass, slowBegin and slow each time a request arrives, so a test changes the replies just by
// assigning them before the request goes out.
class ChannelKindPageTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The page builds its request URLs from this root, so it is set before any page can ask.
        ApiUrl::setServerRoot(server.baseUrl());
        server.onAction(kAction, [this](const FixtureRequest& request) {
            // The kind list answers with whatever `kinds` holds now, so a test that reassigns it
            // before open() changes what the page receives.
            if (request.param("op") == "class_list")
                return FixtureReply::json(kinds);
            const std::string classId = request.param("class_id");
            const int begin = std::stoi(request.param("begin"));
            // Pages from 20 on hold 5 channels and earlier ones 10. A kind therefore reaches 10,
            // 20 and then 25 channels over two load-mores, which the load-more test counts.
            FixtureReply reply = FixtureReply::json(channelPage(classId, begin, begin >= 20 ? 5 : 10));
            // Only the one matching page is held, and only while a gate exists. hold() wraps the
            // reply into a handler that is called with this request at once.
            if (classId == slowClass && begin == slowBegin && slow)
                return slow->hold(reply)(request);
            return reply;
        });
    }
    void TearDown() override
    {
        // A held page is let go before the server stops, so no request is left waiting on a closed
        // gate.
        if (slow)
            slow->open();
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    // An ASSERT inside a void helper returns only from the helper, so a timeout here fails the
    // test without stopping its caller.
    void waitForReplies()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Shows the page in a navigation controller, waits for the kind list and the first kind's
    // page, and settles layout before the checks. The view comes from a weak pointer and is null
    // if the page no longer holds one.
    std::shared_ptr<QNPindaoKindView> open()
    {
        page = ShequPindaoKindVC::create();
        nav = pf::NavigationController::create(page);
        show(nav);
        waitForReplies();
        pf::test::settle();
        return page->pkView.lock();
    }
    // Lists only the page requests, as "class@begin" in the order the server logged them, for
    // example "11@0" then "11@10". It spans every open() of the test.
    std::vector<std::string> pageRequests() const
    {
        std::vector<std::string> out;
        for (const auto& r : server.requestsForAction(kAction))
            if (r.param("op") == "class_kinds")
                out.push_back(r.param("class_id") + "@" + r.param("begin"));
        return out;
    }
    // The footer starts as a pull past the end starts it; its owner hears of it once the
    // band has moved into place.
    static void startFooter(QNPindaoKindView& view)
    {
        view.footer()->beginRefreshing();
        // These 0.3 s are what the tests' footer timing subtracts later.
        pf::test::advance(0.3);
    }
    // A channel without a name shows as an empty string, so the comparison with expectedNames
    // still lines up row by row.
    static std::vector<std::string> names(const QNPindaoKindView& view)
    {
        std::vector<std::string> out;
        for (const auto& p : view.pindaoLists)
            out.push_back(p->name.value_or(""));
        return out;
    }
    // Gives the names channelPage sends for indices 0 to count-1. For example ("11", 2) gives
    // 频道11-0 and 频道11-1.
    static std::vector<std::string> expectedNames(const std::string& classId, int count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back("频道" + classId + "-" + std::to_string(i));
        return out;
    }

    pf::test::FixtureServer server;
    // Three kinds, so kind row 0 is class 11 and row 1 is class 12. The selection tests tap those
    // rows.
    Json kinds = {{"ret", 1},
                  {"list", Json::array({{{"class_id", 11}, {"class_name", "生活"}},
                                        {{"class_id", 12}, {"class_name", "美食"}},
                                        {{"class_id", 13}, {"class_name", "摄影"}}})}};
    // The page of `slowClass` from `slowBegin` is held at `slow` until the test opens it; set
    // only while no request is on its way.
    std::string slowClass;
    // With -1 no page start matches. slow also stays null until a test sets it, so by default
    // nothing is held.
    int slowBegin = -1;
    std::unique_ptr<pf::test::FixtureGate> slow;
    // The page and its navigation controller are kept here so they outlive open(), whose returned
    // view is only locked from a weak pointer.
    std::shared_ptr<ShequPindaoKindVC> page;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(ChannelKindPageTest, LoadsTheKindsAndSelectsTheFirstOnce)
{
    auto view = open();
    ASSERT_TRUE(view);
    auto requests = server.requestsForAction(kAction);
    // The first request must be the kind list and the second the first kind's page.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("op"), "class_list");
    EXPECT_TRUE(requests[0].findParam("app_kind").has_value());
    const FixtureRequest& first = requests[1];
    EXPECT_EQ(first.param("op"), "class_kinds");
    EXPECT_EQ(first.param("class_id"), "11");
    EXPECT_EQ(first.param("begin"), "0");
    // Pages are asked 10 at a time, matching the 10 channels channelPage returns for begin 0.
    EXPECT_EQ(first.param("plen"), "10");
    EXPECT_FALSE(first.findParam("app_kind").has_value()) << "the page request sends no app_kind";
    EXPECT_EQ(pageRequests(), std::vector<std::string>{"11@0"});
    EXPECT_EQ(names(*view), expectedNames("11", 10));
    ASSERT_EQ(view->pindaoKinds().size(), 3u);
    // The first kind row is the one selected after loading.
    EXPECT_EQ(view->leftView()->indexPathForSelectedRow(), (pf::IndexPath{0, 0}));

    // A second kind list selects nothing by itself.
    view->setPindaoKinds(view->pindaoKinds());
    // Waiting lets any page request the repeated kind list might start reach the server before the
    // log is read.
    waitForReplies();
    EXPECT_EQ(pageRequests(), std::vector<std::string>{"11@0"});
}

TEST_F(ChannelKindPageTest, LoadMoreAsksFromTheCountHeldAndOnlyOnceAtATime)
{
    auto view = open();
    // The gate is set after open(), so the first page (11@0) has already come back. Only the
    // load-more from 10 is held.
    slowBegin = 10;
    slowClass = "11";
    slow = std::make_unique<pf::test::FixtureGate>();
    startFooter(*view);
    // A second pull while the page is on its way asks nothing.
    view->footer()->endRefreshing();
    pf::test::advance(0.5);
    startFooter(*view);
    slow->open();
    waitForReplies();
    // Exactly two page requests: the second pull added none.
    EXPECT_EQ(pageRequests(), (std::vector<std::string>{"11@0", "11@10"}));
    EXPECT_EQ(names(*view), expectedNames("11", 20));
    EXPECT_TRUE(view->footer()->isRefreshing()) << "the reply does not end the footer";
    // The first pull's time is up 1.5 s after it started, whatever came back.
    pf::test::advance(QNPindaoKindView::kFooterSeconds - 0.3 - 0.5 - 0.01);
    EXPECT_TRUE(view->footer()->isRefreshing());
    // This step goes 0.3 s past that end.
    pf::test::advance(0.01 + 0.3);
    EXPECT_FALSE(view->footer()->isRefreshing());

    // The third pull asks from the 20 channels now held, and the 5-channel page from 20 brings the
    // list to 25.
    startFooter(*view);
    waitForReplies();
    pf::test::settle();
    EXPECT_EQ(pageRequests().back(), "11@20");
    EXPECT_EQ(view->pindaoLists.size(), 25u);
}

TEST_F(ChannelKindPageTest, RepliesForAnOlderSelectionAreDropped)
{
    // Each case opens a new page, holds one chosen page request, and taps kind rows before
    // anything comes back. Only the newest selection's channels may show.
    struct Case {
        const char* name;
        std::vector<int> taps;  // kind rows tapped in order, before any reply arrives
        std::string slowClass;
        int slowBegin;
        bool loadMoreFirst;  // a load-more of the first kind is on its way when the taps come
        std::vector<std::string> shown;
    };
    // "A then B": the held re-request of 11@0 arrives after 12 is chosen and is dropped. "A, B,
    // A": nothing is held and the last tap's kind wins. Third case: a held 11@10 load-more arrives
    // after row 0 restarts kind 11, and it adds nothing to the 10 names.
    const std::vector<Case> cases = {
        {"A then B", {0, 1}, "11", 0, false, expectedNames("12", 10)},
        {"A, B, A", {0, 1, 0}, "", -1, false, expectedNames("11", 10)},
        {"A's late load-more", {0}, "11", 10, true, expectedNames("11", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = open();
        slowClass = c.slowClass;
        slowBegin = c.slowBegin;
        // A fresh gate per case. Replacing the unique_ptr destroys the previous case's gate, which
        // that case already opened.
        slow = std::make_unique<pf::test::FixtureGate>();
        if (c.loadMoreFirst) {
            startFooter(*view);
        }
        for (int row : c.taps)
            view->leftView()->userSelectRowAtIndexPath({0, row});
        slow->open();
        waitForReplies();
        // Running kFooterSeconds + 0.3 s lets any footer this case started time out, so the footer
        // check holds in every case.
        pf::test::advance(QNPindaoKindView::kFooterSeconds + 0.3);
        EXPECT_EQ(names(*view), c.shown);
        EXPECT_FALSE(view->footer()->isRefreshing());
    }
}

TEST_F(ChannelKindPageTest, WithoutKindsAPullAsksNothing)
{
    // The handler set on the next line replaces SetUp's, so every request of the action, the kind
    // list included, gets an HTTP 500 with an empty body.
    kinds = {{"msg", "down"}};
    server.onAction(kAction, [](const FixtureRequest&) { return FixtureReply::text("", "text/html", 500); });
    auto view = open();
    EXPECT_TRUE(view->pindaoKinds().empty());
    startFooter(*view);
    // This step lands 0.01 s before kFooterSeconds have passed since beginRefreshing. The next
    // step goes 0.3 s past that point.
    pf::test::advance(QNPindaoKindView::kFooterSeconds - 0.3 - 0.01);
    EXPECT_TRUE(view->footer()->isRefreshing()) << "the footer still ends 1.5 s after the pull";
    pf::test::advance(0.01 + 0.3);
    EXPECT_TRUE(pageRequests().empty());
    EXPECT_FALSE(view->footer()->isRefreshing());
    // With no kind selected, the channel column has no rows.
    EXPECT_EQ(view->rightView()->numberOfRowsInSection(0), 0);
}

// A kind list answered with "ret" but no usable list shows no kinds; it once read the missing
// member and crashed.
TEST_F(ChannelKindPageTest, AKindReplyWithoutAListShowsNoKinds)
{
    // Four shapes: no list at all, the list under a misspelt key, a list that is a string, and a
    // list that is null.
    for (const Json& reply : {Json{{"ret", 1}}, Json{{"ret", 1}, {"lis4", Json::array({{{"class_id", 1}}})}},
                              Json{{"ret", 1}, {"list", "生活"}}, Json{{"ret", 1}, {"list", nullptr}}}) {
        SCOPED_TRACE(reply.dump());
        kinds = reply;
        auto view = open();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->pindaoKinds().empty());
        // pageRequests reads the whole server log, so an empty result means no iteration asked for
        // a page.
        EXPECT_TRUE(pageRequests().empty());
    }
}

TEST_F(ChannelKindPageTest, ColumnsRowsAndTheChannelTap)
{
    auto view = open();
    // The kind column is 80 wide at the left edge and as tall as the view; the channel column
    // starts where the kind column ends.
    EXPECT_EQ(view->leftView()->frame(), (pf::Rect{0, 0, 80, view->bounds().size.height}));
    EXPECT_EQ(view->rightView()->frame().origin.x, 80);
    EXPECT_EQ(view->leftView()->rectForRowAtIndexPath({0, 0}).size.height, 48);
    // Kind rows are 48 tall and channel rows 86.
    EXPECT_EQ(view->rightView()->rectForRowAtIndexPath({0, 0}).size.height, 86);
    EXPECT_EQ(view->rightView()->contentInset().bottom, 100);

    auto kindCell = std::dynamic_pointer_cast<QNPindaoKindCell>(view->leftView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(kindCell);
    // Only the selected kind row, row 0, shows its mark.
    EXPECT_FALSE(kindCell->markView()->isHidden());
    auto other = std::dynamic_pointer_cast<QNPindaoKindCell>(view->leftView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->markView()->isHidden());

    auto row = std::dynamic_pointer_cast<QNPindaoListCell>(view->rightView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    // The panel sits 78 in and 8 down and leaves 8 on the right (78 + 8 = 86 taken from the
    // width). Its 70 height leaves 8 below it in the 86 row: 8 + 70 + 8 = 86.
    EXPECT_EQ(row->panel->frame(), (pf::Rect{78, 8, row->bounds().size.width - 86, 70}));
    EXPECT_EQ(row->nameLabel->text(), "频道11-0");

    // Follow and unfollow flip the button's state and colour and go through the store.
    EXPECT_FALSE(row->focusButton->isSelected());
    row->focusButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_TRUE(row->focusButton->isSelected());
    EXPECT_EQ(row->focusBackground->backgroundColor(), pf::Color::rgb255(134, 135, 136));
    // "1100" is channelPage's id for kind 11, row 0, the row just followed.
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "1100"));
    EXPECT_NE(PindaoCacher::pendingUploadCount(), 0) << "the follow asks for an upload";
    row->focusButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_FALSE(row->focusButton->isSelected());
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "1100"));

    // A follow made elsewhere (the channel page) shows when the page appears again.
    ASSERT_TRUE(PindaoCacher::focusPindao("频道11-1", TAVIMBO_PD, 1101, 0, ""));
    // Calling viewWillAppear directly stands for the page appearing again; the follow state is
    // read again from the store.
    page->viewWillAppear(false);
    auto followed = std::dynamic_pointer_cast<QNPindaoListCell>(view->rightView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(followed);
    EXPECT_TRUE(followed->focusButton->isSelected());
    // A channel without an id cannot be followed; one whose id is 0 can.
    auto noId = std::make_shared<Pindao>();
    noId->name = "无名";
    row->setPd(noId);
    row->focusButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_FALSE(row->focusButton->isSelected());
    // A kind_id of 0 still makes an id, "0", which the store then reports as followed.
    row->setPd(Pindao::getPindaoByJson(Json{{"kind_id", 0}, {"kind", "零号"}}));
    row->focusButton->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_TRUE(row->focusButton->isSelected());
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "0"));

    bool opened = false;
    std::string openedId;
    // The screen factory records what the page passes when a channel row opens its screen. It
    // captures the locals by reference and runs only during this test.
    Screens::add("PindaoIndexViewController", [&](const ScreenArgs& args) {
        opened = true;
        openedId = args.get(keys::pindaoId);
        return pf::ViewController::create();
    });
    // Row 2 of kind 11 carries id "1102".
    view->rightView()->userSelectRowAtIndexPath({0, 2});
    EXPECT_TRUE(opened);
    EXPECT_EQ(openedId, "1102");
}

TEST_F(ChannelKindPageTest, DrawsTheSelectedKindBesideItsChannels)
{
    auto view = open();
    pf::test::settle();
    auto surface = pf::test::render(*window);
    ASSERT_TRUE(surface);
    // The rendering is written under the test's temp directory; nothing reads the file back.
    const std::string path = ::testing::TempDir() + "chanadmin-kind-page.png";
    cairo_surface_write_to_png(surface.get(), path.c_str());
    // The selected kind's mark in the theme colour at the left edge of the first row, the
    // channel column's grey beside the white panel of a channel.
    const pf::Rect firstKind = view->leftView()->convertRectToView(view->leftView()->rectForRowAtIndexPath({0, 0}), nullptr);
    auto pixel = [&](double x, double y) {
        // Points are scaled by kScreenScale and cut to whole pixels.
        return pf::pixelAt(surface.get(), static_cast<int>(x * pf::kScreenScale), static_cast<int>(y * pf::kScreenScale));
    };
    // x 1 is at the kind column's left edge, and y top + 24 is the middle of a 48-tall row.
    EXPECT_TRUE(pf::test::colorNear(pixel(1, firstKind.origin.y + 24), pf::Color::rgb255(33, 193, 161)));
    const pf::Rect firstChannel =
        view->rightView()->convertRectToView(view->rightView()->rectForRowAtIndexPath({0, 0}), nullptr);
    // x + 3 lies left of the panel, which starts 78 in, so the row's grey shows there.
    EXPECT_TRUE(pf::test::colorNear(pixel(firstChannel.origin.x + 3, firstChannel.origin.y + 40),
                                    pf::Color::rgb255(247, 248, 248)));
    // x + 150 and y + 75 fall inside the panel (78 in, 8 to 78 down), so the pixel is white.
    EXPECT_TRUE(pf::test::colorNear(pixel(firstChannel.origin.x + 150, firstChannel.origin.y + 75), pf::Color::white()));
}

}  // namespace
